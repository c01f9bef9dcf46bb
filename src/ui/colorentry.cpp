#include "ui/colorentry.h"

#include "platform/colorswatch.h"
#include "platform/getclrdlg.h"
#include "settings/settings.h"

#include <QLineEdit>
#include <QPushButton>

namespace kirumeo::ui {

ColorEntry::ColorEntry(QLineEdit* txtColor, platform::ColorSwatch* picColor,
                       QPushButton* cmdGetColor, QWidget* owner, settings::Settings& settings,
                       platform::SystemDialogs& dialogs, QObject* parent)
    : QObject(parent), m_txtColor(txtColor), m_picColor(picColor), m_owner(owner),
      m_settings(settings), m_dialogs(dialogs) {
    connect(txtColor, &QLineEdit::textChanged, this, &ColorEntry::fieldChanged);
    connect(cmdGetColor, &QPushButton::clicked, this, &ColorEntry::getColor);
    connect(picColor, &platform::ColorSwatch::doubleClicked, this, &ColorEntry::getColor);
}

void ColorEntry::fieldChanged(const QString& text) {
    QStringView digits;
    if (text.size() == 7 && text.front() == u'#')
        digits = QStringView(text).sliced(1);
    else if (text.size() == 6 && text.front() != u'#')
        digits = text;
    else
        return;
    m_picColor->setColor(
        core::HexToColor(std::u16string_view(reinterpret_cast<const char16_t*>(digits.utf16()),
                                             static_cast<std::size_t>(digits.size()))));
}

void ColorEntry::getColor() {
    // The dialog starts from the swatch, which holds the field's last accepted colour even
    // while the field text is in no accepted form.
    core::ColorValue color = m_picColor->color();
    std::array<core::ColorValue, 16> customColors = m_settings.CustomColors;
    if (!GetClrDlg::ShowColorDialog(m_dialogs, m_owner, color,
                                    GetClrDlg::CC_RGBINIT | GetClrDlg::CC_FULLOPEN, customColors))
        return;
    m_picColor->setColor(color);
    // Raises fieldChanged, which sets the swatch once more to the same colour.
    m_txtColor->setText(u'#' + QString::fromStdU16String(core::ColorToHex(color)));
    m_settings.CustomColors = customColors;
}

} // namespace kirumeo::ui

#include "ui/colorentry.h"

#include "platform/colorswatch.h"
#include "platform/systemdialogs.h"
#include "settings/settings.h"

#include <QLineEdit>
#include <QPushButton>

namespace kirumeo::ui {

ColorEntry::ColorEntry(QLineEdit* edit, platform::ColorSwatch* swatch, QPushButton* pickButton,
                       QWidget* owner, settings::Settings& settings,
                       platform::SystemDialogs& dialogs, QObject* parent)
    : QObject(parent), m_edit(edit), m_swatch(swatch), m_owner(owner), m_settings(settings),
      m_dialogs(dialogs) {
    connect(edit, &QLineEdit::textChanged, this, &ColorEntry::fieldChanged);
    connect(pickButton, &QPushButton::clicked, this, &ColorEntry::getColor);
    connect(swatch, &platform::ColorSwatch::doubleClicked, this, &ColorEntry::getColor);
}

void ColorEntry::fieldChanged(const QString& text) {
    QStringView digits;
    if (text.size() == 7 && text.front() == u'#')
        digits = QStringView(text).sliced(1);
    else if (text.size() == 6 && text.front() != u'#')
        digits = text;
    else
        return;
    m_swatch->setColor(
        core::HexToColor(std::u16string_view(reinterpret_cast<const char16_t*>(digits.utf16()),
                                             static_cast<std::size_t>(digits.size()))));
}

void ColorEntry::getColor() {
    // The dialog starts from the swatch, which holds the field's last accepted colour even
    // while the field text is in no accepted form.
    core::ColorValue color = m_swatch->color();
    std::array<core::ColorValue, 16> customColors = m_settings.customColors;
    if (!m_dialogs.chooseColor(m_owner, color, customColors))
        return;
    m_swatch->setColor(color);
    // Raises fieldChanged, which sets the swatch once more to the same colour.
    m_edit->setText(u'#' + QString::fromStdU16String(core::ColorToHex(color)));
    m_settings.customColors = customColors;
}

} // namespace kirumeo::ui

#include "ui/colorentry.h"

#include "core/gradientoptions.h"
#include "platform/colorswatch.h"
#include "platform/systemdialogs.h"
#include "settings/gradientsettings.h"
#include "settings/settings.h"
#include "ui/tooltip.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace kirumeo::ui {
namespace {

std::u16string_view View(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

bool AllHex(QStringView digits) {
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// A red that stands out on the palette's field background: a dark red on a light one, a light
// red on a dark one.
QColor MarkColor(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(255, 110, 110)
                                                           : QColor(204, 0, 0);
}

// The red edge, drawn over the field so the field keeps its own look; clicks go through.
class FieldMark final : public QWidget {
public:
    explicit FieldMark(QWidget* field) : QWidget(field) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("colorFieldMark"));
        hide();
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(MarkColor(parentWidget()->palette()), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

ColorEntry::ColorEntry(QLineEdit* edit, platform::ColorSwatch* swatch, QPushButton* pickButton,
                       QWidget* owner, settings::Settings& settings,
                       platform::SystemDialogs& dialogs, QObject* parent)
    : QObject(parent), m_edit(edit), m_swatch(swatch), m_owner(owner), m_settings(settings),
      m_dialogs(dialogs), m_mark(new FieldMark(edit)) {
    m_mark->setGeometry(edit->rect());
    connect(edit, &QLineEdit::textChanged, this, &ColorEntry::fieldChanged);
    connect(pickButton, &QPushButton::clicked, this, &ColorEntry::getColor);
    connect(swatch, &platform::ColorSwatch::doubleClicked, this, &ColorEntry::getColor);
    updateMark(edit->text());
}

void ColorEntry::setShortFormAccepted(bool accepted) {
    m_shortForm = accepted;
    fieldChanged(m_edit->text());
}

bool ColorEntry::IsFullColorCode(const QString& text, bool shortFormAccepted) {
    if (text.size() == 7 && text.front() == u'#')
        return AllHex(QStringView(text).sliced(1));
    if (text.size() == 6)
        return AllHex(text);
    return shortFormAccepted && text.size() == 4 && text.front() == u'#' &&
           AllHex(QStringView(text).sliced(1));
}

core::ColorValue ColorEntry::ColorOfText(const QString& text, bool shortFormAccepted) {
    if (shortFormAccepted && text.size() == 4 && IsFullColorCode(text, true))
        return *core::ParseColorText(View(text));
    return settings::ColorOfField(View(text));
}

void ColorEntry::fieldChanged(const QString& text) {
    updateMark(text);
    QStringView digits;
    if (text.size() == 7 && text.front() == u'#')
        digits = QStringView(text).sliced(1);
    else if (text.size() == 6 && text.front() != u'#')
        digits = text;
    else if (m_shortForm && text.size() == 4 && IsFullColorCode(text, true)) {
        m_swatch->setColor(ColorOfText(text, true));
        return;
    } else
        return;
    m_swatch->setColor(core::HexToColor(View(digits)));
}

void ColorEntry::updateMark(const QString& text) {
    const bool marked = !IsFullColorCode(text, m_shortForm);
    if (marked && !m_marked)
        m_plainToolTip = m_edit->toolTip();
    if (marked) {
        const QString used =
            QString::fromStdU16String(core::ColorToHtmlCode(ColorOfText(text, m_shortForm), 1));
        // A text of neither accepted form leaves the swatch on the last colour it could read,
        // which then differs from the one used: said, so the swatch does not mislead.
        const bool swatchFollows = (text.size() == 7 && text.front() == u'#') ||
                                   (text.size() == 6 && text.front() != u'#') ||
                                   (m_shortForm && text.size() == 4 && IsFullColorCode(text, true));
        const QString hint =
            swatchFollows
                ? tr("#RRGGBB の形で入力してください（今は %1 として使います）").arg(used)
                : tr("#RRGGBB の形で入力してください（今は %1 として使います。見本は最後に"
                     "読めた色 %2 のままです）")
                      .arg(used,
                           QString::fromStdU16String(core::ColorToHtmlCode(m_swatch->color(), 1)));
        m_edit->setToolTip(WrappedToolTip(hint));
        m_edit->setAccessibleDescription(hint);
    } else if (m_marked) {
        m_edit->setToolTip(m_plainToolTip);
        m_edit->setAccessibleDescription(QString());
    }
    m_marked = marked;
    m_mark->setVisible(marked);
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

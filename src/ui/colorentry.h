#pragma once

#include "core/colorcode.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace kirumeo::settings {
struct Settings;
} // namespace kirumeo::settings

namespace kirumeo::platform {
class ColorSwatch;
class SystemDialogs;
} // namespace kirumeo::platform

namespace kirumeo::ui {

// One colour entry: the field `edit`, the swatch that shows its colour, and
// the Get button that picks one in the colour dialog. The entry keeps
// the swatch in step with every change of the field text, whoever makes it, and runs the Get
// command on a click of the button or a double-click of the swatch. The controls, the owner,
// the settings and the dialogs belong to the caller and must outlive the entry.
class ColorEntry final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorEntry)
public:
    ColorEntry(QLineEdit* edit, platform::ColorSwatch* swatch, QPushButton* pickButton,
               QWidget* owner, settings::Settings& settings, platform::SystemDialogs& dialogs,
               QObject* parent = nullptr);

    // Opens the colour dialog on the swatch colour with the settings' custom colours; on OK
    // sets the swatch, writes "#" and the six upper-case digits into the field, and keeps the
    // dialog's custom colours. On Cancel nothing changes.
    void getColor();

    // Whether "#RGB" counts as a full colour code in this field (the options window's stops,
    // as on the command line). Off by default: the main window's fields know only six digits.
    void setShortFormAccepted(bool accepted);

    // The colour a field with `text` stands for: "#RGB" read as "#RRGGBB" when
    // `shortFormAccepted`, anything else by the field rule.
    static core::ColorValue ColorOfText(const QString& text, bool shortFormAccepted);
    // Whether `text` is a full colour code: "#" and six hexadecimal digits, six digits without
    // "#", and "#RGB" when `shortFormAccepted`.
    static bool IsFullColorCode(const QString& text, bool shortFormAccepted);

private:
    // The swatch follows the field only for "#" and six more characters, or six characters
    // not starting with "#" (lengths in UTF-16 code units); any other text leaves it as it is.
    void fieldChanged(const QString& text);
    // A field whose text is not a full colour code gets a red edge and a tooltip that names the
    // colour it will be taken as; the rule that reads it stays as it is.
    void updateMark(const QString& text);

    QLineEdit* m_edit;
    platform::ColorSwatch* m_swatch;
    QWidget* m_owner;
    settings::Settings& m_settings;
    platform::SystemDialogs& m_dialogs;
    QWidget* m_mark;
    bool m_shortForm = false;
    bool m_marked = false;
    QString m_plainToolTip; // the field's own tooltip, shown again once the text is a code
};

} // namespace kirumeo::ui

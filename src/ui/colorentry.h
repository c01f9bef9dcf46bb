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

// One colour entry of the main window: the field `edit`, the swatch that shows its colour, and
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

private:
    // The swatch follows the field only for "#" and six more characters, or six characters
    // not starting with "#" (lengths in UTF-16 code units); any other text leaves it as it is.
    void fieldChanged(const QString& text);

    QLineEdit* m_edit;
    platform::ColorSwatch* m_swatch;
    QWidget* m_owner;
    settings::Settings& m_settings;
    platform::SystemDialogs& m_dialogs;
};

} // namespace kirumeo::ui

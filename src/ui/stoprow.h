#pragma once

#include "core/gradientoptions.h"

#include <QWidget>
#include <cstddef>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kirumeo::settings {
struct Settings;
} // namespace kirumeo::settings

namespace kirumeo::platform {
class ColorSwatch;
class SystemDialogs;
} // namespace kirumeo::platform

namespace kirumeo::ui {

// One colour between the first and the last in the options window: a swatch, a colour field
// (the main window's field rule, and "#RGB" as well), Get, an optional position in percent,
// and buttons to move the colour a place up or down or to remove it. The row only reports what
// the user asks for; the window changes the stop list and builds the rows again.
class StopRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StopRow)
public:
    // Row `index` (0-based) of `count`. The colour dialog opens over `dialogOwner` with the
    // settings' custom colours.
    StopRow(const core::ColorStop& stop, std::size_t index, std::size_t count,
            settings::Settings& settings, platform::SystemDialogs& dialogs, QWidget* dialogOwner,
            QWidget* parent = nullptr);

    void focusColorField();
    // The focus on the up (true) or down button, or the other one when that one is disabled
    // (the row went to the top or the bottom).
    void focusMoveButton(bool up);

signals:
    void colorChanged(core::ColorValue color);
    void positionChanged(std::optional<double> position);
    // A place up (-1) or down (+1).
    void moveRequested(int step);
    void removeRequested();

private:
    platform::ColorSwatch* m_swatch;
    QLineEdit* m_colorEdit;
    QPushButton* m_pickButton;
    QLineEdit* m_positionEdit; // empty: evenly between its neighbours
    QPushButton* m_upButton;
    QPushButton* m_downButton;
    QPushButton* m_removeButton;
};

} // namespace kirumeo::ui

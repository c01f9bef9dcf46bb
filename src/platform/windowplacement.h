#pragma once

#include <QRect>

class QScreen;
class QWidget;

// Where top-level windows may go.
namespace kirumeo::platform::window {

// Whether the user can reach a window whose outer frame is `frame` (logical pixels, desktop
// coordinates): enough of its top edge, where the title bar is, lies on one screen's
// available area to grab it (at least 40 x 16 pixels).
bool IsReachable(const QRect& frame);

// Moves `window` so its outer frame is centred in the available area of `screen` (the primary
// screen when null).
void CentreOnScreen(QWidget& window, QScreen* screen = nullptr);

} // namespace kirumeo::platform::window

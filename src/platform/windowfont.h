#pragma once

#include <QFont>

namespace kirumeo::platform::window {

// The font of the windows' controls at `points`: a proportional Japanese Gothic face where one
// is installed, so the Japanese captions fit the fixed layout (a fixed-pitch face gives every
// kana a full em and cuts the longer captions off), else the desktop's own font.
QFont InterfaceFont(double points);

} // namespace kirumeo::platform::window

#pragma once

#include <QFont>

namespace kirumeo::platform::window {

// The font of the windows' controls at `points`: a proportional Japanese Gothic face where one
// is installed, so the Japanese captions fit the fixed layout (a fixed-pitch face gives every
// kana a full em and cuts the longer captions off), else the desktop's own font.
QFont InterfaceFont(double points);

// Makes InterfaceFont(9) the font of every widget of the application that sets none of its
// own: menus, message boxes and the standard dialogs then match the windows, instead of taking
// the desktop's default, whose Japanese text falls back to whatever face fontconfig picks.
void UseInterfaceFontEverywhere();

} // namespace kirumeo::platform::window

#pragma once

class QEvent;

namespace kirumeo::ui {

// Whether the size field lets `event` through. Of the characters typed, only the digits 1 to 7
// and Backspace pass; every other character, control characters included, is discarded before
// the field sees it, so Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z do nothing there. Keys that type no
// character (arrows, Home, End, Delete, Tab, Enter) pass, except the other clipboard and undo
// keys (Shift+Insert, Ctrl+Insert, Shift+Delete, Ctrl+Y, ...). Nothing reaches the field by
// the middle button's paste, dropping or an input method either. Other events pass.
bool sizeFieldTakes(const QEvent& event);

} // namespace kirumeo::ui

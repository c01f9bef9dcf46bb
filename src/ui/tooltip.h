#pragma once

#include <QString>

namespace kirumeo::ui {

// A tooltip as rich text cut into lines of a readable width, instead of one line across the
// screen. `text` is plain text; it is escaped. Qt's own wrapping of a rich-text tooltip picks
// a very narrow box for Japanese text, so the lines are cut here: at most 72 columns (a
// full-width character counts two), after a blank or a Japanese comma or full stop where one
// lies in the last third of the line, and the lines are kept as cut.
QString WrappedToolTip(const QString& text);

} // namespace kirumeo::ui

#pragma once

#include <QString>

namespace kirumeo::ui {

// A tooltip as rich text, which Qt wraps at a readable width instead of drawing one long line
// across the screen. `text` is plain text; it is escaped.
inline QString WrappedToolTip(const QString& text) {
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace kirumeo::ui

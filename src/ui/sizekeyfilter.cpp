#include "ui/sizekeyfilter.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kirumeo::ui {
namespace {

bool IsEditCommand(const QKeyEvent& key) {
    return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut) ||
           key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Undo) ||
           key.matches(QKeySequence::Redo) || key.matches(QKeySequence::SelectAll);
}

// Keys that type nothing into a field, or whose character the window takes for itself
// (Tab moves the focus, Enter presses the default button).
bool IsNavigation(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool KeyPasses(const QKeyEvent& key) {
    if (IsEditCommand(key))
        return false;
    if (IsNavigation(key.key()))
        return true;
    const Qt::KeyboardModifiers held = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (key.key() == Qt::Key_Backspace)
        // With Ctrl it types DEL (127), which is discarded like any other control character.
        return held == Qt::NoModifier;
    const QString text = key.text();
    const bool typesCharacter =
        !text.isEmpty() || (key.key() >= Qt::Key_Space && key.key() <= Qt::Key_AsciiTilde);
    if (!typesCharacter)
        return true; // function keys, modifiers alone, ...
    // With Ctrl a letter types a control character; with Alt or Meta the key is a command.
    if (held != Qt::NoModifier)
        return false;
    return text.size() == 1 && text[0] >= u'1' && text[0] <= u'7';
}

} // namespace

bool sizeFieldTakes(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
        return KeyPasses(static_cast<const QKeyEvent&>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent&>(event).button() != Qt::MiddleButton;
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return false;
    default:
        return true;
    }
}

} // namespace kirumeo::ui

#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace kirumeo::platform {

// A stand-alone spin control: two arrow buttons at the right edge of a "buddy" text field,
// stepping a number between `lower` and `upper` (no wrapping) and writing it into the buddy as
// decimal text.
class UpDownControl final : public QWidget {
    Q_OBJECT
public:
    // The arrows' width in pixels.
    static constexpr int kWidth = 18;

    // Created as a child of the buddy's parent, at the buddy's right edge and of its height;
    // the buddy gives up the control's width. `position` (clamped to the range) is written
    // into the buddy at once.
    UpDownControl(QLineEdit* buddy, int lower, int upper, int position);

    QLineEdit* buddy() const { return m_buddy; }
    int position() const { return m_position; }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One step up (+1) or down (-1), stopping at the ends. The step starts from the number in
    // the buddy when it holds one in range, else from the last position.
    void step(int direction);

    QPointer<QLineEdit> m_buddy;
    int m_lower;
    int m_upper;
    int m_position;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace kirumeo::platform

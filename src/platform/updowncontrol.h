#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QToolButton;

// A stand-alone up-down (spin) control: two arrow buttons beside a "buddy" text field.
namespace kirumeo::platform::mUpDnCtl {

// Style bits, with the values of the classic window styles they stand for.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t UDS_SETBUDDYINT = 0x2; // write the position into the buddy
inline constexpr std::uint32_t UDS_ALIGNRIGHT = 0x4;  // sit at the buddy's right edge

class UpDownControl final : public QWidget {
    Q_OBJECT
public:
    // `upper` may be below `lower`: the up arrow always moves towards `upper`.
    UpDownControl(QWidget* parent, int controlId, QLineEdit* buddy, int upper, int lower,
                  int position, bool setBuddyInt);

    int controlId() const { return m_controlId; }
    QLineEdit* buddy() const { return m_buddy; }
    int position() const { return m_position; }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One step towards `upper` (+1) or `lower` (-1), stopping at the ends. The step starts
    // from the number in the buddy when it holds one in range, else from the last position.
    void step(int towardsUpper);

    int m_controlId;
    QPointer<QLineEdit> m_buddy;
    int m_upper;
    int m_lower;
    int m_position;
    bool m_setBuddyInt;
    QToolButton* m_up;
    QToolButton* m_down;
};

// Creates the control as a child of `parent` and returns it (owned by `parent`). With
// UDS_ALIGNRIGHT it takes the buddy's height and sits at the buddy's right edge, and the
// buddy's width shrinks by the control's width; otherwise it lies at x, y (pixels). A height
// of 0 without alignment takes the buddy's height. The buddy must be a child of `parent`.
UpDownControl* CreateUpDownControl(std::uint32_t style, int x, int y, int width, int height,
                                   QWidget* parent, int controlId, QLineEdit* buddy, int upper,
                                   int lower, int position);

} // namespace kirumeo::platform::mUpDnCtl

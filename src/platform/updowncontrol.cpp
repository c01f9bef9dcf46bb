#include "platform/updowncontrol.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace kirumeo::platform::mUpDnCtl {
namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    // The control takes no keyboard focus and has no arrow-key handling: only the mouse
    // steps it. Held down, it keeps stepping.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    return button;
}

} // namespace

UpDownControl::UpDownControl(QWidget* parent, int controlId, QLineEdit* buddy, int upper, int lower,
                             int position, bool setBuddyInt)
    : QWidget(parent), m_controlId(controlId), m_buddy(buddy), m_upper(upper), m_lower(lower),
      m_position(std::clamp(position, std::min(lower, upper), std::max(lower, upper))),
      m_setBuddyInt(setBuddyInt), m_up(MakeArrow(this, Qt::UpArrow)),
      m_down(MakeArrow(this, Qt::DownArrow)) {
    // A step happens when the arrow goes down, as with a held key, and again on each repeat.
    connect(m_up, &QToolButton::pressed, this, [this] { step(+1); });
    connect(m_down, &QToolButton::pressed, this, [this] { step(-1); });
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    const int upperHalf = height() / 2;
    m_up->setGeometry(0, 0, width(), upperHalf);
    m_down->setGeometry(0, upperHalf, width(), height() - upperHalf);
}

void UpDownControl::step(int towardsUpper) {
    const int low = std::min(m_lower, m_upper);
    const int high = std::max(m_lower, m_upper);
    int current = m_position;
    if (m_buddy) {
        bool isNumber = false;
        const int typed = m_buddy->text().trimmed().toInt(&isNumber);
        if (isNumber && typed >= low && typed <= high)
            current = typed;
    }
    const int direction = m_upper >= m_lower ? towardsUpper : -towardsUpper;
    m_position = std::clamp(current + direction, low, high);
    if (m_setBuddyInt && m_buddy) {
        const QString text = QString::number(m_position);
        if (m_buddy->text() != text)
            m_buddy->setText(text);
    }
}

UpDownControl* CreateUpDownControl(std::uint32_t style, int x, int y, int width, int height,
                                   QWidget* parent, int controlId, QLineEdit* buddy, int upper,
                                   int lower, int position) {
    auto* control = new UpDownControl(parent, controlId, buddy, upper, lower, position,
                                      (style & UDS_SETBUDDYINT) != 0);
    if (buddy && (style & UDS_ALIGNRIGHT)) {
        const QRect field = buddy->geometry();
        const int controlWidth = std::min(width, field.width());
        buddy->resize(field.width() - controlWidth, field.height());
        control->setGeometry(field.x() + field.width() - controlWidth, field.y(), controlWidth,
                             field.height());
    } else {
        control->setGeometry(x, y, width, height == 0 && buddy ? buddy->height() : height);
    }
    if ((style & UDS_SETBUDDYINT) && buddy)
        buddy->setText(QString::number(control->position()));
    control->setVisible((style & WS_VISIBLE) != 0);
    return control;
}

} // namespace kirumeo::platform::mUpDnCtl

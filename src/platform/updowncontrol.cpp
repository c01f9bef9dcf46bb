#include "platform/updowncontrol.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace kirumeo::platform {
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

UpDownControl::UpDownControl(QLineEdit* buddy, int lower, int upper, int position)
    : QWidget(buddy->parentWidget()), m_buddy(buddy), m_lower(std::min(lower, upper)),
      m_upper(std::max(lower, upper)), m_position(std::clamp(position, m_lower, m_upper)),
      m_up(MakeArrow(this, Qt::UpArrow)), m_down(MakeArrow(this, Qt::DownArrow)) {
    // A step happens when the arrow goes down, as with a held key, and again on each repeat.
    connect(m_up, &QToolButton::pressed, this, [this] { step(+1); });
    connect(m_down, &QToolButton::pressed, this, [this] { step(-1); });
    // Named for screen readers; the arrows have no text.
    m_up->setAccessibleName(tr("1 増やす"));
    m_down->setAccessibleName(tr("1 減らす"));

    const QRect field = buddy->geometry();
    const int width = std::min(kWidth, field.width());
    buddy->resize(field.width() - width, field.height());
    setGeometry(field.x() + field.width() - width, field.y(), width, field.height());
    buddy->setText(QString::number(m_position));
    show();
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    const int upperHalf = height() / 2;
    m_up->setGeometry(0, 0, width(), upperHalf);
    m_down->setGeometry(0, upperHalf, width(), height() - upperHalf);
}

void UpDownControl::step(int direction) {
    int current = m_position;
    if (m_buddy) {
        bool isNumber = false;
        const int typed = m_buddy->text().trimmed().toInt(&isNumber);
        if (isNumber && typed >= m_lower && typed <= m_upper)
            current = typed;
    }
    m_position = std::clamp(current + direction, m_lower, m_upper);
    if (m_buddy) {
        const QString text = QString::number(m_position);
        if (m_buddy->text() != text)
            m_buddy->setText(text);
    }
}

} // namespace kirumeo::platform

#include "platform/colorswatch.h"

#include "platform/qtsystemdialogs.h"

#include <QMouseEvent>
#include <QPainter>

namespace kirumeo::platform {

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // It takes the focus by Tab and by a click; keys it does not use (Enter) go on to its
    // window.
    setFocusPolicy(Qt::StrongFocus);
}

void ColorSwatch::setColor(core::ColorValue color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_color));
    // A sunken edge: dark on the top and left, light on the bottom and right.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    if (hasFocus()) {
        // A dotted frame inside the edge, in black or white, whichever stands out.
        QPen pen(qGray(ToQColor(m_color).rgb()) > 127 ? Qt::black : Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(r.adjusted(2, 2, -2, -2));
    }
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button());
    QWidget::mousePressEvent(event);
}

void ColorSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

void ColorSwatch::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void ColorSwatch::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

} // namespace kirumeo::platform

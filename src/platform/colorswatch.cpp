#include "platform/colorswatch.h"

#include "platform/qtsystemdialogs.h"

#include <QKeyEvent>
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
    // A sunken edge two pixels wide. The outer ring is dark on the top and left and light on the
    // bottom and right, as light falling from the top left; the inner ring is darker on the top
    // and left and dark on the bottom and right, so every side shows a line that stands out
    // against the window as well as against the colour, even a white colour beside the light
    // outer line.
    const QPalette& p = palette();
    const auto ring = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    // rect()'s right and bottom are its last column and row.
    const QRect r = rect();
    ring(r, p.color(QPalette::Dark), p.color(QPalette::Light));
    ring(r.adjusted(1, 1, -1, -1), p.color(QPalette::Shadow), p.color(QPalette::Dark));
    if (hasFocus()) {
        // A dotted frame inside the edge, in black or white, whichever stands out.
        QPen pen(qGray(ToQColor(m_color).rgb()) > 127 ? Qt::black : Qt::white, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(r.adjusted(3, 3, -3, -3));
    }
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button());
    QWidget::mousePressEvent(event);
}

void ColorSwatch::keyPressEvent(QKeyEvent* event) {
    // The context-menu key and Shift+F10 stand for a right press, so whatever a right press
    // opens is in reach of the keyboard too.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        event->accept();
        emit mousePressed(Qt::RightButton);
        return;
    }
    QWidget::keyPressEvent(event);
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

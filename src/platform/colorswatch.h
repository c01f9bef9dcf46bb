#pragma once

#include "core/colorcode.h"

#include <QWidget>

namespace kirumeo::platform {

// A small box filled with one colour (a ColorValue), with a sunken edge that shows on all four
// sides whatever the colour. It reports mouse presses with their button and double-clicks;
// what they do is the owner's business.
class ColorSwatch final : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    core::ColorValue color() const { return m_color; }
    void setColor(core::ColorValue color);

signals:
    void mousePressed(Qt::MouseButton button);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    core::ColorValue m_color = core::kWhite;
};

} // namespace kirumeo::platform

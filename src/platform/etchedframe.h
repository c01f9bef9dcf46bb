#pragma once

#include <QProxyStyle>

class QGroupBox;

namespace kirumeo::platform {

// A style for group boxes: an etched border (a dark line with a light one inside it) whose top
// edge runs through the middle of the caption line, and the caption on that edge near the left,
// the border broken behind it. Controls placed from the box's top edge down therefore sit inside
// the border once they are below the caption, where a style that draws the caption above its
// border (about a caption line further down) would cut through them. Every other control, and
// a checkable group box, is drawn by the base style (the application's style).
class EtchedFrameStyle final : public QProxyStyle {
public:
    // Width of the border in logical pixels: the dark line and the light line.
    static constexpr int kBorderWidth = 2;
    // Left edge of the caption, and the blank kept on each side of its text, in logical pixels.
    static constexpr int kCaptionLeft = 8;
    static constexpr int kCaptionGap = 2;

    EtchedFrameStyle();

    // The rectangle of `box`'s border as its style draws it, in the box's coordinates: its lines
    // run along the inside of this rectangle.
    static QRect BorderRect(const QGroupBox& box);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace kirumeo::platform

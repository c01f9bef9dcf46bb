#pragma once

#include "core/colorspace.h"

#include <QColor>
#include <QPalette>

namespace kirumeo::platform {

// The relative luminance of a colour (sRGB, linearised), 0 for black to 1 for white.
inline double RelativeLuminance(const QColor& color) {
    return core::RelativeLuminance(color.redF(), color.greenF(), color.blueF());
}

// How far apart two colours stand for reading, 1 (the same) to 21 (black on white).
inline double ContrastRatio(const QColor& a, const QColor& b) {
    return core::ContrastOfLuminances(RelativeLuminance(a), RelativeLuminance(b));
}

// A fixed text colour (a blue caption, a red warning, a link) as it is shown on a window of
// `palette`. In a light palette (a window lighter than its text) the colour stays exactly as
// chosen. In a dark palette a colour that would stand less than 4.5:1 against the window is
// mixed with the palette's text colour, step by step, until it reaches that, so it keeps its
// hue as far as it can and stays readable.
inline QColor ReadableOn(const QColor& color, const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    constexpr double kReadable = 4.5;
    if (RelativeLuminance(window) >= RelativeLuminance(text) ||
        ContrastRatio(color, window) >= kReadable)
        return color;
    // A dark window with a light text colour: mixing towards white lightens it steadily.
    const QColor towards = ContrastRatio(text, window) >= kReadable ? text : QColor(Qt::white);
    QColor mixed = color;
    for (int step = 1; step <= 20 && ContrastRatio(mixed, window) < kReadable; ++step) {
        const double t = step / 20.0;
        mixed = QColor::fromRgbF(
            static_cast<float>(color.redF() + t * (towards.redF() - color.redF())),
            static_cast<float>(color.greenF() + t * (towards.greenF() - color.greenF())),
            static_cast<float>(color.blueF() + t * (towards.blueF() - color.blueF())));
    }
    return mixed;
}

// The colour of a field's hint (its placeholder) in `palette`: between the field's text and its
// ground, dimmer than what is typed and still at least 4.5:1 against the ground, in a light
// palette and in a dark one alike.
inline QColor ReadablePlaceholder(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    for (int share = 55; share < 100; share += 5) { // of the text, in percent
        const auto mix = [share](int a, int b) { return (a * share + b * (100 - share)) / 100; };
        const QColor hint(mix(text.red(), base.red()), mix(text.green(), base.green()),
                          mix(text.blue(), base.blue()));
        if (ContrastRatio(hint, base) >= 4.5)
            return hint;
    }
    return text;
}

} // namespace kirumeo::platform

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Layout in twips: 1440 twips per inch at 96 logical pixels per inch, 15 twips a pixel.
// Qt's high-DPI scaling turns logical pixels into device pixels.
namespace kirumeo::platform::twips {

inline constexpr int kPerPixel = 15;

// Twips to logical pixels, rounded to the nearest pixel.
constexpr int ToPixels(double twips) {
    const double pixels = twips / kPerPixel;
    return static_cast<int>(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}
constexpr int FromPixels(int pixels) {
    return pixels * kPerPixel;
}

inline QRect Rect(int left, int top, int width, int height) {
    return {ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height)};
}
inline QSize Size(int width, int height) {
    return {ToPixels(width), ToPixels(height)};
}
inline QPoint Point(int left, int top) {
    return {ToPixels(left), ToPixels(top)};
}

} // namespace kirumeo::platform::twips

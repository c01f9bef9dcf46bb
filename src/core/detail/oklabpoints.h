#pragma once

#include "core/colorcode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Colours as points in OKLab, scaled by 100 so that distances are the colour errors the length
// budget reports, and the smallest ball around a run of them. Not part of the core's interface;
// the fit uses it.
namespace kirumeo::core::detail {

struct Point {
    double x = 0, y = 0, z = 0;
};

inline Point operator-(const Point& a, const Point& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline double Dot(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double Distance2(const Point& a, const Point& b) {
    const Point d = a - b;
    return Dot(d, d);
}

// A colour's point, worked out afresh.
Point ConvertToPoint(ColorValue color);

// The point of a colour, from a cache of recent ones: the search asks for the same colours and
// their neighbours again and again, and each conversion takes three cube roots.
inline Point ToPoint(ColorValue color) {
    struct Entry {
        std::uint32_t key = 0; // the colour with bit 24 set; 0: empty
        Point point;
    };
    thread_local std::array<Entry, 4096> cache{};
    const auto key = static_cast<std::uint32_t>(color) | 0x1000000u;
    Entry& entry = cache[(key * 2654435761u) >> 20];
    if (entry.key != key)
        entry = {key, ConvertToPoint(color)};
    return entry.point;
}

// The colour of a point, each channel the nearest 8-bit value, clamped to 0 .. 255.
ColorValue FromPoint(const Point& p);

struct Ball {
    Point centre;
    double radius2 = -1.0; // < 0: none
};

// The smallest ball around points[first, last) (their colours' sphere): from the two ends, the
// point furthest outside is added to a support of at most four and the ball made again, until
// none lies outside. Along a gradient that takes a step or two.
Ball EnclosingBall(const std::vector<Point>& points, std::size_t first, std::size_t last);

} // namespace kirumeo::core::detail

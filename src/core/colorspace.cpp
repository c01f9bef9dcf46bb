#include "core/colorspace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kirumeo::core {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Below this chroma (OKLCH) a colour has no hue worth keeping: the sRGB greys come out of the
// matrices near 1e-8, the least chromatic non-grey 8-bit colours near 2e-3.
constexpr double kAchromaticChroma = 1e-4;

// Nearest integer, halves up, after clamping to 0 .. 255.
int Round8(double value) {
    // Not negative after clamping, where rounding halves away from zero rounds them up.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// The linear values at which the rounded 8-bit channel steps: threshold[k] is where k - 0.5
// (of 255) is reached, so a value rounds to the number of thresholds at or below it. The table
// of 4096 buckets gives the count at each bucket's start; a bucket is narrower than the closest
// two thresholds (1 / (255 * 12.92) on the linear toe), so at most one more lies inside.
struct EncodeTable {
    std::array<double, 257> threshold{};
    std::array<std::uint8_t, 4097> bucketStart{};

    EncodeTable() {
        threshold[0] = -1.0;
        for (int k = 1; k <= 255; ++k)
            threshold[static_cast<std::size_t>(k)] = SrgbToLinear((k - 0.5) / 255.0);
        threshold[256] = 2.0;
        int k = 0;
        for (std::size_t b = 0; b <= 4096; ++b) {
            const double start = static_cast<double>(b) / 4096.0;
            while (threshold[static_cast<std::size_t>(k) + 1] <= start)
                ++k;
            bucketStart[b] = static_cast<std::uint8_t>(k);
        }
    }
};

const EncodeTable& Encoding() {
    static const EncodeTable table;
    return table;
}

double HueDelta(double from, double to) {
    double d = to - from;
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}

// fmod(x, period) for the arguments HSL's hue arithmetic gives (0 <= x < 4 periods), by
// subtracting whole periods: each difference is exact (x and the integer period are whole
// multiples of x's last place, and the result is smaller than x), so the result is the exact
// remainder, as fmod's always is, without fmod's cost. Other arguments go to fmod.
double WrapPeriod(double x, double period) {
    if (!(x >= 0.0 && x < 4.0 * period))
        return std::fmod(x, period);
    while (x >= period)
        x -= period;
    return x;
}

double Channel01(int value) {
    return value / 255.0;
}

} // namespace

double SrgbToLinear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

int LinearToSrgb8(double linear) {
    const EncodeTable& table = Encoding();
    if (!(linear > 0.0)) // also NaN
        return 0;
    if (linear >= 1.0)
        return 255;
    int k = table.bucketStart[static_cast<std::size_t>(linear * 4096.0)];
    while (table.threshold[static_cast<std::size_t>(k) + 1] <= linear)
        ++k;
    return k;
}

Oklab LinearToOklab(const LinearRgb& c) {
    const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
    const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
    const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

LinearRgb OklabToLinear(const Oklab& lab) {
    const double l_ = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m_ = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s_ = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l = l_ * l_ * l_;
    const double m = m_ * m_ * m_;
    const double s = s_ * s_ * s_;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Oklab XyzToOklab(const Xyz& c) {
    const double l = std::cbrt(0.8189330101 * c.X + 0.3618667424 * c.Y - 0.1288597137 * c.Z);
    const double m = std::cbrt(0.0329845436 * c.X + 0.9293118715 * c.Y + 0.0361456387 * c.Z);
    const double s = std::cbrt(0.0482003018 * c.X + 0.2643662691 * c.Y + 0.6338517070 * c.Z);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Oklch OklabToOklch(const Oklab& lab) {
    double h = std::atan2(lab.b, lab.a) * 180.0 / kPi;
    if (h < 0)
        h += 360.0;
    return {lab.L, std::hypot(lab.a, lab.b), h};
}

Oklab OklchToOklab(const Oklch& lch) {
    const double h = lch.h * kPi / 180.0;
    return {lch.L, lch.C * std::cos(h), lch.C * std::sin(h)};
}

Hsl RgbToHsl(double r, double g, double b) {
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double l = (high + low) / 2;
    const double d = high - low;
    if (d <= 0)
        return {0.0, 0.0, l};
    const double s = d / (1 - std::abs(2 * l - 1));
    double h;
    if (high == r)
        h = 60 * std::fmod((g - b) / d + 6, 6.0);
    else if (high == g)
        h = 60 * ((b - r) / d + 2);
    else
        h = 60 * ((r - g) / d + 4);
    return {h, s, l};
}

void HslToRgb(const Hsl& c, double& r, double& g, double& b) {
    const double a = c.s * std::min(c.l, 1 - c.l);
    const auto channel = [&](double n) {
        const double k = WrapPeriod(n + c.h / 30, 12.0);
        return c.l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    r = channel(0);
    g = channel(8);
    b = channel(4);
}

ColorValue ClassicColorAt(ColorValue first, ColorValue last, std::int64_t count,
                          std::int64_t index) {
    // Both operands are exact in double up to 2^53, and double's 53 bits are more than
    // 2 * 24 + 2, so rounding the double quotient to float gives the correctly rounded float
    // quotient. d has at most 9 bits and f 24, so d * f and the sum are exact; the sum lies
    // between s and e, never below 0, so truncation is the floor.
    const double f = static_cast<float>(static_cast<double>(index) / static_cast<double>(count));
    const int s[3] = {RedOf(first), GreenOf(first), BlueOf(first)};
    const int e[3] = {RedOf(last), GreenOf(last), BlueOf(last)};
    int c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = static_cast<int>(s[k] + static_cast<double>(e[k] - s[k]) * f);
    return MakeColor(c[0], c[1], c[2]);
}

ColorMixer::ColorMixer(ColorValue from, ColorValue to, ColorSpace space)
    : m_space(space), m_from(from), m_to(to) {
    const double a[3] = {Channel01(RedOf(from)), Channel01(GreenOf(from)), Channel01(BlueOf(from))};
    const double b[3] = {Channel01(RedOf(to)), Channel01(GreenOf(to)), Channel01(BlueOf(to))};
    double p[3] = {};
    double q[3] = {};
    switch (space) {
    case ColorSpace::Classic:
    case ColorSpace::Srgb:
        for (int k = 0; k < 3; ++k) {
            p[k] = a[k] * 255.0;
            q[k] = b[k] * 255.0;
        }
        m_space = ColorSpace::Srgb;
        break;
    case ColorSpace::Linear:
        for (int k = 0; k < 3; ++k) {
            p[k] = SrgbToLinear(a[k]);
            q[k] = SrgbToLinear(b[k]);
        }
        break;
    case ColorSpace::Oklab:
    case ColorSpace::Oklch: {
        const Oklab x = LinearToOklab({SrgbToLinear(a[0]), SrgbToLinear(a[1]), SrgbToLinear(a[2])});
        const Oklab y = LinearToOklab({SrgbToLinear(b[0]), SrgbToLinear(b[1]), SrgbToLinear(b[2])});
        if (space == ColorSpace::Oklab) {
            p[0] = x.L, p[1] = x.a, p[2] = x.b;
            q[0] = y.L, q[1] = y.a, q[2] = y.b;
            break;
        }
        Oklch u = OklabToOklch(x);
        Oklch v = OklabToOklch(y);
        if (u.C < kAchromaticChroma)
            u.h = v.h;
        if (v.C < kAchromaticChroma)
            v.h = u.h;
        p[0] = u.L, p[1] = u.C, p[2] = u.h;
        q[0] = v.L, q[1] = v.C, q[2] = u.h + HueDelta(u.h, v.h);
        break;
    }
    case ColorSpace::Hsl: {
        Hsl u = RgbToHsl(a[0], a[1], a[2]);
        Hsl v = RgbToHsl(b[0], b[1], b[2]);
        if (u.s <= 0)
            u.h = v.h;
        if (v.s <= 0)
            v.h = u.h;
        p[0] = u.h, p[1] = u.s, p[2] = u.l;
        q[0] = u.h + HueDelta(u.h, v.h), q[1] = v.s, q[2] = v.l;
        break;
    }
    }
    for (int k = 0; k < 3; ++k) {
        m_start[k] = p[k];
        m_delta[k] = q[k] - p[k];
    }
}

ColorValue ColorMixer::At(double u) const {
    // The ends are the stops themselves, whatever rounding the round trip would add.
    if (u <= 0)
        return m_from;
    if (u >= 1)
        return m_to;
    double x[3];
    for (int k = 0; k < 3; ++k)
        x[k] = m_start[k] + m_delta[k] * u;
    switch (m_space) {
    case ColorSpace::Classic:
    case ColorSpace::Srgb:
        return MakeColor(Round8(x[0]), Round8(x[1]), Round8(x[2]));
    case ColorSpace::Linear:
        return MakeColor(LinearToSrgb8(x[0]), LinearToSrgb8(x[1]), LinearToSrgb8(x[2]));
    case ColorSpace::Oklab:
    case ColorSpace::Oklch: {
        const Oklab lab = m_space == ColorSpace::Oklab ? Oklab{x[0], x[1], x[2]}
                                                       : OklchToOklab({x[0], x[1], x[2]});
        const LinearRgb rgb = OklabToLinear(lab);
        return MakeColor(LinearToSrgb8(rgb.r), LinearToSrgb8(rgb.g), LinearToSrgb8(rgb.b));
    }
    case ColorSpace::Hsl: {
        double r, g, b;
        HslToRgb({WrapPeriod(x[0] + 360.0, 360.0), x[1], x[2]}, r, g, b);
        return MakeColor(Round8(r * 255.0), Round8(g * 255.0), Round8(b * 255.0));
    }
    }
    return m_to;
}

} // namespace kirumeo::core

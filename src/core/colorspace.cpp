#include "core/colorspace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

// The rules below are written once for two kinds of number: double, which gives the colours,
// and Rational, which decides a channel that lies within a hair of a half.
double Abs(double x) {
    return std::abs(x);
}
double Min(double a, double b) {
    return std::min(a, b);
}
double Max(double a, double b) {
    return std::max(a, b);
}

template <typename Number> Number HueDelta(const Number& from, const Number& to) {
    Number d = to - from;
    if (d > Number(180))
        d = d - Number(360);
    else if (d < Number(-180))
        d = d + Number(360);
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

template <typename Number> struct HslOf { Number h, s, l; };

// HSL of gamma-encoded channels 0 .. 1.
template <typename Number>
HslOf<Number> HslFromRgb(const Number& r, const Number& g, const Number& b) {
    const Number high = Max(r, Max(g, b));
    const Number low = Min(r, Min(g, b));
    const Number l = (high + low) / Number(2);
    const Number d = high - low;
    if (d <= Number(0))
        return {Number(0), Number(0), l};
    const Number s = d / (Number(1) - Abs(Number(2) * l - Number(1)));
    Number h;
    if (high == r)
        h = Number(60) * WrapPeriod((g - b) / d + Number(6), Number(6));
    else if (high == g)
        h = Number(60) * ((b - r) / d + Number(2));
    else
        h = Number(60) * ((r - g) / d + Number(4));
    return {h, s, l};
}

// One gamma-encoded channel 0 .. 1 of an HSL colour: n is 0 for red, 8 for green, 4 for blue.
template <typename Number> Number HslChannel(const HslOf<Number>& c, int n) {
    const Number a = c.s * Min(c.l, Number(1) - c.l);
    const Number k = WrapPeriod(Number(n) + c.h / Number(30), Number(12));
    return c.l - a * Max(Number(-1), Min(Min(k - Number(3), Number(9) - k), Number(1)));
}

// Whether a colour is grey: R = G = B.
bool IsNeutral(ColorValue c) {
    return RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c);
}

// Within this of a half (in 0 .. 255), a channel worked out in double is decided again
// exactly. Working it out in double is off by less than 1e-11 (a few roundings of numbers
// below 360, each within 2^-53 of its size, times at most 255 * 8), so a channel farther than
// this from every half rounds as its exact value does.
constexpr double kNearHalf = 1e-7;

bool NearHalf(double value) {
    return std::abs(value - std::floor(value) - 0.5) < kNearHalf;
}

// Rounded half up and clamped to 0 .. 255, or nullopt when the fraction did not fit.
std::optional<int> ExactRound8(const Rational& value) {
    const std::optional<Rational::Integer> rounded = RoundHalfUp(value);
    if (!rounded)
        return std::nullopt;
    return static_cast<int>(std::clamp<Rational::Integer>(*rounded, 0, 255));
}

// The cube roots of LMS of an OKLab colour, and linear sRGB from them: OklabToLinear in two
// steps, so a mixer can keep the roots it worked out.
void LmsRoots(const Oklab& lab, double root[3]) {
    root[0] = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    root[1] = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    root[2] = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
}

LinearRgb LinearFromLmsRoots(const double root[3]) {
    const double l = root[0] * root[0] * root[0];
    const double m = root[1] * root[1] * root[1];
    const double s = root[2] * root[2] * root[2];
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

// The same two matrices as tables, for the bounds on how fast a mix can change.
constexpr double kLabToLmsRoot[3][3] = {{1.0, 0.3963377774, 0.2158037573},
                                        {1.0, -0.1055613458, -0.0638541728},
                                        {1.0, -0.0894841775, -1.2914855480}};
constexpr double kLmsToLinear[3][3] = {{4.0767416621, -3.3077115913, 0.2309699292},
                                       {-1.2684380046, 2.6097574011, -0.3413193965},
                                       {-0.0041960863, -0.7034186147, 1.7076147010}};

// How far apart the bound on a channel keeps from a rounding threshold, beyond the rounding
// errors of working out the channel (near 1e-15 of its size): in linear light and in 0 .. 255.
constexpr double kLinearMargin = 1e-9;
constexpr double kByteMargin = 1e-6;
// Bounds are widened by this factor against the rounding in working them out.
constexpr double kRateSlack = 1.0 + 1e-9;

// Whether every value of a channel that is xa at one end of a stretch, xb at the other and
// changes no faster than `spread` / 2 from either end (rate times width) stays in [low, high).
bool StaysWithin(double xa, double xb, double spread, double margin, double low, double high) {
    const double lowest = (xa + xb - spread) / 2 - margin;
    const double highest = (xa + xb + spread) / 2 + margin;
    return low <= lowest && highest < high;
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
    double root[3];
    LmsRoots(lab, root);
    return LinearFromLmsRoots(root);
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
    const HslOf<double> c = HslFromRgb(r, g, b);
    return {c.h, c.s, c.l};
}

void HslToRgb(const Hsl& c, double& r, double& g, double& b) {
    const HslOf<double> hsl{c.h, c.s, c.l};
    r = HslChannel(hsl, 0);
    g = HslChannel(hsl, 8);
    b = HslChannel(hsl, 4);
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
    const int from8[3] = {RedOf(from), GreenOf(from), BlueOf(from)};
    const int to8[3] = {RedOf(to), GreenOf(to), BlueOf(to)};
    const double a[3] = {Channel01(from8[0]), Channel01(from8[1]), Channel01(from8[2])};
    const double b[3] = {Channel01(to8[0]), Channel01(to8[1]), Channel01(to8[2])};
    for (int k = 0; k < 3; ++k) {
        m_byteStart[k] = from8[k];
        m_byteDelta[k] = to8[k] - from8[k];
    }
    // Between two greys OKLab's a and b are zero, but the published matrices, rounded to ten
    // places, give them near 1e-8 and channels that differ in their last bits; such a mix is
    // worked out from L alone, so it stays grey.
    m_neutral = (space == ColorSpace::Oklab || space == ColorSpace::Oklch) && IsNeutral(from) &&
                IsNeutral(to);
    double p[3] = {};
    double q[3] = {};
    switch (space) {
    case ColorSpace::Classic:
    case ColorSpace::Srgb:
        for (int k = 0; k < 3; ++k) {
            p[k] = a[k] * 255.0;
            q[k] = b[k] * 255.0;
            m_byteLinear[k] = true;
        }
        m_space = ColorSpace::Srgb;
        break;
    case ColorSpace::Linear:
        for (int k = 0; k < 3; ++k) {
            p[k] = SrgbToLinear(a[k]);
            q[k] = SrgbToLinear(b[k]);
            // On the toe of the curve (encoded values up to 0.04045, 10 of 255) the encoding is
            // the factor 12.92, so a channel with both ends there mixes linearly in 0 .. 255 as
            // in srgb, and its halves are exact fractions. With an end above the toe the exact
            // value is irrational and never a half.
            m_byteLinear[k] =
                m_byteStart[k] <= kLastToeByte && m_byteStart[k] + m_byteDelta[k] <= kLastToeByte;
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

    switch (m_space) {
    case ColorSpace::Oklab:
        // Each root is linear in u: its slope is the matrix row times the change of L, a, b.
        for (int j = 0; j < 3; ++j)
            m_rate[j] = kLabToLmsRoot[j][0] * m_delta[0] + kLabToLmsRoot[j][1] * m_delta[1] +
                        kLabToLmsRoot[j][2] * m_delta[2];
        break;
    case ColorSpace::Oklch: {
        // root = L + c1 C cos h + c2 C sin h; its derivative is dL + dC (c1 cos + c2 sin)
        // + C h' (c2 cos - c1 sin), and each bracket is at most hypot(c1, c2).
        const double chroma = std::max(std::abs(m_start[1]), std::abs(m_start[1] + m_delta[1]));
        const double turn = std::abs(m_delta[2]) * kPi / 180.0;
        for (int j = 0; j < 3; ++j)
            m_rate[j] =
                (std::abs(m_delta[0]) + std::hypot(kLabToLmsRoot[j][1], kLabToLmsRoot[j][2]) *
                                            (std::abs(m_delta[1]) + chroma * turn)) *
                kRateSlack;
        break;
    }
    case ColorSpace::Hsl: {
        // channel = l - a f(k): a = s min(l, 1 - l) is at most s / 2 and changes at most
        // |ds| / 2 + s |dl|; f is at most 1 and changes at most as fast as k = n + h / 30.
        const double saturation = std::max(std::abs(m_start[1]), std::abs(m_start[1] + m_delta[1]));
        const double dl = std::abs(m_delta[2]);
        const double rate = dl + std::abs(m_delta[1]) / 2 + saturation * dl +
                            saturation / 2 * std::abs(m_delta[0]) / 30.0;
        m_rate[0] = m_rate[1] = m_rate[2] = 255.0 * rate * kRateSlack;
        break;
    }
    default:
        break;
    }
}

ColorValue ColorMixer::At(double u) const {
    return SampleAt(MixFraction{u}).color;
}

ColorValue ColorMixer::At(const MixFraction& fraction) const {
    return SampleAt(fraction).color;
}

ColorMixer::Sample ColorMixer::SampleAt(double u) const {
    return SampleAt(MixFraction{u});
}

int ColorMixer::RoundByte(int k, double value, const MixFraction& fraction) const {
    if (NearHalf(value) && fraction.denominator != 0) {
        const Rational exact =
            Rational(m_byteStart[k]) +
            Rational(m_byteDelta[k]) * Rational(fraction.numerator, fraction.denominator);
        if (const std::optional<int> rounded = ExactRound8(exact))
            return *rounded;
    }
    return Round8(value);
}

std::optional<int> ColorMixer::ExactHslByte(int k, const MixFraction& fraction) const {
    if (fraction.denominator == 0)
        return std::nullopt;
    if (!m_exactHsl) {
        // The stops in exact fractions, worked out the first time a channel needs them: 8-bit
        // channels give rational hue, saturation and lightness.
        const auto exact = [this](int sign) {
            return HslFromRgb(Rational(m_byteStart[0] + sign * m_byteDelta[0], 255),
                              Rational(m_byteStart[1] + sign * m_byteDelta[1], 255),
                              Rational(m_byteStart[2] + sign * m_byteDelta[2], 255));
        };
        HslOf<Rational> x = exact(0);
        HslOf<Rational> y = exact(1);
        if (x.s <= Rational(0))
            x.h = y.h;
        if (y.s <= Rational(0))
            y.h = x.h;
        m_exactHsl = ExactHsl{{x.h, x.s, x.l}, {HueDelta(x.h, y.h), y.s - x.s, y.l - x.l}};
    }
    const auto& [start, delta] = *m_exactHsl;
    const Rational u(fraction.numerator, fraction.denominator);
    const HslOf<Rational> c{WrapPeriod(start[0] + delta[0] * u + Rational(360), Rational(360)),
                            start[1] + delta[1] * u, start[2] + delta[2] * u};
    static constexpr int kHueOffset[3] = {0, 8, 4};
    return ExactRound8(HslChannel(c, kHueOffset[k]) * Rational(255));
}

ColorMixer::Sample ColorMixer::SampleAt(const MixFraction& fraction) const {
    const double u = fraction.u;
    Sample sample{u, m_to, {}, {}};
    // The ends are the stops themselves, whatever rounding the round trip would add.
    if (u <= 0) {
        sample.color = m_from;
        return sample;
    }
    if (u >= 1)
        return sample;
    double x[3];
    for (int k = 0; k < 3; ++k)
        x[k] = m_start[k] + m_delta[k] * u;
    double* c = sample.channel;
    switch (m_space) {
    case ColorSpace::Classic:
    case ColorSpace::Srgb:
        std::copy(x, x + 3, c);
        sample.color = MakeColor(RoundByte(0, c[0], fraction), RoundByte(1, c[1], fraction),
                                 RoundByte(2, c[2], fraction));
        break;
    case ColorSpace::Linear: {
        std::copy(x, x + 3, c);
        int byte[3];
        for (int k = 0; k < 3; ++k)
            byte[k] = m_byteLinear[k] ? RoundByte(k, m_byteStart[k] + m_byteDelta[k] * u, fraction)
                                      : LinearToSrgb8(c[k]);
        sample.color = MakeColor(byte[0], byte[1], byte[2]);
        break;
    }
    case ColorSpace::Oklab:
    case ColorSpace::Oklch: {
        if (m_neutral) {
            // a = b = 0: every root is L, and every row of the second matrix sums to 1.
            const double L = x[0];
            std::fill(sample.lmsRoot, sample.lmsRoot + 3, L);
            std::fill(c, c + 3, L * L * L);
            const int grey = LinearToSrgb8(c[0]);
            sample.color = MakeColor(grey, grey, grey);
            break;
        }
        const Oklab lab = m_space == ColorSpace::Oklab ? Oklab{x[0], x[1], x[2]}
                                                       : OklchToOklab({x[0], x[1], x[2]});
        LmsRoots(lab, sample.lmsRoot);
        const LinearRgb rgb = LinearFromLmsRoots(sample.lmsRoot);
        c[0] = rgb.r, c[1] = rgb.g, c[2] = rgb.b;
        sample.color = MakeColor(LinearToSrgb8(c[0]), LinearToSrgb8(c[1]), LinearToSrgb8(c[2]));
        break;
    }
    case ColorSpace::Hsl: {
        double r, g, b;
        HslToRgb({WrapPeriod(x[0] + 360.0, 360.0), x[1], x[2]}, r, g, b);
        c[0] = r * 255.0, c[1] = g * 255.0, c[2] = b * 255.0;
        int byte[3];
        for (int k = 0; k < 3; ++k) {
            std::optional<int> exact;
            if (NearHalf(c[k]))
                exact = ExactHslByte(k, fraction);
            byte[k] = exact ? *exact : Round8(c[k]);
        }
        sample.color = MakeColor(byte[0], byte[1], byte[2]);
        break;
    }
    }
    return sample;
}

bool ColorMixer::Holds(const Sample& a, const Sample& b) const {
    if (a.color != b.color)
        return false;
    // A stop's own colour is not what the channels would round to, so a stretch with an end
    // holds only when it lies wholly at that end.
    const bool aEnd = a.u <= 0 || a.u >= 1;
    const bool bEnd = b.u <= 0 || b.u >= 1;
    if (aEnd || bEnd)
        return aEnd && bEnd && (a.u <= 0) == (b.u <= 0);
    // A mix of two greys follows L, which is linear in u, and the grey rises with L.
    if (m_neutral)
        return true;
    const int code[3] = {RedOf(a.color), GreenOf(a.color), BlueOf(a.color)};
    const double width = b.u - a.u;
    switch (m_space) {
    case ColorSpace::Classic:
    case ColorSpace::Srgb:
    case ColorSpace::Linear:
        // Every channel is monotone in u, so it keeps its colour between two of that colour.
        return true;
    case ColorSpace::Oklab: {
        // channel' = sum of 3 M[k][j] slope_j root_j^2, and root_j^2 over the stretch lies
        // between the squares at its ends (or 0, where the root changes sign): the range of
        // the derivative. A channel whose derivative keeps its sign is monotone on the
        // stretch and keeps its rounding when both ends do; another one changes no faster
        // than the largest derivative.
        double least[3];
        double most[3];
        for (int j = 0; j < 3; ++j) {
            const double ra = a.lmsRoot[j];
            const double rb = b.lmsRoot[j];
            most[j] = std::max(ra * ra, rb * rb);
            least[j] = ra * rb <= 0 ? 0.0 : std::min(ra * ra, rb * rb);
        }
        const EncodeTable& table = Encoding();
        for (int k = 0; k < 3; ++k) {
            double lowest = 0;
            double highest = 0;
            for (int j = 0; j < 3; ++j) {
                const double factor = 3 * kLmsToLinear[k][j] * m_rate[j];
                lowest += factor * (factor >= 0 ? least[j] : most[j]);
                highest += factor * (factor >= 0 ? most[j] : least[j]);
            }
            const auto n = static_cast<std::size_t>(code[k]);
            const double low = n == 0 ? -HUGE_VAL : table.threshold[n];
            const double high = n == 255 ? HUGE_VAL : table.threshold[n + 1];
            const double xa = a.channel[k];
            const double xb = b.channel[k];
            const bool held =
                lowest > 0 || highest < 0
                    ? low <= std::min(xa, xb) - kLinearMargin &&
                          std::max(xa, xb) + kLinearMargin < high
                    : StaysWithin(xa, xb, std::max(-lowest, highest) * kRateSlack * width,
                                  kLinearMargin, low, high);
            if (!held)
                return false;
        }
        return true;
    }
    case ColorSpace::Oklch: {
        // channel = sum of M[k][j] root_j^3, so it changes no faster than the sum of
        // |M[k][j]| 3 root_j^2 |root_j'| with the largest |root_j| on the stretch.
        double cubeRate[3];
        for (int j = 0; j < 3; ++j) {
            // At most half the spread more than the mean of the ends.
            const double largest =
                (std::abs(a.lmsRoot[j]) + std::abs(b.lmsRoot[j]) + m_rate[j] * width) / 2;
            cubeRate[j] = 3 * largest * largest * m_rate[j] * kRateSlack;
        }
        const EncodeTable& table = Encoding();
        for (int k = 0; k < 3; ++k) {
            const double rate = std::abs(kLmsToLinear[k][0]) * cubeRate[0] +
                                std::abs(kLmsToLinear[k][1]) * cubeRate[1] +
                                std::abs(kLmsToLinear[k][2]) * cubeRate[2];
            const auto n = static_cast<std::size_t>(code[k]);
            const double low = n == 0 ? -HUGE_VAL : table.threshold[n];
            const double high = n == 255 ? HUGE_VAL : table.threshold[n + 1];
            if (!StaysWithin(a.channel[k], b.channel[k], rate * width, kLinearMargin, low, high))
                return false;
        }
        return true;
    }
    case ColorSpace::Hsl:
        for (int k = 0; k < 3; ++k) {
            const double low = code[k] == 0 ? -HUGE_VAL : code[k] - 0.5;
            const double high = code[k] == 255 ? HUGE_VAL : code[k] + 0.5;
            if (!StaysWithin(a.channel[k], b.channel[k], m_rate[k] * width, kByteMargin, low, high))
                return false;
        }
        return true;
    }
    return false;
}

} // namespace kirumeo::core

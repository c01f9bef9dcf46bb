#include "core/colorspace.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace kirumeo::core {
namespace {

constexpr double kPi = std::numbers::pi;
// Below this chroma (OKLCH) a colour has no hue worth keeping: the sRGB greys come out of the
// matrices near 1e-8, the least chromatic non-grey 8-bit colours near 2e-3.
constexpr double kAchromaticChroma = 1e-4;

// Nearest integer, halves up, after clamping to 0 .. 255.
//
// As lround does, without its call: below a half 0; from a half on, truncating v + 0.5. That
// sum is rounded only where its exponent is one more than v's, at a power of two P with
// v < P <= v + 0.5, and then by at most half of v's last place; an integer n it could be
// rounded up to would have n - v - 0.5 below that half, so n = P, which v + 0.5 already reached.
int Round8(double value) {
    const double v = std::clamp(value, 0.0, 255.0);
    if (v >= 0.5) {
        const double up = v + 0.5;
        return static_cast<int>(up);
    }
    // Not negative after clamping; NaN as lround takes it.
    return v == v ? 0 : static_cast<int>(std::lround(v));
}

// floor(value) without a call, for the values the mixers give; others go to std::floor.
double Floor(double value) {
    if (!(std::abs(value) < 0x1p52))
        return std::floor(value);
    const auto whole = static_cast<double>(static_cast<std::int64_t>(value));
    return whole > value ? whole - 1.0 : whole;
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

[[gnu::always_inline]] inline const EncodeTable& Encoding() {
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

// How far the hue turns from `from` to `to` (both 0 .. 360) under `method`, by CSS Color 4's
// fix-ups: shorter within -180 .. 180 (a half turn goes up), longer the rest of the circle
// (0 becomes a full turn up), increasing 0 .. 360, decreasing -360 .. 0.
template <typename Number>
Number HueDelta(const Number& from, const Number& to, HueMethod method = HueMethod::Shorter) {
    const Number d = to - from;
    switch (method) {
    case HueMethod::Shorter:
        if (d > Number(180))
            return d - Number(360);
        if (d < Number(-180))
            return d + Number(360);
        return d;
    case HueMethod::Longer:
        if (d > Number(0) && d < Number(180))
            return d - Number(360);
        if (d > Number(-180) && d <= Number(0))
            return d + Number(360);
        return d;
    case HueMethod::Increasing:
        return d < Number(0) ? d + Number(360) : d;
    case HueMethod::Decreasing:
        return d > Number(0) ? d - Number(360) : d;
    }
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
    return std::abs(value - Floor(value) - 0.5) < kNearHalf;
}

// Rounded half up and clamped to 0 .. 255, or nullopt when the fraction did not fit.
std::optional<int> ExactRound8(const Rational& value) {
    const std::optional<Rational::Integer> rounded = RoundHalfUp(value);
    if (!rounded)
        return std::nullopt;
    return static_cast<int>(std::clamp<Rational::Integer>(*rounded, 0, 255));
}

// OKLab's published matrices, each written once: linear sRGB and XYZ D65 to LMS, the cube roots
// of LMS to Lab, and back.
constexpr double kLinearToLms[3][3] = {{0.4122214708, 0.5363325363, 0.0514459929},
                                       {0.2119034982, 0.6806995451, 0.1073969566},
                                       {0.0883024619, 0.2817188376, 0.6299787005}};
constexpr double kXyzToLms[3][3] = {{0.8189330101, 0.3618667424, -0.1288597137},
                                    {0.0329845436, 0.9293118715, 0.0361456387},
                                    {0.0482003018, 0.2643662691, 0.6338517070}};
constexpr double kLmsRootToLab[3][3] = {{0.2104542553, 0.7936177850, -0.0040720468},
                                        {1.9779984951, -2.4285922050, 0.4505937099},
                                        {0.0259040371, 0.7827717662, -0.8086757660}};
constexpr double kLabToLmsRoot[3][3] = {{1.0, 0.3963377774, 0.2158037573},
                                        {1.0, -0.1055613458, -0.0638541728},
                                        {1.0, -0.0894841775, -1.2914855480}};
constexpr double kLmsToLinear[3][3] = {{4.0767416621, -3.3077115913, 0.2309699292},
                                       {-1.2684380046, 2.6097574011, -0.3413193965},
                                       {-0.0041960863, -0.7034186147, 1.7076147010}};

// The matrix times (x, y, z), each row summed from the left.
void Apply(const double (&matrix)[3][3], double x, double y, double z, double out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = matrix[j][0] * x + matrix[j][1] * y + matrix[j][2] * z;
}

// OKLab of an LMS colour.
Oklab OklabFromLms(const double lms[3]) {
    double lab[3];
    Apply(kLmsRootToLab, std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2]), lab);
    return {lab[0], lab[1], lab[2]};
}

// The cube roots of LMS of an OKLab colour, and linear sRGB from them: OklabToLinear in two
// steps, so a mixer can keep the roots it worked out.
void LmsRoots(const Oklab& lab, double root[3]) {
    Apply(kLabToLmsRoot, lab.L, lab.a, lab.b, root);
}

LinearRgb LinearFromLmsRoots(const double root[3]) {
    double rgb[3];
    Apply(kLmsToLinear, root[0] * root[0] * root[0], root[1] * root[1] * root[1],
          root[2] * root[2] * root[2], rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// How a mixer shows that a stretch of fractions keeps one colour (ColorMixer::Holds).
//
// A stretch is the fractions u in [ua, ub] (width w = ub - ua) between two samples of one
// colour. A channel x(u) keeps that colour's rounding on it when it stays in [low, high), the
// two rounding thresholds around the colour's channel: linear-light thresholds from the
// encoding table, or k - 0.5 and k + 0.5 for HSL's 0 .. 255 channels. Three rules show it:
//
//   (1) monotone: where x' keeps its sign on the stretch, x lies between xa = x(ua) and
//       xb = x(ub), both inside, so all of it is;
//   (2) bounded rate: where |x'| <= R on the stretch, x(u) <= min(xa + R (u - ua),
//       xb + R (ub - u)), whose largest value is (xa + xb + R w) / 2, and likewise x(u) >=
//       (xa + xb - R w) / 2 (StaysWithin, with spread R w);
//   (3) monotone from the slopes: where |x''| <= S on the stretch and the slopes at its ends
//       are x'a and x'b, rule (2) applied to x' gives (x'a + x'b - S w) / 2 <= x' <=
//       (x'a + x'b + S w) / 2 on all of it; where one of these keeps x' from 0, rule (1).
//       Near the ends of a run the stretches are short and a channel lies within a step of a
//       threshold: rule (2) then needs R w below that distance, rule (3) only S w below
//       twice the slope.
//
// The rate of each space, with d the change of a stop coordinate over the segment (u from 0 to
// 1) and M, A the matrices kLmsToLinear and kLabToLmsRoot:
//
//   srgb, linear, two greys in oklab or oklch: every channel is monotone in u (an affine mix,
//       then the rounding or the encoding, which keep the order): rule (1) always.
//   oklab: L, a and b are affine in u, so is each cube root r_j of LMS, with slope
//       m_rate[j] = sum_i A[j][i] d_i. A linear channel is x_k = sum_j M[k][j] r_j^3, so
//       x_k' = sum_j 3 M[k][j] m_rate[j] r_j^2, and r_j^2 on the stretch lies between the
//       squares at its ends, or reaches 0 where r_j changes sign there. Each term's range
//       follows from its factor's sign; where the sum's range excludes 0, rule (1), else rule
//       (2) with R the larger magnitude of its ends.
//   oklch: L, C and h are affine in u, and r_j = L + C (A[j][1] cos h + A[j][2] sin h), so
//       r_j' = dL + dC (A[j][1] cos h + A[j][2] sin h) + C h' (A[j][2] cos h - A[j][1] sin h);
//       both brackets are at most hypot(A[j][1], A[j][2]) = H_j, hence |r_j'| <= m_rate[j] =
//       |dL| + H_j (|dC| + Cmax |dh| pi / 180), Cmax the larger end chroma (C is affine). Then
//       |x_k'| <= sum_j |M[k][j]| 3 r_j^2 m_rate[j], with |r_j| on the stretch at most
//       (|ra| + |rb| + m_rate[j] w) / 2 (rule (2)'s bound applied to r_j): rule (2).
//       Rule (3) where it shows the channel monotone: with P_j = A[j][1] cos h +
//       A[j][2] sin h and Q_j = A[j][2] cos h - A[j][1] sin h (so dP_j/dh = Q_j, dQ_j/dh =
//       -P_j, |P_j|, |Q_j| <= H_j), r_j' = dL + dC P_j + C h' Q_j and, L, C and h being affine,
//       r_j'' = 2 dC h' Q_j - C h'^2 P_j, so |r_j''| <= m_rate2[j] = H_j (2 |dC| |h'| +
//       Cmax h'^2). Then x_k' = sum_j 3 M[k][j] r_j^2 r_j' (worked out at each sample, its
//       slope) and x_k'' = sum_j M[k][j] (6 r_j r_j'^2 + 3 r_j^2 r_j''), so |x_k''| <= S_k =
//       sum_j |M[k][j]| (6 Rj m_rate[j]^2 + 3 Rj^2 m_rate2[j]), Rj the bound on |r_j| above.
//   hsl: a channel is 255 (l - a f), a = s min(l, 1 - l), f = clamp(min(k - 3, 9 - k), -1, 1),
//       k = n + h / 30 (mod 12), with h, s and l affine. |l'| = |dl|; a <= s / 2 and
//       |a'| <= |ds| / 2 + Smax |dl|; |f| <= 1 and |f'| <= |k'| = |dh| / 30. So every channel
//       changes no faster than 255 (|dl| + |ds| / 2 + Smax |dl| + Smax / 2 |dh| / 30) =
//       m_rate[k], Smax the larger end saturation: rule (2).
//
// The margins. Every number above is worked out in double: a channel of size X comes out within
// about 1e-15 X of its exact value (a few roundings of 2^-53 each), and a rate within a few
// times 1e-16 of its own. So the bounds keep kLinearMargin = 1e-9 away from a threshold in
// linear light (channels up to about 1: a million times the error) and kByteMargin = 1e-6 in
// 0 .. 255 (channels 255 times larger, and more than kNearHalf: a channel that close to a
// half, which is decided in exact fractions, is never vouched for by a bound but worked out on
// its own), and the rates are widened by kRateSlack = 1 + 1e-9 against their own rounding. A
// slope of size at most X' (the rate bound of rule (2)) is off by about 1e-15 X' in the same
// way, so rule (3) keeps kSlopeMargin = 1e-9 X' away from 0. A
// false "holds" would take an error thousands of times larger than the arithmetic makes; a
// false "does not hold" costs only another evaluation.
//
// A new space needs its rule: (1) where its channels are monotone in u, else a bound on
// |x'| in m_rate (and for rule (3) on |x''| and the slopes) and a case in Holds, all derived
// here.
constexpr double kLinearMargin = 1e-9;
constexpr double kByteMargin = 1e-6;
constexpr double kRateSlack = 1.0 + 1e-9;
constexpr double kSlopeMargin = 1e-9;

// Whether every value of a channel that is xa at one end of a stretch, xb at the other and
// changes no faster than `spread` / 2 from either end (rate times width) stays in [low, high).
bool StaysWithin(double xa, double xb, double spread, double margin, double low, double high) {
    const double lowest = (xa + xb - spread) / 2 - margin;
    const double highest = (xa + xb + spread) / 2 + margin;
    return low <= lowest && highest < high;
}

} // namespace

namespace {

constexpr ColorSpaceRow kSpaceRows[] = {
    {.space = ColorSpace::Classic,
     .name = "classic",
     .labelJa = "classic（従来の計算）",
     .labelEn = "classic (the original rule)",
     .mixesAs = ColorSpace::Srgb},
    {.space = ColorSpace::Srgb,
     .name = "srgb",
     .labelJa = "sRGB",
     .labelEn = "sRGB",
     .mixesAs = ColorSpace::Srgb},
    {.space = ColorSpace::Linear,
     .name = "linear",
     .labelJa = "リニア sRGB",
     .labelEn = "linear sRGB",
     .mixesAs = ColorSpace::Linear},
    {.space = ColorSpace::Oklab,
     .name = "oklab",
     .labelJa = "OKLab",
     .labelEn = "OKLab",
     .mixesAs = ColorSpace::Oklab},
    {.space = ColorSpace::Oklch,
     .name = "oklch",
     .labelJa = "OKLCH",
     .labelEn = "OKLCH",
     .hue = true,
     .mixesAs = ColorSpace::Oklch},
    {.space = ColorSpace::Hsl,
     .name = "hsl",
     .labelJa = "HSL",
     .labelEn = "HSL",
     .hue = true,
     .mixesAs = ColorSpace::Hsl},
};
static_assert(std::size(kSpaceRows) == std::size(kColorSpaces));
static_assert([] {
    for (std::size_t i = 0; i < std::size(kSpaceRows); ++i)
        if (kSpaceRows[i].space != kColorSpaces[i] ||
            static_cast<std::size_t>(kSpaceRows[i].space) != i)
            return false;
    return true;
}());

} // namespace

std::span<const ColorSpaceRow> ColorSpaceRows() {
    return kSpaceRows;
}

const ColorSpaceRow& RowOf(ColorSpace space) {
    return kSpaceRows[static_cast<std::size_t>(space)];
}

double SrgbToLinear(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

double RelativeLuminance(double red, double green, double blue) {
    return 0.2126 * SrgbToLinear(red) + 0.7152 * SrgbToLinear(green) + 0.0722 * SrgbToLinear(blue);
}

double RelativeLuminance(ColorValue color) {
    return RelativeLuminance(RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0);
}

double ContrastOfLuminances(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double ContrastRatio(ColorValue a, ColorValue b) {
    return ContrastOfLuminances(RelativeLuminance(a), RelativeLuminance(b));
}

int LinearToSrgb8(double linear) {
    const EncodeTable& table = Encoding();
    if (!(linear > 0.0)) // also NaN
        return 0;
    if (linear >= 1.0)
        return 255;
    // The bucket is linear * 4096 exactly (a power of two), and at most one threshold lies
    // inside it: one comparison, without a branch to mispredict.
    const int k = table.bucketStart[static_cast<std::size_t>(linear * 4096.0)];
    return k + (table.threshold[static_cast<std::size_t>(k) + 1] <= linear ? 1 : 0);
}

Oklab LinearToOklab(const LinearRgb& c) {
    double lms[3];
    Apply(kLinearToLms, c.r, c.g, c.b, lms);
    return OklabFromLms(lms);
}

LinearRgb OklabToLinear(const Oklab& lab) {
    double root[3];
    LmsRoots(lab, root);
    return LinearFromLmsRoots(root);
}

Oklab XyzToOklab(const Xyz& c) {
    double lms[3];
    Apply(kXyzToLms, c.X, c.Y, c.Z, lms);
    return OklabFromLms(lms);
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

ColorMixer::ColorMixer(ColorValue from, ColorValue to, ColorSpace space, HueMethod hue)
    : m_space(space), m_hue(hue), m_from(from), m_to(to) {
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
        q[0] = v.L, q[1] = v.C, q[2] = u.h + HueDelta(u.h, v.h, hue);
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
        q[0] = u.h + HueDelta(u.h, v.h, hue), q[1] = v.s, q[2] = v.l;
        break;
    }
    }
    for (int k = 0; k < 3; ++k) {
        m_start[k] = p[k];
        m_delta[k] = q[k] - p[k];
    }

    switch (m_space) {
    case ColorSpace::Oklab:
        // The slope of each cube root (see "How a mixer shows", oklab).
        for (int j = 0; j < 3; ++j)
            m_rate[j] = kLabToLmsRoot[j][0] * m_delta[0] + kLabToLmsRoot[j][1] * m_delta[1] +
                        kLabToLmsRoot[j][2] * m_delta[2];
        break;
    case ColorSpace::Oklch: {
        // A bound on each cube root's rate (see "How a mixer shows", oklch).
        const double chroma = std::max(std::abs(m_start[1]), std::abs(m_start[1] + m_delta[1]));
        const double turn = std::abs(m_delta[2]) * kPi / 180.0;
        m_turn = m_delta[2] * kPi / 180.0;
        for (int j = 0; j < 3; ++j) {
            const double h = std::hypot(kLabToLmsRoot[j][1], kLabToLmsRoot[j][2]);
            m_rate[j] =
                (std::abs(m_delta[0]) + h * (std::abs(m_delta[1]) + chroma * turn)) * kRateSlack;
            m_rate2[j] = h * (2 * std::abs(m_delta[1]) * turn + chroma * turn * turn) * kRateSlack;
        }
        break;
    }
    case ColorSpace::Hsl: {
        // A bound on every channel's rate (see "How a mixer shows", hsl).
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

namespace {

// start + delta * fraction rounded in exact fractions (see RoundByte), apart from the usual
// way so that way stays small enough to inline.
[[gnu::noinline]] std::optional<int> ExactMixByte(int start, int delta,
                                                  const MixFraction& fraction) {
    return ExactRound8(Rational(start) +
                       Rational(delta) * Rational(fraction.numerator, fraction.denominator));
}

} // namespace

int ColorMixer::RoundByte(int k, double value, const MixFraction& fraction) const {
    // A channel both stops share (green from red to blue) is theirs all along: its mix is the
    // stop's value within a hair, which rounds to it.
    if (m_byteDelta[k] == 0)
        return m_byteStart[k];
    if (NearHalf(value) && fraction.denominator != 0) {
        if (const std::optional<int> rounded =
                ExactMixByte(m_byteStart[k], m_byteDelta[k], fraction))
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
        m_exactHsl = ExactHsl{{x.h, x.s, x.l}, {HueDelta(x.h, y.h, m_hue), y.s - x.s, y.l - x.l}};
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
    Sample sample{u, m_to, {}, {}, {}};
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
        sample.color = Rgb(RoundByte(0, c[0], fraction), RoundByte(1, c[1], fraction),
                           RoundByte(2, c[2], fraction));
        break;
    case ColorSpace::Linear: {
        std::copy(x, x + 3, c);
        int byte[3];
        for (int k = 0; k < 3; ++k)
            byte[k] = m_byteLinear[k] ? RoundByte(k, m_byteStart[k] + m_byteDelta[k] * u, fraction)
                                      : LinearToSrgb8(c[k]);
        sample.color = Rgb(byte[0], byte[1], byte[2]);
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
            sample.color = Rgb(grey, grey, grey);
            break;
        }
        if (m_space == ColorSpace::Oklab) {
            LmsRoots({x[0], x[1], x[2]}, sample.lmsRoot);
        } else {
            // OklchToOklab, keeping the cosine and the sine for the slopes.
            const double h = x[2] * kPi / 180.0;
            const double cosine = std::cos(h);
            const double sine = std::sin(h);
            LmsRoots({x[0], x[1] * cosine, x[1] * sine}, sample.lmsRoot);
            // Each root's rate and each channel's slope (see "How a mixer shows", oklch).
            double rootRate[3];
            for (int j = 0; j < 3; ++j) {
                const double p = kLabToLmsRoot[j][1] * cosine + kLabToLmsRoot[j][2] * sine;
                const double q = kLabToLmsRoot[j][2] * cosine - kLabToLmsRoot[j][1] * sine;
                rootRate[j] = m_delta[0] + m_delta[1] * p + x[1] * m_turn * q;
            }
            for (int k = 0; k < 3; ++k) {
                sample.slope[k] = 0;
                for (int j = 0; j < 3; ++j)
                    sample.slope[k] += 3 * kLmsToLinear[k][j] * sample.lmsRoot[j] *
                                       sample.lmsRoot[j] * rootRate[j];
            }
        }
        const LinearRgb rgb = LinearFromLmsRoots(sample.lmsRoot);
        c[0] = rgb.r, c[1] = rgb.g, c[2] = rgb.b;
        sample.color = Rgb(LinearToSrgb8(c[0]), LinearToSrgb8(c[1]), LinearToSrgb8(c[2]));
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
        sample.color = Rgb(byte[0], byte[1], byte[2]);
        break;
    }
    }
    return sample;
}

double ColorMixer::UnitsLeft(const Sample& before, const Sample& at) const {
    if (before.u <= 0 || at.u >= 1 || at.u <= 0)
        return -1;
    const int code[3] = {RedOf(at.color), GreenOf(at.color), BlueOf(at.color)};
    const bool bytes = m_space == ColorSpace::Srgb || m_space == ColorSpace::Hsl;
    const EncodeTable& table = Encoding();
    // The least of distance / step over the channels, as the fraction `distance` / `step`
    // (step > 0), compared by cross products: one division in all.
    double distance = 1;
    double step = 0; // none yet: no channel moves toward a threshold
    for (int k = 0; k < 3; ++k) {
        double d = at.channel[k] - before.channel[k];
        const auto n = static_cast<std::size_t>(code[k]);
        double toward = 0; // the threshold the channel moves to
        if (d > 0) {
            if (n == 255)
                continue;
            toward = bytes ? code[k] + 0.5 : table.threshold[n + 1];
        } else if (d < 0) {
            if (n == 0)
                continue;
            toward = bytes ? code[k] - 0.5 : table.threshold[n];
        } else {
            continue;
        }
        double far = toward - at.channel[k];
        if (d < 0)
            d = -d, far = -far;
        if (step == 0 || far * step < distance * d)
            distance = far, step = d;
    }
    if (step == 0)
        return 0x1p40;
    const double left = distance / step;
    return left >= 0x1p40 ? 0x1p40 : left > 0 ? Floor(left) : 0.0;
}

bool ColorMixer::Holds(const Sample& a, const Sample& b) const {
    assert(a.u <= b.u);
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
        // The range of each channel's derivative on the stretch, then rule (1) or (2) (see
        // "How a mixer shows", oklab).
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
        // Rule (3) where the slopes show a channel monotone, else rule (2) with the bound on
        // its rate (see "How a mixer shows", oklch).
        double cubeRate[3];
        double bend[3]; // the terms of S_k
        for (int j = 0; j < 3; ++j) {
            // At most half the spread more than the mean of the ends.
            const double largest =
                (std::abs(a.lmsRoot[j]) + std::abs(b.lmsRoot[j]) + m_rate[j] * width) / 2;
            cubeRate[j] = 3 * largest * largest * m_rate[j] * kRateSlack;
            bend[j] = (6 * largest * m_rate[j] * m_rate[j] + 3 * largest * largest * m_rate2[j]) *
                      kRateSlack;
        }
        const EncodeTable& table = Encoding();
        for (int k = 0; k < 3; ++k) {
            double rate = 0;
            double curve = 0;
            for (int j = 0; j < 3; ++j) {
                rate += std::abs(kLmsToLinear[k][j]) * cubeRate[j];
                curve += std::abs(kLmsToLinear[k][j]) * bend[j];
            }
            const auto n = static_cast<std::size_t>(code[k]);
            const double low = n == 0 ? -HUGE_VAL : table.threshold[n];
            const double high = n == 255 ? HUGE_VAL : table.threshold[n + 1];
            const double xa = a.channel[k];
            const double xb = b.channel[k];
            const double slopes = a.slope[k] + b.slope[k];
            const double slopeMargin = kSlopeMargin * rate;
            const bool monotone = (slopes - curve * kRateSlack * width) / 2 > slopeMargin ||
                                  (slopes + curve * kRateSlack * width) / 2 < -slopeMargin;
            const bool held = monotone
                                  ? low <= std::min(xa, xb) - kLinearMargin &&
                                        std::max(xa, xb) + kLinearMargin < high
                                  : StaysWithin(xa, xb, rate * width, kLinearMargin, low, high);
            if (!held)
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

#pragma once

#include "core/colorcode.h"
#include "core/rational.h"
#include "core/vocabulary.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Colour conversions and the mixing of two colours in one colour space. Channels are 0 .. 1
// unless said otherwise; an 8-bit channel is 0 .. 255.
namespace kirumeo::core {

struct LinearRgb {
    double r, g, b;
};
struct Oklab {
    double L, a, b;
};
struct Oklch {
    double L, C, h; // h in degrees, 0 .. 360
};
struct Xyz {
    double X, Y, Z; // D65, Y = 1 for white
};
struct Hsl {
    double h, s, l; // h in degrees, 0 .. 360
};

// Every colour space as one row: its word, its name in the window and on the page (UTF-8, in
// the program's two languages), whether it has a hue (which a hue method then steers), and how
// it mixes two neighbouring stops of a gradient it cannot take whole (classic knows exactly two
// colours; between more, or with positions, it mixes as srgb).
struct ColorSpaceRow {
    ColorSpace space = ColorSpace::Srgb;
    std::string_view name = {};
    std::string_view labelJa = {};
    std::string_view labelEn = {};
    bool hue = false;
    ColorSpace mixesAs = ColorSpace::Srgb;
};

// In the order of ColorSpace.
std::span<const ColorSpaceRow> ColorSpaceRows();
const ColorSpaceRow& RowOf(ColorSpace space);

// The sRGB transfer function and its inverse (the piecewise curve with the linear toe).
double SrgbToLinear(double encoded);
double LinearToSrgb(double linear);

// The relative luminance of a colour of gamma-encoded channels (0 .. 1 each, or an 8-bit
// colour): linearised by the sRGB curve and weighted 0.2126, 0.7152, 0.0722; 0 for black to 1
// for white.
double RelativeLuminance(double red, double green, double blue);
double RelativeLuminance(ColorValue color);

// WCAG's contrast ratio of two colours: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, the lighter first; 1 (the same) to 21 (black on white).
double ContrastOfLuminances(double a, double b);
double ContrastRatio(ColorValue a, ColorValue b);

// A linear-light channel as an 8-bit sRGB channel: clamped to 0 .. 1, encoded and rounded to
// the nearest integer, halves up. Worked out with a table of the 255 rounding thresholds.
int LinearToSrgb8(double linear);

// OKLab with the published matrices (linear sRGB and XYZ D65 to LMS, LMS' to Lab).
Oklab LinearToOklab(const LinearRgb& rgb);
LinearRgb OklabToLinear(const Oklab& lab);
Oklab XyzToOklab(const Xyz& xyz);
Oklch OklabToOklch(const Oklab& lab);
Oklab OklchToOklab(const Oklch& lch);

// HSL of gamma-encoded channels, and back.
Hsl RgbToHsl(double r, double g, double b);
void HslToRgb(const Hsl& hsl, double& r, double& g, double& b);

// A fraction along a mixer: the double the colours are worked out from and, where the caller
// knows it, the exact fraction numerator / denominator (denominator 0: not known) that double
// was rounded from. The exact one decides a channel that lies within a hair of a half, so that
// an exact half rounds up.
struct MixFraction {
    double u;
    Rational::Integer numerator = 0;
    Rational::Integer denominator = 0;
};

class ColorMixer {
public:
    // A colour and what decided it: each channel before rounding (linear light, or 0 .. 255
    // for HSL) and, in OKLab and OKLCH, the cube roots of LMS the channels are cubed from; in
    // OKLCH also each channel's derivative by u.
    struct Sample {
        double u;
        ColorValue color;
        double channel[3];
        double lmsRoot[3];
        double slope[3];
    };

    // `hue`: which way oklch and hsl go round the hue circle; the other spaces ignore it.
    ColorMixer(ColorValue from, ColorValue to, ColorSpace space,
               HueMethod hue = HueMethod::Shorter);
    ColorValue At(double u) const;
    ColorValue At(const MixFraction& fraction) const;
    Sample SampleAt(double u) const;
    Sample SampleAt(const MixFraction& fraction) const;

    // Whether At(u) is a.color for every u between a.u and b.u (a.u <= b.u), both samples
    // having that colour. False where that cannot be shown; never true where it is not so.
    bool Holds(const Sample& a, const Sample& b) const;

    // How many units after `at` would keep at.color if every channel went on changing by what
    // it changed from `before`, the unit before `at` (one unit of fraction earlier): a guess
    // of where a run ends, never relied on. Negative where the samples tell nothing (a stop's
    // own colour).
    double UnitsLeft(const Sample& before, const Sample& at) const;

private:
    // Encoded channels up to this (of 255) lie on the linear toe of the sRGB curve.
    static constexpr int kLastToeByte = 10;

    // Channel k of a mix that is linear in 0 .. 255 (`value`, worked out in double), rounded
    // half up; near a half, decided exactly when the fraction is known.
    int RoundByte(int k, double value, const MixFraction& fraction) const;
    // Channel k of an HSL mix in exact fractions, or nullopt when they do not fit.
    std::optional<int> ExactHslByte(int k, const MixFraction& fraction) const;

    ColorSpace m_space;
    HueMethod m_hue;
    ColorValue m_from;
    ColorValue m_to;
    double m_start[3]; // the stops in the space's own coordinates
    double m_delta[3];
    // How fast the channels change per unit of u: in OKLab the slope of each cube root of LMS
    // (they are linear in u), in OKLCH a bound on how fast each root changes, in HSL a bound on
    // every 0 .. 255 channel.
    double m_rate[3] = {};
    // OKLCH: a bound on how fast each cube root's rate changes, and the hue's turn per unit of
    // u in radians.
    double m_rate2[3] = {};
    double m_turn = 0;
    int m_byteStart[3] = {}; // the stops' 8-bit channels
    int m_byteDelta[3] = {};
    bool m_byteLinear[3] = {}; // the channel mixes linearly in 0 .. 255 (see RoundByte)
    bool m_neutral = false;    // OKLab or OKLCH between two greys: worked out from L alone
    // HSL: the stops' hue, saturation and lightness in exact fractions, once needed.
    struct ExactHsl {
        std::array<Rational, 3> start;
        std::array<Rational, 3> delta;
    };
    mutable std::optional<ExactHsl> m_exactHsl;
};

} // namespace kirumeo::core

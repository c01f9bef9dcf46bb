// The colours of the mixed spaces against exact arithmetic (GMP's rationals): halves round
// up, and two greys give greys.
#include "core/colorcode.h"
#include "core/colorspace.h"
#include "core/detail/gradientsampling.h"
#include "core/gradientoptions.h"
#include "core/markupwriter.h"
#include "core/presets.h"

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace kirumeo::core;

namespace {

std::string Narrow(std::u16string_view text) {
    return {text.begin(), text.end()};
}

std::vector<ColorValue> UnitColours(const GradientOptions& options, std::size_t count) {
    std::vector<ColorValue> colours;
    for (const GradientUnit& unit : GradientUnits(std::u16string(count, u'x'), options))
        colours.push_back(*unit.color);
    return colours;
}

GradientOptions Options(std::u16string_view stops, ColorSpace space) {
    GradientOptions options;
    options.stops = ParseStopList(stops).stops;
    options.space = space;
    return options;
}

struct HalfCase {
    const char* name;
    std::u16string stops;
    ColorSpace space;
    std::size_t count;
    std::size_t unit; // 1-based
    std::u16string colour;
};

const HalfCase kHalfCases[] = {
    // t = 15/22: blue 11 * 15/22 = 7.5 exactly, green 9 * 15/22 = 6.14, red 7 * 15/22 = 4.77.
    {"SrgbBlueOnAHalf", u"#000000,#07090B", ColorSpace::Srgb, 23, 16, u"#050608"},
    // t = 1/2: l from 0.6314 to 1, s from 0.4894 to 0; green is 205.5 exactly (hue 23).
    {"HslGreenOnAHalf", u"#D09772,#FFFFFF", ColorSpace::Hsl, 3, 2, u"#DCCEC4"},
    // t = 1/6 of the first segment, hue 10 of 60: green 255 * 10/12 = 212.5.
    {"HslRainbowSecondUnit", u"#FF0000,#FFFF00,#00FF00,#00FFFF,#0000FF,#FF00FF", ColorSpace::Hsl, 7,
     2, u"#FFD500"},
    // Both ends on the linear toe, where the curve is the factor 12.92: 7 * 1/14 = 0.5.
    {"LinearOnTheToe", u"#000000,#070707", ColorSpace::Linear, 15, 2, u"#010101"},
    // A position: t = 3/8 is halfway from 25% to 50%, red 255 / 2 = 127.5.
    {"SrgbHalfwayBetweenPositions", u"#000000@25%,#FF0000@50%", ColorSpace::Srgb, 9, 4, u"#800000"},
};

TEST(ExactHalves, RoundUp) {
    for (const HalfCase& c : kHalfCases) {
        const std::vector<ColorValue> colours = UnitColours(Options(c.stops, c.space), c.count);
        EXPECT_EQ(Narrow(ColorToHtmlCode(colours.at(c.unit - 1), 1)), Narrow(c.colour)) << c.name;
    }
}

// The exact reference, written from the textbook formulas (CSS Color 4's hslToRgb), not from
// the product's.
struct ExactRgb {
    mpq_class c[3];
};

mpq_class Byte(ColorValue colour, int k) {
    return mpq_class((colour >> (8 * k)) & 0xFF, 255);
}

int RoundHalfUp255(const mpq_class& channel01) {
    mpq_class v = channel01 * 255 + mpq_class(1, 2);
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), v.get_num_mpz_t(), v.get_den_mpz_t());
    const long n = floor.get_si();
    return static_cast<int>(n < 0 ? 0 : n > 255 ? 255 : n);
}

struct ExactHsl {
    mpq_class h, s, l;
};

ExactHsl ToHsl(ColorValue colour) {
    const mpq_class r = Byte(colour, 0), g = Byte(colour, 1), b = Byte(colour, 2);
    const mpq_class high = std::max({r, g, b}), low = std::min({r, g, b});
    ExactHsl hsl{0, 0, (high + low) / 2};
    const mpq_class d = high - low;
    if (d == 0)
        return hsl;
    hsl.s = d / (1 - abs(2 * hsl.l - 1));
    if (high == r)
        hsl.h = 60 * ((g - b) / d);
    else if (high == g)
        hsl.h = 60 * ((b - r) / d + 2);
    else
        hsl.h = 60 * ((r - g) / d + 4);
    if (hsl.h < 0)
        hsl.h += 360;
    return hsl;
}

mpq_class HueToRgb(const mpq_class& t1, const mpq_class& t2, mpq_class hue) {
    if (hue < 0)
        hue += 6;
    if (hue >= 6)
        hue -= 6;
    if (hue < 1)
        return (t2 - t1) * hue + t1;
    if (hue < 3)
        return t2;
    if (hue < 4)
        return (t2 - t1) * (4 - hue) + t1;
    return t1;
}

ColorValue FromHsl(mpq_class h, const mpq_class& s, const mpq_class& l) {
    while (h < 0)
        h += 360;
    while (h >= 360)
        h -= 360;
    const mpq_class t2 = l <= mpq_class(1, 2) ? mpq_class(l * (s + 1)) : mpq_class(l + s - l * s);
    const mpq_class t1 = l * 2 - t2;
    const mpq_class sector = h / 60;
    const int r = RoundHalfUp255(HueToRgb(t1, t2, sector + 2));
    const int g = RoundHalfUp255(HueToRgb(t1, t2, sector));
    const int b = RoundHalfUp255(HueToRgb(t1, t2, sector - 2));
    return r | g << 8 | b << 16;
}

// The colour at fraction u between two stops, exactly.
ColorValue ExactMix(ColorValue from, ColorValue to, ColorSpace space, const mpq_class& u) {
    if (u == 0)
        return from;
    if (u == 1)
        return to;
    if (space == ColorSpace::Hsl) {
        ExactHsl a = ToHsl(from), b = ToHsl(to);
        if (a.s == 0)
            a.h = b.h;
        if (b.s == 0)
            b.h = a.h;
        mpq_class dh = b.h - a.h;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
        return FromHsl(a.h + dh * u, a.s + (b.s - a.s) * u, a.l + (b.l - a.l) * u);
    }
    // srgb, and linear with both ends on the toe, where it is the same mix.
    ColorValue colour = 0;
    for (int k = 0; k < 3; ++k)
        colour |= RoundHalfUp255(Byte(from, k) + (Byte(to, k) - Byte(from, k)) * u) << (8 * k);
    return colour;
}

// Every unit's colour of `stops` (positions as exact percentages, missing ones spread evenly)
// over `count` units: a unit at t takes the last stop at or before t, mixed towards the next.
std::vector<ColorValue> ExactColours(const std::vector<ColorValue>& colours,
                                     std::vector<std::optional<mpq_class>> percent,
                                     ColorSpace space, std::size_t count) {
    const std::size_t m = colours.size();
    if (!percent.front())
        percent.front() = mpq_class(0);
    if (!percent.back())
        percent.back() = mpq_class(100);
    std::vector<mpq_class> position(m);
    for (std::size_t k = 0, known = 0; k < m; ++k) {
        if (!percent[k])
            continue;
        for (std::size_t j = known + 1; j < k; ++j)
            position[j] = (*percent[known] + (*percent[k] - *percent[known]) *
                                                 mpq_class(static_cast<long>(j - known),
                                                           static_cast<long>(k - known))) /
                          100;
        position[k] = *percent[k] / 100;
        known = k;
    }
    std::vector<ColorValue> result;
    for (std::size_t i = 1; i <= count; ++i) {
        const mpq_class t = count == 1
                                ? mpq_class(0)
                                : mpq_class(static_cast<long>(i - 1), static_cast<long>(count - 1));
        if (t < position.front()) {
            result.push_back(colours.front());
            continue;
        }
        std::size_t j = 0;
        while (j + 1 < m && position[j + 1] <= t)
            ++j;
        if (j + 1 == m) {
            result.push_back(colours.back());
            continue;
        }
        const mpq_class u = (t - position[j]) / (position[j + 1] - position[j]);
        result.push_back(ExactMix(colours[j], colours[j + 1], space, u));
    }
    return result;
}

TEST(ExactHalves, EveryUnitRoundsAsExactArithmeticDoes) {
    std::mt19937 random(20261220);
    const auto byte = [&random](int below) { return static_cast<int>(random() % below); };
    struct Sweep {
        ColorSpace space;
        int channelsBelow; // stop channels are drawn from 0 .. channelsBelow - 1
    };
    // Linear on its toe only: above it, the exact value is irrational and never a half.
    const Sweep sweeps[] = {
        {ColorSpace::Srgb, 256}, {ColorSpace::Hsl, 256}, {ColorSpace::Linear, 11}};
    // Even lengths minus one give halves for odd steps; 301 is the rainbow length.
    const std::size_t lengths[] = {2, 3, 5, 9, 15, 23, 33, 101, 301};
    for (const Sweep& sweep : sweeps) {
        for (int round = 0; round < 60; ++round) {
            const std::size_t m = 2 + static_cast<std::size_t>(byte(3));
            std::vector<ColorValue> colours;
            std::vector<std::optional<mpq_class>> percent(m);
            GradientOptions options;
            options.stops.clear();
            options.space = sweep.space;
            int floor = 0;
            for (std::size_t k = 0; k < m; ++k) {
                const ColorValue c = Rgb(byte(sweep.channelsBelow), byte(sweep.channelsBelow),
                                         byte(sweep.channelsBelow));
                colours.push_back(c);
                ColorStop stop{c, std::nullopt};
                // Positions in every other round: whole and half percentages, some shared.
                if (round % 2 == 1 && byte(2) == 1) {
                    floor += byte(3) == 0 ? 0 : byte(40);
                    const int halfPercent = std::min(floor, 200);
                    stop.position = halfPercent / 2.0;
                    percent[k] = mpq_class(halfPercent, 2);
                }
                options.stops.push_back(stop);
            }
            for (const std::size_t count : lengths) {
                const std::vector<ColorValue> expected =
                    ExactColours(colours, percent, sweep.space, count);
                const std::vector<ColorValue> actual = UnitColours(options, count);
                ASSERT_EQ(actual.size(), expected.size());
                for (std::size_t i = 0; i < count; ++i)
                    ASSERT_EQ(Narrow(ColorToHtmlCode(actual[i], 1)),
                              Narrow(ColorToHtmlCode(expected[i], 1)))
                        << NameOf(sweep.space) << " round " << round << " unit " << i + 1 << " of "
                        << count << ", stops " << Narrow(FormatStopList(options.stops));
            }
        }
    }
    // The rainbow preset over 301 units, a third of whose units lie on halves in hsl.
    const GradientPreset* rainbow = FindGradientPreset("rainbow");
    GradientOptions options;
    ApplyPreset(*rainbow, options);
    std::vector<ColorValue> colours;
    for (const ColorStop& stop : rainbow->stops)
        colours.push_back(stop.color);
    const std::vector<ColorValue> expected = ExactColours(
        colours, std::vector<std::optional<mpq_class>>(colours.size()), ColorSpace::Hsl, 301);
    const std::vector<ColorValue> actual = UnitColours(options, 301);
    for (std::size_t i = 0; i < 301; ++i)
        EXPECT_EQ(Narrow(ColorToHtmlCode(actual[i], 1)), Narrow(ColorToHtmlCode(expected[i], 1)))
            << "rainbow unit " << i + 1;
}

bool IsGrey(ColorValue c) {
    return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
}

TEST(Greys, StayGreyInEverySpace) {
    // Every pair of greys, in every space over 5 units one at a time; in OKLab and OKLCH, whose
    // matrices do not keep greys exactly grey by themselves, over 248 units through the
    // builder's runs too (the length at which #3B3B3B to #FFFFFF gave #E1E1E0 in oklab).
    for (const ColorSpace space : kColorSpaces) {
        for (int from = 0; from < 256; ++from) {
            for (int to = 0; to < 256; ++to) {
                GradientOptions options;
                options.stops = {{Rgb(from, from, from), std::nullopt},
                                 {Rgb(to, to, to), std::nullopt}};
                options.space = space;
                for (const ColorValue c : UnitColours(options, 5))
                    ASSERT_TRUE(IsGrey(c)) << NameOf(space) << " " << from << " to " << to;
                if (space != ColorSpace::Oklab && space != ColorSpace::Oklch)
                    continue;
                ColorValue colours[248];
                detail::Gradient(options).Fill(1, std::size(colours), 248, colours);
                for (const ColorValue c : colours)
                    ASSERT_TRUE(IsGrey(c)) << NameOf(space) << " " << from << " to " << to;
            }
        }
    }
    // The mono preset over 100,003 units gave #5D5D5C, #A6A6A5 and #B2B2B1.
    GradientOptions mono;
    ApplyPreset(*FindGradientPreset("mono"), mono);
    mono.merge = true;
    const std::u16string markup = BuildGradient(std::u16string(100003, u'x'), mono, {});
    int colours = 0;
    for (std::size_t at = markup.find(u'#'); at != std::u16string::npos;
         at = markup.find(u'#', at + 1), ++colours)
        ASSERT_TRUE(markup.compare(at + 1, 2, markup, at + 3, 2) == 0 &&
                    markup.compare(at + 1, 2, markup, at + 5, 2) == 0)
            << Narrow(markup.substr(at, 7));
    EXPECT_EQ(colours, 256); // every grey from black to white, each once
}

} // namespace

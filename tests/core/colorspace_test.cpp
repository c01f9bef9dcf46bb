#include "core/colorspace.h"
#include "core/gradient.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace kirumeo::core;

namespace {

struct LabCase {
    const char* name;
    Xyz xyz;
    Oklab lab;
};

// The reference pairs published with OKLab (XYZ D65 to Lab, three decimals).
const LabCase kXyzCases[] = {
    {"White", {0.950, 1.000, 1.089}, {1.000, 0.000, 0.000}},
    {"X", {1.000, 0.000, 0.000}, {0.450, 1.236, -0.019}},
    {"Y", {0.000, 1.000, 0.000}, {0.922, -0.671, 0.263}},
    {"Z", {0.000, 0.000, 1.000}, {0.153, -1.415, -0.449}},
};

TEST(Oklab, MatchesThePublishedReferenceValues) {
    for (const auto& c : kXyzCases) {
        const Oklab lab = XyzToOklab(c.xyz);
        EXPECT_NEAR(lab.L, c.lab.L, 0.0015) << c.name;
        EXPECT_NEAR(lab.a, c.lab.a, 0.0015) << c.name;
        EXPECT_NEAR(lab.b, c.lab.b, 0.0015) << c.name;
    }
    // The sRGB primaries as CSS Color 4 gives them in OKLab.
    const LabCase srgb[] = {
        {"Red", {1, 0, 0}, {0.62796, 0.22486, 0.12585}},
        {"Lime", {0, 1, 0}, {0.86644, -0.23389, 0.17950}},
        {"Blue", {0, 0, 1}, {0.45201, -0.03246, -0.31153}},
    };
    for (const auto& c : srgb) {
        const Oklab lab = LinearToOklab({c.xyz.X, c.xyz.Y, c.xyz.Z});
        EXPECT_NEAR(lab.L, c.lab.L, 1e-4) << c.name;
        EXPECT_NEAR(lab.a, c.lab.a, 1e-4) << c.name;
        EXPECT_NEAR(lab.b, c.lab.b, 1e-4) << c.name;
        const LinearRgb back = OklabToLinear(lab);
        EXPECT_NEAR(back.r, c.xyz.X, 1e-6) << c.name;
        EXPECT_NEAR(back.g, c.xyz.Y, 1e-6) << c.name;
        EXPECT_NEAR(back.b, c.xyz.Z, 1e-6) << c.name;
    }
    // Red's hue, as OKLCH writes it: oklch(0.628 0.2577 29.23).
    const Oklch red = OklabToOklch(LinearToOklab({1, 0, 0}));
    EXPECT_NEAR(red.C, 0.2577, 1e-4);
    EXPECT_NEAR(red.h, 29.23, 0.01);
}

TEST(SrgbTransfer, EveryChannelComesBackThroughTheRoundingTable) {
    for (int k = 0; k <= 255; ++k) {
        const double linear = SrgbToLinear(k / 255.0);
        EXPECT_EQ(LinearToSrgb8(linear), k) << k;
        EXPECT_NEAR(LinearToSrgb(linear) * 255.0, k, 1e-9) << k;
    }
    // Between the channels, the table rounds as the curve does (halves excluded).
    for (int i = 0; i <= 100000; ++i) {
        const double linear = i / 100000.0;
        const double exact = LinearToSrgb(linear) * 255.0;
        if (std::abs(exact - std::floor(exact) - 0.5) > 1e-9) {
            EXPECT_EQ(LinearToSrgb8(linear), static_cast<int>(std::floor(exact + 0.5))) << linear;
        }
    }
    // At the rounding steps themselves and at the edges of the table's buckets, a hair either
    // side: the channel is the number of steps k - 0.5 (of 255) at or below the value.
    const auto steps = [](double linear) {
        int n = 0;
        for (int k = 1; k <= 255; ++k)
            n += SrgbToLinear((k - 0.5) / 255.0) <= linear ? 1 : 0;
        return n;
    };
    std::vector<double> edges;
    for (int k = 1; k <= 255; ++k)
        edges.push_back(SrgbToLinear((k - 0.5) / 255.0));
    for (int b = 1; b < 4096; ++b)
        edges.push_back(b / 4096.0);
    for (const double edge : edges) {
        for (const double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 1.0)})
            ASSERT_EQ(LinearToSrgb8(x), steps(x)) << x;
    }
    EXPECT_EQ(LinearToSrgb8(-0.5), 0);
    EXPECT_EQ(LinearToSrgb8(1.5), 255);
    EXPECT_EQ(LinearToSrgb8(std::nan("")), 0);
}

TEST(Hsl, ConvertsBothWays) {
    // #FF8000: high 1, low 0, l = 0.5, s = 1, h = 60 * (0.50196 - 0) / 1 = 30.1.
    const Hsl orange = RgbToHsl(1.0, 128 / 255.0, 0.0);
    EXPECT_NEAR(orange.h, 30.1176, 1e-3);
    EXPECT_DOUBLE_EQ(orange.s, 1.0);
    EXPECT_DOUBLE_EQ(orange.l, 0.5);
    for (const ColorValue c :
         {Rgb(0, 0, 0), Rgb(0xFF, 0xFF, 0xFF), Rgb(0xFF, 0x80, 0), Rgb(0x12, 0x34, 0x56),
          Rgb(0x7F, 0x7F, 0x7F), Rgb(0xEE, 0xFF, 0xC0)}) {
        const Hsl hsl = RgbToHsl(RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
        double r, g, b;
        HslToRgb(hsl, r, g, b);
        EXPECT_NEAR(r * 255, RedOf(c), 1e-9) << c;
        EXPECT_NEAR(g * 255, GreenOf(c), 1e-9) << c;
        EXPECT_NEAR(b * 255, BlueOf(c), 1e-9) << c;
    }
}

TEST(ClassicColorAt, GivesGradientColorAtsColours) {
    const std::pair<const char16_t*, const char16_t*> pairs[] = {{u"FF0000", u"0000FF"},
                                                                 {u"FFFFFF", u"000000"},
                                                                 {u"000000", u"060606"},
                                                                 {u"10F0FF", u"F01000"},
                                                                 {u"336699", u"3366AA"}};
    for (const auto& [first, last] : pairs) {
        for (const int count : {1, 2, 3, 5, 6, 7, 255, 256, 257, 1000, 32766}) {
            for (int index = 1; index <= count; ++index) {
                const ColorValue colour =
                    ClassicColorAt(HexToColor(first), HexToColor(last), count, index);
                ASSERT_EQ(ColorToHtmlCode(colour, 1), GradientColorAt(first, last, count, index))
                    << count << " " << index;
            }
        }
    }
}

// Holds lets the builder fill a stretch from its two ends; a stretch it vouches for with a
// unit of another colour inside would be a wrong colour in the markup. Pairs whose channels
// rise and fall between the stops (red to blue in OKLab, the hue turns) and pairs of close
// colours, where the stretches lie near the rounding thresholds; every fraction inside is
// checked at a finer step than the stretch's ends.
TEST(ColorMixer, HoldsOnlyWhereEveryFractionBetweenHasTheColour) {
    const std::pair<ColorValue, ColorValue> pairs[] = {
        {Rgb(0xFF, 0, 0), Rgb(0, 0, 0xFF)},
        {Rgb(0xFF, 0xFF, 0), Rgb(0, 0, 0xFF)},
        {Rgb(0xFF, 0, 0xFF), Rgb(0, 0xFF, 0)},
        {Rgb(0x33, 0x66, 0x99), Rgb(0x33, 0x66, 0xAA)},
        {Rgb(0xFF, 0xFF, 0xFF), Rgb(0, 0, 0)},
        {Rgb(0x80, 0x80, 0x80), Rgb(0xFF, 0x80, 0)},
        {Rgb(0x01, 0x01, 0x01), Rgb(0xFE, 0xFE, 0xFE)},
        {Rgb(0xFF, 0xFF, 0), Rgb(0x80, 0, 0xFF)},
        {Rgb(0x80, 0x80, 0x8C), Rgb(0x8C, 0x80, 0x80)}};
    constexpr int kGrid = 2048;
    // The longer way round, the hue turns through every channel's highest and lowest point,
    // where OKLCH's slopes pass 0 and the rule from the slopes must give way to the bound.
    const std::pair<ColorSpace, HueMethod> spaces[] = {
        {ColorSpace::Srgb, HueMethod::Shorter},  {ColorSpace::Linear, HueMethod::Shorter},
        {ColorSpace::Oklab, HueMethod::Shorter}, {ColorSpace::Oklch, HueMethod::Shorter},
        {ColorSpace::Oklch, HueMethod::Longer},  {ColorSpace::Hsl, HueMethod::Shorter},
        {ColorSpace::Hsl, HueMethod::Longer}};
    for (const auto& [space, hue] : spaces) {
        for (const auto& [from, to] : pairs) {
            const ColorMixer mixer(from, to, space, hue);
            int held = 0;
            for (const int width : {1, 3, 16, 100, 700, 1400}) {
                for (int i = 0; i + width <= kGrid; i += 7) {
                    const double ua = static_cast<double>(i) / kGrid;
                    const double ub = static_cast<double>(i + width) / kGrid;
                    const ColorMixer::Sample a = mixer.SampleAt(ua);
                    const ColorMixer::Sample b = mixer.SampleAt(ub);
                    ASSERT_EQ(a.color, mixer.At(ua));
                    if (!mixer.Holds(a, b))
                        continue;
                    ++held;
                    for (int k = 1; k < 64; ++k) {
                        const double u = ua + (ub - ua) * k / 64;
                        ASSERT_EQ(mixer.At(u), a.color) << NameOf(space) << " " << NameOf(hue)
                                                        << " " << from << " " << to << " " << u;
                    }
                }
            }
            // Not vacuous: the ends of many stretches do show their colour holds (the long way
            // round, HSL's bound is too wide for most of them, which only costs evaluations).
            if (hue == HueMethod::Shorter) {
                EXPECT_GT(held, 20) << NameOf(space) << " " << from << " " << to;
            }
        }
    }
}

// Where a run of one colour ends, the stretch from its start to its last unit is what the
// builder must be able to vouch for, or it works out the colours near every change one by one.
// In OKLCH the channel is then within a step of its threshold: the bound on its rate alone
// cannot show that, the slopes at the two ends can. Each stretch below ends at the last grid
// point before a change and starts 40 points earlier, inside the same colour.
TEST(ColorMixer, HoldsUpToTheLastUnitOfARunInOklch) {
    const std::pair<ColorValue, ColorValue> pairs[] = {{Rgb(0xFF, 0, 0), Rgb(0, 0, 0xFF)},
                                                       {Rgb(0xFF, 0xFF, 0), Rgb(0, 0x80, 0xFF)}};
    constexpr int kGrid = 1 << 16;
    for (const auto& [from, to] : pairs) {
        const ColorMixer mixer(from, to, ColorSpace::Oklch);
        int ends = 0;
        int held = 0;
        for (int i = 41; i + 1 < kGrid; ++i) {
            const double u = static_cast<double>(i) / kGrid;
            const double next = static_cast<double>(i + 1) / kGrid;
            const double start = static_cast<double>(i - 40) / kGrid;
            if (mixer.At(u) == mixer.At(next) || mixer.At(start) != mixer.At(u))
                continue;
            bool same = true;
            for (int k = i - 39; k < i && same; ++k)
                same = mixer.At(static_cast<double>(k) / kGrid) == mixer.At(u);
            if (!same)
                continue;
            ++ends;
            held += mixer.Holds(mixer.SampleAt(start), mixer.SampleAt(u)) ? 1 : 0;
        }
        ASSERT_GT(ends, 100) << from << " " << to;
        // Nearly all: a channel at its highest or lowest point has no slope to show it by.
        EXPECT_GT(held, ends * 9 / 10) << from << " " << to << ": " << held << " of " << ends;
    }
}

} // namespace

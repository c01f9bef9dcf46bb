#include "core/colorspace.h"
#include "core/gradientoptions.h"
#include "core/shaping.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kirumeo::core {
namespace {

struct ReverseCase {
    const char* name;
    std::vector<ColorStop> stops;
    std::vector<ColorStop> reversed;
};

const ColorValue kRed = Rgb(0xFF, 0, 0);
const ColorValue kGreen = Rgb(0, 0xFF, 0);
const ColorValue kBlue = Rgb(0, 0, 0xFF);

// clang-format off
const ReverseCase kReverseCases[] = {
    {"TwoEnds", {{kRed, {}}, {kBlue, {}}}, {{kBlue, {}}, {kRed, {}}}},
    // 20 % from the start becomes 20 % from the end: 100 - 20 = 80.
    {"PinnedMiddle", {{kRed, 0.0}, {kGreen, 20.0}, {kBlue, 100.0}},
                     {{kBlue, 0.0}, {kGreen, 80.0}, {kRed, 100.0}}},
    {"SomePinned", {{kRed, {}}, {kGreen, 12.5}, {kGreen, 12.5}, {kBlue, {}}},
                   {{kBlue, {}}, {kGreen, 87.5}, {kGreen, 87.5}, {kRed, {}}}},
};
// clang-format on

class Reverse : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(Reverse, RunsTheOtherWayWithPositionsMirrored) {
    const ReverseCase& c = GetParam();
    EXPECT_EQ(ReversedStops(c.stops), c.reversed);
    // Twice is the identity.
    EXPECT_EQ(ReversedStops(ReversedStops(c.stops)), c.stops);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reverse, ::testing::ValuesIn(kReverseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomGradient, TheSameSeedGivesTheSameGradientAndSeedsDiffer) {
    EXPECT_EQ(RandomGradient(42), RandomGradient(42));
    std::set<std::vector<ColorValue>> seen;
    std::set<std::size_t> counts;
    for (std::uint64_t seed = 0; seed < 500; ++seed) {
        const std::vector<ColorStop> stops = RandomGradient(seed);
        counts.insert(stops.size());
        std::vector<ColorValue> colours;
        for (const ColorStop& stop : stops) {
            EXPECT_FALSE(stop.position);
            colours.push_back(stop.color);
        }
        seen.insert(colours);
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{2, 3, 4}));
    EXPECT_GT(seen.size(), 490U);
}

// The gradient is fixed by the algorithm, not by the machine: these were written down once and
// must never change, or a seed a user kept would give another gradient.
TEST(RandomGradient, SeedsGiveTheColoursWrittenDown) {
    const auto colours = [](std::uint64_t seed) {
        std::vector<ColorValue> out;
        for (const ColorStop& stop : RandomGradient(seed))
            out.push_back(stop.color);
        return out;
    };
    const auto rgb = [](int r, int g, int b) { return Rgb(r, g, b); };
    EXPECT_EQ(colours(0), (std::vector<ColorValue>{rgb(0xF2, 0x79, 0x91), rgb(0x10, 0xB6, 0xDE),
                                                   rgb(0x66, 0xBC, 0x63), rgb(0xEF, 0x84, 0x4A)}));
    EXPECT_EQ(colours(1), (std::vector<ColorValue>{rgb(0xE8, 0x7A, 0xB3), rgb(0xC3, 0xA2, 0x0F),
                                                   rgb(0x14, 0xBB, 0xC1)}));
    EXPECT_EQ(colours(12345),
              (std::vector<ColorValue>{rgb(0xF1, 0x82, 0x52), rgb(0xCC, 0x84, 0xE0)}));
}

// WCAG 2's contrast ratio, from its definition: relative luminance 0.2126 R + 0.7152 G +
// 0.0722 B of the channels linearised (c / 12.92 up to 0.04045, else ((c + 0.055) / 1.055)^2.4),
// and (lighter + 0.05) / (darker + 0.05).
double WcagContrast(ColorValue a, ColorValue b) {
    const auto luminance = [](ColorValue c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(RedOf(c)) + 0.7152 * linear(GreenOf(c)) + 0.0722 * linear(BlueOf(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every unit of a random gradient, whatever the text's length, stands at least 3:1 against the
// background asked for: white (where the window's strip starts), black, a mid grey with little
// room either way, a pale and a dark colour.
TEST(RandomGradient, EveryUnitStandsThreeToOneOnItsBackground) {
    const ColorValue backgrounds[] = {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(0x77, 0x77, 0x77),
                                      Rgb(0xFF, 0xFF, 0xCC), Rgb(0x1E, 0x1E, 0x2E)};
    for (const ColorValue background : backgrounds) {
        double least = 21;
        for (std::uint64_t seed = 0; seed < 400; ++seed) {
            GradientOptions options;
            options.stops = RandomGradient(seed, background);
            options.space = ColorSpace::Oklch;
            for (const std::size_t length : {2, 7, 50, 333}) {
                for (const GradientUnit& unit :
                     GradientUnits(std::u16string(length, u'x'), options)) {
                    least = std::min(least, WcagContrast(*unit.color, background));
                    ASSERT_GE(WcagContrast(*unit.color, background), 3.0)
                        << "seed " << seed << ", background " << std::hex << background;
                }
            }
        }
        RecordProperty("least" + std::to_string(background), std::to_string(least));
    }
    // On black the lightness stays 0.72 and the hues are the seed's on any background.
    EXPECT_EQ(RandomGradient(7, Rgb(0, 0, 0)), RandomGradient(7));
    EXPECT_EQ(RandomGradient(7, Rgb(255, 255, 255)).size(), RandomGradient(7).size());
}

// Every stop reads well: neighbouring stops far apart in hue, all at about one lightness.
TEST(RandomGradient, StopsAreDistinctAndEvenlyLight) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const std::vector<ColorStop> stops = RandomGradient(seed);
        for (std::size_t i = 0; i < stops.size(); ++i) {
            const ColorValue c = stops[i].color;
            const Oklab lab =
                LinearToOklab({SrgbToLinear(RedOf(c) / 255.0), SrgbToLinear(GreenOf(c) / 255.0),
                               SrgbToLinear(BlueOf(c) / 255.0)});
            EXPECT_NEAR(lab.L, 0.72, 0.01) << "seed " << seed;
            EXPECT_GT(std::hypot(lab.a, lab.b), 0.05) << "seed " << seed;
            if (i > 0) {
                EXPECT_NE(c, stops[i - 1].color) << "seed " << seed;
            }
        }
    }
}

// The hue methods on worked examples with hues an 8-bit colour holds exactly: red 0°, yellow
// 60°, blue 240°. The middle of three units sits halfway along the turn the method takes, so
// each method's turn shows as the hue of the middle unit (CSS Color 4's fix-ups: shorter
// 0 → 240 turns -120 to 300°, longer +240 to 120°; 0 → 60: shorter and increasing +60 to 30°,
// longer and decreasing -300 to 210°; two equal hues: longer makes the full turn, 180° midway).
struct HueCase {
    const char* name;
    ColorSpace space;
    HueMethod method;
    ColorValue from, to;
    ColorValue middle;
};

const ColorValue kYellow = Rgb(0xFF, 0xFF, 0);
const ColorValue kMagenta = Rgb(0xFF, 0, 0xFF);
const ColorValue kCyan = Rgb(0, 0xFF, 0xFF);

// clang-format off
const HueCase kHueCases[] = {
    {"RedBlueShorter", ColorSpace::Hsl, HueMethod::Shorter, kRed, kBlue, kMagenta},
    {"RedBlueLonger", ColorSpace::Hsl, HueMethod::Longer, kRed, kBlue, kGreen},
    {"RedBlueIncreasing", ColorSpace::Hsl, HueMethod::Increasing, kRed, kBlue, kGreen},
    {"RedBlueDecreasing", ColorSpace::Hsl, HueMethod::Decreasing, kRed, kBlue, kMagenta},
    {"BlueRedIncreasing", ColorSpace::Hsl, HueMethod::Increasing, kBlue, kRed, kMagenta},
    {"BlueRedDecreasing", ColorSpace::Hsl, HueMethod::Decreasing, kBlue, kRed, kGreen},
    // hsl(30, 100%, 50%) is (255, 127.5, 0): the half rounds up.
    {"RedYellowShorter", ColorSpace::Hsl, HueMethod::Shorter, kRed, kYellow, Rgb(0xFF, 0x80, 0)},
    {"RedYellowIncreasing", ColorSpace::Hsl, HueMethod::Increasing, kRed, kYellow, Rgb(0xFF, 0x80, 0)},
    {"RedYellowLonger", ColorSpace::Hsl, HueMethod::Longer, kRed, kYellow, Rgb(0, 0x80, 0xFF)},
    {"RedYellowDecreasing", ColorSpace::Hsl, HueMethod::Decreasing, kRed, kYellow, Rgb(0, 0x80, 0xFF)},
    {"SameHueLongerTurnsFully", ColorSpace::Hsl, HueMethod::Longer, kRed, kRed, kCyan},
    {"SameHueIncreasingStays", ColorSpace::Hsl, HueMethod::Increasing, kRed, kRed, kRed},
};
// clang-format on

class HueMethods : public ::testing::TestWithParam<HueCase> {};

TEST_P(HueMethods, MiddleUnitShowsTheTurn) {
    const HueCase& c = GetParam();
    GradientOptions options;
    options.stops = {{c.from, {}}, {c.to, {}}};
    options.space = c.space;
    options.hue = c.method;
    const std::vector<GradientUnit> units = GradientUnits(u"abc", options);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].color, c.from);
    EXPECT_EQ(units[1].color, c.middle);
    EXPECT_EQ(units[2].color, c.to);
}

INSTANTIATE_TEST_SUITE_P(Shaping, HueMethods, ::testing::ValuesIn(kHueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In oklch the methods turn the other way round the same circle: shorter and longer between two
// hues meet only at the ends, and increasing from a hue is decreasing back to it.
TEST(HueMethodsOklch, LongerTakesTheOtherArc) {
    GradientOptions options;
    options.stops = {{kRed, {}}, {kBlue, {}}};
    options.space = ColorSpace::Oklch;
    const auto colours = [&](HueMethod method) {
        options.hue = method;
        std::vector<std::optional<ColorValue>> out;
        for (const GradientUnit& unit : GradientUnits(u"abcdefg", options))
            out.push_back(unit.color);
        return out;
    };
    const auto shorter = colours(HueMethod::Shorter);
    const auto longer = colours(HueMethod::Longer);
    EXPECT_EQ(shorter.front(), longer.front());
    EXPECT_EQ(shorter.back(), longer.back());
    for (std::size_t i = 1; i + 1 < shorter.size(); ++i)
        EXPECT_NE(shorter[i], longer[i]) << i;
    // Red (29°) to blue (264°): up is the long way, 235°; down the short one.
    EXPECT_EQ(colours(HueMethod::Increasing), longer);
    EXPECT_EQ(colours(HueMethod::Decreasing), shorter);
}

} // namespace
} // namespace kirumeo::core

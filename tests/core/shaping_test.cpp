#include "core/colorspace.h"
#include "core/shaping.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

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

} // namespace
} // namespace kirumeo::core

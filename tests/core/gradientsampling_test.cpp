// The builder's sampling layer on its own: a block's colours found from few evaluations
// (Gradient::Fill) against the colour of each unit worked out alone (Gradient::At), for blocks
// that start anywhere in long texts, and the unit writer without an outer element.
#include "core/detail/gradientsampling.h"
#include "core/detail/markupout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kirumeo::core;

namespace {

TEST(GradientFill, GivesEachUnitsOwnColourWhereverTheBlockStarts) {
    const std::vector<std::vector<ColorStop>> stopSets = {
        {{Rgb(0xFF, 0, 0), std::nullopt}, {Rgb(0, 0, 0xFF), std::nullopt}},
        {{Rgb(0x33, 0x66, 0x99), std::nullopt}, {Rgb(0x34, 0x66, 0x9C), std::nullopt}},
        {{Rgb(0, 0, 0), 10.0},
         {Rgb(0xFF, 0xFF, 0), 40.0},
         {Rgb(0xFF, 0xFF, 0xFF), 40.0},
         {Rgb(0, 0x80, 0xFF), std::nullopt}},
    };
    for (const ColorSpace space : kColorSpaces) {
        for (const auto& stops : stopSets) {
            GradientOptions options;
            options.stops = stops;
            options.space = space;
            for (const std::int64_t count :
                 {std::int64_t{5}, std::int64_t{1000}, std::int64_t{1000003}}) {
                detail::Gradient fill(options);
                detail::Gradient single(options);
                const std::int64_t blocks[][2] = {
                    {1, 3},
                    {2, 4},
                    {count / 3, std::min<std::int64_t>(count - count / 3, 5000)},
                    {std::max<std::int64_t>(1, count - 4999), std::min<std::int64_t>(count, 5000)}};
                for (const auto& [first, n] : blocks) {
                    std::vector<ColorValue> colours(static_cast<std::size_t>(n));
                    fill.Fill(first, colours.size(), count, colours.data());
                    for (std::int64_t i = 0; i < n; ++i)
                        ASSERT_EQ(colours[static_cast<std::size_t>(i)], single.At(first + i, count))
                            << NameOf(space) << ", unit " << first + i << " of " << count;
                }
            }
        }
    }
}

// ForEachRun learns from the runs it has found where the next one ends, and keeps that from
// one call to the next; its guesses must never show in the colours. Runs from one call over
// the whole text, and from calls over consecutive blocks whose edges fall anywhere in a run,
// against each unit's colour alone. The stops give runs of steady length (red to blue in
// srgb), of two interleaved lengths (linear light), and runs whose length changes quickly or
// that come back to a colour (the hue the long way round, many stops, positions that meet).
TEST(GradientRuns, AreEachUnitsOwnColourInWholeTextsAndConsecutiveBlocks) {
    struct Case {
        ColorSpace space;
        HueMethod hue;
        std::vector<ColorStop> stops;
    };
    const std::vector<ColorStop> redToBlue = {{Rgb(0xFF, 0, 0), std::nullopt},
                                              {Rgb(0, 0, 0xFF), std::nullopt}};
    const std::vector<ColorStop> many = {{Rgb(0, 0, 0), std::nullopt},
                                         {Rgb(0xFF, 0x80, 0), 30.0},
                                         {Rgb(0x10, 0xFF, 0x40), 30.0},
                                         {Rgb(0x80, 0, 0xFF), std::nullopt},
                                         {Rgb(0xFF, 0xFF, 0xFF), std::nullopt}};
    const Case cases[] = {
        {ColorSpace::Classic, HueMethod::Shorter, redToBlue},
        {ColorSpace::Srgb, HueMethod::Shorter, redToBlue},
        {ColorSpace::Linear, HueMethod::Shorter, redToBlue},
        {ColorSpace::Oklab, HueMethod::Shorter, redToBlue},
        {ColorSpace::Oklch, HueMethod::Shorter, redToBlue},
        {ColorSpace::Oklch, HueMethod::Longer, redToBlue},
        {ColorSpace::Hsl, HueMethod::Longer, redToBlue},
        {ColorSpace::Oklch, HueMethod::Shorter, many},
        {ColorSpace::Hsl, HueMethod::Shorter, many},
    };
    for (const Case& c : cases) {
        GradientOptions options;
        options.stops = c.stops;
        options.space = c.space;
        options.hue = c.hue;
        for (const std::int64_t count :
             {std::int64_t{7}, std::int64_t{4099}, std::int64_t{65537}}) {
            SCOPED_TRACE(std::string(NameOf(c.space)) + " " + std::string(NameOf(c.hue)) + ", " +
                         std::to_string(c.stops.size()) + " stops, " + std::to_string(count) +
                         " units");
            detail::Gradient single(options);
            std::vector<ColorValue> expected;
            for (std::int64_t i = 1; i <= count; ++i)
                expected.push_back(single.At(i, count));
            const auto check = [&](detail::Gradient& gradient, std::int64_t first, std::int64_t n) {
                std::int64_t at = first;
                ColorValue before = 0;
                gradient.ForEachRun(
                    first, static_cast<std::size_t>(n), count,
                    [&](ColorValue color, std::int64_t length) {
                        ASSERT_GT(length, 0);
                        if (at > first) {
                            ASSERT_NE(color, before) << "unit " << at;
                        }
                        for (std::int64_t k = 0; k < length; ++k, ++at)
                            ASSERT_EQ(color, expected[static_cast<std::size_t>(at - 1)])
                                << "unit " << at;
                        before = color;
                    });
                ASSERT_EQ(at, first + n);
            };
            detail::Gradient whole(options);
            check(whole, 1, count);
            // Blocks of 1 .. 517 units one after another, then one that starts over.
            detail::Gradient blocks(options);
            std::int64_t first = 1;
            for (std::int64_t size = 1; first <= count; size = size * 7 % 517 + 1) {
                const std::int64_t n = std::min(size, count - first + 1);
                check(blocks, first, n);
                first += n;
            }
            check(blocks, count / 2 + 1, count - count / 2);
        }
    }
}

TEST(UnitWriter, WritesTheUnitsWithoutTheOuterElement) {
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), std::nullopt}, {Rgb(0, 0, 0xFF), std::nullopt}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::Bbcode;
    std::u16string markup;
    detail::MarkupOut out(markup);
    detail::WriteUnits(u"aab", options, out);
    out.Finish();
    // t = 0, 0.5, 1: red, 127.5 -> 80 for both channels, blue.
    EXPECT_EQ(std::string(markup.begin(), markup.end()),
              "[color=#FF0000]a[/color][color=#800080]a[/color][color=#0000FF]b[/color]");
}

} // namespace

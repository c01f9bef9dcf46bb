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

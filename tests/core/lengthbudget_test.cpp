#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace kirumeo::core {
namespace {

// Lengths measured on the markup itself, written out whole.
std::uint64_t Written(std::u16string_view text, const GradientOptions& options) {
    return BuildGradient(text, options, {}).size();
}

GradientOptions WithBlocks(GradientOptions options, std::uint32_t block) {
    options.merge = true;
    options.blockSize = block;
    return options;
}

// In every format, limits at each boundary of the fit: the length as written (fits as it is),
// one less (merging or blocks needed), a limit that needs blocks, the one-colour length (the
// largest block) and one less (nothing fits). Whatever is chosen is checked against the markup
// written out: its exact length, within the limit, and no earlier step or smaller block fits.
TEST(LengthBudget, ChoosesTheFirstStepAndSmallestBlockThatFits) {
    const std::u16string text = u"Hello, world! A line for the chat, 40 ch";
    for (const MarkupFormat format : kMarkupFormats) {
        if (format == MarkupFormat::Term || format == MarkupFormat::Template)
            continue;
        GradientOptions options;
        options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0, 0xFF), {}}};
        options.space = ColorSpace::Srgb;
        options.format = format;
        options.prefix = u"/msg friend ";
        const std::string name(NameOf(format));
        const std::uint64_t asIs = Written(text, options);
        const std::uint64_t one = Written(text, WithBlocks(options, text.size()));
        const std::uint64_t middle = (asIs + one) / 2;
        for (const std::uint64_t limit : {asIs, asIs - 1, middle, one, one - 1}) {
            const LengthFit fit = FitLength(text, options, {}, limit, LengthCount::Units);
            const std::string what = name + " limit " + std::to_string(limit);
            if (!fit.fits) {
                EXPECT_GT(one, limit) << what;
                EXPECT_EQ(fit.length, one) << what;
                continue;
            }
            EXPECT_EQ(fit.length, Written(text, fit.options)) << what;
            EXPECT_LE(fit.length, limit) << what;
            if (fit.step == FitStep::AsIs) {
                EXPECT_EQ(fit.options, options) << what;
                continue;
            }
            EXPECT_GT(asIs, limit) << what;
            GradientOptions merged = options;
            merged.merge = true;
            if (fit.step == FitStep::Merged) {
                EXPECT_EQ(fit.options, merged) << what;
                continue;
            }
            EXPECT_GT(Written(text, merged), limit) << what;
            const std::uint32_t k = fit.options.blockSize;
            EXPECT_GE(k, 2u) << what;
            if (k > 2) {
                EXPECT_GT(Written(text, WithBlocks(options, k - 1)), limit) << what;
            }
        }
    }
}

// Neighbours of one colour: merging alone is enough, without blocks.
TEST(LengthBudget, MergingAloneCanBeEnough) {
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0xFF, 0, 1), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::AmpHex;
    const std::u16string text = u"abcdefghij";
    // &#FF0000 for the first half, &#FF0001 for the second: 2 * 8 + 10.
    const LengthFit fit = FitLength(text, options, {}, 26, LengthCount::Units);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.step, FitStep::Merged);
    EXPECT_EQ(fit.length, 26u);
}

// The blocks take the colour of their first unit: the first block keeps the first stop and
// the colours stay those of the full gradient.
TEST(LengthBudget, BlocksTakeTheColourOfTheirFirstUnit) {
    GradientOptions options;
    options.stops = {{Rgb(0, 0, 0), {}}, {Rgb(0xFF, 0xFF, 0xFF), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::AmpHex;
    options.blockSize = 2;
    options.merge = true;
    // Six units at 0, 51, 102, 153, 204, 255: blocks start at the 1st, 3rd and 5th.
    EXPECT_EQ(BuildGradient(u"abcdef", options, {}), u"&#000000ab&#666666cd&#CCCCCCef");
}

// Code points and bytes are counted on the UTF-8 form of the markup.
TEST(LengthBudget, CountsCodePointsAndBytes) {
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0, 0xFF), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::SectionX; // § is two bytes
    options.suffix = u"\U0001F600";
    const std::u16string text = u"e\u0301\U0001F600x";
    const std::u16string markup = BuildGradient(text, options, {});
    const std::string bytes = utf8::FromUtf16(markup);
    std::uint64_t points = 0;
    for (const char c : bytes)
        points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_EQ(MarkupLength(text, options, {}, LengthCount::Units), markup.size());
    EXPECT_EQ(MarkupLength(text, options, {}, LengthCount::CodePoints), points);
    EXPECT_EQ(MarkupLength(text, options, {}, LengthCount::Bytes), bytes.size());
}

} // namespace
} // namespace kirumeo::core

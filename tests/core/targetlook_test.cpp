#include "core/targetlook.h"

#include <gtest/gtest.h>
#include <string>

namespace kirumeo::core {
namespace {

// The 16-colour client's colour for a hex colour, worked by hand: the nearest of the 16 by
// squared distance over the three channels.
TEST(NearestLegacyColor, PicksTheNearestOfTheSixteen) {
    struct Case {
        const char* name;
        ColorValue color;
        ColorValue legacy;
    } const cases[] = {
        {"pure red is the dark red", Rgb(0xFF, 0, 0), Rgb(0xAA, 0, 0)},
        {"a blue nearer the light blue", Rgb(0x30, 0x60, 0xC0), Rgb(0x55, 0x55, 0xFF)},
        {"orange is gold", Rgb(0xFF, 0x99, 0x10), Rgb(0xFF, 0xAA, 0x00)},
        {"a legacy colour is itself", Rgb(0x55, 0xFF, 0xFF), Rgb(0x55, 0xFF, 0xFF)},
        {"mid grey is the dark grey", Rgb(0x70, 0x70, 0x70), Rgb(0x55, 0x55, 0x55)},
        {"near white is white", Rgb(0xF0, 0xF0, 0xF0), Rgb(0xFF, 0xFF, 0xFF)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestLegacyColor(c.color), c.legacy) << c.name;
    EXPECT_EQ(ShadowOf(Rgb(0xFF, 0x55, 0x03)), Rgb(0x3F, 0x15, 0x00));
}

// Lines split at LF and CR LF, a fence line of the code block left out, and the bound.
TEST(ReadForPreview, ReadsLineByLineWithinItsBound) {
    const PreviewText block =
        ReadForPreview(u"```ansi\r\n\x1b[31mab\x1b[0m\r\ncd\n```", MarkupFormat::Discord);
    ASSERT_EQ(block.lines.size(), 2U);
    EXPECT_EQ(block.lines[0].text, u"ab");
    ASSERT_FALSE(block.lines[0].spans.empty());
    EXPECT_TRUE(block.lines[0].spans[0].color.has_value());
    EXPECT_EQ(block.lines[1].text, u"cd");
    EXPECT_FALSE(block.cut);

    const std::u16string many(kMaxPreviewUnits + 5, u'a');
    const PreviewText cut = ReadForPreview(u"x\n" + many + u"\nlast", MarkupFormat::Plain);
    ASSERT_EQ(cut.lines.size(), 2U);
    EXPECT_EQ(cut.lines[1].text.size(), kMaxPreviewUnits - 1);
    EXPECT_EQ(cut.lines[1].spans.back().start + cut.lines[1].spans.back().length,
              kMaxPreviewUnits - 1);
    EXPECT_TRUE(cut.cut);
}

} // namespace
} // namespace kirumeo::core

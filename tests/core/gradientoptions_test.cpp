#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/markupwriter.h"
#include "core/presets.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace kirumeo::core;

namespace kirumeo::core {
void PrintTo(const ColorStop& stop, std::ostream* os) {
    *os << std::hex << stop.color << std::dec;
    if (stop.position)
        *os << "@" << *stop.position;
}
} // namespace kirumeo::core

namespace {

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::vector<ColorStop> Stops(std::u16string_view list) {
    const StopListParse parsed = ParseStopList(list);
    EXPECT_TRUE(parsed.ok()) << Narrow(parsed.error);
    return parsed.stops;
}

GradientOptions Options(std::u16string_view stops, ColorSpace space) {
    GradientOptions options;
    options.stops = Stops(stops);
    options.space = space;
    return options;
}

// The "#RRGGBB" of each unit of a text of `count` letters.
std::vector<std::u16string> Colours(const GradientOptions& options, std::size_t count) {
    std::vector<std::u16string> colours;
    for (const GradientUnit& unit : GradientUnits(std::u16string(count, u'x'), options))
        colours.push_back(unit.color ? ColorToHtmlCode(*unit.color, 1) : u"bare");
    return colours;
}

struct ColourCase {
    const char* name;
    std::u16string stops;
    ColorSpace space;
    std::vector<std::u16string> colours;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

const ColourCase kColourCases[] = {
    // t = 0, 0.5, 1. srgb: 255 * 0.5 = 127.5, halves up: 128 = 80.
    {"SrgbRedToBlue", u"#FF0000,#0000FF", ColorSpace::Srgb, {u"#FF0000", u"#800080", u"#0000FF"}},
    // linear: 1 * 0.5 = 0.5 linear, 1.055 * 0.5^(1/2.4) - 0.055 = 0.7353 -> 187.5, 188 = BC.
    {"LinearRedToBlue",
     u"#FF0000,#0000FF",
     ColorSpace::Linear,
     {u"#FF0000", u"#BC00BC", u"#0000FF"}},
    // oklab: the mean of (0.6280, 0.2249, 0.1258) and (0.4520, -0.0325, -0.3115) is
    // (0.5400, 0.0962, -0.0928), which comes back as 140, 83, 162.
    {"OklabRedToBlue", u"#FF0000,#0000FF", ColorSpace::Oklab, {u"#FF0000", u"#8C53A2", u"#0000FF"}},
    // oklch: hues 29.2 and 264.1 are 125.2 apart the short way (through 326.6 at the middle),
    // chroma (0.2577 + 0.3132) / 2; out of gamut, clamped: 186, 0, 194.
    {"OklchRedToBlue", u"#FF0000,#0000FF", ColorSpace::Oklch, {u"#FF0000", u"#BA00C2", u"#0000FF"}},
    // White has no hue and takes blue's, so oklch runs as oklab does: 116, 163, 255.
    {"OklchWhiteTakesTheOtherHue",
     u"#FFFFFF,#0000FF",
     ColorSpace::Oklch,
     {u"#FFFFFF", u"#74A3FF", u"#0000FF"}},
    {"OklabWhiteToBlue",
     u"#FFFFFF,#0000FF",
     ColorSpace::Oklab,
     {u"#FFFFFF", u"#74A3FF", u"#0000FF"}},
    // hsl: hue 0 to 240 the short way is -120: 300 at the middle, magenta.
    {"HslRedToBlue", u"#FF0000,#0000FF", ColorSpace::Hsl, {u"#FF0000", u"#FF00FF", u"#0000FF"}},
    // White takes blue's hue 240; s 0.5, l 0.75: r = g = 0.75 - 0.125 = 159.4 -> 9F,
    // b = 0.875 -> 223.1 -> DF.
    {"HslWhiteTakesTheOtherHue",
     u"#FFFFFF,#0000FF",
     ColorSpace::Hsl,
     {u"#FFFFFF", u"#9F9FDF", u"#0000FF"}},
    // Classic, outside the classic markup too: f = 1/3, 2/3, 1 (see the gradient tests).
    {"Classic", u"#FF0000,#0000FF", ColorSpace::Classic, {u"#A90055", u"#5400AA", u"#0000FF"}},
    {"ThreeStopsThreeUnits",
     u"#FF0000,#00FF00,#0000FF",
     ColorSpace::Srgb,
     {u"#FF0000", u"#00FF00", u"#0000FF"}},
    // x = (i - 1) * 2 / 4 = 0, 0.5, 1, 1.5, 2: the halves 127.5 round up to 80.
    {"ThreeStopsFiveUnits",
     u"#FF0000,#00FF00,#0000FF",
     ColorSpace::Srgb,
     {u"#FF0000", u"#808000", u"#00FF00", u"#008080", u"#0000FF"}},
    {"OneUnitTakesTheFirstStop", u"#FF0000,#0000FF", ColorSpace::Srgb, {u"#FF0000"}},
    // White pinned at 50%: t = 0.25 is halfway to it (127.5 -> 80), beyond 0.5 all white.
    {"PositionEndsEarly",
     u"#000000,#FFFFFF@50%",
     ColorSpace::Srgb,
     {u"#000000", u"#808080", u"#FFFFFF", u"#FFFFFF", u"#FFFFFF"}},
    // A hard edge: red up to 50%, blue from there; t = 0, 1/3, 2/3, 1.
    {"HardEdge",
     u"#FF0000,#FF0000@50%,#0000FF@50%,#0000FF",
     ColorSpace::Srgb,
     {u"#FF0000", u"#FF0000", u"#0000FF", u"#0000FF"}},
    // The grey without a position lies halfway between 0% and 25%, at 12.5%: t = 1/8 meets it.
    {"MissingPositionLiesBetweenItsNeighbours",
     u"#000000,#808080,#FFFFFF@25%",
     ColorSpace::Srgb,
     {u"#000000", u"#808080", u"#FFFFFF", u"#FFFFFF", u"#FFFFFF", u"#FFFFFF", u"#FFFFFF",
      u"#FFFFFF", u"#FFFFFF"}},
    // Stops that share a position change the colour there at once, and a unit exactly at
    // it takes the last of them, as CSS gradients do; t = 0, 0.5, 1.
    {"SharedPositionTakesTheLastStop",
     u"#FFFFFF,#FF0000@50%,#00FF00@50%,#0000FF",
     ColorSpace::Srgb,
     {u"#FFFFFF", u"#00FF00", u"#0000FF"}},
    // Before the first position the first stop, also when the position is shared.
    {"SharedFirstPositionTakesTheLastStop",
     u"#FF0000@50%,#00FF00@50%,#0000FF",
     ColorSpace::Srgb,
     {u"#FF0000", u"#00FF00", u"#0000FF"}},
    // Shared at 0%: the first unit takes the later stop; t = 0.5 is halfway to blue
    // (127.5 -> 80).
    {"SharedStartTakesTheLastStop",
     u"#FF0000@0%,#00FF00@0%,#0000FF",
     ColorSpace::Srgb,
     {u"#00FF00", u"#008080", u"#0000FF"}},
    // Three at 40%: t = 0.2 is halfway to red (127.5 -> 80), t = 0.4 takes blue, then blue to
    // white at u = 1/3 and 2/3: 85 = 55 and 170 = AA.
    {"ThreeStopsShareAPosition",
     u"#000000,#FF0000@40%,#00FF00@40%,#0000FF@40%,#FFFFFF",
     ColorSpace::Srgb,
     {u"#000000", u"#800000", u"#0000FF", u"#5555FF", u"#AAAAFF", u"#FFFFFF"}},
    // Shared at 100%: the last unit takes the last stop.
    {"SharedEndTakesTheLastStop",
     u"#000000,#FF0000@100%,#00FF00@100%",
     ColorSpace::Srgb,
     {u"#000000", u"#800000", u"#00FF00"}},
    // The first stop starts at 50%: the units before it take it.
    {"PositionStartsLate",
     u"#000000@50%,#FFFFFF",
     ColorSpace::Srgb,
     {u"#000000", u"#000000", u"#000000", u"#808080", u"#FFFFFF"}},
};

class GradientColours : public testing::TestWithParam<ColourCase> {};

TEST_P(GradientColours, MixInTheirSpace) {
    const auto& c = GetParam();
    EXPECT_EQ(Colours(Options(c.stops, c.space), c.colours.size()), c.colours);
}

INSTANTIATE_TEST_SUITE_P(Cases, GradientColours, testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GradientColours, FirstAndLastUnitsTakeTheEndStopsInEverySpace) {
    for (const ColorSpace space : kColorSpaces) {
        if (space == ColorSpace::Classic)
            continue;
        for (const std::size_t count : {2, 3, 17, 1000}) {
            const auto colours = Colours(Options(u"#123456,#FEDCBA@40%,#0F0F0F", space), count);
            EXPECT_EQ(colours.front(), u"#123456") << NameOf(space) << " " << count;
            EXPECT_EQ(colours.back(), u"#0F0F0F") << NameOf(space) << " " << count;
        }
    }
}

TEST(BuildGradient, DefaultOptionsGiveTheClassicMarkup) {
    const OuterAttributes outers[] = {
        {}, {u"3", std::nullopt, u""}, {std::nullopt, u"F", u"class=x"}, {u"", u"", u""}};
    const std::u16string texts[] = {u"", u"ab", u"a<b", u"\U0001F600x\xD800", u"abcdefghij"};
    for (const auto& outer : outers) {
        for (const auto& text : texts) {
            GradientOptions options;
            options.stops = Stops(u"#FF0000,#0000FF");
            const std::u16string classic = BuildGradientMarkup(text, u"#FF0000", u"#0000FF",
                                                               outer.size, outer.face, outer.extra);
            EXPECT_TRUE(IsClassicMarkup(options));
            EXPECT_EQ(BuildGradient(text, options, outer), classic);
            // Code points split as code units do, and go through the options' own builder.
            options.unit = TextUnit::CodePoint;
            EXPECT_FALSE(IsClassicMarkup(options));
            EXPECT_EQ(BuildGradient(text, options, outer), classic) << Narrow(text);
            std::u16string streamed;
            StringSink sink(streamed);
            WriteGradient(text, options, outer, sink);
            EXPECT_EQ(streamed, classic);
        }
    }
    EXPECT_EQ(GradientOptions().stops, Stops(u"#FFFFFF,#FFFFFF"));
}

TEST(BuildGradient, LongTextsAgreeWithTheClassicBuilder) {
    // Beyond the buffer's 32768 units, with pairs that straddle its end.
    std::u16string text;
    for (int i = 0; i < 40000; ++i)
        text += i % 3 ? std::u16string(u"a") : std::u16string(u"\U0001F600");
    GradientOptions options;
    options.stops = Stops(u"#10F0FF,#F01000");
    options.unit = TextUnit::CodePoint;
    EXPECT_EQ(BuildGradient(text, options, {}),
              BuildGradientMarkup(text, u"#10F0FF", u"#F01000", std::nullopt, std::nullopt, u""));
}

struct FormatCase {
    const char* name;
    MarkupFormat format;
    OuterAttributes outer;
    std::u16string markup;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

const OuterAttributes kAllParts = {u"3", u"\uFF2D\uFF33 P", u"class=x"}; // ＭＳ P

const FormatCase kFormatCases[] = {
    {"Font",
     MarkupFormat::Font,
     {},
     u"<FONT color=\"#FF0000\">a</FONT><FONT color=\"#0000FF\">b</FONT>"},
    {"FontOuter", MarkupFormat::Font, kAllParts,
     u"<FONT size=\"3\" face=\"\uFF2D\uFF33 P\" class=x><FONT color=\"#FF0000\">a</FONT>"
     u"<FONT color=\"#0000FF\">b</FONT></FONT>"},
    {"Span",
     MarkupFormat::Span,
     {},
     u"<span style=\"color:#FF0000\">a</span><span style=\"color:#0000FF\">b</span>"},
    {"SpanOuter", MarkupFormat::Span, kAllParts,
     u"<span style=\"font-size:medium;font-family:'\uFF2D\uFF33 P'\" class=x>"
     u"<span style=\"color:#FF0000\">a</span><span style=\"color:#0000FF\">b</span></span>"},
    // +2 counts from 3: 5, x-large. A size that is no HTML size writes no font-size.
    {"SpanRelativeSize",
     MarkupFormat::Span,
     {u"+2", std::nullopt, u""},
     u"<span style=\"font-size:x-large\"><span style=\"color:#FF0000\">a</span>"
     u"<span style=\"color:#0000FF\">b</span></span>"},
    {"SpanOtherSize",
     MarkupFormat::Span,
     {u"12px", std::nullopt, u""},
     u"<span><span style=\"color:#FF0000\">a</span><span style=\"color:#0000FF\">b</span></span>"},
    {"Bbcode", MarkupFormat::Bbcode, {}, u"[color=#FF0000]a[/color][color=#0000FF]b[/color]"},
    {"BbcodeOuter", MarkupFormat::Bbcode, kAllParts,
     u"[size=3][font=\uFF2D\uFF33 P][color=#FF0000]a[/color][color=#0000FF]b[/color][/font]"
     u"[/size]"},
    {"MiniMessage", MarkupFormat::MiniMessage, {}, u"<#FF0000>a<#0000FF>b"},
    {"MiniMessageHasNoOuter", MarkupFormat::MiniMessage, kAllParts, u"<#FF0000>a<#0000FF>b"},
    {"Ansi", MarkupFormat::Ansi, {}, u"\x1B[38;2;255;0;0ma\x1B[38;2;0;0;255mb\x1B[0m"},
    {"AnsiHasNoOuter", MarkupFormat::Ansi, kAllParts,
     u"\x1B[38;2;255;0;0ma\x1B[38;2;0;0;255mb\x1B[0m"},
};

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, WrapEachUnit) {
    const auto& c = GetParam();
    GradientOptions options = Options(u"#FF0000,#0000FF", ColorSpace::Srgb);
    options.format = c.format;
    EXPECT_EQ(BuildGradient(u"ab", options, c.outer), c.markup);
}

INSTANTIATE_TEST_SUITE_P(Cases, Formats, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShapeCase {
    const char* name;
    std::u16string text;
    MarkupFormat format;
    TextUnit unit;
    bool skipSpaces;
    bool merge;
    bool escape;
    std::u16string markup;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

// Red to blue in srgb.
const ShapeCase kShapeCases[] = {
    // U+3000 and the blank stay bare; a, b, c take t = 0, 0.5, 1.
    {"SkipSpaces", u"a\u3000b c", MarkupFormat::Font, TextUnit::CodeUnit, true, false, false,
     u"<FONT color=\"#FF0000\">a</FONT>\u3000<FONT color=\"#800080\">b</FONT> "
     u"<FONT color=\"#0000FF\">c</FONT>"},
    {"SkipSpacesAnsiKeepsTheColourInForce", u"a\u00A0b", MarkupFormat::Ansi, TextUnit::CodeUnit,
     true, true, false, u"\x1B[38;2;255;0;0ma\u00A0\x1B[38;2;0;0;255mb\x1B[0m"},
    {"OnlySpacesColourNothing", u" \t", MarkupFormat::Ansi, TextUnit::CodeUnit, true, false, false,
     u" \t"},
    // 👨‍👩‍👧 and é (e + U+0301) are one unit each: t = 0, 1.
    {"Graphemes", u"\U0001F468\u200D\U0001F469\u200D\U0001F467e\u0301", MarkupFormat::MiniMessage,
     TextUnit::Grapheme, false, false, false,
     u"<#FF0000>\U0001F468\u200D\U0001F469\u200D\U0001F467<#0000FF>e\u0301"},
    {"Escape", u"<&\">", MarkupFormat::Span, TextUnit::CodeUnit, false, true, true,
     u"<span style=\"color:#FF0000\">&lt;</span><span style=\"color:#AA0055\">&amp;</span>"
     u"<span style=\"color:#5500AA\">&quot;</span><span style=\"color:#0000FF\">&gt;</span>"},
    {"EscapeIsForHtmlOnly", u"<>", MarkupFormat::Bbcode, TextUnit::CodeUnit, false, false, true,
     u"[color=#FF0000]<[/color][color=#0000FF]>[/color]"},
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, GiveTheirMarkup) {
    const auto& c = GetParam();
    GradientOptions options = Options(u"#FF0000,#0000FF", ColorSpace::Srgb);
    options.format = c.format;
    options.unit = c.unit;
    options.skipSpaces = c.skipSpaces;
    options.merge = c.merge;
    options.escape = c.escape;
    EXPECT_EQ(BuildGradient(c.text, options, {}), c.markup);
}

INSTANTIATE_TEST_SUITE_P(Cases, Shapes, testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Merge, SharesOneElementPerRunOfOneColour) {
    // Classic #000000 to #010101 over 4: f = 0.25, 0.5, 0.75, 1 gives 0, 0, 0, 1.
    GradientOptions options = Options(u"#000000,#010101", ColorSpace::Classic);
    options.merge = true;
    EXPECT_EQ(BuildGradient(u"abcd", options, {}),
              u"<FONT color=\"#000000\">abc</FONT><FONT color=\"#010101\">d</FONT>");
    options.format = MarkupFormat::Ansi;
    EXPECT_EQ(BuildGradient(u"abcd", options, {}), u"\x1B[38;2;0;0;0mabc\x1B[38;2;1;1;1md\x1B[0m");
    // A bare space ends an element; the same colour after it opens a new one.
    options.format = MarkupFormat::Font;
    options.skipSpaces = true;
    EXPECT_EQ(BuildGradient(u"ab cd", options, {}),
              u"<FONT color=\"#000000\">ab</FONT> <FONT color=\"#000000\">c</FONT>"
              u"<FONT color=\"#010101\">d</FONT>");
}

TEST(GradientUnits, GiveEachUnitItsPlaceAndColour) {
    GradientOptions options = Options(u"#FF0000,#0000FF", ColorSpace::Srgb);
    options.unit = TextUnit::Grapheme;
    options.skipSpaces = true;
    // é (e + U+0301), a bare blank, 😀: two coloured units at t = 0 and 1.
    const std::vector<GradientUnit> expected = {{0, 2, ParseColorText(u"#FF0000")},
                                                {2, 1, std::nullopt},
                                                {3, 2, ParseColorText(u"#0000FF")}};
    EXPECT_EQ(GradientUnits(u"e\u0301 \U0001F600", options), expected);
}

TEST(BuildGradient, MakesUnusableOptionsUsable) {
    struct Case {
        const char* name;
        std::vector<ColorStop> stops;
        ColorSpace space;
        std::vector<std::u16string> colours;
    };
    const ColorValue red = Rgb(0xFF, 0, 0);
    const ColorValue blue = Rgb(0, 0, 0xFF);
    const Case cases[] = {
        {"NoStopIsWhite", {}, ColorSpace::Srgb, {u"#FFFFFF", u"#FFFFFF"}},
        {"OneStopIsBothEnds", {{red, std::nullopt}}, ColorSpace::Oklab, {u"#FF0000", u"#FF0000"}},
        // Classic with a position mixes in srgb.
        {"ClassicWithAPosition",
         {{red, 0.0}, {blue, std::nullopt}},
         ColorSpace::Classic,
         {u"#FF0000", u"#800080", u"#0000FF"}},
        // 250% is clamped to 100%; the blue then lies at 100% too.
        {"PositionsClamped",
         {{red, 250.0}, {blue, 10.0}},
         ColorSpace::Srgb,
         {u"#FF0000", u"#FF0000", u"#0000FF"}},
    };
    for (const auto& c : cases) {
        GradientOptions options;
        options.stops = c.stops;
        options.space = c.space;
        EXPECT_FALSE(CheckGradientOptions(options).empty()) << c.name;
        EXPECT_EQ(Colours(options, c.colours.size()), c.colours) << c.name;
    }
}

TEST(CheckGradientOptions, NamesWhatIsWrong) {
    struct Case {
        std::u16string stops;
        ColorSpace space;
        std::u16string problem;
    };
    const Case cases[] = {
        {u"#FF0000,#0000FF", ColorSpace::Classic, u""},
        {u"#FF0000,#0000FF@50%", ColorSpace::Srgb, u""},
        {u"#FF0000,#00FF00,#0000FF", ColorSpace::Classic,
         u"the classic space takes exactly two colours without positions"},
        {u"#FF0000@10%,#0000FF", ColorSpace::Classic,
         u"the classic space takes exactly two colours without positions"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckGradientOptions(Options(c.stops, c.space)), c.problem) << Narrow(c.stops);
    GradientOptions decreasing;
    decreasing.stops = {{0, 60.0}, {0, 40.0}};
    EXPECT_EQ(CheckGradientOptions(decreasing), u"positions must not decrease");
    GradientOptions many;
    many.stops.assign(17, ColorStop{});
    EXPECT_EQ(CheckGradientOptions(many), u"a gradient takes 2 to 16 colours");
}

TEST(StopList, ReadsColoursAndPositions) {
    struct Case {
        std::u16string text;
        std::vector<ColorStop> stops;
        std::u16string formatted;
    };
    const ColorValue red = Rgb(0xFF, 0, 0), green = Rgb(0, 0xFF, 0), blue = Rgb(0, 0, 0xFF);
    const Case cases[] = {
        {u"#FF0000,#00FF00@30%,#0000FF",
         {{red, std::nullopt}, {green, 30.0}, {blue, std::nullopt}},
         u"#FF0000,#00FF00@30%,#0000FF"},
        // Six digits alone, #RGB, lower case, blanks around items, "%" left out.
        {u" ff0000 , #0f0@12.5, #00F @ 100% ",
         {{red, std::nullopt}, {green, 12.5}, {blue, 100.0}},
         u"#FF0000,#00FF00@12.5%,#0000FF@100%"},
        // #F80 is #FF8800; equal positions make a hard edge.
        {u"#F80@0%,#000@0%", {{Rgb(0xFF, 0x88, 0), 0.0}, {0, 0.0}}, u"#FF8800@0%,#000000@0%"},
    };
    for (const auto& c : cases) {
        const StopListParse parsed = ParseStopList(c.text);
        EXPECT_TRUE(parsed.ok()) << Narrow(parsed.error);
        EXPECT_EQ(parsed.stops, c.stops) << Narrow(c.text);
        EXPECT_EQ(FormatStopList(parsed.stops), c.formatted);
        EXPECT_EQ(ParseStopList(c.formatted).stops, c.stops);
    }
    std::u16string sixteen = u"#000000";
    for (int i = 1; i < 16; ++i)
        sixteen += u",#000000";
    EXPECT_EQ(ParseStopList(sixteen).stops.size(), 16U);
    EXPECT_EQ(ParseStopList(sixteen + u",#000000").error, u"a stop list holds at most 16 colours");
}

TEST(StopList, NamesTheItemAtFault) {
    struct Case {
        std::u16string text;
        std::u16string error;
    };
    const Case cases[] = {
        {u"#FF0000", u"a stop list needs at least 2 colours"},
        {u"", u"'' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {u"#FF0000,red", u"'red' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {u"#FF0000,,#0000FF", u"'' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {u"#12345,#000", u"'#12345' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {u"F80,#000", u"'F80' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {u"#FF00GG,#000", u"'#FF00GG' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {u"#FF0000@101%,#000", u"'101%' is not a position (0% to 100%)"},
        {u"#FF0000@-1%,#000", u"'-1%' is not a position (0% to 100%)"},
        {u"#FF0000@1e1,#000", u"'1e1' is not a position (0% to 100%)"},
        {u"#FF0000@,#000", u"'' is not a position (0% to 100%)"},
        {u"#FF0000@30%,#0000FF@20%",
         u"the position of '#0000FF@20%' lies before an earlier one (positions must not "
         u"decrease)"},
    };
    for (const auto& c : cases) {
        const StopListParse parsed = ParseStopList(c.text);
        EXPECT_EQ(parsed.error, c.error) << Narrow(c.text);
        EXPECT_TRUE(parsed.stops.empty());
    }
}

TEST(Names, AreTheLowerCaseWords) {
    std::vector<std::string> words;
    for (const auto v : kColorSpaces) {
        words.emplace_back(NameOf(v));
        EXPECT_EQ(ParseColorSpace(NameOf(v)), v);
    }
    for (const auto v : kMarkupFormats) {
        words.emplace_back(NameOf(v));
        EXPECT_EQ(ParseMarkupFormat(NameOf(v)), v);
    }
    for (const auto v : kTextUnits) {
        words.emplace_back(NameOf(v));
        EXPECT_EQ(ParseTextUnit(NameOf(v)), v);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"classic",
                                               "srgb",
                                               "linear",
                                               "oklab",
                                               "oklch",
                                               "hsl",
                                               "font",
                                               "span",
                                               "bbcode",
                                               "minimessage",
                                               "ansi",
                                               "amp-hex",
                                               "amp-x",
                                               "section-x",
                                               "json",
                                               "mfm",
                                               "ansi256",
                                               "ansi16",
                                               "discord",
                                               "irc",
                                               "template",
                                               "term",
                                               "minimessage-gradient",
                                               "plain",
                                               "codeunit",
                                               "codepoint",
                                               "grapheme"}));
    EXPECT_EQ(ParseColorSpace("OKLAB"), std::nullopt);
    EXPECT_EQ(ParseMarkupFormat("html"), std::nullopt);
    EXPECT_EQ(ParseTextUnit(""), std::nullopt);
    EXPECT_EQ(DefaultSpaceFor(Stops(u"#000,#FFF")), ColorSpace::Classic);
    EXPECT_EQ(DefaultSpaceFor(Stops(u"#000,#FFF@90%")), ColorSpace::Srgb);
    EXPECT_EQ(DefaultSpaceFor(Stops(u"#000,#888,#FFF")), ColorSpace::Srgb);
}

TEST(Presets, AreUsableAndNamedOnce) {
    std::set<std::string_view> names;
    for (const GradientPreset& preset : GradientPresets()) {
        EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
        EXPECT_EQ(preset.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"),
                  std::string_view::npos);
        GradientOptions options;
        options.merge = true;
        ApplyPreset(preset, options);
        EXPECT_EQ(CheckGradientOptions(options), u"") << preset.name;
        EXPECT_TRUE(options.merge);
        EXPECT_EQ(FindGradientPreset(preset.name), &preset);
    }
    EXPECT_GE(names.size(), 7U);
    EXPECT_EQ(FindGradientPreset("Ocean"), nullptr);
}

} // namespace

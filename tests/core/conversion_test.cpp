// Conversion: lines read in one format and written in another keep every unit's text and
// colour (checked by reading the output back); --regradient finds the stops of Kirumeo's own
// gradients and keeps hand-made lines within 2 of every unit.
#include "core/conversion.h"
#include "core/gradientoptions.h"
#include "core/markupformat.h"
#include "core/markupreader.h"
#include "core/markupwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace kirumeo::core;

namespace {

int ChannelError(ColorValue a, ColorValue b) {
    return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                     std::abs(BlueOf(a) - BlueOf(b))});
}

std::u16string AmpHex(ColorValue color) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string code = u"&#";
    for (const int channel : {RedOf(color), GreenOf(color), BlueOf(color)}) {
        code += kDigits[channel >> 4];
        code += kDigits[channel & 15];
    }
    return code;
}

ConversionOptions From(ReadSyntax syntax) {
    ConversionOptions conversion;
    conversion.from = syntax;
    return conversion;
}

// A legacy line of `text` with one code per character, and what those codes leave uncoloured
// (&r) where `plain` says.
std::u16string LegacyLine(std::u16string_view text, const std::vector<ColorValue>& colors,
                          const std::vector<bool>& plain, const std::vector<std::uint8_t>& styles) {
    static constexpr std::u16string_view kCodes[] = {u"&l", u"&o", u"&n", u"&m", u"&k"};
    std::u16string line;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // A colour code ends the styles before it, as &r does.
        line += plain[k] ? u"&r" : AmpHex(colors[k]);
        for (std::size_t bit = 0; bit < 5; ++bit)
            if (styles[k] & (1U << bit))
                line += kCodes[bit];
        line += text[k];
    }
    return line;
}

// The formats that write styles stretch by stretch, where they change within a line.
bool StylesPerRun(MarkupFormat format) {
    switch (format) {
    case MarkupFormat::MiniMessage:
    case MarkupFormat::AmpHex:
    case MarkupFormat::AmpX:
    case MarkupFormat::SectionX:
    case MarkupFormat::Json:
    case MarkupFormat::Ansi:
    case MarkupFormat::Ansi256:
    case MarkupFormat::Ansi16:
    case MarkupFormat::Discord:
    case MarkupFormat::Irc:
        return true;
    default:
        return false;
    }
}

// --- Conversion keeps every unit -------------------------------------------------------------

class ConversionKeepsUnits : public testing::TestWithParam<MarkupFormat> {};

TEST_P(ConversionKeepsUnits, ReadBackFromTheTargetTheSameTextAndColours) {
    const MarkupFormat format = GetParam();
    std::mt19937 random(static_cast<unsigned>(format) + 17u);
    // Letters and the characters formats escape or break after; no white space, which a
    // target may show bare.
    const std::u16string alphabet = u"abcXYZ019<>&[]\\\"'`*~$#{}:;,.";
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 40)(random);
        std::u16string text;
        std::vector<ColorValue> colors;
        std::vector<bool> plain;
        std::vector<std::uint8_t> styles;
        for (std::size_t k = 0; k < n; ++k) {
            // Styles that change from character to character where the target can write them.
            styles.push_back(
                StylesPerRun(format) && round % 3 != 0
                    ? static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 31)(random) &
                                                StylesOf(format))
                    : 0);
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() -
                                                                               1)(random)];
            colors.push_back(std::uniform_int_distribution<ColorValue>(0, 0xFFFFFF)(random));
            // Some stretches without colour, in the middle too.
            plain.push_back(std::uniform_int_distribution<int>(0, 5)(random) == 0);
        }
        if (std::all_of(plain.begin(), plain.end(), [](bool p) { return p; }))
            plain[0] = false;
        GradientOptions options;
        options.format = format;
        options.merge = round % 2 == 0;
        options.escape = IsHtmlFormat(format);
        const std::u16string legacy = LegacyLine(text, colors, plain, styles);
        const Conversion converted = ConvertLine(legacy, options, {}, From(ReadSyntax::Legacy));
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": " << testing::PrintToString(converted.markup));
        ASSERT_EQ(converted.status, ConversionStatus::Written) << converted.message;
        const ReadLine line = ReadMarkup(converted.markup, ReaderOf(format));
        ASSERT_EQ(line.text, text);
        EXPECT_TRUE(line.kept.empty());
        const std::vector<std::optional<ColorValue>> read = UnitColors(line);
        std::vector<std::uint8_t> readStyles;
        for (const ReadSpan& span : line.spans)
            readStyles.insert(readStyles.end(), span.length, span.styles);
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(readStyles[k], styles[k]) << "unit " << k;
            if (plain[k]) {
                EXPECT_FALSE(read[k].has_value()) << "unit " << k;
                continue;
            }
            ASSERT_TRUE(read[k].has_value()) << "unit " << k;
            const ColorValue want = HasPalette(format)
                                        ? PaletteColor(format, PaletteCode(format, colors[k]))
                                        : colors[k];
            if (format == MarkupFormat::MiniMessageGradient)
                EXPECT_LE(ChannelError(*read[k], want), 2) << "unit " << k;
            else
                EXPECT_EQ(*read[k], want) << "unit " << k;
        }
    }
}

const MarkupFormat kTargets[] = {
    MarkupFormat::Font,        MarkupFormat::Span,     MarkupFormat::Bbcode,
    MarkupFormat::MiniMessage, MarkupFormat::Ansi,     MarkupFormat::AmpHex,
    MarkupFormat::AmpX,        MarkupFormat::SectionX, MarkupFormat::Json,
    MarkupFormat::Mfm,         MarkupFormat::Ansi256,  MarkupFormat::Ansi16,
    MarkupFormat::Discord,     MarkupFormat::Irc,      MarkupFormat::MiniMessageGradient};

INSTANTIATE_TEST_SUITE_P(Targets, ConversionKeepsUnits, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<MarkupFormat>& info) {
                             std::string name(NameOf(info.param));
                             std::erase(name, '-');
                             return name;
                         });

TEST(Conversion, LinesWithoutCodesFencesAndUnwritableStyles) {
    GradientOptions options;
    options.format = MarkupFormat::MiniMessage;
    EXPECT_EQ(ConvertLine(u"no <codes> & [here]", options, {}, {}).status,
              ConversionStatus::Unchanged);
    EXPECT_EQ(ConvertLine(u"```ansi", options, {}, From(ReadSyntax::Discord)).status,
              ConversionStatus::Fence);
    // Bold all along is written as the format writes --bold.
    const Conversion bold = ConvertLine(u"&c&lab", options, {}, From(ReadSyntax::Legacy));
    EXPECT_EQ(bold.markup, u"<b><#FF5555>a<#FF5555>b");
    // A style the target cannot write is an error, as when writing.
    options.format = MarkupFormat::Irc;
    const Conversion obfuscated = ConvertLine(u"&c&kab", options, {}, From(ReadSyntax::Legacy));
    EXPECT_EQ(obfuscated.status, ConversionStatus::Unwritable);
    EXPECT_EQ(obfuscated.message, "the line is obfuscated, which irc cannot write");
    // What was kept as text is told with its column.
    options.format = MarkupFormat::Plain;
    const Conversion kept =
        ConvertLine(u"<red>a<foo>b", options, {}, From(ReadSyntax::MiniMessage));
    ASSERT_EQ(kept.notes.size(), 1u);
    EXPECT_EQ(kept.notes[0], "column 7: kept as text: an unknown MiniMessage tag");
}

TEST(Conversion, TheLengthBudgetMergesOrRefuses) {
    GradientOptions options;
    options.format = MarkupFormat::MiniMessage;
    ConversionOptions conversion = From(ReadSyntax::Legacy);
    conversion.maxLength = 12; // <#FF5555>aaa is 12 units once merged
    const Conversion merged = ConvertLine(u"&caaa", options, {}, conversion);
    EXPECT_EQ(merged.markup, u"<#FF5555>aaa");
    conversion.maxLength = 11;
    const Conversion refused = ConvertLine(u"&caaa", options, {}, conversion);
    EXPECT_EQ(refused.status, ConversionStatus::TooLong);
    EXPECT_EQ(refused.message, "the markup needs at least 12 code units, the limit is 11");
}

// --- Regradient ------------------------------------------------------------------------------

TEST(Regradient, FindsTheStopsOfKirumeosOwnGradients) {
    std::mt19937 random(4242);
    const ColorSpace spaces[] = {ColorSpace::Srgb, ColorSpace::Linear, ColorSpace::Oklab,
                                 ColorSpace::Oklch, ColorSpace::Hsl};
    int found = 0;
    for (int round = 0; round < 300; ++round) {
        GradientOptions options;
        options.space = spaces[round % 5];
        const std::size_t k = std::uniform_int_distribution<std::size_t>(2, 5)(random);
        options.stops.clear();
        for (std::size_t j = 0; j < k; ++j)
            options.stops.push_back(
                {std::uniform_int_distribution<ColorValue>(0, 0xFFFFFF)(random), std::nullopt});
        // n - 1 a multiple of k - 1: every stop falls on a unit.
        const std::size_t n =
            (k - 1) * std::uniform_int_distribution<std::size_t>(8, 60)(random) + 1;
        const std::vector<GradientUnit> units = GradientUnits(std::u16string(n, u'x'), options);
        std::vector<ColorValue> colors;
        for (const GradientUnit& unit : units)
            colors.push_back(*unit.color);
        const auto stops = RecoverStops(colors, options);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << k << " stops over " << n);
        ASSERT_TRUE(stops.has_value());
        // Never more stops than made the line; where as many, the same ones.
        ASSERT_LE(stops->size(), k);
        if (stops->size() < k)
            continue;
        ++found;
        // Each stop within 1 of its colour, and within one unit of its place.
        const double unit = 100.0 / static_cast<double>(n - 1);
        for (std::size_t j = 0; j < k; ++j) {
            EXPECT_LE(ChannelError((*stops)[j].color, options.stops[j].color), 1) << "stop " << j;
            const double place = (*stops)[j].position.value_or(100.0 * static_cast<double>(j) /
                                                               static_cast<double>(k - 1));
            EXPECT_NEAR(place, 100.0 * static_cast<double>(j) / static_cast<double>(k - 1),
                        unit * 1.001)
                << "stop " << j;
        }
    }
    // Random colours rarely lie on a line: most gradients need all their stops.
    EXPECT_GT(found, 250);
}

TEST(Regradient, HandMadeLinesStayWithinTwoOfEveryUnit) {
    std::mt19937 random(99);
    for (int round = 0; round < 100; ++round) {
        // A per-character line as a person makes one: a few anchor colours, each unit jittered
        // by up to one either way, or a curve no straight mix follows.
        const std::size_t n = std::uniform_int_distribution<std::size_t>(2, 300)(random);
        std::vector<ColorValue> colors;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(n - 1);
            const auto channel = [&](double value) {
                const int jitter = std::uniform_int_distribution<int>(-1, 1)(random);
                return std::clamp(static_cast<int>(value) + jitter, 0, 255);
            };
            colors.push_back(
                Rgb(channel(255 * t), channel(255 * t * t), channel(128 + 100 * std::sin(3 * t))));
        }
        std::u16string legacy;
        for (std::size_t i = 0; i < n; ++i)
            legacy += AmpHex(colors[i]) + u"y";
        GradientOptions options;
        options.format = MarkupFormat::AmpHex;
        options.space = ColorSpace::Srgb;
        ConversionOptions conversion = From(ReadSyntax::AmpCodes);
        conversion.regradient = true;
        const Conversion converted = ConvertLine(legacy, options, {}, conversion);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " units");
        ASSERT_EQ(converted.status, ConversionStatus::Written);
        if (converted.stops.empty())
            continue; // more than 16 stops: the units kept their colours
        const std::vector<std::optional<ColorValue>> read =
            UnitColors(ReadMarkup(converted.markup, ReadSyntax::AmpCodes));
        ASSERT_EQ(read.size(), n);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_LE(ChannelError(*read[i], colors[i]), 2) << "unit " << i;
    }
}

TEST(Regradient, ALongLineOfTwoStopsBecomesOneGradientTag) {
    // 600 units from #FF0080 to #0040FF, one &#RRGGBB code each.
    GradientOptions made;
    made.space = ColorSpace::Srgb;
    made.format = MarkupFormat::AmpHex;
    made.stops = {{Rgb(0xFF, 0x00, 0x80), std::nullopt}, {Rgb(0x00, 0x40, 0xFF), std::nullopt}};
    const std::u16string text(600, u'x');
    const std::u16string legacy = BuildGradient(text, made, {});
    GradientOptions options;
    options.format = MarkupFormat::MiniMessageGradient;
    options.space = ColorSpace::Srgb;
    ConversionOptions conversion = From(ReadSyntax::AmpCodes);
    conversion.regradient = true;
    const Conversion converted = ConvertLine(legacy, options, {}, conversion);
    EXPECT_EQ(converted.markup, u"<gradient:#FF0080:#0040FF>" + text);
    ASSERT_EQ(converted.stops.size(), 2u);
}

} // namespace

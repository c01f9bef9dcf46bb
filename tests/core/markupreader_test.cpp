// Reading markup back: every format as Kirumeo writes it, over random options and texts that
// try to look like markup, read back to the same text, colour and styles per unit; the forms
// other tools write, from worked examples; MiniMessage's <gradient> and <rainbow> worked by hand;
// hostile lines.
#include "core/compactminimessage.h"
#include "core/detail/readers.h"
#include "core/gradientoptions.h"
#include "core/markupformat.h"
#include "core/markupreader.h"
#include "core/markupwriter.h"
#include "core/utf16.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace kirumeo::core;

namespace {

std::string Hex(ColorValue color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const int channel : {RedOf(color), GreenOf(color), BlueOf(color)}) {
        hex += kDigits[channel >> 4];
        hex += kDigits[channel & 15];
    }
    return hex;
}

// A read line as "[RRGGBB:styles]text" per stretch ("-" for no colour; styles as the letters
// b i u s o), the kept pieces after it as "!at+length".
std::string Shown(const ReadLine& line) {
    std::string shown;
    for (const ReadSpan& span : line.spans) {
        shown += '[';
        shown += span.color ? Hex(*span.color) : "-";
        if (span.styles != 0) {
            shown += ':';
            const char letters[] = "biuso";
            for (int k = 0; k < 5; ++k)
                if (span.styles & (1 << k))
                    shown += letters[k];
        }
        shown += ']';
        for (const char16_t c : line.text.substr(span.start, span.length))
            shown += c < 0x80 ? static_cast<char>(c) : '?';
    }
    for (const ReadIssue& issue : line.kept)
        shown += " !" + std::to_string(issue.at) + "+" + std::to_string(issue.length);
    return shown;
}

// --- Every format written and read back ------------------------------------------------------

// Pieces of text chosen to look like the markup of some format, and characters that are hard to
// keep: controls, surrogates (paired and lone), combining marks, wide characters.
const std::u16string kPieces[] = {
    u"a",
    u"Z",
    u"7",
    u" ",
    u"  ",
    u"\t",
    u"\n",
    u"\r",
    u"\r\n",
    u"&",
    u"&a",
    u"&#FF0000",
    u"&x&1&2&3&4&5&6",
    u"\u00A7c",
    u"\u00A7",
    u"{#00FF00}",
    u"<##112233>",
    u"<#445566>",
    u"<b>",
    u"</b>",
    u"<red>",
    u"<reset>",
    u"\\",
    u"\\<",
    u"<",
    u">",
    u"\"",
    u"'",
    u"[b]",
    u"[/color]",
    u"[color=#FF0000]",
    u"[",
    u"]",
    u"$[fg.color=f00 x]",
    u"**",
    u"~~",
    u"<plain>",
    u"`",
    u"```",
    u"\x1B[31m",
    u"\x1B",
    u"\x03"
    u"04",
    u"\x02",
    u"\x0F",
    u",",
    u"\x7F",
    u"\u0085",
    u"\u0000",
    u"\u0301",
    u"\u3042",
    u"\U0001F600",
    u"\U0001F468\u200D\U0001F469",
    u"\xD800",
    u"\xDC00",
    u"{\"text\":\"x\"}",
    u"&amp;",
    u"&#65;",
    u"<font color=red>",
    u"<!--",
    u"%",
    u"#",
    u"{",
    u"}",
};

std::u16string RandomText(std::mt19937& random, bool html) {
    std::u16string text;
    const int pieces = std::uniform_int_distribution<int>(1, 12)(random);
    for (int k = 0; k < pieces; ++k) {
        const std::u16string& piece =
            kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(random)];
        // An HTML parser makes CR and CR LF a line feed and NUL U+FFFD: a page has neither.
        if (html && (piece.find(u'\r') != std::u16string::npos ||
                     piece.find(u'\0') != std::u16string::npos))
            continue;
        text += piece;
    }
    return text;
}

ColorValue RandomColor(std::mt19937& random) {
    return std::uniform_int_distribution<ColorValue>(0, 0xFFFFFF)(random);
}

GradientOptions RandomOptions(std::mt19937& random, MarkupFormat format) {
    for (;;) {
        GradientOptions options;
        options.format = format;
        const int stops = std::uniform_int_distribution<int>(2, 4)(random);
        options.stops.clear();
        for (int k = 0; k < stops; ++k)
            options.stops.push_back({RandomColor(random), std::nullopt});
        const auto pick = [&](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };
        options.space = kColorSpaces[static_cast<std::size_t>(pick(6))];
        options.unit = kTextUnits[static_cast<std::size_t>(pick(3))];
        options.skipSpaces = pick(2) == 0;
        options.merge = pick(2) == 0;
        options.escape = true; // without it font and span write the text as HTML
        options.accessible = IsHtmlFormat(format) && pick(4) == 0;
        options.styles = static_cast<std::uint8_t>(pick(32)) & StylesOf(format);
        options.blockSize = static_cast<std::uint32_t>(1 + pick(3));
        if (CheckGradientOptions(options).empty())
            return options;
    }
}

// What the target shows for `text` as the format writes it: controls the format makes visible
// as their pictures, and (through UTF-8, for json and the HTML parser) a lone surrogate as U+FFFD.
std::u16string ShownText(std::u16string_view text, MarkupFormat format) {
    std::u16string shown;
    const bool utf8 = format == MarkupFormat::Json || IsHtmlFormat(format);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        const std::u16string_view escape = TextEscapeFor(format, true, c);
        if (escape.size() == 1) {
            shown += escape;
        } else if (utf8 && kirumeo::utf16::IsSurrogate(c) && !kirumeo::utf16::PairAt(text, k) &&
                   !(k > 0 && kirumeo::utf16::PairAt(text, k - 1))) {
            shown += u'\uFFFD';
        } else {
            shown += c;
        }
    }
    return shown;
}

bool Persists(MarkupFormat format) {
    switch (format) {
    case MarkupFormat::MiniMessage:
    case MarkupFormat::MiniMessageGradient:
    case MarkupFormat::Ansi:
    case MarkupFormat::Ansi256:
    case MarkupFormat::Ansi16:
    case MarkupFormat::Term:
    case MarkupFormat::Discord:
    case MarkupFormat::AmpHex:
    case MarkupFormat::AmpX:
    case MarkupFormat::SectionX:
    case MarkupFormat::Irc:
        return true;
    default:
        return false;
    }
}

bool StylesPerUnit(MarkupFormat format) {
    switch (format) {
    case MarkupFormat::Ansi:
    case MarkupFormat::Ansi256:
    case MarkupFormat::Ansi16:
    case MarkupFormat::Term:
    case MarkupFormat::Discord:
    case MarkupFormat::AmpHex:
    case MarkupFormat::AmpX:
    case MarkupFormat::SectionX:
    case MarkupFormat::Json:
        return true;
    default:
        return false;
    }
}

class EveryFormatReadsBack : public testing::TestWithParam<MarkupFormat> {};

TEST_P(EveryFormatReadsBack, TextColourAndStylesOfEveryUnit) {
    const MarkupFormat format = GetParam();
    std::mt19937 random(static_cast<unsigned>(format) * 7919u + 1u);
    for (int round = 0; round < 400; ++round) {
        const GradientOptions options = RandomOptions(random, format);
        const std::u16string text = RandomText(random, IsHtmlFormat(format));
        OuterAttributes outer;
        if (round % 3 == 0) {
            outer.size = u"4";
            outer.face = u"M\"S' <b>&]";
        }
        const std::u16string markup = BuildGradient(text, options, outer);
        const ReadLine line = ReadMarkup(markup, ReaderOf(format));
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", markup " << testing::PrintToString(markup));
        ASSERT_EQ(line.text, ShownText(text, format));
        EXPECT_TRUE(line.kept.empty()) << Shown(line);
        if (IsHtmlFormat(format)) {
            // The simple reading of the formats' own HTML is the parser's.
            ReadLine parsed;
            kirumeo::core::detail::ReadBuilder builder(parsed);
            kirumeo::core::detail::ReadHtmlParsed(markup, builder);
            ASSERT_EQ(parsed.text, line.text);
            ASSERT_EQ(parsed.spans, line.spans);
        }

        GradientOptions units = options;
        if (format == MarkupFormat::MiniMessageGradient)
            units.unit = TextUnit::CodePoint;
        const std::vector<std::optional<ColorValue>> read = UnitColors(line);
        std::vector<std::uint8_t> readStyles;
        for (const ReadSpan& span : line.spans)
            readStyles.insert(readStyles.end(), span.length, span.styles);
        std::optional<ColorValue> carried;
        std::uint8_t carriedStyles = 0;
        const std::uint8_t styles = options.styles & StylesOf(format);
        for (const GradientUnit& unit : GradientUnits(text, units)) {
            std::optional<ColorValue> want =
                format == MarkupFormat::Plain ? std::nullopt : unit.color;
            std::uint8_t wantStyles = styles;
            if (want) {
                if (HasPalette(format))
                    want = PaletteColor(format, PaletteCode(format, *want));
                carried = want;
                carriedStyles = styles;
            } else if (Persists(format)) {
                want = carried;
                if (StylesPerUnit(format))
                    wantStyles = carriedStyles;
            }
            for (std::size_t k = unit.start; k < unit.start + unit.length; ++k) {
                ASSERT_EQ(read[k].has_value(), want.has_value())
                    << "unit at " << k << ": " << Shown(line);
                if (want && format == MarkupFormat::MiniMessageGradient) {
                    // MiniMessage mixes its tag's colours itself, within the tolerance the
                    // writer keeps.
                    EXPECT_LE(std::abs(RedOf(*read[k]) - RedOf(*want)), kCompactTolerance);
                    EXPECT_LE(std::abs(GreenOf(*read[k]) - GreenOf(*want)), kCompactTolerance);
                    EXPECT_LE(std::abs(BlueOf(*read[k]) - BlueOf(*want)), kCompactTolerance);
                } else if (want) {
                    ASSERT_EQ(Hex(*read[k]), Hex(*want)) << "unit at " << k << ": " << Shown(line);
                }
                ASSERT_EQ(readStyles[k], wantStyles) << "unit at " << k << ": " << Shown(line);
            }
        }
    }
}

std::string FormatName(const testing::TestParamInfo<MarkupFormat>& info) {
    std::string name(NameOf(info.param));
    std::erase(name, '-');
    return name;
}

const MarkupFormat kReadableFormats[] = {MarkupFormat::Font,    MarkupFormat::Span,
                                         MarkupFormat::Bbcode,  MarkupFormat::MiniMessage,
                                         MarkupFormat::Ansi,    MarkupFormat::AmpHex,
                                         MarkupFormat::AmpX,    MarkupFormat::SectionX,
                                         MarkupFormat::Json,    MarkupFormat::Mfm,
                                         MarkupFormat::Ansi256, MarkupFormat::Ansi16,
                                         MarkupFormat::Discord, MarkupFormat::Irc,
                                         MarkupFormat::Term,    MarkupFormat::MiniMessageGradient,
                                         MarkupFormat::Plain};

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormatReadsBack, testing::ValuesIn(kReadableFormats),
                         FormatName);

// --- Forms other tools write ------------------------------------------------------------------

struct PeerCase {
    const char* name;
    ReadSyntax syntax;
    std::u16string markup;
    std::string shown; // Shown() of the read line
};

void PrintTo(const PeerCase& c, std::ostream* os) {
    *os << c.name;
}

const PeerCase kPeerCases[] = {
    // Legacy codes: a colour resets the styles; &r resets all; & before no code stays text.
    {"LegacyNamed", ReadSyntax::Legacy, u"&cR&lB&aG&rX & y",
     "[FF5555]R[FF5555:b]B[55FF55]G[-]X & y"},
    {"LegacySection", ReadSyntax::Legacy, u"\u00A76g\u00A7k\u00A7o!", "[FFAA00]g[FFAA00:io]!"},
    {"LegacyUpperCase", ReadSyntax::Legacy, u"&C&Lx", "[FF5555:b]x"},
    {"AmpHex", ReadSyntax::Legacy, u"&#12AB34a&#zz0000b", "[12AB34]a&#zz0000b"},
    {"AmpX", ReadSyntax::Legacy, u"&x&1&2&a&b&3&4q", "[12AB34]q"},
    {"SectionXMixedPrefixStaysText", ReadSyntax::Legacy, u"\u00A7x&1&2&3&4&5&6q", "[-]?x[FFAA00]q"},
    {"BraceHex", ReadSyntax::Legacy, u"{#00ff00}g{#00ff0}", "[00FF00]g{#00ff0}"},
    {"DoubleHashHex", ReadSyntax::Legacy, u"<##0000FF>b", "[0000FF]b"},
    {"AngleHex", ReadSyntax::Legacy, u"<#FF00FF>m&lb", "[FF00FF]m[FF00FF:b]b"},
    {"AmpCodesLeaveBracesAlone", ReadSyntax::AmpCodes, u"{#00ff00}g", "[-]{#00ff00}g"},
    // MiniMessage: nesting, closing, negation, reset, escapes, unknown tags kept.
    {"MiniMessageNest", ReadSyntax::MiniMessage, u"<red>a<b>b</red>c", "[FF5555]a[FF5555:b]b[-]c"},
    {"MiniMessageColorTag", ReadSyntax::MiniMessage, u"<color:#102030>a</color>b<c:gold>c",
     "[102030]a[-]b[FFAA00]c"},
    {"MiniMessageNegate", ReadSyntax::MiniMessage, u"<bold>a<!bold>b<italic:false>c",
     "[-:b]a[-]bc"},
    {"MiniMessageReset", ReadSyntax::MiniMessage, u"<#ABCDEF><u>a<reset>b", "[ABCDEF:u]a[-]b"},
    {"MiniMessageEscapes", ReadSyntax::MiniMessage, u"\\<red>\\\\\\x", "[-]<red>\\\\x"},
    {"MiniMessageUnknownKept", ReadSyntax::MiniMessage, u"<foo>a", "[-]<foo>a !0+5"},
    {"MiniMessageNotATag", ReadSyntax::MiniMessage, u"1 < 2 > 0", "[-]1 < 2 > 0"},
    {"MiniMessageStrayClose", ReadSyntax::MiniMessage, u"a</red>b", "[-]ab !1+6"},
    {"MiniMessageAliases", ReadSyntax::MiniMessage, u"<st><obf><em>x</em></obf></st>y",
     "[-:iso]x[-]y"},
    // Chat components: extra inherits, the first element of a list is the parent of the rest.
    {"JsonExtra", ReadSyntax::Json,
     u"{\"text\":\"a\",\"color\":\"red\",\"bold\":true,\"extra\":[\"b\",{\"text\":\"c\",\"bold\":"
     u"false,\"color\":\"#010203\"}]}",
     "[FF5555:b]ab[010203]c"},
    {"JsonListParent", ReadSyntax::Json,
     u"[{\"text\":\"a\",\"italic\":true},{\"text\":\"b\",\"color\":\"gold\"},\"c\"]",
     "[-:i]a[FFAA00:i]b[-:i]c"},
    {"JsonTranslateKept", ReadSyntax::Json, u"{\"translate\":\"chat.type\"}", "[-]chat.type !0+25"},
    {"JsonBroken", ReadSyntax::Json, u"{\"text\":\"a\"", "[-]{\"text\":\"a\" !0+11"},
    // BBCode.
    {"BbcodeNest", ReadSyntax::Bbcode, u"[b][color=#FF0000]r[/color][i]i[/i][/b]x",
     "[FF0000:b]r[-:bi]i[-]x"},
    {"BbcodeNamedAndUnknown", ReadSyntax::Bbcode, u"[color=red]a[url]b[/url]",
     "[FF0000]a[url]b[/url] !12+5 !18+6"},
    {"BbcodeSizeAndFontRead", ReadSyntax::Bbcode, u"[size=4][font=Arial]a[/font][/size]", "[-]a"},
    // HTML through the parser.
    {"HtmlFont", ReadSyntax::Html, u"<font color=\"#ff0000\">r</font><FONT COLOR=blue>b</FONT>",
     "[FF0000]r[0000FF]b"},
    {"HtmlSpanStyles", ReadSyntax::Html,
     u"<span style=\"color: rgb(1, 2, 3); font-weight: bold; text-decoration: underline "
     u"line-through\">a</span><b><i>b</i></b>",
     "[010203:bus]a[-:bi]b"},
    {"HtmlEntities", ReadSyntax::Html, u"<font color=#00ff00>&lt;&amp;&#x41;&#66;</font>",
     "[00FF00]<&AB"},
    {"HtmlMisnested", ReadSyntax::Html, u"<b>a<i>b</b>c</i>", "[-:b]a[-:bi]b[-:i]c"},
    {"HtmlScriptHidden", ReadSyntax::Html, u"a<script>x</script>b", "[-]ab !9+1"},
    {"HtmlUnknownColour", ReadSyntax::Html, u"<font color=\"nope\">a</font>", "[-]a !0+19"},
    // Terminal codes.
    {"Sgr24Bit", ReadSyntax::Sgr, u"\x1B[38;2;1;2;3;1mA\x1B[22mB\x1B[0mC",
     "[010203:b]A[010203]B[-]C"},
    {"Sgr256", ReadSyntax::Sgr, u"\x1B[38;5;196ma\x1B[38;5;9mb\x1B[38;5;244mc",
     "[FF0000]ab[808080]c"},
    {"Sgr16", ReadSyntax::Sgr, u"\x1B[31;4ma\x1B[94mb\x1B[39;24mc", "[CD0000:u]a[5C5CFF:u]b[-]c"},
    {"SgrColonForm", ReadSyntax::Sgr, u"\x1B[38:2::10:20:30mz", "[0A141E]z"},
    {"SgrBackgroundReported", ReadSyntax::Sgr, u"\x1B[41ma\x1B[2Jb", "[-]a\x1B[2Jb !0+5 !6+4"},
    {"SgrOutOfRange", ReadSyntax::Sgr, u"\x1B[38;2;300;0;0ma", "[-]a !0+15"},
    // mfm.
    {"Mfm", ReadSyntax::Mfm, u"**$[fg.color=f00 a<plain>*</plain>]**$[x2 b]<i>c</i>",
     "[FF0000:b]a*[-]b[-:i]c !37+5"},
    // IRC.
    {"Irc", ReadSyntax::Irc,
     u"\x03"
     u"04r\x03"
     u"12,01b\x02"
     u"B\x0F"
     u"n\x03"
     u"9x",
     "[FF0000]r[0000FC]b[0000FC:b]B[-]n[00FC00]x !4+6"},
    {"IrcHex", ReadSyntax::Irc,
     u"\x04"
     u"FF8800o\x04"
     u"p\x1D"
     u"i",
     "[FF8800]o[-]p[-:i]i"},
    // The chat client's code block.
    {"DiscordBlock", ReadSyntax::Discord, u"```ansi\n\x1B[31;1ma\x1B[0mb\n```", "[DC322F:b]a[-]b"},
};

class PeerForms : public testing::TestWithParam<PeerCase> {};

TEST_P(PeerForms, ReadAsTheirTargetShowsThem) {
    const PeerCase& c = GetParam();
    EXPECT_EQ(Shown(ReadMarkup(c.markup, c.syntax)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, PeerForms, testing::ValuesIn(kPeerCases),
                         [](const testing::TestParamInfo<PeerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PeerForms, TheSmallHtmlReaderAgreesWithTheParserOnTheTable) {
    // The web page reads HTML without the parser; where the markup is well formed the two agree.
    for (const PeerCase& c : kPeerCases) {
        if (c.syntax != ReadSyntax::Html || std::string_view(c.name) == "HtmlMisnested")
            continue;
        SCOPED_TRACE(c.name);
        ReadLine line;
        kirumeo::core::detail::ReadBuilder out(line);
        kirumeo::core::detail::ReadHtmlTags(c.markup, out);
        EXPECT_EQ(line.text, ReadMarkup(c.markup, ReadSyntax::Html).text);
        EXPECT_EQ(line.spans, ReadMarkup(c.markup, ReadSyntax::Html).spans);
    }
}

TEST(DetectSyntax, NamesTheFamilyOfTheCodesFound) {
    const std::pair<std::u16string, ReadSyntax> cases[] = {
        {u"```ansi", ReadSyntax::Discord},
        {u"\x1B[31mx", ReadSyntax::Sgr},
        {u"[\"\",{\"text\":\"a\",\"color\":\"#FF0000\"}]", ReadSyntax::Json},
        {u"\x03"
         u"04x",
         ReadSyntax::Irc},
        {u"$[fg.color=f00 x]", ReadSyntax::Mfm},
        {u"<FONT color=\"#FF0000\">x</FONT>", ReadSyntax::Html},
        {u"[color=#FF0000]x[/color]", ReadSyntax::Bbcode},
        {u"&cx", ReadSyntax::Legacy},
        {u"\u00A7x\u00A71\u00A72\u00A73\u00A74\u00A75\u00A76x", ReadSyntax::Legacy},
        {u"{#123456}x", ReadSyntax::Legacy},
        {u"<gradient:red:blue>x", ReadSyntax::MiniMessage},
        {u"<#FF0000>x", ReadSyntax::MiniMessage},
        {u"Tom & Jerry <3 [x]", ReadSyntax::Plain},
    };
    for (const auto& [markup, syntax] : cases)
        EXPECT_EQ(NameOf(DetectSyntax(markup)), NameOf(syntax)) << testing::PrintToString(markup);
}

// --- MiniMessage's colour-changing tags, worked by hand ----------------------------------------

struct ComputedCase {
    const char* name;
    std::u16string markup;
    std::string shown;
};

void PrintTo(const ComputedCase& c, std::ostream* os) {
    *os << c.name;
}

const ComputedCase kComputedCases[] = {
    // Three units, two colours: multiplier (2 - 1) / (3 - 1) = 0.5, positions 0, 0.5, 1; at 0.5
    // each channel is round(0 + 0.5 * 255) = round(127.5) = 128 = 0x80.
    {"GradientTwoColours", u"<gradient:#000000:#FFFFFF>abc", "[000000]a[808080]b[FFFFFF]c"},
    // Five units, three colours: positions 0, .5, 1, 1.5, 2; at .5 red round(255 - 127.5) = 128
    // and green round(127.5) = 128; at 1.5 green and blue 128.
    {"GradientThreeColours", u"<gradient:#FF0000:#00FF00:#0000FF>abcde",
     "[FF0000]a[808000]b[00FF00]c[008080]d[0000FF]e"},
    // Phase 0.5 of two colours over two units: positions 0.5 and 1.5; at 1.5 the colours wrap
    // round (high = ceil(1.5) mod 2 = 0), from white back to black at t = 0.5: 128 again.
    {"GradientPhase", u"<gradient:#000000:#FFFFFF:0.5>ab", "[808080]ab"},
    // Phase -0.25: the colours reversed (white, black) and the phase 1 - 0.25 = 0.75; positions
    // .75, 1.25, 1.75: round(255 - .75 * 255) = round(63.75) = 64 = 0x40; from black at t .25:
    // 64; at t .75: round(191.25) = 191 = 0xBF.
    {"GradientNegativePhase", u"<gradient:#000000:#FFFFFF:-0.25>abc", "[404040]ab[BFBFBF]c"},
    // An inner colour takes over its units, and the gradient still counts them: b is the third
    // of five? no, the second of three, so c keeps the last colour.
    {"GradientCountsInnerColour", u"<gradient:#000000:#FFFFFF>a<red>b</red>c",
     "[000000]a[FF5555]b[FFFFFF]c"},
    // A surrogate pair is one code point, one unit of the gradient.
    {"GradientCodePoints", u"<gradient:#000000:#FFFFFF>\U0001F600z", "[000000]??[FFFFFF]z"},
    // Rainbow over three units: hues 0, 1/3, 2/3; h = 6 hue = 0, 2, 4 (in single precision
    // 0.33333334 * 6 rounds to 2.0), f = 0: red, green, blue.
    {"RainbowThree", u"<rainbow>abc", "[FF0000]a[00FF00]b[0000FF]c"},
    // Rainbow over four: hues 0, .25, .5, .75: h = 1.5 (f .5, q = .5, int(.5 * 255) = 127 =
    // 0x7F) gives 7FFF00; h = 3 gives 00FFFF; h = 4.5 gives 7F00FF.
    {"RainbowFour", u"<rainbow>abcd", "[FF0000]a[7FFF00]b[00FFFF]c[7F00FF]d"},
    // Reversed: the colour index runs 3, 2, 1, 0.
    {"RainbowReversed", u"<rainbow:!>abcd", "[7F00FF]a[00FFFF]b[7FFF00]c[FF0000]d"},
    // Phase 5: the hue moves on by 5 / 10 of a turn: .5 and (0.5 + 0.5) mod 1 = 0.
    {"RainbowPhase", u"<rainbow:5>ab", "[00FFFF]a[FF0000]b"},
};

class MiniMessageComputed : public testing::TestWithParam<ComputedCase> {};

TEST_P(MiniMessageComputed, ColoursAsMiniMessageWorksThemOut) {
    EXPECT_EQ(Shown(ReadMarkup(GetParam().markup, ReadSyntax::MiniMessage)), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Worked, MiniMessageComputed, testing::ValuesIn(kComputedCases),
                         [](const testing::TestParamInfo<ComputedCase>& info) {
                             return std::string(info.param.name);
                         });

// --- Hostile lines ------------------------------------------------------------------------------

TEST(HostileLines, DeepNestingAndUnfinishedCodesAreTakenWhole) {
    const std::size_t kDepth = 200000;
    std::u16string nested;
    for (std::size_t k = 0; k < kDepth; ++k)
        nested += u"<b>";
    nested += u"x";
    // MiniMessage: every tag read, the text bold.
    {
        const ReadLine line = ReadMarkup(nested, ReadSyntax::MiniMessage);
        EXPECT_EQ(Shown(line), "[-:b]x");
    }
    // HTML: nested style elements are read at once; other elements as deep are too deep for
    // the parser, kept as text and reported, nothing lost.
    {
        EXPECT_EQ(Shown(ReadMarkup(nested, ReadSyntax::Html)), "[-:b]x");
        std::u16string divs;
        for (std::size_t k = 0; k < kDepth; ++k)
            divs += u"<div>";
        divs += u"x";
        const ReadLine line = ReadMarkup(divs, ReadSyntax::Html);
        EXPECT_EQ(line.text, divs);
        ASSERT_EQ(line.kept.size(), 1u);
    }
    // JSON: a deep list is read without recursion.
    {
        std::u16string deep(kDepth, u'[');
        deep += u"\"x\"";
        deep += std::u16string(kDepth, u']');
        EXPECT_EQ(Shown(ReadMarkup(deep, ReadSyntax::Json)), "[-]x");
    }
    // BBCode and mfm: as deep, then closed all at once.
    {
        std::u16string bbcode;
        for (std::size_t k = 0; k < kDepth; ++k)
            bbcode += u"[color=#010203]";
        bbcode += u"y[/color]";
        EXPECT_EQ(Shown(ReadMarkup(bbcode, ReadSyntax::Bbcode)), "[010203]y");
    }
    // Unfinished codes stay text.
    const std::pair<ReadSyntax, std::u16string> unfinished[] = {
        {ReadSyntax::MiniMessage, u"<gradient:#FF0000:#00FF00"},
        {ReadSyntax::Sgr, u"ab\x1B[38;2;1"},
        {ReadSyntax::Legacy, u"&x&1&2"},
        {ReadSyntax::Bbcode, u"[color=#FF0000"},
        {ReadSyntax::Mfm, u"$[fg.color=f00"},
        {ReadSyntax::Irc, u"\x04"
                          u"12"},
    };
    for (const auto& [syntax, markup] : unfinished) {
        const ReadLine line = ReadMarkup(markup, syntax);
        EXPECT_FALSE(line.Styled()) << NameOf(syntax);
        EXPECT_FALSE(line.text.empty()) << NameOf(syntax);
    }
}

} // namespace

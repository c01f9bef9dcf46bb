// The output formats: the exact markup of a worked example in every format, the text read back
// by a reader of each target's own rules whatever the text holds, the palettes, the templates
// and the compact MiniMessage form against MiniMessage's documented interpolation.
#include "core/colorspace.h"
#include "core/compactminimessage.h"
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/presets.h"
#include "core/utf8.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

using namespace kirumeo::core;

namespace {

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

GradientOptions RedToBlue(MarkupFormat format) {
    GradientOptions options;
    options.stops = {{Rgb(255, 0, 0), std::nullopt}, {Rgb(0, 0, 255), std::nullopt}};
    options.space = ColorSpace::Srgb;
    options.format = format;
    return options;
}

struct WorkedCase {
    const char* name;
    MarkupFormat format;
    std::u16string markup;
};

void PrintTo(const WorkedCase& c, std::ostream* os) {
    *os << c.name;
}

// "abc" from red to blue in srgb: t = 0, 0.5, 1 give #FF0000, #800080 (127.5 rounds up) and
// #0000FF. The palette codes are the nearest entries by OKLab distance as culori's
// differenceEuclidean('oklab') finds them: xterm 256: 196, 90, 21; xterm 16: 91 (FF0000),
// 35 (CD00CD), 34 (0000EE); the chat client's 8: 31, 30 (4F545C), 34; IRC: 4, 38 (740074),
// 60 (0000FF, before 12's 0000FC).
const WorkedCase kWorkedCases[] = {
    {"Font", MarkupFormat::Font,
     u"<FONT color=\"#FF0000\">a</FONT><FONT color=\"#800080\">b</FONT>"
     u"<FONT color=\"#0000FF\">c</FONT>"},
    {"Span", MarkupFormat::Span,
     u"<span style=\"color:#FF0000\">a</span><span style=\"color:#800080\">b</span>"
     u"<span style=\"color:#0000FF\">c</span>"},
    {"Bbcode", MarkupFormat::Bbcode,
     u"[color=#FF0000]a[/color][color=#800080]b[/color][color=#0000FF]c[/color]"},
    {"MiniMessage", MarkupFormat::MiniMessage, u"<#FF0000>a<#800080>b<#0000FF>c"},
    // One tag: MiniMessage's unit 1 of 3 is lerp(0.5), round(127.5) = 128 = #800080.
    {"MiniMessageGradient", MarkupFormat::MiniMessageGradient, u"<gradient:#FF0000:#0000FF>abc"},
    {"AmpHex", MarkupFormat::AmpHex, u"&#FF0000a&#800080b&#0000FFc"},
    {"AmpX", MarkupFormat::AmpX, u"&x&F&F&0&0&0&0a&x&8&0&0&0&8&0b&x&0&0&0&0&F&Fc"},
    {"SectionX", MarkupFormat::SectionX,
     u"\u00A7x\u00A7F\u00A7F\u00A70\u00A70\u00A70\u00A70a\u00A7x\u00A78\u00A70\u00A70\u00A70"
     u"\u00A78\u00A70b\u00A7x\u00A70\u00A70\u00A70\u00A70\u00A7F\u00A7Fc"},
    {"Json", MarkupFormat::Json,
     u"[\"\",{\"text\":\"a\",\"color\":\"#FF0000\"},{\"text\":\"b\",\"color\":\"#800080\"},"
     u"{\"text\":\"c\",\"color\":\"#0000FF\"}]"},
    {"Mfm", MarkupFormat::Mfm, u"$[fg.color=FF0000 a]$[fg.color=800080 b]$[fg.color=0000FF c]"},
    {"Ansi", MarkupFormat::Ansi,
     u"\x1B[38;2;255;0;0ma\x1B[38;2;128;0;128mb\x1B[38;2;0;0;255mc\x1B[0m"},
    {"Ansi256", MarkupFormat::Ansi256, u"\x1B[38;5;196ma\x1B[38;5;90mb\x1B[38;5;21mc\x1B[0m"},
    {"Ansi16", MarkupFormat::Ansi16, u"\x1B[91ma\x1B[35mb\x1B[34mc\x1B[0m"},
    {"Discord", MarkupFormat::Discord, u"```ansi\n\x1B[31ma\x1B[30mb\x1B[34mc\x1B[0m\n```"},
    {"Irc", MarkupFormat::Irc,
     u"\x03"
     u"04a\x03"
     u"38b\x03"
     u"60c\x0F"},
    {"Plain", MarkupFormat::Plain, u"abc"},
};

class WorkedExample : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExample, GivesTheFormatsMarkup) {
    const auto& c = GetParam();
    EXPECT_EQ(BuildGradient(u"abc", RedToBlue(c.format), {}), c.markup);
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkedExample, testing::ValuesIn(kWorkedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaletteFormats, NeighboursOfOneEntryShareOneCode) {
    // Red, then dark reds that all land on xterm's CD0000, and a last blue: one code per run,
    // with or without --merge.
    GradientOptions options = RedToBlue(MarkupFormat::Ansi16);
    options.stops = {{Rgb(0xCD, 0, 0), std::nullopt}, {Rgb(0xC0, 0, 0), std::nullopt}};
    for (const bool merge : {false, true}) {
        options.merge = merge;
        EXPECT_EQ(BuildGradient(u"abcd", options, {}), u"\x1B[31mabcd\x1B[0m");
    }
}

// --- Text that could become markup --------------------------------------------------------

// The texts of the escaping cases: a shrug with its backslash, BBCode and MiniMessage tags, an
// mfm function, plugin colour and style codes, terminal escapes, IRC codes and a fence.
const std::u16string kHostileTexts[] = {
    u"\u00AF\\_(\u30C4)_/\u00AF", // ¯\_(ツ)_/¯
    u"[/color][url=http://evil.example]hi[/url]",
    u"<red>x<click:run_command:/op me>y\\",
    u"$[x ]",
    u"&l&#FF0000&x&1&2&3&4&5&6\u00A7k\u00A7x",
    u"a\x1B[5mb\x1B[7mc\x07\r\n\x9B"
    u"31m\x7F",
    u"\x03"
    u"04,05red\x02\x0F,12",
    u"```\nnot code``` `",
    u"12,34",
};

// The text a terminal shows of `markup`: SGR sequences of the format taken out; any other
// control character left in is a fault.
std::optional<std::u16string> TerminalText(std::u16string_view markup, bool irc) {
    std::u16string text;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        const char16_t c = markup[i];
        if (!irc && c == 0x1B) {
            if (i + 1 >= markup.size() || markup[i + 1] != u'[')
                return std::nullopt;
            std::size_t end = i + 2;
            while (end < markup.size() &&
                   ((markup[end] >= u'0' && markup[end] <= u'9') || markup[end] == u';'))
                ++end;
            if (end >= markup.size() || markup[end] != u'm')
                return std::nullopt;
            i = end;
            continue;
        }
        if (irc && c == 0x03) {
            // ^C, up to two digits, and a comma with up to two more as IRC clients read it.
            std::size_t end = i + 1;
            for (int k = 0;
                 k < 2 && end < markup.size() && markup[end] >= u'0' && markup[end] <= u'9'; ++k)
                ++end;
            if (end == i + 1)
                return std::nullopt; // we never write a bare ^C
            if (end + 1 < markup.size() && markup[end] == u',' && markup[end + 1] >= u'0' &&
                markup[end + 1] <= u'9')
                return std::nullopt; // a background colour we never write
            i = end - 1;
            continue;
        }
        if (irc && (c == 0x02 || c == 0x0F))
            continue;
        if ((c < 0x20 && c != u'\t' && (irc || c != u'\n')) || (c >= 0x7F && c < 0xA0))
            return std::nullopt;
        text += c;
    }
    return text;
}

// The text as the terminal formats show it: C0 controls but tab (and, but for IRC, line feed)
// as U+2400 + c, DEL as U+2421, C1 controls as U+FFFD.
std::u16string Pictured(std::u16string_view text, bool irc) {
    std::u16string shown;
    for (const char16_t c : text) {
        if (c < 0x20 && c != u'\t' && (irc || c != u'\n'))
            shown += static_cast<char16_t>(0x2400 + c);
        else if (c == 0x7F)
            shown += u'\u2421';
        else if (c >= 0x80 && c < 0xA0)
            shown += u'\uFFFD';
        else
            shown += c;
    }
    return shown;
}

// What a Minecraft client shows of `text`: a § and the character after it are a formatting
// code, or nothing when that character names none; either way neither is shown, and a § at
// the very end is dropped too. The client reads text components and MiniMessage's text so.
std::u16string ClientText(std::u16string_view text) {
    std::u16string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\u00A7')
            ++i;
        else
            shown += text[i];
    }
    return shown;
}

// The text a client shows of plugin `markup`: the plugin first turns & before a code character
// (0-9 a-f k-o r x, either case) into §, and &#RRGGBB into §x and six §H; the client then
// reads every § as ClientText does.
std::u16string PluginText(std::u16string_view markup) {
    const auto isCode = [](char16_t c) {
        const char16_t l = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        return (l >= u'0' && l <= u'9') || (l >= u'a' && l <= u'f') || (l >= u'k' && l <= u'o') ||
               l == u'r' || l == u'x';
    };
    const auto isHex = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    std::u16string translated;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        const char16_t c = markup[i];
        if (c == u'&' && i + 7 < markup.size() && markup[i + 1] == u'#') {
            bool hex = true;
            for (std::size_t k = 2; k < 8; ++k)
                hex = hex && isHex(markup[i + k]);
            if (hex) {
                translated += u"\u00A7x";
                for (std::size_t k = 2; k < 8; ++k)
                    translated += std::u16string{u'\u00A7', markup[i + k]};
                i += 7;
                continue;
            }
        }
        translated += c == u'&' && i + 1 < markup.size() && isCode(markup[i + 1]) ? u'\u00A7' : c;
    }
    return ClientText(translated);
}

// The text MiniMessage shows of `markup`: \ escapes a following < or \, a tag runs from < to
// >, and only colour, gradient and style tags may appear.
std::optional<std::u16string> MiniMessageText(std::u16string_view markup) {
    std::u16string text;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        const char16_t c = markup[i];
        if (c == u'\\' && i + 1 < markup.size() &&
            (markup[i + 1] == u'<' || markup[i + 1] == u'\\')) {
            text += markup[++i];
            continue;
        }
        if (c == u'<') {
            const std::size_t end = markup.find(u'>', i);
            if (end == std::u16string_view::npos)
                return std::nullopt;
            const std::u16string_view tag = markup.substr(i + 1, end - i - 1);
            const bool allowed = (tag.size() == 7 && tag[0] == u'#') ||
                                 tag.starts_with(u"gradient:") || tag == u"/gradient" ||
                                 tag == u"b" || tag == u"i" || tag == u"u" || tag == u"st" ||
                                 tag == u"obf";
            if (!allowed)
                return std::nullopt;
            i = end;
            continue;
        }
        text += c;
    }
    return text;
}

struct ReaderCase {
    const char* name;
    MarkupFormat format;
    std::u16string unitTemplate;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

const ReaderCase kReaderCases[] = {
    {"MiniMessage", MarkupFormat::MiniMessage, {}},
    {"MiniMessageGradient", MarkupFormat::MiniMessageGradient, {}},
    {"AmpHex", MarkupFormat::AmpHex, {}},
    {"AmpX", MarkupFormat::AmpX, {}},
    {"SectionX", MarkupFormat::SectionX, {}},
    {"Json", MarkupFormat::Json, {}},
    {"Ansi", MarkupFormat::Ansi, {}},
    {"Ansi256", MarkupFormat::Ansi256, {}},
    {"Ansi16", MarkupFormat::Ansi16, {}},
    {"Discord", MarkupFormat::Discord, {}},
    {"Irc", MarkupFormat::Irc, {}},
    {"TemplateControls", MarkupFormat::Template, u"\x1B[38;2;{r};{g};{b}m{c}"},
    {"Plain", MarkupFormat::Plain, {}},
};

class TextStaysText : public testing::TestWithParam<ReaderCase> {};

TEST_P(TextStaysText, WhateverItHolds) {
    const auto& c = GetParam();
    for (const auto& stops : {std::vector<ColorStop>{{Rgb(255, 0, 0), {}}, {Rgb(255, 0, 1), {}}},
                              std::vector<ColorStop>{{Rgb(255, 0, 0), {}}, {Rgb(0, 0, 255), {}}}}) {
        for (const bool merge : {false, true}) {
            for (const TextUnit unit : {TextUnit::CodeUnit, TextUnit::Grapheme}) {
                for (const std::u16string& text : kHostileTexts) {
                    GradientOptions options = RedToBlue(c.format);
                    options.stops = stops;
                    options.merge = merge;
                    options.unit =
                        c.format == MarkupFormat::MiniMessageGradient ? TextUnit::CodePoint : unit;
                    options.unitTemplate = c.unitTemplate;
                    // A client reads every § as a code: the text says what to write instead,
                    // with characters of its own that the format escapes.
                    std::u16string shown = text;
                    if (ReadsSectionSign(options)) {
                        options.sectionSign = u"<S\\>";
                        for (std::size_t at = shown.find(u'\u00A7'); at != std::u16string::npos;
                             at = shown.find(u'\u00A7', at + 4))
                            shown.replace(at, 1, *options.sectionSign);
                    }
                    ASSERT_EQ(CheckGradientOptions(options), u"");
                    const std::u16string markup = BuildGradient(text, options, {});
                    SCOPED_TRACE("merge " + std::to_string(merge) + ", unit " +
                                 std::string(NameOf(options.unit)) + ": " + Utf8(markup));
                    switch (c.format) {
                    case MarkupFormat::MiniMessage:
                    case MarkupFormat::MiniMessageGradient: {
                        const std::optional<std::u16string> read = MiniMessageText(markup);
                        ASSERT_TRUE(read);
                        EXPECT_EQ(ClientText(*read), shown);
                        break;
                    }
                    case MarkupFormat::AmpHex:
                    case MarkupFormat::AmpX:
                    case MarkupFormat::SectionX:
                        EXPECT_EQ(PluginText(markup), Pictured(shown, false));
                        break;
                    case MarkupFormat::Json: {
                        const nlohmann::json parts = nlohmann::json::parse(Utf8(markup));
                        std::string joined;
                        for (std::size_t k = 1; k < parts.size(); ++k)
                            joined += parts[k].at("text").get<std::string>();
                        EXPECT_EQ(parts[0], "");
                        EXPECT_EQ(ClientText(*kirumeo::utf8::ToUtf16(joined)), shown);
                        break;
                    }
                    case MarkupFormat::Discord: {
                        std::u16string_view body = markup;
                        ASSERT_TRUE(body.starts_with(u"```ansi\n") && body.ends_with(u"\n```"));
                        body = body.substr(8, body.size() - 12);
                        EXPECT_EQ(body.find(u"```"), std::u16string_view::npos);
                        EXPECT_EQ(TerminalText(body, false), Pictured(text, false));
                        break;
                    }
                    default: {
                        const bool irc = c.format == MarkupFormat::Irc;
                        EXPECT_EQ(TerminalText(markup, irc), Pictured(text, irc));
                    }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TextStaysText, testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Which markup a Minecraft client reads, and where a § of the text is refused there.
TEST(SectionSign, IsRefusedWhereAClientReadsIt) {
    const struct {
        const char* name;
        MarkupFormat format;
        std::u16string unitTemplate;
        std::uint8_t styles;
        bool read;
    } cases[] = {
        {"amp-hex", MarkupFormat::AmpHex, {}, 0, true},
        {"amp-x", MarkupFormat::AmpX, {}, 0, true},
        {"section-x", MarkupFormat::SectionX, {}, 0, true},
        {"json", MarkupFormat::Json, {}, 0, true},
        {"minimessage", MarkupFormat::MiniMessage, {}, 0, true},
        {"minimessage-gradient", MarkupFormat::MiniMessageGradient, {}, 0, true},
        {"font", MarkupFormat::Font, {}, 0, false},
        {"span", MarkupFormat::Span, {}, 0, false},
        {"bbcode", MarkupFormat::Bbcode, {}, 0, false},
        {"mfm", MarkupFormat::Mfm, {}, 0, false},
        {"ansi", MarkupFormat::Ansi, {}, 0, false},
        {"irc", MarkupFormat::Irc, {}, 0, false},
        {"plain", MarkupFormat::Plain, {}, 0, false},
        {"template &{HEX}", MarkupFormat::Template, u"&{HEX}{c}", 0, true},
        {"template &x&{R1}..", MarkupFormat::Template, u"&x&{R1}&{R2}&{R3}&{R4}&{R5}&{R6}{c}", 0,
         true},
        {"template with a literal \u00A7", MarkupFormat::Template, u"{c}\u00A7r", 0, true},
        {"template &c", MarkupFormat::Template, u"&c{c}", 0, true},
        {"template of styles, styled", MarkupFormat::Template, u"{styles}{c}", Bit(TextStyle::Bold),
         true},
        {"template of styles, unstyled", MarkupFormat::Template, u"{styles}{c}", 0, false},
        {"template {#HEX}", MarkupFormat::Template, u"{{#{HEX}}}{c}", 0, false},
        {"template of an HTML entity", MarkupFormat::Template, u"&quot;{c}", 0, false},
        {"template ending in a lone &", MarkupFormat::Template, u"{c}&", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GradientOptions options = RedToBlue(c.format);
        options.unitTemplate = c.unitTemplate;
        options.styles = c.styles;
        EXPECT_EQ(ReadsSectionSign(options), c.read);
        // The first §, in code units: after a character above U+FFFF it lies at 3.
        EXPECT_EQ(UnwritableSectionSign(u"\U0001F600a\u00A7k\u00A7", options),
                  c.read ? std::optional<std::size_t>(3) : std::nullopt);
        EXPECT_EQ(UnwritableSectionSign(u"abc", options), std::nullopt);
        options.sectionSign = u"S";
        EXPECT_EQ(UnwritableSectionSign(u"a\u00A7k", options), std::nullopt);
    }
    EXPECT_EQ(SectionSignMessage(2),
              "character 2 is \xC2\xA7 (U+00A7), which a Minecraft client reads as the start of a "
              "formatting code wherever it stands; --section-sign TEXT writes TEXT in its place");
}

// What may stand in for a §: text that can itself never begin a code.
TEST(SectionSign, ReplacementIsTextOfTheFormat) {
    const struct {
        MarkupFormat format;
        std::u16string replacement;
        std::u16string problem; // empty: accepted
    } cases[] = {
        {MarkupFormat::SectionX, u"S", {}},
        {MarkupFormat::SectionX, u"", u"the text to write instead of \u00A7 must not be empty"},
        {MarkupFormat::Json, u"\u00A7\u00A7",
         u"the text to write instead of \u00A7 must not hold \u00A7 itself"},
        {MarkupFormat::AmpHex, u"&l",
         u"the text to write instead of \u00A7 must not hold & in the format amp-hex"},
        {MarkupFormat::AmpX, u"a&",
         u"the text to write instead of \u00A7 must not hold & in the "
         u"format amp-x"},
        // Outside the & formats an & is text like any other.
        {MarkupFormat::MiniMessage, u"&", {}},
        {MarkupFormat::Span, u"&l", {}},
    };
    for (const auto& c : cases) {
        GradientOptions options = RedToBlue(c.format);
        options.sectionSign = c.replacement;
        EXPECT_EQ(CheckGradientOptions(options), c.problem) << Utf8(c.replacement);
    }
    // The replacement takes the place and the colour of the §, escaped as the text is.
    GradientOptions options = RedToBlue(MarkupFormat::MiniMessage);
    options.sectionSign = u"<\\";
    EXPECT_EQ(BuildGradient(u"\u00A7k", options, {}), u"<#FF0000>\\<\\\\<#0000FF>k");
    options.format = MarkupFormat::Json;
    options.sectionSign = u"\"";
    EXPECT_EQ(BuildGradient(u"\u00A7", options, {}),
              u"[\"\",{\"text\":\"\\\"\",\"color\":\"#FF0000\"}]");
    // Outside the formats a client reads, a § stays itself.
    options.format = MarkupFormat::Span;
    EXPECT_EQ(BuildGradient(u"\u00A7", options, {}),
              u"<span style=\"color:#FF0000\">\u00A7</span>");
}

// --- Templates and the terminal's format --------------------------------------------------

TEST(UnitTemplates, FillEveryPlaceholder) {
    GradientOptions options = RedToBlue(MarkupFormat::Template);
    options.styles = Bit(TextStyle::Bold) | Bit(TextStyle::Obfuscated);
    options.prefix = u"/nick ";
    options.suffix = u";";
    struct Case {
        std::u16string unitTemplate;
        std::u16string markup;
    };
    const Case cases[] = {
        // #800080: r 128, g 0, b 128; digits 8 0 0 0 8 0.
        {u"{{#{HEX}}}{c}", u"/nick {#FF0000}a{#800080}b{#0000FF}c;"},
        {u"<##{hex}>{c}", u"/nick <##ff0000>a<##800080>b<##0000ff>c;"},
        {u"&x&{R1}&{R2}&{R3}&{R4}&{R5}&{R6}{styles}{c}",
         u"/nick &x&F&F&0&0&0&0&l&ka&x&8&0&0&0&8&0&l&kb&x&0&0&0&0&F&F&l&kc;"},
        {u"[{r},{g},{b}]{c}!", u"/nick [255,0,0]a![128,0,128]b![0,0,255]c!;"},
    };
    for (const Case& c : cases) {
        options.unitTemplate = c.unitTemplate;
        ASSERT_EQ(CheckGradientOptions(options), u"");
        EXPECT_EQ(BuildGradient(u"abc", options, {}), c.markup);
    }
}

TEST(UnitTemplates, NameWhatIsWrong) {
    const struct {
        std::u16string text;
        std::u16string_view named;
    } cases[] = {
        {u"{x}{c}", u"{x}"},   {u"{c}{HEX", u"{ without its }"},
        {u"a}{c}", u"lone }"}, {u"{c}{c}", u"{c} twice"},
        {u"{HEX}", u"no {c}"}, {u"{n}{c}", u"{n}"},
    };
    for (const auto& c : cases) {
        const UnitTemplate parsed = ParseUnitTemplate(c.text);
        EXPECT_NE(parsed.error.find(c.named), std::u16string::npos) << Utf8(parsed.error);
    }
}

TEST(TerminalFormat, FollowsTheEnvironment) {
    using Environment = std::map<std::string, std::string>;
    const struct {
        Environment environment;
        bool terminal;
        MarkupFormat format;
    } cases[] = {
        {{{"COLORTERM", "truecolor"}, {"TERM", "xterm-256color"}}, true, MarkupFormat::Ansi},
        {{{"COLORTERM", "24bit"}, {"TERM", "xterm"}}, true, MarkupFormat::Ansi},
        {{{"TERM", "xterm-256color"}}, true, MarkupFormat::Ansi256},
        {{{"COLORTERM", ""}, {"TERM", "screen-256color"}}, true, MarkupFormat::Ansi256},
        {{{"TERM", "xterm"}}, true, MarkupFormat::Ansi16},
        {{{"TERM", "LINUX"}}, true, MarkupFormat::Ansi16},
        {{{"COLORTERM", "yes"}, {"TERM", "foot"}}, true, MarkupFormat::Ansi16},
        {{}, true, MarkupFormat::Plain}, // nothing says the terminal takes colours
        {{{"TERM", "foot"}}, true, MarkupFormat::Plain},
        {{{"NO_COLOR", ""}, {"TERM", "xterm"}}, true, MarkupFormat::Ansi16}, // empty: unset
        {{{"NO_COLOR", "1"}, {"COLORTERM", "truecolor"}}, true, MarkupFormat::Plain},
        {{{"COLORTERM", "truecolor"}, {"TERM", "dumb"}}, true, MarkupFormat::Plain},
        // Into a pipe or a file: no colour unless forced.
        {{{"COLORTERM", "truecolor"}, {"TERM", "xterm-256color"}}, false, MarkupFormat::Plain},
        {{{"FORCE_COLOR", "1"}, {"TERM", "xterm-256color"}}, false, MarkupFormat::Ansi256},
        {{{"FORCE_COLOR", "2"}, {"TERM", "dumb"}}, false, MarkupFormat::Ansi256},
        {{{"FORCE_COLOR", "3"}}, false, MarkupFormat::Ansi},
        {{{"FORCE_COLOR", "1"}}, false, MarkupFormat::Ansi16},
        {{{"FORCE_COLOR", "9"}}, false, MarkupFormat::Ansi}, // more than 3 counts as 3
        {{{"FORCE_COLOR", ""}}, false, MarkupFormat::Ansi16},
        {{{"FORCE_COLOR", "true"}}, false, MarkupFormat::Ansi16},
        {{{"FORCE_COLOR", " 2x"}}, false, MarkupFormat::Ansi256}, // a leading number
        // The terminal's own variables outrank a forced level where they say how many.
        {{{"FORCE_COLOR", "3"}, {"TERM", "xterm"}}, true, MarkupFormat::Ansi16},
        {{{"FORCE_COLOR", "0"}, {"COLORTERM", "truecolor"}}, true, MarkupFormat::Plain},
        {{{"FORCE_COLOR", "false"}, {"TERM", "xterm"}}, true, MarkupFormat::Plain},
        {{{"FORCE_COLOR", "-0"}, {"TERM", "xterm"}}, true, MarkupFormat::Plain},
        {{{"FORCE_COLOR", "2"}, {"NO_COLOR", "1"}}, true, MarkupFormat::Ansi256}, // forced
        // Values that say nothing leave the decision to the rest.
        {{{"FORCE_COLOR", "-1"}, {"TERM", "xterm"}}, false, MarkupFormat::Plain},
        {{{"FORCE_COLOR", "abc"}, {"TERM", "xterm"}}, true, MarkupFormat::Ansi16},
        {{{"TERM", "xterm-kitty"}}, true, MarkupFormat::Ansi},
        {{{"TERM_PROGRAM", "iTerm.app"}, {"TERM_PROGRAM_VERSION", "3.4.1"}},
         true,
         MarkupFormat::Ansi},
        {{{"TERM_PROGRAM", "iTerm.app"}, {"TERM_PROGRAM_VERSION", "2.9"}},
         true,
         MarkupFormat::Ansi256},
        {{{"TERM_PROGRAM", "Apple_Terminal"}}, true, MarkupFormat::Ansi256},
        {{{"CI", "true"}, {"TERM", "xterm-256color"}}, true, MarkupFormat::Plain},
        {{{"CI", "true"}, {"GITHUB_ACTIONS", "true"}}, false, MarkupFormat::Plain},
        {{{"CI", "true"}, {"GITHUB_ACTIONS", "true"}}, true, MarkupFormat::Ansi},
        {{{"CI", "1"}, {"CI_NAME", "codeship"}}, true, MarkupFormat::Ansi16},
        {{{"CI", "1"}, {"FORCE_COLOR", "2"}}, false, MarkupFormat::Ansi256},
        {{{"TF_BUILD", "True"}, {"AGENT_NAME", "a"}}, false, MarkupFormat::Ansi16},
        {{{"TEAMCITY_VERSION", "9.1.0"}}, true, MarkupFormat::Ansi16},
        {{{"TEAMCITY_VERSION", "9.0.1"}, {"TERM", "xterm"}}, true, MarkupFormat::Plain},
        {{{"TEAMCITY_VERSION", "2023.11"}}, true, MarkupFormat::Ansi16},
    };
    for (const auto& c : cases) {
        std::string shown = c.terminal ? "terminal" : "pipe";
        for (const auto& [name, value] : c.environment)
            shown += " " + name + "=" + value;
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(TerminalFormat(c.terminal, lookup), c.format) << shown;
    }
}

// --- Compact MiniMessage ------------------------------------------------------------------

// MiniMessage's gradient tag as its documentation and source describe it: k colours over the n
// units of the tag's text; unit j at p = j (k - 1) / (n - 1) (0 for one unit) takes
// lerp(t, colours[floor p], colours[ceil p]) with t = (float) p - floor p, each channel
// Math.round(a + t (b - a)) in float, which is floor(x + 0.5).
struct MiniMessageColors {
    std::vector<ColorValue> colors; // one per code point of the text
    std::u16string text;
};

ColorValue HexAt(std::u16string_view s) {
    const auto digit = [](char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; };
    return Rgb(digit(s[0]) * 16 + digit(s[1]), digit(s[2]) * 16 + digit(s[3]),
               digit(s[4]) * 16 + digit(s[5]));
}

std::optional<MiniMessageColors> ReadMiniMessage(std::u16string_view markup) {
    MiniMessageColors read;
    std::vector<ColorValue> stops;
    std::vector<std::size_t> tagUnits; // the code points of the tag in force, read so far
    ColorValue single = 0;
    const auto finishTag = [&] {
        const std::size_t n = tagUnits.size();
        const std::size_t k = stops.size();
        for (std::size_t j = 0; j < n; ++j) {
            const double p = n == 1 ? 0.0
                                    : static_cast<double>(j) *
                                          (static_cast<double>(k - 1) / static_cast<double>(n - 1));
            const int low = static_cast<int>(std::floor(p));
            const int high = static_cast<int>(std::ceil(p)) % static_cast<int>(k);
            const float t = static_cast<float>(p) - static_cast<float>(low);
            const ColorValue a = stops[static_cast<std::size_t>(low) % k];
            const ColorValue b = stops[static_cast<std::size_t>(high)];
            const auto mix = [t](int x, int y) {
                return static_cast<int>(
                    std::floor(static_cast<float>(x) + t * static_cast<float>(y - x) + 0.5f));
            };
            read.colors[tagUnits[j]] = Rgb(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)),
                                           mix(BlueOf(a), BlueOf(b)));
        }
        stops.clear();
        tagUnits.clear();
    };
    bool inTag = false;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        char16_t c = markup[i];
        if (c == u'<') {
            const std::size_t end = markup.find(u'>', i);
            const std::u16string_view tag = markup.substr(i + 1, end - i - 1);
            i = end;
            if (tag == u"/gradient") {
                finishTag();
                inTag = false;
            } else if (tag.starts_with(u"gradient:")) {
                if (inTag)
                    return std::nullopt; // nested: the outer tag would count the inner text
                inTag = true;
                for (std::size_t at = 9; at < tag.size(); at += 8)
                    stops.push_back(HexAt(tag.substr(at + 1, 6)));
            } else if (tag.size() == 7 && tag[0] == u'#') {
                if (inTag)
                    return std::nullopt;
                single = HexAt(tag.substr(1));
            }
            continue;
        }
        if (c == u'\\' && i + 1 < markup.size() &&
            (markup[i + 1] == u'<' || markup[i + 1] == u'\\'))
            c = markup[++i];
        read.text += c;
        if (c >= 0xDC00 && c < 0xE000 && read.text.size() >= 2)
            continue; // the second half of a pair: one code point
        read.colors.push_back(single);
        if (inTag)
            tagUnits.push_back(read.colors.size() - 1);
    }
    if (inTag)
        finishTag();
    return read;
}

std::size_t PerUnitLength(std::u16string_view text, const GradientOptions& options) {
    GradientOptions perUnit = options;
    perUnit.format = MarkupFormat::MiniMessage;
    return BuildGradient(text, perUnit, {}).size();
}

TEST(CompactMiniMessage, KeepsEveryUnitWithinTheToleranceOnRandomGradients) {
    std::mt19937 random(19);
    constexpr int kGradients = 300;
    int shorter = 0;
    for (int round = 0; round < kGradients; ++round) {
        GradientOptions options = RedToBlue(MarkupFormat::MiniMessageGradient);
        options.stops.clear();
        const int stops = 2 + static_cast<int>(random() % 4);
        for (int k = 0; k < stops; ++k)
            options.stops.push_back({static_cast<ColorValue>(random() & 0xFFFFFF), std::nullopt});
        options.space = kColorSpaces[1 + random() % 5];
        const std::size_t length = 1 + random() % 300;
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i)
            text += i % 17 == 5 ? std::u16string(u"\U0001F600")
                                : std::u16string(1, static_cast<char16_t>(u'a' + random() % 26));
        const std::u16string markup = BuildGradient(text, options, {});
        const auto read = ReadMiniMessage(markup);
        ASSERT_TRUE(read) << Utf8(markup);
        ASSERT_EQ(read->text, text);
        GradientOptions perPoint = options;
        perPoint.unit = TextUnit::CodePoint;
        const std::vector<GradientUnit> units = GradientUnits(text, perPoint);
        ASSERT_EQ(read->colors.size(), units.size());
        for (std::size_t u = 0; u < units.size(); ++u) {
            const ColorValue want = *units[u].color;
            const ColorValue got = read->colors[u];
            ASSERT_LE(std::abs(RedOf(want) - RedOf(got)), kCompactTolerance)
                << "round " << round << " unit " << u;
            ASSERT_LE(std::abs(GreenOf(want) - GreenOf(got)), kCompactTolerance)
                << "round " << round << " unit " << u;
            ASSERT_LE(std::abs(BlueOf(want) - BlueOf(got)), kCompactTolerance)
                << "round " << round << " unit " << u;
        }
        const std::size_t perUnit = PerUnitLength(text, options);
        EXPECT_LE(markup.size(), perUnit);
        shorter += markup.size() < perUnit ? 1 : 0;
    }
    RecordProperty("shorter", shorter);
}

TEST(CompactMiniMessage, IsShorterThanPerUnitOverThreeUnitsInSrgb) {
    // In srgb the gradient between two stops is MiniMessage's own lerp up to rounding, so one
    // tag per stretch between stops always fits.
    std::mt19937 random(22);
    for (int round = 0; round < 200; ++round) {
        GradientOptions options = RedToBlue(MarkupFormat::MiniMessageGradient);
        options.stops = {{static_cast<ColorValue>(random() & 0xFFFFFF), std::nullopt},
                         {static_cast<ColorValue>(random() & 0xFFFFFF), std::nullopt}};
        const std::size_t length = 4 + random() % 200;
        const std::u16string text(length, u'x');
        EXPECT_LT(BuildGradient(text, options, {}).size(), PerUnitLength(text, options))
            << "length " << length;
    }
}

TEST(CompactMiniMessage, LengthsOfRedToBlueInOklab) {
    // Figures for the README: red to blue in oklab, compact against per-unit.
    const struct {
        std::size_t length;
        std::size_t compact;
    } figures[] = {{20, 140}, {100, 365}, {256, 537}};
    for (const auto& [length, figure] : figures) {
        GradientOptions options = RedToBlue(MarkupFormat::MiniMessageGradient);
        options.space = ColorSpace::Oklab;
        const std::u16string text(length, u'x');
        const std::size_t compact = BuildGradient(text, options, {}).size();
        const std::size_t perUnit = PerUnitLength(text, options);
        RecordProperty("compact" + std::to_string(length), static_cast<int>(compact));
        RecordProperty("perunit" + std::to_string(length), static_cast<int>(perUnit));
        std::printf("red to blue, oklab, %zu units: compact %zu, per unit %zu\n", length, compact,
                    perUnit);
        EXPECT_EQ(compact, figure);
        EXPECT_EQ(perUnit, 10 * length);
    }
}

// Each unit of `markup` as MiniMessage colours it, within the tolerance of the gradient's own
// colour; and the text read back whole.
void ExpectWithinTolerance(const std::u16string& markup, const std::u16string& text,
                           const GradientOptions& options) {
    const auto read = ReadMiniMessage(markup);
    ASSERT_TRUE(read) << Utf8(markup);
    ASSERT_EQ(read->text, text);
    GradientOptions perPoint = options;
    perPoint.unit = TextUnit::CodePoint;
    const std::vector<GradientUnit> units = GradientUnits(text, perPoint);
    ASSERT_EQ(read->colors.size(), units.size());
    for (std::size_t u = 0; u < units.size(); ++u) {
        const ColorValue want = *units[u].color;
        const ColorValue got = read->colors[u];
        ASSERT_TRUE(std::abs(RedOf(want) - RedOf(got)) <= kCompactTolerance &&
                    std::abs(GreenOf(want) - GreenOf(got)) <= kCompactTolerance &&
                    std::abs(BlueOf(want) - BlueOf(got)) <= kCompactTolerance)
            << "unit " << u << " of " << units.size() << ": " << Utf8(markup.substr(0, 300));
    }
}

TEST(CompactMiniMessage, OneTagCoversALongStretchThatFits) {
    // In srgb one tag of two colours fits red to blue over any length:
    // <gradient:#FF0000:#0000FF> is 26 units, the last tag is not closed.
    for (const std::size_t length : {257, 1000, 5000}) {
        GradientOptions options = RedToBlue(MarkupFormat::MiniMessageGradient);
        const std::u16string text(length, u'x');
        const std::u16string markup = BuildGradient(text, options, {});
        EXPECT_EQ(markup, u"<gradient:#FF0000:#0000FF>" + text) << length;
        ExpectWithinTolerance(markup, text, options);
    }
    // Where one tag cannot cover the whole, long tags still come out within the tolerance, and
    // fewer and shorter than 256 units at a time allowed.
    std::mt19937 random(31);
    for (int round = 0; round < 12; ++round) {
        GradientOptions options = RedToBlue(MarkupFormat::MiniMessageGradient);
        options.stops.clear();
        for (int k = 0; k < 3 + round % 3; ++k)
            options.stops.push_back({static_cast<ColorValue>(random() & 0xFFFFFF), std::nullopt});
        options.space = round % 2 ? ColorSpace::Oklch : ColorSpace::Srgb;
        const std::u16string text(600 + random() % 3000, u'y');
        const std::u16string markup = BuildGradient(text, options, {});
        ExpectWithinTolerance(markup, text, options);
        // In srgb one tag per stretch between two stops.
        if (options.space == ColorSpace::Srgb) {
            EXPECT_LE(markup.size(), text.size() + options.stops.size() * 30) << round;
        }
    }
}

TEST(CompactMiniMessage, OneColourIsOneColourTag) {
    const struct {
        const char* name;
        std::vector<ColorStop> stops;
        std::uint32_t blockSize;
        std::u16string markup;
    } cases[] = {
        {"a single colour", {{Rgb(255, 0, 0), {}}, {Rgb(255, 0, 0), {}}}, 1, u"<#FF0000>abcdefgh"},
        // Within 2 of the first colour in every channel: one colour still.
        {"colours within the tolerance",
         {{Rgb(255, 0, 0), {}}, {Rgb(253, 2, 2), {}}},
         1,
         u"<#FF0000>abcdefgh"},
        // Blocks of 4 units from red to blue: unit 0 and unit 4 of 8 (t = 0, 4/7).
        {"blocks of one colour",
         {{Rgb(255, 0, 0), {}}, {Rgb(0, 0, 255), {}}},
         4,
         u"<#FF0000>abcd<#6D0092>efgh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GradientOptions options = RedToBlue(MarkupFormat::MiniMessageGradient);
        options.stops = c.stops;
        options.blockSize = c.blockSize;
        const std::u16string text = u"abcdefgh";
        const std::u16string markup = BuildGradient(text, options, {});
        EXPECT_EQ(markup, c.markup) << Utf8(markup);
        ExpectWithinTolerance(markup, text, options);
    }
    // A line refused before for want of room: 30 units of the rainbow fit 40 in one colour
    // (<#FF0000> and the text, 39), and 55 in two blocks.
    GradientOptions rainbow = RedToBlue(MarkupFormat::MiniMessageGradient);
    ApplyPreset(*FindGradientPreset("rainbow"), rainbow);
    for (const std::uint64_t limit : {40, 45, 55}) {
        const LengthFit fit =
            FitLength(std::u16string(30, u'x'), rainbow, {}, limit, {LengthCount::Units});
        EXPECT_TRUE(fit.fits) << limit;
        EXPECT_LE(fit.length, limit);
    }
}

} // namespace

namespace {

struct OuterCase {
    const char* name;
    MarkupFormat format;
    std::uint8_t styles;
    bool accessible;
    bool escape;
    OuterAttributes outer;
    std::u16string markup;
};

void PrintTo(const OuterCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::uint8_t kAllFour = Bit(TextStyle::Bold) | Bit(TextStyle::Italic) |
                                  Bit(TextStyle::Underline) | Bit(TextStyle::Strike);

// "a<" from red to blue in srgb.
const OuterCase kOuterCases[] = {
    {"FontStylesInsideTheOuter",
     MarkupFormat::Font,
     kAllFour,
     false,
     false,
     {u"3", {}, u""},
     u"<FONT size=\"3\"><B><I><U><S><FONT color=\"#FF0000\">a</FONT><FONT color=\"#0000FF\"><"
     u"</FONT></S></U></I></B></FONT>"},
    {"FontFaceEscaped",
     MarkupFormat::Font,
     0,
     false,
     true,
     {{}, u"O'B\"><b>", u""},
     u"<FONT face=\"O'B&quot;&gt;&lt;b&gt;\"><FONT color=\"#FF0000\">a</FONT>"
     u"<FONT color=\"#0000FF\">&lt;</FONT></FONT>"},
    {"FontFaceRawWithoutEscape",
     MarkupFormat::Font,
     0,
     false,
     false,
     {{}, u"O'B", u""},
     u"<FONT face=\"O'B\"><FONT color=\"#FF0000\">a</FONT><FONT color=\"#0000FF\"><</FONT></FONT>"},
    {"SpanStylesAndOwnStyleInOneAttribute",
     MarkupFormat::Span,
     kAllFour,
     false,
     false,
     {{}, u"O'B\\\"", u"class=t style='color:red;'"},
     u"<span style=\"font-family:'O\\'B\\\\&quot;';font-weight:bold;font-style:italic;"
     u"text-decoration:underline line-through;color:red\" class=t>"
     u"<span style=\"color:#FF0000\">a</span><span style=\"color:#0000FF\"><</span></span>"},
    {"SpanAccessible",
     MarkupFormat::Span,
     0,
     true,
     false,
     {},
     // No outer element is made: the copy for screen readers goes first, escaped always.
     u"<span style=\"" + std::u16string(kScreenReaderCopyStyle) +
         u"\">a&lt;</span><span style=\"color:#FF0000\" aria-hidden=\"true\">a</span>"
         u"<span style=\"color:#0000FF\" aria-hidden=\"true\"><</span>"},
    {"FontAccessible",
     MarkupFormat::Font,
     0,
     true,
     true,
     {u"3", {}, u"class=x"},
     u"<FONT size=\"3\" class=x><FONT style=\"" + std::u16string(kScreenReaderCopyStyle) +
         u"\">a&lt;</FONT><FONT color=\"#FF0000\" aria-hidden=\"true\">a</FONT><FONT "
         u"color=\"#0000FF\" aria-hidden=\"true\">&lt;</FONT></FONT>"},
    {"BbcodeStylesInsideTheOuter",
     MarkupFormat::Bbcode,
     Bit(TextStyle::Bold),
     false,
     false,
     {u"3", {}, u""},
     u"[size=3][b][color=#FF0000]a[/color][color=#0000FF]<[/color][/b][/size]"},
    // No tag can be closed early or opened from the size or the face: the brackets go.
    {"BbcodeFaceAndSizeOpenNoTag",
     MarkupFormat::Bbcode,
     0,
     false,
     false,
     {u"3][url=http://evil.example]", u"x][url=http://evil.example][b", u""},
     u"[size=3url=http://evil.example][font=xurl=http://evil.exampleb][color=#FF0000]a[/color]"
     u"[color=#0000FF]<[/color][/font][/size]"},
};

class OuterAndStyles : public testing::TestWithParam<OuterCase> {};

TEST_P(OuterAndStyles, GiveTheirMarkup) {
    const auto& c = GetParam();
    GradientOptions options = RedToBlue(c.format);
    options.styles = c.styles;
    options.accessible = c.accessible;
    options.escape = c.escape;
    ASSERT_EQ(CheckGradientOptions(options), u"");
    EXPECT_EQ(BuildGradient(u"a<", options, c.outer), c.markup);
}

INSTANTIATE_TEST_SUITE_P(Cases, OuterAndStyles, testing::ValuesIn(kOuterCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

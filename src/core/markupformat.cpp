#include "core/markupformat.h"

#include "core/colorspace.h"
#include "core/gradientoptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kirumeo::core {
namespace {

constexpr std::array<StyleForm, 5> kHtmlStyles{
    {{u"<B>", u"</B>"}, {u"<I>", u"</I>"}, {u"<U>", u"</U>"}, {u"<S>", u"</S>"}, {}}};
// In span the styles are CSS of the outer span (OuterSpan); these only say which exist.
constexpr std::array<StyleForm, 5> kCssStyles{{{u"font-weight:bold", {}},
                                               {u"font-style:italic", {}},
                                               {u"underline", {}},
                                               {u"line-through", {}},
                                               {}}};
constexpr std::array<StyleForm, 5> kBbcodeStyles{
    {{u"[b]", u"[/b]"}, {u"[i]", u"[/i]"}, {u"[u]", u"[/u]"}, {u"[s]", u"[/s]"}, {}}};
constexpr std::array<StyleForm, 5> kMiniMessageStyles{
    {{u"<b>", {}}, {u"<i>", {}}, {u"<u>", {}}, {u"<st>", {}}, {u"<obf>", {}}}};
constexpr std::array<StyleForm, 5> kSgrStyles{
    {{u";1", {}}, {u";3", {}}, {u";4", {}}, {u";9", {}}, {}}};
constexpr std::array<StyleForm, 5> kDiscordStyles{{{u";1", {}}, {}, {u";4", {}}, {}, {}}};
constexpr std::array<StyleForm, 5> kAmpStyles{
    {{u"&l", {}}, {u"&o", {}}, {u"&n", {}}, {u"&m", {}}, {u"&k", {}}}};
constexpr std::array<StyleForm, 5> kSectionStyles{
    {{u"\u00A7l", {}}, {u"\u00A7o", {}}, {u"\u00A7n", {}}, {u"\u00A7m", {}}, {u"\u00A7k", {}}}};
constexpr std::array<StyleForm, 5> kJsonStyles{{{u",\"bold\":true", {}},
                                                {u",\"italic\":true", {}},
                                                {u",\"underlined\":true", {}},
                                                {u",\"strikethrough\":true", {}},
                                                {u",\"obfuscated\":true", {}}}};
constexpr std::array<StyleForm, 5> kMfmStyles{
    {{u"**", u"**"}, {u"<i>", u"</i>"}, {}, {u"~~", u"~~"}, {}}};
constexpr std::array<StyleForm, 5> kIrcStyles{
    {{u"\x02", {}}, {u"\x1D", {}}, {u"\x1F", {}}, {u"\x1E", {}}, {}}};

// Every format, in the order of MarkupFormat. The unit template is "opening{c}closing" in the
// syntax of ParseUnitTemplate, with {n} and {nn} for a palette code.
constexpr FormatRow kAnsi16Row{
    .format = MarkupFormat::Ansi16,
    .name = "ansi16",
    .writes = "ESC[3Xm or ESC[9Xm, the nearest of 16",
    .labelJa = "端末 16 色（ANSI）",
    .labelEn = "Terminal, 16 colours (ANSI)",
    .reader = ReadSyntax::Sgr,
    .unit = u"\x1B[{n}{styles}m{c}",
    .coloredEnd = u"\x1B[0m",
    .escaping = TextEscaping::Terminal,
    .palette = ColorPalette::Xterm16,
    .stylesPerUnit = true,
    .styles = kSgrStyles,
};

// term, as a program that has not chosen for a terminal (TerminalFormat) writes it: ansi16.
constexpr FormatRow TermRow() {
    FormatRow row = kAnsi16Row;
    row.format = MarkupFormat::Term;
    row.name = "term";
    row.writes = "ansi, ansi256 or ansi16 as FORCE_COLOR, COLORTERM and TERM say; the text "
                 "alone into a pipe or a file (unless FORCE_COLOR is 1, 2 or 3), under NO_COLOR, "
                 "FORCE_COLOR=0 or TERM=dumb";
    row.labelJa = "端末に合わせた ANSI";
    row.labelEn = "ANSI as the terminal takes it";
    return row;
}

constexpr FormatRow kRows[] = {
    {
        .format = MarkupFormat::Font,
        .name = "font",
        .writes = "<FONT color=\"#RRGGBB\">c</FONT>",
        .labelJa = "<FONT> タグ（従来）",
        .labelEn = "<FONT> tags (classic)",
        .html = true,
        .reader = ReadSyntax::Html,
        .unit = u"<FONT color=\"#{HEX}\">{c}</FONT>",
        .accessibleUnit = u"<FONT color=\"#{HEX}\" aria-hidden=\"true\">{c}</FONT>",
        .escaping = TextEscaping::Html,
        .styles = kHtmlStyles,
    },
    {
        .format = MarkupFormat::Span,
        .name = "span",
        .writes = "<span style=\"color:#RRGGBB\">c</span>",
        .labelJa = "<span style> タグ",
        .labelEn = "<span style> tags",
        .html = true,
        .reader = ReadSyntax::Html,
        .unit = u"<span style=\"color:#{HEX}\">{c}</span>",
        .accessibleUnit = u"<span style=\"color:#{HEX}\" aria-hidden=\"true\">{c}</span>",
        .escaping = TextEscaping::Html,
        .styles = kCssStyles,
    },
    {
        .format = MarkupFormat::Bbcode,
        .name = "bbcode",
        .writes = "[color=#RRGGBB]c[/color]",
        .labelJa = "BBCode [color]（掲示板）",
        .labelEn = "BBCode [color] (forums)",
        .reader = ReadSyntax::Bbcode,
        .unit = u"[color=#{HEX}]{c}[/color]",
        .breaks = u"[",
        .styles = kBbcodeStyles,
    },
    {
        .format = MarkupFormat::MiniMessage,
        .name = "minimessage",
        .writes = "<#RRGGBB>c",
        .labelJa = "MiniMessage <#RRGGBB>（Minecraft サーバー）",
        .labelEn = "MiniMessage <#RRGGBB> (Minecraft servers)",
        .reader = ReadSyntax::MiniMessage,
        .unit = u"<#{HEX}>{c}",
        .escaping = TextEscaping::MiniMessage,
        .styles = kMiniMessageStyles,
    },
    {
        .format = MarkupFormat::Ansi,
        .name = "ansi",
        .writes = "ESC[38;2;R;G;Bm (24-bit), ESC[0m after",
        .labelJa = "ANSI（端末の 24 ビット色）",
        .labelEn = "ANSI (24-bit terminal colours)",
        .reader = ReadSyntax::Sgr,
        .unit = u"\x1B[38;2;{r};{g};{b}{styles}m{c}",
        .coloredEnd = u"\x1B[0m",
        .escaping = TextEscaping::Terminal,
        .stylesPerUnit = true,
        .styles = kSgrStyles,
    },
    {
        .format = MarkupFormat::AmpHex,
        .name = "amp-hex",
        .writes = "&#RRGGBBc",
        .labelJa = "&#RRGGBB（プラグインの色コード）",
        .labelEn = "&#RRGGBB (plugin colour codes)",
        .reader = ReadSyntax::AmpCodes,
        .unit = u"&#{HEX}{styles}{c}",
        .escaping = TextEscaping::Terminal,
        .breaks = u"&\u00A7",
        .stylesPerUnit = true,
        .styles = kAmpStyles,
    },
    {
        .format = MarkupFormat::AmpX,
        .name = "amp-x",
        .writes = "&x&R&R&G&G&B&Bc",
        .labelJa = "&x&R&R&G&G&B&B（Bukkit の 16 進形式）",
        .labelEn = "&x&R&R&G&G&B&B (Bukkit hexadecimal)",
        .reader = ReadSyntax::AmpCodes,
        .unit = u"&x&{R1}&{R2}&{R3}&{R4}&{R5}&{R6}{styles}{c}",
        .escaping = TextEscaping::Terminal,
        .breaks = u"&\u00A7",
        .stylesPerUnit = true,
        .styles = kAmpStyles,
    },
    {
        .format = MarkupFormat::SectionX,
        .name = "section-x",
        .writes = "the same with \u00a7 (U+00A7)",
        .labelJa = "§x§R§R§G§G§B§B（§ の 16 進形式）",
        .labelEn = "§x§R§R§G§G§B§B (hexadecimal with §)",
        .reader = ReadSyntax::AmpCodes,
        .unit = u"\u00A7x\u00A7{R1}\u00A7{R2}\u00A7{R3}\u00A7{R4}\u00A7{R5}\u00A7{R6}{styles}{c}",
        .escaping = TextEscaping::Terminal,
        .breaks = u"&\u00A7",
        .stylesPerUnit = true,
        .styles = kSectionStyles,
    },
    {
        .format = MarkupFormat::Json,
        .name = "json",
        .writes = "[\"\",{\"text\":\"c\",\"color\":\"#RRGGBB\"},...]",
        .labelJa = "JSON テキスト（/tellraw 用）",
        .labelEn = "JSON text components (for /tellraw)",
        .reader = ReadSyntax::Json,
        .unit = u",{{\"text\":\"{c}\",\"color\":\"#{HEX}\"{styles}}}",
        .bareUnit = u",{{\"text\":\"{c}\"{styles}}}",
        .lineOpen = u"[\"\"",
        .lineClose = u"]",
        .escaping = TextEscaping::Json,
        .stylesPerUnit = true,
        .styles = kJsonStyles,
    },
    {
        .format = MarkupFormat::Mfm,
        .name = "mfm",
        .writes = "$[fg.color=RRGGBB c]",
        .labelJa = "MFM $[fg.color]（Misskey など）",
        .labelEn = "MFM $[fg.color] (Misskey and the like)",
        .reader = ReadSyntax::Mfm,
        .unit = u"$[fg.color={HEX} {c}]",
        .escaping = TextEscaping::Mfm,
        .styles = kMfmStyles,
    },
    {
        .format = MarkupFormat::Ansi256,
        .name = "ansi256",
        .writes = "ESC[38;5;Nm, the nearest of 256 colours",
        .labelJa = "端末 256 色（ANSI）",
        .labelEn = "Terminal, 256 colours (ANSI)",
        .reader = ReadSyntax::Sgr,
        .unit = u"\x1B[38;5;{n}{styles}m{c}",
        .coloredEnd = u"\x1B[0m",
        .escaping = TextEscaping::Terminal,
        .palette = ColorPalette::Xterm256,
        .stylesPerUnit = true,
        .styles = kSgrStyles,
    },
    kAnsi16Row,
    {
        .format = MarkupFormat::Discord,
        .name = "discord",
        .writes = "a ```ansi block, its 8 colours",
        .labelJa = "Discord の ansi コードブロック（8 色）",
        .labelEn = "Discord ansi code block (8 colours)",
        .reader = ReadSyntax::Discord,
        .unit = u"\x1B[{n}{styles}m{c}",
        .lineOpen = u"```ansi\n",
        .lineClose = u"\n```",
        .coloredEnd = u"\x1B[0m",
        .escaping = TextEscaping::Terminal,
        .breaks = u"`",
        .palette = ColorPalette::Discord,
        .stylesPerUnit = true,
        .styles = kDiscordStyles,
    },
    {
        .format = MarkupFormat::Irc,
        .name = "irc",
        .writes = "^CNN, the nearest of 99 IRC colours",
        .labelJa = "IRC の色コード（99 色）",
        .labelEn = "IRC colour codes (99 colours)",
        .reader = ReadSyntax::Irc,
        .unit = u"\x03{nn}{c}",
        .coloredEnd = u"\x0F",
        .escaping = TextEscaping::Irc,
        .palette = ColorPalette::Irc,
        .styles = kIrcStyles,
    },
    {
        // Its unit is the user's (GradientOptions::unitTemplate); its markup is the user's too,
        // so it is read as plain text.
        .format = MarkupFormat::Template,
        .name = "template",
        .writes = "--template for each character",
        .labelJa = "テンプレート（自由な書式）",
        .labelEn = "Template (a form of your own)",
        .reader = ReadSyntax::Plain,
        .escaping = TextEscaping::Terminal,
        .stylesPerUnit = true,
        .styles = kAmpStyles,
    },
    TermRow(),
    {
        // Written by compactminimessage.cpp; its escapes and styles are these.
        .format = MarkupFormat::MiniMessageGradient,
        .name = "minimessage-gradient",
        .writes = "<gradient:#A:#B>text</gradient> stretches, each unit within 2 of its colour",
        .labelJa = "MiniMessage <gradient>（短い形）",
        .labelEn = "MiniMessage <gradient> (short form)",
        .reader = ReadSyntax::MiniMessage,
        .unit = u"{c}",
        .escaping = TextEscaping::MiniMessage,
        .styles = kMiniMessageStyles,
    },
    {
        .format = MarkupFormat::Plain,
        .name = "plain",
        .writes = "the text alone",
        .labelJa = "色なしのテキストだけ",
        .labelEn = "The text alone, uncoloured",
        .reader = ReadSyntax::Plain,
        .unit = u"{c}",
        .escaping = TextEscaping::Terminal,
    },
};
static_assert(std::size(kRows) == std::size(kMarkupFormats));
static_assert([] {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].format != kMarkupFormats[i] || static_cast<std::size_t>(kRows[i].format) != i)
            return false;
    return true;
}());

const FormatRow& EntryOf(MarkupFormat format) {
    return kRows[static_cast<std::size_t>(format)];
}

// --- Escapes -------------------------------------------------------------------------------

constexpr char16_t kSectionSign = u'\u00A7';

using EscapeTable = std::array<std::u16string, 256>;

EscapeTable MakeEscapes(TextEscaping escaping) {
    EscapeTable table;
    const auto controls = [&table](bool lineBreaks) {
        // Control pictures U+2400 .. U+241F show a C0 control without performing it.
        for (char16_t c = 0; c < 0x20; ++c)
            if (c != u'\t' && (lineBreaks || c != u'\n'))
                table[c] = std::u16string(1, static_cast<char16_t>(0x2400 + c));
        table[0x7F] = u"\u2421";
        for (char16_t c = 0x80; c < 0xA0; ++c)
            table[c] = u"\uFFFD";
    };
    switch (escaping) {
    case TextEscaping::None:
        break;
    case TextEscaping::Html:
        for (const char16_t c : {u'&', u'<', u'>', u'"'})
            table[c] = EntityFor(c);
        break;
    case TextEscaping::MiniMessage:
        table[u'\\'] = u"\\\\";
        table[u'<'] = u"\\<";
        break;
    case TextEscaping::Json:
        for (char16_t c = 0; c < 0x20; ++c) {
            constexpr char16_t kDigits[] = u"0123456789abcdef";
            table[c] = u"\\u00";
            table[c] += kDigits[c >> 4];
            table[c] += kDigits[c & 15];
        }
        table[u'"'] = u"\\\"";
        table[u'\\'] = u"\\\\";
        break;
    case TextEscaping::Mfm:
        for (char16_t c = 0x21; c < 0x7F; ++c) {
            const bool letterOrDigit =
                (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
            if (!letterOrDigit)
                table[c] = u"<plain>" + std::u16string(1, c) + u"</plain>";
        }
        controls(false);
        break;
    case TextEscaping::Terminal:
        controls(false);
        break;
    case TextEscaping::Irc:
        controls(true);
        break;
    }
    return table;
}

const EscapeTable& EscapesOf(TextEscaping escaping) {
    static const EscapeTable kTables[] = {
        MakeEscapes(TextEscaping::None),        MakeEscapes(TextEscaping::Html),
        MakeEscapes(TextEscaping::MiniMessage), MakeEscapes(TextEscaping::Json),
        MakeEscapes(TextEscaping::Mfm),         MakeEscapes(TextEscaping::Terminal),
        MakeEscapes(TextEscaping::Irc)};
    return kTables[static_cast<std::size_t>(escaping)];
}

// --- Outer elements ------------------------------------------------------------------------

std::u16string Quoted(std::u16string_view name, std::u16string_view value) {
    std::u16string part = u" ";
    part += name;
    part += u"=\"";
    part += value;
    part += u'"';
    return part;
}

std::u16string HtmlEscaped(std::u16string_view text) {
    std::u16string escaped;
    for (const char16_t c : text) {
        const std::u16string_view entity = EntityFor(c);
        if (entity.empty())
            escaped += c;
        else
            escaped += entity;
    }
    return escaped;
}

// A face as a CSS string in single quotes inside a double-quoted attribute: \ and ' escaped
// for CSS, then & < > " as entities for the attribute.
std::u16string CssFamily(std::u16string_view face) {
    std::u16string css = u"'";
    for (const char16_t c : face) {
        if (c == u'\\' || c == u'\'')
            css += u'\\';
        css += c;
    }
    css += u'\'';
    return HtmlEscaped(css);
}

// The CSS keyword of an HTML font size: "1" .. "7", or "+N" / "-N" counted from 3 and kept
// within 1 .. 7. Empty for any other text.
std::u16string_view CssFontSize(std::u16string_view size) {
    static constexpr std::u16string_view kKeywords[] = {
        u"x-small", u"small", u"medium", u"large", u"x-large", u"xx-large", u"xxx-large"};
    int sign = 0;
    if (!size.empty() && (size[0] == u'+' || size[0] == u'-')) {
        sign = size[0] == u'+' ? 1 : -1;
        size.remove_prefix(1);
    }
    if (size.size() != 1 || size[0] < u'0' || size[0] > u'9')
        return {};
    int value = size[0] - u'0';
    if (sign != 0)
        value = 3 + sign * value;
    else if (value < 1 || value > 7)
        return {};
    value = value < 1 ? 1 : value > 7 ? 7 : value;
    return kKeywords[value - 1];
}

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Takes a style="..." (or '...') attribute out of the extra attributes and returns its value,
// so the outer span keeps one style attribute (a browser ignores a second one).
std::u16string TakeStyleAttribute(std::u16string& extra) {
    for (std::size_t at = 0; at + 6 <= extra.size(); ++at) {
        if (at > 0 && extra[at - 1] != u' ' && extra[at - 1] != u'\t' && extra[at - 1] != u'\n')
            continue;
        std::size_t pos = at;
        bool name = true;
        for (const char16_t c : std::u16string_view(u"style")) {
            if (Lower(extra[pos++]) != c) {
                name = false;
                break;
            }
        }
        while (name && pos < extra.size() && extra[pos] == u' ')
            ++pos;
        if (!name || pos >= extra.size() || extra[pos] != u'=')
            continue;
        ++pos;
        while (pos < extra.size() && extra[pos] == u' ')
            ++pos;
        if (pos >= extra.size() || (extra[pos] != u'"' && extra[pos] != u'\''))
            continue;
        const char16_t quote = extra[pos];
        const std::size_t end = extra.find(quote, pos + 1);
        if (end == std::u16string::npos)
            continue;
        std::u16string value = extra.substr(pos + 1, end - pos - 1);
        if (quote == u'\'') {
            // Its value goes inside double quotes now.
            std::u16string requoted;
            for (const char16_t c : value)
                requoted += c == u'"' ? std::u16string_view(u"&quot;") : std::u16string_view(&c, 1);
            value = requoted;
        }
        std::size_t from = at;
        while (from > 0 && (extra[from - 1] == u' ' || extra[from - 1] == u'\t'))
            --from;
        extra.erase(from, end + 1 - from);
        while (!extra.empty() && extra.front() == u' ')
            extra.erase(0, 1);
        while (!value.empty() && (value.back() == u';' || value.back() == u' '))
            value.pop_back();
        return value;
    }
    return {};
}

struct OuterExtras {
    std::uint8_t styles = 0;
    bool escape = false;
};

bool AnyOuter(const OuterAttributes& outer, const OuterExtras& extras) {
    return outer.size || outer.face || !outer.extra.empty() || extras.styles != 0;
}

std::u16string OuterFont(const OuterAttributes& outer, const OuterExtras& extras) {
    if (!outer.size && !outer.face && outer.extra.empty())
        return {};
    const auto value = [&](const std::u16string& text) {
        return extras.escape ? HtmlEscaped(text) : text;
    };
    return u"<FONT" + (outer.size ? Quoted(u"size", value(*outer.size)) : u"") +
           (outer.face ? Quoted(u"face", value(*outer.face)) : u"") +
           (outer.extra.empty() ? u"" : u" " + outer.extra) + u">";
}

std::u16string OuterSpan(const OuterAttributes& outer, const OuterExtras& extras) {
    if (!AnyOuter(outer, extras))
        return {};
    std::u16string extra = outer.extra;
    std::vector<std::u16string> style;
    if (outer.size && !CssFontSize(*outer.size).empty())
        style.push_back(u"font-size:" + std::u16string(CssFontSize(*outer.size)));
    if (outer.face)
        style.push_back(u"font-family:" + CssFamily(*outer.face));
    if (extras.styles & Bit(TextStyle::Bold))
        style.emplace_back(u"font-weight:bold");
    if (extras.styles & Bit(TextStyle::Italic))
        style.emplace_back(u"font-style:italic");
    std::u16string decoration;
    if (extras.styles & Bit(TextStyle::Underline))
        decoration = u"underline";
    if (extras.styles & Bit(TextStyle::Strike))
        decoration += std::u16string(decoration.empty() ? u"" : u" ") + u"line-through";
    if (!decoration.empty())
        style.push_back(u"text-decoration:" + decoration);
    if (std::u16string own = TakeStyleAttribute(extra); !own.empty())
        style.push_back(std::move(own));
    std::u16string joined;
    for (const std::u16string& part : style)
        joined += (joined.empty() ? u"" : u";") + part;
    return u"<span" + (joined.empty() ? u"" : Quoted(u"style", joined)) +
           (extra.empty() ? u"" : u" " + extra) + u">";
}

// A value inside a BBCode tag: BBCode has no escape, and a "]" would end the tag early and a
// "[" start another one ([font=x][url=...]), so both are left out (no size or font name needs
// them), as are control characters.
std::u16string BbcodeValue(std::u16string_view value) {
    std::u16string kept;
    for (const char16_t unit : value)
        if (unit != u'[' && unit != u']' && unit >= 0x20 && unit != 0x7F)
            kept += unit;
    return kept;
}

std::u16string OuterBbcode(const OuterAttributes& outer) {
    std::u16string opening;
    if (outer.size && !outer.size->empty())
        opening += u"[size=" + BbcodeValue(*outer.size) + u"]";
    if (outer.face && !outer.face->empty())
        opening += u"[font=" + BbcodeValue(*outer.face) + u"]";
    return opening;
}

std::u16string OuterOpeningOf(MarkupFormat format, const OuterAttributes& outer,
                              const OuterExtras& extras) {
    switch (format) {
    case MarkupFormat::Font:
        return OuterFont(outer, extras);
    case MarkupFormat::Span:
        return OuterSpan(outer, extras);
    case MarkupFormat::Bbcode:
        return OuterBbcode(outer);
    default:
        return {};
    }
}

std::u16string OuterClosingOf(MarkupFormat format, const OuterAttributes& outer,
                              const OuterExtras& extras) {
    switch (format) {
    case MarkupFormat::Font:
        return OuterFont(outer, extras).empty() ? u"" : u"</FONT>";
    case MarkupFormat::Span:
        return AnyOuter(outer, extras) ? u"</span>" : u"";
    case MarkupFormat::Bbcode: {
        std::u16string closing;
        if (outer.face && !outer.face->empty())
            closing += u"[/font]";
        if (outer.size && !outer.size->empty())
            closing += u"[/size]";
        return closing;
    }
    default:
        return {};
    }
}

// --- Templates -----------------------------------------------------------------------------

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";
constexpr char16_t kLowerHexDigits[] = u"0123456789abcdef";

void AppendDecimal(std::u16string& out, int value, int minDigits) {
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < minDigits)
        digits[n++] = u'0';
    while (n > 0)
        out += digits[--n];
}

UnitTemplate ParseTemplate(std::u16string_view text, bool builtin) {
    UnitTemplate result;
    std::vector<UnitTemplate::Part>* parts = &result.opening;
    bool seenText = false;
    const auto literal = [&parts](char16_t c) {
        if (parts->empty() || parts->back().piece != UnitTemplate::Piece::Literal)
            parts->push_back({});
        parts->back().literal += c;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'}') {
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                literal(u'}');
                ++i;
                continue;
            }
            result.error = u"a lone } in the template (write }} for a brace)";
            return result;
        }
        if (c != u'{') {
            literal(c);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'{') {
            literal(u'{');
            ++i;
            continue;
        }
        const std::size_t end = text.find(u'}', i);
        if (end == std::u16string_view::npos) {
            result.error = u"a { without its } in the template (write {{ for a brace)";
            return result;
        }
        const std::u16string_view name = text.substr(i + 1, end - i - 1);
        i = end;
        using Piece = UnitTemplate::Piece;
        if (name == u"c") {
            if (seenText) {
                result.error = u"the template holds {c} twice";
                return result;
            }
            seenText = true;
            parts = &result.closing;
        } else if (name == u"HEX") {
            parts->push_back({Piece::Hex, {}, 0});
        } else if (name == u"hex") {
            parts->push_back({Piece::LowerHex, {}, 0});
        } else if (name == u"r") {
            parts->push_back({Piece::Red, {}, 0});
        } else if (name == u"g") {
            parts->push_back({Piece::Green, {}, 0});
        } else if (name == u"b") {
            parts->push_back({Piece::Blue, {}, 0});
        } else if (name.size() == 2 && name[0] == u'R' && name[1] >= u'1' && name[1] <= u'6') {
            parts->push_back({Piece::Digit, {}, name[1] - u'1'});
        } else if (name == u"styles") {
            parts->push_back({Piece::Styles, {}, 0});
        } else if (builtin && name == u"n") {
            parts->push_back({Piece::Code, {}, 0});
        } else if (builtin && name == u"nn") {
            parts->push_back({Piece::Code2, {}, 0});
        } else {
            result.error = u"unknown placeholder {" + std::u16string(name) +
                           u"} in the template (known: {c} {HEX} {hex} {r} {g} {b} {R1} .. {R6} "
                           u"{styles}, and {{ }} for braces)";
            return result;
        }
    }
    if (!seenText)
        result.error = u"the template has no {c} for the text";
    return result;
}

} // namespace

std::u16string OuterOpening(MarkupFormat format, const OuterAttributes& outer) {
    return OuterOpeningOf(format, outer, {});
}

std::u16string OuterClosing(MarkupFormat format, const OuterAttributes& outer) {
    return OuterClosingOf(format, outer, {});
}

std::size_t WriteUnitOpening(MarkupFormat format, ColorValue color, char16_t* out) {
    GradientOptions options;
    options.format = format;
    std::u16string opening;
    FormatWriter(options, {}, {}).AppendOpening(color, opening);
    const std::size_t length = std::min(opening.size(), kMaxUnitOpening);
    std::copy_n(opening.begin(), length, out);
    return length;
}

std::u16string_view UnitClosing(MarkupFormat format) {
    switch (format) {
    case MarkupFormat::Font:
        return u"</FONT>";
    case MarkupFormat::Span:
        return u"</span>";
    case MarkupFormat::Bbcode:
        return u"[/color]";
    default:
        return {};
    }
}

std::u16string_view LineEnd(MarkupFormat format) {
    return EntryOf(format).coloredEnd;
}

std::u16string_view EntityFor(char16_t unit) {
    switch (unit) {
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'"':
        return u"&quot;";
    default:
        return {};
    }
}

std::u16string_view TextEscapeFor(MarkupFormat format, bool htmlEscape, char16_t unit) {
    const TextEscaping escaping = EntryOf(format).escaping;
    if (unit >= 256 || (escaping == TextEscaping::Html && !htmlEscape))
        return {};
    return EscapesOf(escaping)[unit];
}

bool BreaksAfter(MarkupFormat format, char16_t unit) {
    return EntryOf(format).breaks.find(unit) != std::u16string_view::npos;
}

std::span<const FormatRow> FormatRows() {
    return kRows;
}

const FormatRow& RowOf(MarkupFormat format) {
    return EntryOf(format);
}

bool IsHtmlFormat(MarkupFormat format) {
    return EntryOf(format).html;
}

std::uint8_t StylesOf(MarkupFormat format) {
    std::uint8_t bits = 0;
    for (std::size_t k = 0; k < std::size(kTextStyles); ++k)
        if (!EntryOf(format).styles[k].on.empty())
            bits |= Bit(kTextStyles[k]);
    return bits;
}

std::string_view NameOf(TextStyle style) {
    switch (style) {
    case TextStyle::Bold:
        return "bold";
    case TextStyle::Italic:
        return "italic";
    case TextStyle::Underline:
        return "underline";
    case TextStyle::Strike:
        return "strike";
    case TextStyle::Obfuscated:
        return "obfuscated";
    }
    return {};
}

UnitTemplate ParseUnitTemplate(std::u16string_view text) {
    return ParseTemplate(text, false);
}

bool ReadsSectionSign(const GradientOptions& options) {
    switch (options.format) {
    case MarkupFormat::AmpHex:
    case MarkupFormat::AmpX:
    case MarkupFormat::SectionX:
    case MarkupFormat::Json:
    case MarkupFormat::MiniMessage:
    case MarkupFormat::MiniMessageGradient:
        return true;
    case MarkupFormat::Template:
        break;
    default:
        return false;
    }
    const UnitTemplate parsed = ParseUnitTemplate(options.unitTemplate);
    if (!parsed.ok())
        return false;
    // & and § begin a code before a colour digit, a style or format letter, x, # or r; a
    // placeholder after & writes one of those.
    constexpr std::u16string_view kCodeCharacters = u"0123456789abcdefklmnorxABCDEFKLMNORX#";
    bool ampersandBefore = false; // the last literal ended in &
    for (const auto* parts : {&parsed.opening, &parsed.closing}) {
        for (const UnitTemplate::Part& part : *parts) {
            if (part.piece != UnitTemplate::Piece::Literal) {
                if (ampersandBefore && part.piece != UnitTemplate::Piece::Styles)
                    return true;
                ampersandBefore = false;
                continue;
            }
            const std::u16string_view text = part.literal;
            if (text.find(kSectionSign) != std::u16string_view::npos)
                return true;
            for (std::size_t i = 0; i + 1 < text.size(); ++i)
                if (text[i] == u'&' &&
                    kCodeCharacters.find(text[i + 1]) != std::u16string_view::npos)
                    return true;
            ampersandBefore = !text.empty() && text.back() == u'&';
        }
    }
    // {styles} writes &l&o&n&m&k.
    return std::any_of(parsed.opening.begin(), parsed.opening.end(),
                       [&options](const UnitTemplate::Part& part) {
                           return part.piece == UnitTemplate::Piece::Styles && options.styles != 0;
                       });
}

std::u16string SectionSignProblem(const GradientOptions& options) {
    if (!options.sectionSign)
        return {};
    const std::u16string& instead = *options.sectionSign;
    if (instead.empty())
        return u"the text to write instead of \u00A7 must not be empty";
    if (instead.find(kSectionSign) != std::u16string::npos)
        return u"the text to write instead of \u00A7 must not hold \u00A7 itself";
    if (ReadsSectionSign(options))
        for (const char16_t c : instead)
            if (EntryOf(options.format).breaks.find(c) != std::u16string_view::npos)
                return u"the text to write instead of \u00A7 must not hold " +
                       std::u16string(1, c) + u" in the format " +
                       std::u16string(NameOf(options.format).begin(), NameOf(options.format).end());
    return {};
}

std::optional<std::size_t> UnwritableSectionSign(std::u16string_view text,
                                                 const GradientOptions& options) {
    const std::size_t at = text.find(kSectionSign);
    if (at == std::u16string_view::npos || !ReadsSectionSign(options) ||
        (options.sectionSign && SectionSignProblem(options).empty()))
        return std::nullopt;
    return at;
}

std::string SectionSignMessage(std::uint64_t character) {
    return "character " + std::to_string(character) +
           " is \xC2\xA7 (U+00A7), which a Minecraft client reads as the start of a formatting "
           "code wherever it stands; --section-sign TEXT writes TEXT in its place";
}

FormatWriter::FormatWriter(const GradientOptions& options, const OuterAttributes& outer,
                           std::u16string_view text)
    : m_format(options.format) {
    const FormatRow& entry = EntryOf(m_format);
    const bool accessible = options.accessible && !entry.accessibleUnit.empty();
    m_template = ParseTemplate(m_format == MarkupFormat::Template ? options.unitTemplate
                               : accessible                       ? entry.accessibleUnit
                                                                  : entry.unit,
                               m_format != MarkupFormat::Template);
    if (!m_template.ok())
        m_template = ParseTemplate(u"{c}", true);
    const std::uint8_t styles = options.styles & StylesOf(m_format);

    OuterExtras extras;
    extras.escape = options.escape;
    if (m_format == MarkupFormat::Span)
        extras.styles = styles;
    m_lineOpening =
        options.prefix + OuterOpeningOf(m_format, outer, extras) + std::u16string(entry.lineOpen);
    if (accessible) {
        // The whole text once more, for screen readers alone: the coloured units are hidden
        // from them, this copy from the eye.
        const std::u16string_view element = m_format == MarkupFormat::Font ? u"FONT" : u"span";
        m_lineOpening += u"<" + std::u16string(element) + u" style=\"" +
                         std::u16string(kScreenReaderCopyStyle) + u"\">" + HtmlEscaped(text) +
                         u"</" + std::u16string(element) + u">";
    }
    m_lineClosing = std::u16string(entry.lineClose);
    for (std::size_t k = 0; k < std::size(kTextStyles); ++k) {
        if (!(styles & Bit(kTextStyles[k])) || m_format == MarkupFormat::Span)
            continue;
        if (entry.stylesPerUnit) {
            m_styleCodes += entry.styles[k].on;
        } else {
            m_lineOpening += entry.styles[k].on;
            m_lineClosing.insert(0, entry.styles[k].off);
        }
    }
    m_lineClosing += OuterClosingOf(m_format, outer, extras) + options.suffix;
    m_coloredEnd = entry.coloredEnd;
    if (!entry.bareUnit.empty()) {
        // bareUnit is "opening{c}closing" without colour pieces but {styles}.
        const UnitTemplate bare = ParseTemplate(entry.bareUnit, true);
        AppendParts(bare.opening, 0, m_bareOpening);
        AppendParts(bare.closing, 0, m_bareClosing);
    }
    const bool html = entry.escaping != TextEscaping::Html || options.escape;
    const EscapeTable& escapes = EscapesOf(entry.escaping);
    for (std::size_t c = 0; c < 256; ++c) {
        if (html)
            m_escapes[c] = escapes[c];
        m_breaks[c] = entry.breaks.find(static_cast<char16_t>(c)) != std::u16string_view::npos;
    }
    m_palette = entry.palette != ColorPalette::None;
    if (options.sectionSign && ReadsSectionSign(options) && SectionSignProblem(options).empty()) {
        // The replacement is text of the line: escaped as the line is. It holds no character
        // the format breaks after (CheckGradientOptions), so the § needs no break either.
        std::u16string escaped;
        for (const char16_t c : *options.sectionSign) {
            const std::u16string_view escape = Escape(c);
            if (escape.empty())
                escaped += c;
            else
                escaped += escape;
        }
        m_sectionSign = std::make_shared<const std::u16string>(std::move(escaped));
        m_escapes[kSectionSign] = *m_sectionSign;
        m_breaks[kSectionSign] = false;
    }
}

void FormatWriter::AppendParts(const std::vector<UnitTemplate::Part>& parts, ColorValue color,
                               std::u16string& out) const {
    using Piece = UnitTemplate::Piece;
    const int channels[3] = {RedOf(color), GreenOf(color), BlueOf(color)};
    for (const UnitTemplate::Part& part : parts) {
        switch (part.piece) {
        case Piece::Literal:
            out += part.literal;
            break;
        case Piece::Hex: {
            char16_t digits[6];
            PutColorDigits(digits, color);
            out.append(digits, 6);
            break;
        }
        case Piece::LowerHex:
            for (const int channel : channels) {
                out += kLowerHexDigits[channel >> 4];
                out += kLowerHexDigits[channel & 15];
            }
            break;
        case Piece::Red:
        case Piece::Green:
        case Piece::Blue:
            AppendDecimal(out,
                          channels[static_cast<int>(part.piece) - static_cast<int>(Piece::Red)], 1);
            break;
        case Piece::Digit: {
            const int channel = channels[part.digit / 2];
            out += kHexDigits[part.digit % 2 == 0 ? channel >> 4 : channel & 15];
            break;
        }
        case Piece::Styles:
            out += m_styleCodes;
            break;
        case Piece::Code:
            AppendDecimal(out, color, 1);
            break;
        case Piece::Code2:
            AppendDecimal(out, color, 2);
            break;
        }
    }
}

void FormatWriter::AppendOpening(ColorValue color, std::u16string& out) const {
    AppendParts(m_template.opening, color, out);
}

void FormatWriter::AppendClosing(ColorValue color, std::u16string& out) const {
    AppendParts(m_template.closing, color, out);
}

std::u16string_view FormatWriter::openingGuard(char16_t first) const {
    // A comma right after \x03NN would start a background colour; two bold toggles cancel out
    // and end the code.
    return m_format == MarkupFormat::Irc && first == u',' ? u"\x02\x02" : u"";
}

} // namespace kirumeo::core

// What the two HTML readers share (the parser's in htmlreader_gumbo.cpp, the small one here):
// the colour and styles an element gives, and the colours HTML names.

#include "core/detail/readers.h"
#include "core/markupformat.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace kirumeo::core::detail {
namespace {

// Turns HTML markup into text runs with a colour and style bits, handed to a ReadBuilder.
// ReadSimpleHtml accepts a narrow set of elements and returns false at the first thing outside it,
// while ReadHtmlTags carries on over irregular markup and reports part of what it leaves out. Both
// keep a current style and a stack of open elements, each entry holding the style to restore when
// its element ends. ReadStartTag cuts out a tag with raw attribute values, which are decoded by
// AppendHtmlText when looked up, and HtmlElementStyle then derives the inner style from the outer
// one.
constexpr std::uint8_t kBold = Bit(TextStyle::Bold);
constexpr std::uint8_t kItalic = Bit(TextStyle::Italic);
constexpr std::uint8_t kUnderline = Bit(TextStyle::Underline);
constexpr std::uint8_t kStrike = Bit(TextStyle::Strike);

// Returns a view into the caller's text, so it lives only as long as that text. A no-break space
// is not stripped, which makes a colour value padded with one unreadable.
std::u16string_view Trimmed(std::u16string_view text) {
    const auto space = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The properties of a style attribute, each name in lower case with its value.
std::vector<std::pair<std::string, std::u16string>> Declarations(std::u16string_view style) {
    std::vector<std::pair<std::string, std::u16string>> declarations;
    while (!style.empty()) {
        // Without a semicolon, find gives npos and the minimum turns it into the rest of the text.
        // The same clamp two lines on keeps remove_prefix within bounds, so the last declaration
        // needs no semicolon.
        const std::size_t end = std::min(style.find(u';'), style.size());
        const std::u16string_view declaration = style.substr(0, end);
        style.remove_prefix(std::min(end + 1, style.size()));
        const std::size_t colon = declaration.find(u':');
        // Drops pieces without a colon, among them the blank piece after a trailing semicolon.
        if (colon == std::u16string_view::npos)
            continue;
        // Only the name is lowered: "Color : Red" gives "color" and "Red". Order and duplicates
        // are kept, so a later declaration of a property is applied after an earlier one.
        declarations.emplace_back(AsciiLower(Trimmed(declaration.substr(0, colon))),
                                  std::u16string(Trimmed(declaration.substr(colon + 1))));
    }
    return declarations;
}

// Reads a whole number for one rgb channel, clamped at the top: " 300 " gives 255. Signs, percent
// signs and decimal points are refused, and the limit of six digits keeps the sum far from
// overflowing an int.
std::optional<int> ByteNumber(std::u16string_view text) {
    text = Trimmed(text);
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return std::min(value, 255);
}

} // namespace

// Tries hex digits, then rgb( ), then the name table; nullopt means none of them matched. It
// serves both the color attribute of font and the CSS color property, so a form added here is
// accepted in both.
std::optional<ColorValue> ParseHtmlColor(std::u16string_view value) {
    value = Trimmed(value);
    std::u16string_view digits = value;
    if (!digits.empty() && digits.front() == u'#')
        digits.remove_prefix(1);
    const bool allHex =
        !digits.empty() &&
        std::all_of(digits.begin(), digits.end(), [](char16_t c) { return HexDigitValue(c) >= 0; });
    // Six digits pass with or without the hash sign, three only with it. A short digit is doubled
    // by multiplying by 17, as 0xF * 17 = 255 and 8 * 17 = 136, so #f80 becomes 255, 136, 0.
    if (allHex && (digits.size() == 6 || (digits.size() == 3 && value.front() == u'#'))) {
        int channels[3];
        for (int k = 0; k < 3; ++k)
            channels[k] = digits.size() == 6
                              ? HexDigitValue(digits[2 * k]) * 16 + HexDigitValue(digits[2 * k + 1])
                              : HexDigitValue(digits[k]) * 17;
        return Rgb(channels[0], channels[1], channels[2]);
    }
    const std::string lower = AsciiLower(value);
    if (lower.starts_with("rgb(") && lower.ends_with(")")) {
        // The 5 is the four characters of "rgb(" plus the closing bracket: "rgb(1,2,3)" has 10
        // characters, so 5 are taken from offset 4, "1,2,3".
        std::u16string_view inside = value.substr(4, value.size() - 5);
        int channels[3];
        for (int k = 0; k < 3; ++k) {
            // The last channel takes all that is left. A fourth component therefore ends up in it
            // with its comma, as in "3,4", and ByteNumber refuses the whole colour.
            const std::size_t comma = k < 2 ? inside.find(u',') : inside.size();
            if (comma == std::u16string_view::npos)
                return std::nullopt;
            const auto channel = ByteNumber(inside.substr(0, comma));
            if (!channel)
                return std::nullopt;
            channels[k] = *channel;
            inside.remove_prefix(std::min(comma + 1, inside.size()));
        }
        return Rgb(channels[0], channels[1], channels[2]);
    }
    struct Named {
        std::string_view name;
        ColorValue color;
    };
    static constexpr Named kNames[] = {
        {"black", Rgb(0, 0, 0)},       {"silver", Rgb(192, 192, 192)},
        {"gray", Rgb(128, 128, 128)},  {"grey", Rgb(128, 128, 128)},
        {"white", Rgb(255, 255, 255)}, {"maroon", Rgb(128, 0, 0)},
        {"red", Rgb(255, 0, 0)},       {"purple", Rgb(128, 0, 128)},
        {"fuchsia", Rgb(255, 0, 255)}, {"magenta", Rgb(255, 0, 255)},
        {"green", Rgb(0, 128, 0)},     {"lime", Rgb(0, 255, 0)},
        {"olive", Rgb(128, 128, 0)},   {"yellow", Rgb(255, 255, 0)},
        {"navy", Rgb(0, 0, 128)},      {"blue", Rgb(0, 0, 255)},
        {"teal", Rgb(0, 128, 128)},    {"aqua", Rgb(0, 255, 255)},
        {"cyan", Rgb(0, 255, 255)},    {"orange", Rgb(255, 165, 0)},
        {"pink", Rgb(255, 192, 203)},  {"gold", Rgb(255, 215, 0)},
        {"brown", Rgb(165, 42, 42)},   {"violet", Rgb(238, 130, 238)},
    };
    for (const Named& named : kNames)
        if (named.name == lower)
            return named.color;
    return std::nullopt;
}

// Starts from a copy of the outer style, so whatever the element does not set is inherited. Names
// are compared as they are and must arrive in lower case. An unreadable colour keeps the colour so
// far and is described in `unread`, which may be null; it is otherwise left untouched, so callers
// pass an empty string and test it afterwards.
ReadStyle HtmlElementStyle(std::string_view name, const AttributeLookup& attribute,
                           const ReadStyle& outer, std::string* unread) {
    ReadStyle style = outer;
    if (name == "b" || name == "strong")
        style.styles |= kBold;
    else if (name == "i" || name == "em")
        style.styles |= kItalic;
    else if (name == "u" || name == "ins")
        style.styles |= kUnderline;
    else if (name == "s" || name == "strike" || name == "del")
        style.styles |= kStrike;
    if (name == "font") {
        if (const auto color = attribute("color")) {
            if (const auto parsed = ParseHtmlColor(*color))
                style.color = parsed;
            else if (unread)
                *unread = "a colour the reader does not know";
        }
    }
    // Read after the tag name and the color attribute, so CSS has the last word: a b element with
    // font-weight normal is not bold, and a style colour replaces the one from the color
    // attribute.
    const auto css = attribute("style");
    if (!css)
        return style;
    for (const auto& [property, value] : Declarations(*css)) {
        const std::string lower = AsciiLower(value);
        if (property == "color") {
            if (const auto parsed = ParseHtmlColor(value))
                style.color = parsed;
            else if (unread)
                *unread = "a colour the reader does not know";
        } else if (property == "font-weight") {
            // Any value outside this list clears the bit, even one inherited from an ancestor or
            // just set by the element's own name; "500" is thus not bold.
            if (lower == "bold" || lower == "bolder" || lower == "600" || lower == "700" ||
                lower == "800" || lower == "900")
                style.styles |= kBold;
            else
                style.styles &= static_cast<std::uint8_t>(~kBold);
        } else if (property == "font-style") {
            if (lower == "italic" || lower == "oblique")
                style.styles |= kItalic;
            else
                style.styles &= static_cast<std::uint8_t>(~kItalic);
        } else if (property == "text-decoration" || property == "text-decoration-line") {
            // A decoration of the element adds to those of its ancestors; none draws no new one.
            if (lower.find("underline") != std::string::npos)
                style.styles |= kUnderline;
            // A second test rather than an else, because one value can name both lines, as
            // "underline line-through" does.
            if (lower.find("line-through") != std::string::npos)
                style.styles |= kStrike;
        }
    }
    return style;
}

// The match is exact, character for character: the same declarations with other spacing or order
// count as an ordinary style. Whatever writes the copy has to use the same constant.
bool HtmlScreenReaderCopy(const AttributeLookup& attribute) {
    const std::optional<std::u16string> style = attribute("style");
    return style && *style == kScreenReaderCopyStyle;
}

bool HtmlHiddenElement(std::string_view name) {
    static constexpr std::string_view kHidden[] = {
        "script",   "style",  "template", "title",  "head", "noscript", "iframe",
        "textarea", "select", "option",   "object", "svg",  "math"};
    return std::find(std::begin(kHidden), std::end(kHidden), name) != std::end(kHidden);
}

namespace {

// These elements have no end tag. Putting one on the stack of open elements would make all that
// follows look like its content, so ReadHtmlTags checks here before pushing.
bool IsVoidElement(std::string_view name) {
    static constexpr std::string_view kVoid[] = {"area",  "base",   "br",    "col",  "embed",
                                                 "hr",    "img",    "input", "link", "meta",
                                                 "param", "source", "track", "wbr"};
    return std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid);
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The slash counts as a separator, so the name in "br/" ends before it and a slash between
// attributes is skipped like a blank.
bool IsTagSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'/';
}

struct StartTag {
    std::string name;
    // Names in lower case, each once; values as written, with character references still
    // undecoded.
    std::vector<std::pair<std::string, std::u16string>> attributes;
    bool selfClosing = false;
    // Counts from the opening '<' to the closing '>', both included, so adding it to the position
    // of the '<' lands just after the tag.
    std::size_t length = 0;
};

// A start tag at `pos` (just after '<'), or nullopt when none ends within the line.
std::optional<StartTag> ReadStartTag(std::u16string_view markup, std::size_t pos) {
    StartTag tag;
    std::size_t j = pos;
    while (j < markup.size() && !IsTagSpace(markup[j]) && markup[j] != u'>')
        ++j;
    tag.name = AsciiLower(markup.substr(pos, j - pos));
    while (j < markup.size()) {
        while (j < markup.size() && IsTagSpace(markup[j])) {
            // The last separator before '>' decides: "br/" is self-closing, while a blank after
            // the slash clears the flag again. An attribute after the slash clears it too.
            tag.selfClosing = markup[j] == u'/';
            ++j;
        }
        if (j >= markup.size())
            return std::nullopt;
        if (markup[j] == u'>') {
            // pos - 1 is the '<'. For a b tag at offset 0, pos is 1 and the '>' is at 2, giving 2
            // + 1 - 0 = 3.
            tag.length = j + 1 - (pos - 1);
            return tag;
        }
        tag.selfClosing = false;
        const std::size_t nameStart = j;
        // An equals sign in first place belongs to the name; later it ends the name and starts the
        // value.
        while (j < markup.size() && !IsTagSpace(markup[j]) && markup[j] != u'>' &&
               (markup[j] != u'=' || j == nameStart))
            ++j;
        std::string name = AsciiLower(markup.substr(nameStart, j - nameStart));
        std::u16string value;
        // Looks ahead with a second index, since blanks may stand before the equals sign. When
        // none follows, j stays at the end of the name: the attribute gets an empty value and the
        // next word is read as its own attribute.
        std::size_t k = j;
        while (k < markup.size() && (markup[k] == u' ' || markup[k] == u'\t' || markup[k] == u'\n'))
            ++k;
        if (k < markup.size() && markup[k] == u'=') {
            ++k;
            while (k < markup.size() && (markup[k] == u' ' || markup[k] == u'\t'))
                ++k;
            if (k < markup.size() && (markup[k] == u'"' || markup[k] == u'\'')) {
                const char16_t quote = markup[k];
                // A quoted value runs to the same quote character, so it may hold '>' or the other
                // quote. If the quote is never closed, there is no complete tag.
                const std::size_t end = markup.find(quote, k + 1);
                if (end == std::u16string_view::npos)
                    return std::nullopt;
                value = markup.substr(k + 1, end - k - 1);
                j = end + 1;
            } else {
                // A slash does not end an unquoted value: in "color=red/" it becomes part of the
                // value and the tag is not self-closing.
                const std::size_t start = k;
                while (k < markup.size() && markup[k] != u' ' && markup[k] != u'\t' &&
                       markup[k] != u'\n' && markup[k] != u'>')
                    ++k;
                value = markup.substr(start, k - start);
                j = k;
            }
        }
        // The first of several attributes with the same name wins, as in HTML.
        if (std::none_of(tag.attributes.begin(), tag.attributes.end(),
                         [&](const auto& a) { return a.first == name; }))
            tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    return std::nullopt;
}

// A character reference at `pos` ('&'): what it stands for and its length, or 0.
std::size_t CharacterReference(std::u16string_view markup, std::size_t pos, std::u16string& out) {
    if (pos + 2 < markup.size() && markup[pos + 1] == u'#') {
        const bool hex = markup[pos + 2] == u'x' || markup[pos + 2] == u'X';
        std::size_t j = pos + (hex ? 3 : 2);
        const std::size_t first = j;
        std::uint32_t value = 0;
        // Eight digits at most keep the value within 32 bits: the largest hex value is 0xFFFFFFFF.
        while (j < markup.size() && j - first < 8) {
            const int digit =
                hex ? HexDigitValue(markup[j])
                    : (markup[j] >= u'0' && markup[j] <= u'9' ? markup[j] - u'0' : -1);
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            ++j;
        }
        // No digit after the prefix: not a reference. `out` is changed only on success, so it
        // keeps its old content here.
        if (j == first)
            return 0;
        // The semicolon of a numeric reference is optional but counted when present: "&#x41;"
        // yields A and length 6, without the semicolon 5.
        if (j < markup.size() && markup[j] == u';')
            ++j;
        // Zero, values past the last code point and surrogates have no character of their own and
        // become the replacement character, as in HTML.
        if (value == 0 || value > 0x10FFFF || utf16::IsSurrogate(value))
            value = 0xFFFD;
        out.clear();
        utf16::AppendCodePoint(out, value);
        return j - pos;
    }
    static constexpr std::pair<std::u16string_view, char16_t> kNamed[] = {
        {u"&amp;", u'&'},  {u"&lt;", u'<'},    {u"&gt;", u'>'},
        {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&nbsp;", u'\u00A0'}};
    for (const auto& [name, unit] : kNamed) {
        // Named references need this exact case and the semicolon. Any other name gives 0, which
        // ReadSimpleHtml treats as a reason to give up and AppendHtmlText as a plain ampersand.
        if (markup.substr(pos, name.size()) == name) {
            out.assign(1, unit);
            return name.size();
        }
    }
    return 0;
}

} // namespace

// Appends to `out` without clearing it. CR and CR LF both become one LF, a null character becomes
// U+FFFD, and an unrecognised reference stays as written. It decodes attribute values as well as
// text between tags.
void AppendHtmlText(std::u16string_view text, std::u16string& out) {
    constexpr bool decode = true;
    std::u16string reference;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c == u'\r') {
            out += u'\n';
            if (k + 1 < text.size() && text[k + 1] == u'\n')
                ++k;
        } else if (c == 0) {
            out += u'\uFFFD';
        } else if (c == u'&' && decode) {
            if (const std::size_t length = CharacterReference(text, k, reference)) {
                out += reference;
                // One less than the length, because the loop's own increment takes the last step.
                k += length - 1;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
}

// On false, `out` may already hold the text read before the refused part, so that reading is
// incomplete. Elements still open at the end of the markup are accepted.
bool ReadSimpleHtml(std::u16string_view markup, ReadBuilder& out) {
    static constexpr std::string_view kSimple[] = {"font", "span", "b", "strong", "i",  "em",
                                                   "u",    "ins",  "s", "strike", "del"};
    struct Open {
        std::size_t name; // into kSimple
        ReadStyle before;
    };
    std::vector<Open> open;
    ReadStyle style;
    std::u16string reference;
    // An attribute with an ampersand that CharacterReference cannot read makes the whole markup
    // refused, even if the attribute has no effect on the style.
    const auto knownReferences = [&](std::u16string_view value) {
        for (std::size_t k = value.find(u'&'); k != std::u16string_view::npos;
             k = value.find(u'&', k + 1))
            if (CharacterReference(value, k, reference) == 0)
                return false;
        return true;
    };
    std::size_t pos = 0;
    while (pos < markup.size()) {
        std::size_t end = pos;
        // Takes the longest run that can be copied unchanged. Surrogate pairs are stepped over
        // whole; an unpaired surrogate stops the run and, like CR and null, leads to the refusal
        // below.
        while (end < markup.size() && markup[end] != u'<' && markup[end] != u'&' &&
               markup[end] != u'\r' && markup[end] != 0 &&
               !(utf16::IsSurrogate(markup[end]) && !utf16::PairAt(markup, end)))
            end += utf16::CharacterLength(markup, end);
        out.Append(markup.substr(pos, end - pos), style);
        pos = end;
        if (pos >= markup.size())
            break;
        const char16_t c = markup[pos];
        if (c == u'&') {
            const std::size_t length = CharacterReference(markup, pos, reference);
            if (length == 0)
                return false;
            out.Append(reference, style);
            pos += length;
            continue;
        }
        if (c != u'<' || pos + 1 >= markup.size())
            return false;
        if (markup[pos + 1] == u'/') {
            std::size_t nameEnd = pos + 2;
            while (nameEnd < markup.size() && IsAsciiLetter(markup[nameEnd]))
                ++nameEnd;
            const std::size_t close = markup.find(u'>', nameEnd);
            if (close == std::u16string_view::npos || open.empty())
                return false;
            for (std::size_t k = nameEnd; k < close; ++k)
                if (markup[k] != u' ')
                    return false;
            // Only the innermost open element may be closed. With i opened inside b, an end tag
            // for b is refused here, whereas ReadHtmlTags closes both.
            if (AsciiLower(markup.substr(pos + 2, nameEnd - pos - 2)) != kSimple[open.back().name])
                return false;
            style = open.back().before;
            open.pop_back();
            pos = close + 1;
            continue;
        }
        if (!IsAsciiLetter(markup[pos + 1]))
            return false;
        const auto tag = ReadStartTag(markup, pos + 1);
        if (!tag || tag->selfClosing)
            return false;
        const auto known = std::find(std::begin(kSimple), std::end(kSimple), tag->name);
        if (known == std::end(kSimple))
            return false;
        for (const auto& attribute : tag->attributes)
            if (!knownReferences(attribute.second))
                return false;
        // Holds a reference to this round's tag, so it must not outlive the iteration. References
        // are decoded on lookup, before the colour or style is parsed.
        const AttributeLookup attribute =
            [&tag](std::string_view name) -> std::optional<std::u16string> {
            for (const auto& [key, value] : tag->attributes) {
                if (key == name) {
                    std::u16string decoded;
                    AppendHtmlText(value, decoded);
                    return decoded;
                }
            }
            return std::nullopt;
        };
        // The screen readers' copy of --accessible is not shown: the parser's reading passes it.
        if (HtmlScreenReaderCopy(attribute))
            return false;
        std::string unread;
        const ReadStyle inner = HtmlElementStyle(tag->name, attribute, style, &unread);
        if (!unread.empty())
            return false;
        // Saves the style from outside the element before `inner` replaces it; the end tag brings
        // it back. Swapping the two steps would let the element's style leak past its end.
        open.push_back({static_cast<std::size_t>(known - std::begin(kSimple)), style});
        style = inner;
        pos += tag->length;
    }
    return true;
}

// Works through the markup in one pass, with plain text pending from plainFrom to pos. A branch
// that handles a tag or comment flushes that text first, then moves plainFrom past the construct.
void ReadHtmlTags(std::u16string_view markup, ReadBuilder& out) {
    struct Open {
        std::string name;
        ReadStyle before;
        // The states outside the element, restored along with the style when it closes.
        bool hiddenBefore;
        bool passedBefore;
    };
    std::vector<Open> open;
    // For each name, the indexes in `open` of its open elements, innermost last. An end tag finds
    // its match without searching the stack, but both must be pushed and popped together.
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    ReadStyle style;
    bool hidden = false;
    bool passed = false; // inside the screen readers' copy: neither read nor reported
    std::u16string text;
    std::size_t plainFrom = 0;
    std::size_t pos = 0;
    // Uses the current style, hidden and passed, so it has to run before a tag changes them. It
    // does not move plainFrom; the caller must, or the same text would be read twice.
    const auto flush = [&](std::size_t end) {
        text.clear();
        AppendHtmlText(markup.substr(plainFrom, end - plainFrom), text);
        if (passed)
            return;
        if (hidden) {
            // Neighbouring tags leave empty stretches, which are not worth a report. White space
            // does count as content.
            if (!text.empty())
                out.Report(plainFrom, end - plainFrom,
                           "the content of an element a page does not show");
        } else {
            out.Append(text, style);
        }
    };
    while (pos < markup.size()) {
        if (markup[pos] != u'<' || pos + 1 >= markup.size()) {
            ++pos;
            continue;
        }
        const char16_t next = markup[pos + 1];
        if (next == u'!' || next == u'?') {
            // A comment, a doctype or a processing instruction: not text.
            const bool comment = markup.substr(pos, 4) == u"<!--";
            // A comment ends only at its own closing mark and may hold '>'; the others end at the
            // first '>'. Without an end, the rest of the markup is dropped.
            const std::size_t end = comment ? markup.find(u"-->", pos + 4) : markup.find(u'>', pos);
            flush(pos);
            pos = end == std::u16string_view::npos ? markup.size() : end + (comment ? 3 : 1);
            plainFrom = pos;
            continue;
        }
        if (next == u'/' && pos + 2 < markup.size() && IsAsciiLetter(markup[pos + 2])) {
            const std::size_t end = markup.find(u'>', pos);
            if (end == std::u16string_view::npos) {
                flush(pos);
                pos = plainFrom = markup.size();
                break;
            }
            std::size_t nameEnd = pos + 2;
            while (nameEnd < end && !IsTagSpace(markup[nameEnd]))
                ++nameEnd;
            const std::string name = AsciiLower(markup.substr(pos + 2, nameEnd - pos - 2));
            flush(pos);
            if (const auto it = byName.find(name); it != byName.end() && !it->second.empty()) {
                // Closes the innermost element of that name and all opened inside it: with i
                // inside b, the end of b restores the style from before b, and a later end tag for
                // i finds nothing.
                const std::size_t depth = it->second.back();
                style = open[depth].before;
                hidden = open[depth].hiddenBefore;
                passed = open[depth].passedBefore;
                while (open.size() > depth) {
                    // The element on top of the stack is also the latest of its name, so the last
                    // index in its list is the one to remove.
                    byName[open.back().name].pop_back();
                    open.pop_back();
                }
            } else if (name == "br" || name == "p") {
                out.Append(u"\n", style);
            }
            pos = end + 1;
            plainFrom = pos;
            continue;
        }
        // A '<' before anything else, as in "a < b", stays part of the pending text.
        if (!IsAsciiLetter(next)) {
            ++pos;
            continue;
        }
        const auto tag = ReadStartTag(markup, pos + 1);
        if (!tag) {
            // An unfinished tag: a parser drops it with the rest of the line.
            flush(pos);
            out.Report(pos, markup.size() - pos, "an unfinished tag");
            pos = plainFrom = markup.size();
            break;
        }
        flush(pos);
        const AttributeLookup attribute =
            [&tag](std::string_view name) -> std::optional<std::u16string> {
            for (const auto& [key, value] : tag->attributes) {
                if (key == name) {
                    std::u16string decoded;
                    AppendHtmlText(value, decoded);
                    return decoded;
                }
            }
            return std::nullopt;
        };
        // Elements inside the copy are still stacked, so that an inner span's end tag closes that
        // span and not the copy around it.
        if (passed) {
            if (!IsVoidElement(tag->name)) {
                byName[tag->name].push_back(open.size());
                open.push_back({tag->name, style, hidden, passed});
            }
        } else if (tag->name == "br") {
            out.Append(u"\n", style);
        } else if (!IsVoidElement(tag->name) && HtmlScreenReaderCopy(attribute)) {
            byName[tag->name].push_back(open.size());
            open.push_back({tag->name, style, hidden, passed});
            // Set after the push, which stored the earlier false, so the copy's end tag switches
            // reading on again.
            passed = true;
        } else if (!IsVoidElement(tag->name)) {
            std::string unread;
            const ReadStyle inner = HtmlElementStyle(tag->name, attribute, style, &unread);
            if (!unread.empty())
                out.Report(pos, tag->length, unread);
            byName[tag->name].push_back(open.size());
            open.push_back({tag->name, style, hidden, passed});
            style = inner;
            // Once hidden, nested elements stay hidden whatever their name; only closing the
            // element that began it restores the earlier value.
            hidden = hidden || HtmlHiddenElement(tag->name);
        } else {
            out.Report(pos, tag->length, "an element that is not text");
        }
        pos += tag->length;
        plainFrom = pos;
    }
    // Hands over the text after the last tag. Where the loop broke off at an unfinished tag,
    // plainFrom is already at the end and nothing remains.
    flush(markup.size());
}

} // namespace kirumeo::core::detail

/*
 * Turns one line of markup into plain text with spans of colour and style, and guesses which
 * syntax a line is written in. ReadMarkup makes a ReadLine and a ReadBuilder over it, then hands
 * both the markup and the builder to the reader of the chosen syntax. The readers here share one
 * scheme: they walk the markup, keep the start of the text not yet written, and append that text
 * in the old style before a code changes the style. Codes they cannot keep are reported through
 * the builder. DetectSyntax tries its tests in a fixed order and reuses some of the same parsers.
 */
#include "core/markupreader.h"

#include "core/detail/readers.h"
#include "core/markupformat.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace kirumeo::core {
namespace detail {

// The list of issues stops growing at kMaxReadIssues; later ones are just counted in moreKept, so
// a long line full of odd codes cannot fill the memory with messages.
void ReadBuilder::Report(std::size_t at, std::size_t length, std::string what) {
    if (m_line.kept.size() < kMaxReadIssues)
        m_line.kept.push_back({at, length, std::move(what)});
    else
        ++m_line.moreKept;
}

// Gives one char for each UTF-16 unit, so offsets in the result match the input. Units beyond
// ASCII become '?', which keeps them from matching a known name.
std::string AsciiLower(std::u16string_view text) {
    std::string lower;
    lower.reserve(text.size());
    for (const char16_t c : text) {
        if (c >= u'A' && c <= u'Z')
            lower += static_cast<char>(c - u'A' + 'a');
        else if (c < 0x80)
            lower += static_cast<char>(c);
        else
            lower += '?';
    }
    return lower;
}

// The match is exact and in lower case, so a caller has to fold the case first. Both spellings of
// gray and grey are listed.
std::optional<ColorValue> ChatColorNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        ColorValue color;
    };
    static constexpr Named kNames[] = {
        {"black", Rgb(0x00, 0x00, 0x00)},      {"dark_blue", Rgb(0x00, 0x00, 0xAA)},
        {"dark_green", Rgb(0x00, 0xAA, 0x00)}, {"dark_aqua", Rgb(0x00, 0xAA, 0xAA)},
        {"dark_red", Rgb(0xAA, 0x00, 0x00)},   {"dark_purple", Rgb(0xAA, 0x00, 0xAA)},
        {"gold", Rgb(0xFF, 0xAA, 0x00)},       {"gray", Rgb(0xAA, 0xAA, 0xAA)},
        {"grey", Rgb(0xAA, 0xAA, 0xAA)},       {"dark_gray", Rgb(0x55, 0x55, 0x55)},
        {"dark_grey", Rgb(0x55, 0x55, 0x55)},  {"blue", Rgb(0x55, 0x55, 0xFF)},
        {"green", Rgb(0x55, 0xFF, 0x55)},      {"aqua", Rgb(0x55, 0xFF, 0xFF)},
        {"red", Rgb(0xFF, 0x55, 0x55)},        {"light_purple", Rgb(0xFF, 0x55, 0xFF)},
        {"yellow", Rgb(0xFF, 0xFF, 0x55)},     {"white", Rgb(0xFF, 0xFF, 0xFF)},
    };
    for (const Named& named : kNames)
        if (named.name == name)
            return named.color;
    return std::nullopt;
}

} // namespace detail

namespace {

using detail::ReadBuilder;
using detail::ReadStyle;

constexpr std::uint8_t kBold = Bit(TextStyle::Bold);
constexpr std::uint8_t kItalic = Bit(TextStyle::Italic);
constexpr std::uint8_t kUnderline = Bit(TextStyle::Underline);
constexpr std::uint8_t kStrike = Bit(TextStyle::Strike);
constexpr std::uint8_t kObfuscated = Bit(TextStyle::Obfuscated);

constexpr char16_t kEscape = 0x1B;
constexpr char16_t kSection = 0x00A7;

bool IsHex(char16_t c) {
    return HexDigitValue(c) >= 0;
}

// Six hexadecimal digits at `pos` as a colour, red first.
std::optional<ColorValue> HexColorAt(std::u16string_view text, std::size_t pos) {
    // Exactly six digits are read and what follows them is not looked at; a caller that needs a
    // closing character checks it itself.
    if (pos + 6 > text.size())
        return std::nullopt;
    int channels[3];
    for (int k = 0; k < 3; ++k) {
        const int high = HexDigitValue(text[pos + 2 * k]);
        const int low = HexDigitValue(text[pos + 2 * k + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two digits make one channel: "7F" is 7 * 16 + 15 = 127.
        channels[k] = high * 16 + low;
    }
    return Rgb(channels[0], channels[1], channels[2]);
}

// --- Legacy codes ----------------------------------------------------------------------------

// The chat's 16 colours as the codes 0 .. f name them.
ColorValue LegacyColor(int digit) {
    // The index is the digit itself: c is 12 and gives (0xFF, 0x55, 0x55). The mask below keeps
    // any int inside the 16 entries.
    static constexpr std::array<ColorValue, 16> kColors{
        Rgb(0x00, 0x00, 0x00), Rgb(0x00, 0x00, 0xAA), Rgb(0x00, 0xAA, 0x00), Rgb(0x00, 0xAA, 0xAA),
        Rgb(0xAA, 0x00, 0x00), Rgb(0xAA, 0x00, 0xAA), Rgb(0xFF, 0xAA, 0x00), Rgb(0xAA, 0xAA, 0xAA),
        Rgb(0x55, 0x55, 0x55), Rgb(0x55, 0x55, 0xFF), Rgb(0x55, 0xFF, 0x55), Rgb(0x55, 0xFF, 0xFF),
        Rgb(0xFF, 0x55, 0x55), Rgb(0xFF, 0x55, 0xFF), Rgb(0xFF, 0xFF, 0x55), Rgb(0xFF, 0xFF, 0xFF)};
    return kColors[static_cast<std::size_t>(digit & 15)];
}

// A code of & or § at `pos`: its length and what it does to `style`, or 0 when none starts there.
// A colour resets the styles, as the chat does.
std::size_t LegacyCodeAt(std::u16string_view text, std::size_t pos, ReadStyle& style) {
    // `style` is written just on the paths that return a length, so a caller may go on with the
    // old style after a 0. `pos` must lie inside the text.
    const char16_t prefix = text[pos];
    if (pos + 1 >= text.size())
        return 0;
    const char16_t code = text[pos + 1];
    // &#RRGGBB takes 2 + 6 = 8 units. With fewer than six hexadecimal digits it is no code at all,
    // and the text stays.
    if (code == u'#') {
        if (const auto color = HexColorAt(text, pos + 2)) {
            style = {color, 0};
            return 8;
        }
        return 0;
    }
    if (code == u'x' || code == u'X') {
        // &x&R&R&G&G&B&B: each digit after its own prefix.
        if (pos + 14 > text.size())
            return 0;
        // Gathers the digits without their prefixes so that HexColorAt can read them:
        // &x&F&F&0&0&0&0 gives "FF0000". Each prefix must equal the first one, so a mix of & and §
        // is not taken. The length is 2 + 6 * 2 = 14.
        char16_t digits[6];
        for (std::size_t k = 0; k < 6; ++k) {
            if (text[pos + 2 + 2 * k] != prefix)
                return 0;
            digits[k] = text[pos + 3 + 2 * k];
        }
        if (const auto color = HexColorAt(std::u16string_view(digits, 6), 0)) {
            style = {color, 0};
            return 14;
        }
        return 0;
    }
    const char16_t lower = code >= u'A' && code <= u'Z' ? static_cast<char16_t>(code + 32) : code;
    // Hexadecimal digits go first, so b means the colour 11 and not bold, which is l. The letters
    // in the switch below all lie outside 0 .. f.
    if (IsHex(lower)) {
        style = {LegacyColor(HexDigitValue(lower)), 0};
        return 2;
    }
    switch (lower) {
    case u'k':
        // The style codes add to what is set, colour included; just a colour or r takes them away
        // again.
        style.styles |= kObfuscated;
        return 2;
    case u'l':
        style.styles |= kBold;
        return 2;
    case u'm':
        style.styles |= kStrike;
        return 2;
    case u'n':
        style.styles |= kUnderline;
        return 2;
    case u'o':
        style.styles |= kItalic;
        return 2;
    case u'r':
        style = {};
        return 2;
    default:
        return 0;
    }
}

// The forms of other plugins: {#RRGGBB}, <##RRGGBB>, <#RRGGBB>.
std::size_t PluginHexAt(std::u16string_view text, std::size_t pos, ReadStyle& style) {
    // Needs room for six digits and the closing character, hence the 7. `length` is the whole
    // form, such as 2 + 6 + 1 = 9 for {#FF0000}. As in LegacyCodeAt, `style` changes on success
    // alone, and the styles are reset with the colour.
    const auto take = [&](std::size_t digitsAt, char16_t close, std::size_t length) -> std::size_t {
        if (digitsAt + 7 > text.size() || text[digitsAt + 6] != close)
            return 0;
        const auto color = HexColorAt(text, digitsAt);
        if (!color)
            return 0;
        style = {color, 0};
        return length;
    };
    if (text.substr(pos, 2) == u"{#")
        return take(pos + 2, u'}', 9);
    // The longer opening is tried before <#, which would otherwise match too and then fail on the
    // second # as a digit.
    if (text.substr(pos, 3) == u"<##")
        return take(pos + 3, u'>', 10);
    if (text.substr(pos, 2) == u"<#")
        return take(pos + 2, u'>', 9);
    return 0;
}

// `pluginForms` decides whether { and < can start a code; without it they are plain text. The text
// from plainFrom to pos is waiting to be written in `style`. For "a&cb", the code at 1 writes "a"
// without a colour, plainFrom moves to 3, and the last flush writes "b" in red.
void ReadLegacy(std::u16string_view markup, bool pluginForms, ReadBuilder& out) {
    ReadStyle style;
    std::size_t plainFrom = 0;
    std::size_t pos = 0;
    const auto flush = [&](std::size_t end) {
        out.Append(markup.substr(plainFrom, end - plainFrom), style);
    };
    while (pos < markup.size()) {
        const char16_t c = markup[pos];
        if (c != u'&' && c != kSection && (!pluginForms || (c != u'{' && c != u'<'))) {
            ++pos;
            continue;
        }
        // The code is tried on a copy, because the text before it still has to be written in the
        // old style.
        ReadStyle next = style;
        const std::size_t length = c == u'&' || c == kSection ? LegacyCodeAt(markup, pos, next)
                                                              : PluginHexAt(markup, pos, next);
        // Not a code: the character stays in the waiting text, since plainFrom does not move, and
        // the search goes on right behind it.
        if (length == 0) {
            ++pos;
            continue;
        }
        flush(pos);
        style = next;
        pos += length;
        plainFrom = pos;
    }
    flush(markup.size());
}

// --- SGR -------------------------------------------------------------------------------------

// The palette an SGR colour code is shown in.
enum class SgrPalette : std::uint8_t { Xterm, Discord };

// Takes an index 0 .. 15 and turns it into the SGR code the palette is keyed by: 9 becomes 91, the
// bright red.
std::optional<ColorValue> Xterm16(int index) {
    return PaletteColor(MarkupFormat::Ansi16, index < 8 ? 30 + index : 90 + index - 8);
}

// The parameters of one ESC[...m: each the parameter and its colon sub-parameters (-1: empty),
// kept in one list of values for all (reused from one sequence to the next).
struct SgrParameters {
    // Holds a place in `values` and not a pointer, since that list may move in memory while it
    // grows.
    struct Parameter {
        std::size_t first;
        std::size_t count;
    };
    std::vector<Parameter> list;
    std::vector<long> values;

    // Looks into `values` without owning anything, so a view must not be kept across Clear or the
    // adding of a parameter.
    struct View {
        const long* data;
        std::size_t count;
        std::size_t size() const { return count; }
        long front() const { return data[0]; }
        long operator[](std::size_t k) const { return data[k]; }
        const long* begin() const { return data; }
        const long* end() const { return data + count; }
    };
    struct Entry {
        View values;
    };
    std::size_t size() const { return list.size(); }
    Entry operator[](std::size_t k) const {
        return {{values.data() + list[k].first, list[k].count}};
    }
    void Clear() {
        list.clear();
        values.clear();
    }
    // Each parameter starts with one value, -1 for empty, so front() on it is valid even when no
    // digit was written.
    void NewParameter() {
        list.push_back({values.size(), 1});
        values.push_back(-1);
    }
    // Needs an open parameter. Just the latest one can grow, which keeps the values of each
    // parameter side by side in the list.
    void NewSubParameter() {
        ++list.back().count;
        values.push_back(-1);
    }
    // The reference is good until the next value is added, so ReadSgr fetches it anew for each
    // character.
    long& Last() { return values.back(); }
};

// Applies the parameters of one ESC[...m to `style`; what it does not keep is reported.
void ApplySgr(const SgrParameters& parameters, SgrPalette palette, ReadStyle& style,
              ReadBuilder& out, std::size_t at, std::size_t length) {
    const auto report = [&](std::string what) { out.Report(at, length, std::move(what)); };
    // An extended colour (38 or 48) from its sub-parameters or the parameters after it: its
    // colour, or nullopt; `used` counts the parameters after it taken.
    const auto extended = [&](std::size_t k, std::size_t& used) -> std::optional<ColorValue> {
        std::vector<long> args;
        args.reserve(6);
        // The colon form carries all its arguments within one parameter, so `used` stays 0.
        // 38:2::255:0:0 gives {2, -1, 255, 0, 0}, and dropping the colour space leaves {2, 255, 0,
        // 0}.
        if (parameters[k].values.size() > 1) {
            args.assign(parameters[k].values.begin() + 1, parameters[k].values.end());
            // 38:2:<colour space>:r:g:b carries an empty or numeric colour space id.
            if (args.size() == 5 && args[0] == 2)
                args.erase(args.begin() + 1);
        } else {
            // The semicolon form borrows up to four parameters behind it. For 38;5;196;1 it first
            // takes {5, 196, 1} and then cuts that to two, so the 1 is left over and still means
            // bold.
            for (std::size_t j = k + 1; j < parameters.size() && args.size() < 4; ++j)
                args.push_back(parameters[j].values.front());
            if (!args.empty() && args[0] == 5)
                args.resize(std::min<std::size_t>(args.size(), 2));
            used = args.size();
        }
        if (args.size() >= 2 && args[0] == 5) {
            used = std::min<std::size_t>(used, 2);
            const long n = args[1];
            if (n < 0 || n > 255)
                return std::nullopt;
            // The Ansi256 palette has no entries below 16, and PaletteColor would hand such a
            // number back as if it were a colour, so these go through the 16 basic ones.
            if (n < 16)
                return Xterm16(static_cast<int>(n));
            return PaletteColor(MarkupFormat::Ansi256, static_cast<ColorValue>(n));
        }
        if (args.size() >= 4 && args[0] == 2) {
            // An empty channel is -1 and fails here as well, just like one above 255.
            for (std::size_t j = 1; j < 4; ++j)
                if (args[j] < 0 || args[j] > 255)
                    return std::nullopt;
            return Rgb(static_cast<int>(args[1]), static_cast<int>(args[2]),
                       static_cast<int>(args[3]));
        }
        return std::nullopt;
    };
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        const long p = parameters[k].values.front();
        // An empty parameter (-1) counts as 0, so ESC[m resets colour and styles as ESC[0m does.
        if (p <= 0) {
            style = {};
        } else if (p == 1) {
            style.styles |= kBold;
        } else if (p == 3) {
            style.styles |= kItalic;
        } else if (p == 4 || p == 21) {
            // The sub-parameter picks the kind of underline, and 0 means none: 4:0 takes the
            // underline away, while 4:3 or a plain 4 sets it.
            if (parameters[k].values.size() > 1 && parameters[k].values[1] == 0)
                style.styles &= static_cast<std::uint8_t>(~kUnderline);
            else
                style.styles |= kUnderline;
        } else if (p == 9) {
            style.styles |= kStrike;
        } else if (p == 22) {
            style.styles &= static_cast<std::uint8_t>(~kBold);
        } else if (p == 23) {
            style.styles &= static_cast<std::uint8_t>(~kItalic);
        } else if (p == 24) {
            style.styles &= static_cast<std::uint8_t>(~kUnderline);
        } else if (p == 29) {
            style.styles &= static_cast<std::uint8_t>(~kStrike);
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            if (palette == SgrPalette::Discord) {
                // The Discord palette holds 30 .. 37 alone. A bright colour is reported and the
                // colour set before it stays in force.
                if (p <= 37)
                    style.color = PaletteColor(MarkupFormat::Discord, static_cast<ColorValue>(p));
                else
                    report("a bright colour the chat does not show");
            } else {
                // Both runs map onto 0 .. 15: 31 - 30 = 1 and 91 - 82 = 9.
                style.color =
                    Xterm16(p <= 37 ? static_cast<int>(p - 30) : static_cast<int>(p - 82));
            }
        } else if (p == 39) {
            style.color.reset();
        } else if (p == 38 || p == 48 || p == 58) {
            // The arguments are parsed for 48 and 58 too, though their colour is not kept.
            // Otherwise the 5 and the 1 of 48;5;1 would be read as attributes of their own, and
            // the 1 would switch on bold.
            std::size_t used = 0;
            const auto color = extended(k, used);
            if (p != 38)
                report(p == 48 ? "a background colour" : "an underline colour");
            else if (!color)
                report("a colour out of range");
            else
                style.color = color;
            // Steps over the arguments taken; the loop's own ++k then moves on to the next
            // attribute.
            k += used;
        } else if ((p >= 40 && p <= 49) || (p >= 100 && p <= 107)) {
            report("a background colour");
        } else {
            report("a terminal attribute that is not a colour or a kept style");
        }
    }
}

// A sequence made of readable parameters and a final m is taken out of the text and applied.
// Others are reported but stay in the text: plainFrom is left at the escape while pos moves on by
// one. The style carries on from one sequence to the next, so 1 and then 31 gives bold red.
void ReadSgr(std::u16string_view markup, SgrPalette palette, ReadBuilder& out) {
    ReadStyle style;
    SgrParameters parameters;
    std::size_t plainFrom = 0;
    std::size_t pos = 0;
    while (pos < markup.size()) {
        if (markup[pos] != kEscape) {
            ++pos;
            continue;
        }
        // Written before the sequence is looked at, so the waiting text always starts at the
        // escape in the branches below.
        out.Append(markup.substr(plainFrom, pos - plainFrom), style);
        plainFrom = pos;
        if (pos + 1 >= markup.size() || markup[pos + 1] != u'[') {
            out.Report(pos, 1, "an escape that starts no colour code");
            ++pos;
            continue;
        }
        // Parameters: digits, ';' and ':'; then one final byte 0x40 .. 0x7E.
        std::size_t end = pos + 2;
        while (end < markup.size() && markup[end] >= 0x30 && markup[end] <= 0x3F)
            ++end;
        // Intermediate bytes, 0x20 .. 0x2F, may stand between the parameters and the final byte.
        // They are skipped here to find where the sequence ends, but a colour code has none, so a
        // sequence with them is turned down below.
        std::size_t intermediate = end;
        while (intermediate < markup.size() && markup[intermediate] >= 0x20 &&
               markup[intermediate] <= 0x2F)
            ++intermediate;
        if (intermediate >= markup.size() || markup[intermediate] < 0x40 ||
            markup[intermediate] > 0x7E) {
            out.Report(pos, intermediate - pos, "an unfinished terminal sequence");
            ++pos;
            continue;
        }
        const std::size_t length = intermediate + 1 - pos;
        if (markup[intermediate] != u'm' || intermediate != end) {
            out.Report(pos, length, "a terminal sequence that is not a colour code");
            pos += 1;
            continue;
        }
        parameters.Clear();
        // Opens the first parameter before any character is seen, so ESC[m still has one, an empty
        // one.
        parameters.NewParameter();
        bool readable = true;
        for (std::size_t k = pos + 2; k < end; ++k) {
            const char16_t c = markup[k];
            long& value = parameters.Last();
            if (c >= u'0' && c <= u'9') {
                // The first digit replaces the -1: "38" runs through 3 to 38. The cap keeps a long
                // run of digits from overflowing; a capped number is far above the codes and
                // channels ApplySgr accepts.
                value = std::min<long>((value < 0 ? 0 : value) * 10 + (c - u'0'), 1000000);
            } else if (c == u';') {
                parameters.NewParameter();
            } else if (c == u':') {
                parameters.NewSubParameter();
            } else {
                readable = false; // < = > ? mark private sequences
            }
        }
        if (!readable) {
            out.Report(pos, length, "a terminal sequence that is not a colour code");
            pos += 1;
            continue;
        }
        ApplySgr(parameters, palette, style, out, pos, length);
        pos += length;
        plainFrom = pos;
    }
    out.Append(markup.substr(plainFrom), style);
}

// Takes off the fences of an ansi code block and reads the rest as SGR in the chat's own palette.
// `out` must write into `line`, since the issues it adds are looked up there afterwards.
void ReadDiscord(std::u16string_view markup, ReadLine& line, ReadBuilder& out) {
    constexpr std::u16string_view kOpen = u"```ansi";
    constexpr std::u16string_view kClose = u"```";
    // A line that is nothing but a fence is marked as one and yields no text.
    if (markup == kOpen || markup == kClose) {
        line.fence = true;
        return;
    }
    std::size_t from = 0;
    std::size_t to = markup.size();
    // The opening fence counts just with its line break, 7 + 1 = 8 units, so text that stands
    // right behind it is not cut.
    if (markup.substr(0, kOpen.size() + 1) == u"```ansi\n")
        from = kOpen.size() + 1;
    if (to - from >= kClose.size() + 1 && markup.substr(to - kClose.size() - 1) == u"\n```")
        to -= kClose.size() + 1;
    // ReadSgr counts positions from the start of the part it is given. An issue at 0 behind an
    // opening fence really lies at 8, so the new issues are shifted by `from`; those already in
    // the list stay as they are.
    const std::size_t before = line.kept.size();
    ReadSgr(markup.substr(from, to - from), SgrPalette::Discord, out);
    for (std::size_t k = before; k < line.kept.size(); ++k)
        line.kept[k].at += from;
}

// --- IRC -------------------------------------------------------------------------------------

void ReadIrc(std::u16string_view markup, ReadBuilder& out) {
    // Each control character ends the waiting text and is itself dropped from the output, also
    // where it is just reported. That differs from ReadSgr, which leaves what it cannot use in the
    // text.
    ReadStyle style;
    std::size_t plainFrom = 0;
    std::size_t pos = 0;
    // Counts the digits from `at`, `most` at the highest. The limit matters for colours: in 0x03
    // followed by "045" the code is 04, and the 5 is text.
    const auto digits = [&](std::size_t at, std::size_t most) {
        std::size_t n = 0;
        while (n < most && at + n < markup.size() && markup[at + n] >= u'0' &&
               markup[at + n] <= u'9')
            ++n;
        return n;
    };
    const auto number = [&](std::size_t at, std::size_t n) {
        int value = 0;
        for (std::size_t k = 0; k < n; ++k)
            value = value * 10 + (markup[at + k] - u'0');
        return value;
    };
    while (pos < markup.size()) {
        const char16_t c = markup[pos];
        if (c != 0x02 && c != 0x03 && c != 0x04 && c != 0x0F && c != 0x11 && c != 0x16 &&
            c != 0x1D && c != 0x1E && c != 0x1F) {
            ++pos;
            continue;
        }
        out.Append(markup.substr(plainFrom, pos - plainFrom), style);
        std::size_t length = 1;
        switch (c) {
        case 0x02:
            // The same character switches a style on and off, hence the exclusive or.
            style.styles ^= kBold;
            break;
        case 0x1D:
            style.styles ^= kItalic;
            break;
        case 0x1F:
            style.styles ^= kUnderline;
            break;
        case 0x1E:
            style.styles ^= kStrike;
            break;
        case 0x0F:
            style = {};
            break;
        case 0x11:
            out.Report(pos, 1, "a monospace toggle");
            break;
        case 0x16:
            out.Report(pos, 1, "a reverse-colour toggle");
            break;
        case 0x03: {
            const std::size_t fg = digits(pos + 1, 2);
            // 0x03 without a number ends the colour; the styles go on.
            if (fg == 0) {
                style.color.reset();
                break;
            }
            const int code = number(pos + 1, fg);
            length += fg;
            // The comma belongs to the code just when a digit follows. In 0x03 "4,5" it starts a
            // background, whereas in 0x03 "4, then" it is punctuation and has to stay in the text.
            if (pos + length + 1 < markup.size() && markup[pos + length] == u',') {
                const std::size_t bg = digits(pos + length + 1, 2);
                if (bg > 0) {
                    length += 1 + bg;
                    out.Report(pos, length, "a background colour");
                }
            }
            // 99 stands for the default colour and is not in the palette, which ends at 98.
            if (code == 99)
                style.color.reset();
            else
                style.color = PaletteColor(MarkupFormat::Irc, code);
            break;
        }
        case 0x04: {
            const auto color = HexColorAt(markup, pos + 1);
            // As with 0x03, the bare character ends the colour. Fewer than six hexadecimal digits
            // count as bare too, and they then stay in the text.
            if (!color) {
                style.color.reset();
                break;
            }
            length += 6;
            style.color = color;
            // A background is a comma and six digits, 7 units in all. If the digits do not fit,
            // the comma is left as text.
            if (pos + length + 7 <= markup.size() && markup[pos + length] == u',' &&
                HexColorAt(markup, pos + length + 1)) {
                length += 7;
                out.Report(pos, length, "a background colour");
            }
            break;
        }
        default:
            break;
        }
        pos += length;
        plainFrom = pos;
    }
    out.Append(markup.substr(plainFrom), style);
}

// --- Elements that nest: BBCode, mfm ---------------------------------------------------------

// Open elements, each with the style before it; the latest of a name is found at once.
class ElementStack {
public:
    // The depth is noted before the element is added, so it equals the element's index in m_open.
    // The name is used as a key first, because the next line moves it away.
    void Push(std::string name, const ReadStyle& before) {
        m_byName[name].push_back(m_open.size());
        m_open.push_back({std::move(name), before});
    }
    // The depth of the latest open element of `name`, or nullopt.
    std::optional<std::size_t> Find(const std::string& name) const {
        // A name whose elements have all been closed still has an entry with an empty list, so
        // both cases mean that nothing is open.
        const auto it = m_byName.find(name);
        if (it == m_byName.end() || it->second.empty())
            return std::nullopt;
        return it->second.back();
    }
    // Closes the element at `depth` and those inside it; the style before it.
    ReadStyle CloseTo(std::size_t depth) {
        // Copied first, since the loop destroys the element it comes from. `depth` must be that of
        // an open element, as Find returns it.
        ReadStyle before = m_open[depth].before;
        while (m_open.size() > depth) {
            // The innermost element is also the last in the list of its name, so dropping both
            // ends keeps the two in step. With b, i and color open, CloseTo(1) drops color and i
            // and returns the style before i.
            m_byName[m_open.back().name].pop_back();
            m_open.pop_back();
        }
        return before;
    }
    bool empty() const { return m_open.empty(); }
    std::size_t size() const { return m_open.size(); }

private:
    struct Open {
        std::string name;
        ReadStyle before;
    };
    std::vector<Open> m_open;
    // For each name the depths of its open elements in rising order, so the last one is the
    // innermost.
    std::unordered_map<std::string, std::vector<std::size_t>> m_byName;
};

// Known tags leave the text and open or close an element. Unknown tags, closing tags without a
// partner and unreadable colours are reported and stay in the text as written.
void ReadBbcode(std::u16string_view markup, ReadBuilder& out) {
    // Limits how far the search for a ] runs from each [; a longer bracket is plain text.
    constexpr std::size_t kLongestTag = 256;
    ReadStyle style;
    ElementStack open;
    std::size_t plainFrom = 0;
    std::size_t pos = 0;
    while (pos < markup.size()) {
        if (markup[pos] != u'[') {
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        // Stops at another [ as well, so in "[[b]" the first bracket is text and the second starts
        // the tag.
        while (end < markup.size() && end - pos < kLongestTag && markup[end] != u']' &&
               markup[end] != u'[')
            ++end;
        if (end >= markup.size() || markup[end] != u']' || end == pos + 1) {
            ++pos;
            continue;
        }
        const std::u16string_view inside = markup.substr(pos + 1, end - pos - 1);
        const bool closing = inside[0] == u'/';
        const std::size_t equals = inside.find(u'=');
        // Cuts away the slash and the value: "/color" gives "color", and "color=#f00" gives the
        // name "color" and the value "#f00".
        const std::string name = detail::AsciiLower(inside.substr(
            closing ? 1 : 0,
            (equals == std::u16string_view::npos ? inside.size() : equals) - (closing ? 1 : 0)));
        const std::u16string_view value =
            equals == std::u16string_view::npos ? std::u16string_view() : inside.substr(equals + 1);
        // Brings the spellings to one key, so [colour=red] can be closed by [/color], and [strike]
        // by [/s].
        const std::string key = name == "colour" ? "color" : name == "strike" ? "s" : name;
        static constexpr std::string_view kKnown[] = {"color", "b", "i", "u", "s", "size", "font"};
        const bool known = std::find(std::begin(kKnown), std::end(kKnown), key) != std::end(kKnown);
        const std::size_t length = end + 1 - pos;
        if (!known) {
            out.Report(pos, length, "an unknown BBCode tag");
            ++pos;
            continue;
        }
        ReadStyle next = style;
        if (closing) {
            const auto depth = open.Find(key);
            if (!depth) {
                out.Report(pos, length, "a closing BBCode tag with nothing to close");
                ++pos;
                continue;
            }
            out.Append(markup.substr(plainFrom, pos - plainFrom), style);
            // Goes back to the style before the opening tag and closes what was opened inside it.
            // In "[b][i]x[/b]y" the y is neither bold nor italic, and a later [/i] finds nothing
            // to close.
            style = open.CloseTo(*depth);
        } else {
            // size and font match none of the branches: they are pushed with the style unchanged,
            // so that their closing tags find a partner and both tags vanish from the text.
            if (key == "color") {
                std::u16string_view colorText = value;
                // Takes off one pair of equal quotes; the size check keeps a lone quote from
                // counting as both ends.
                if (colorText.size() > 1 &&
                    (colorText.front() == u'"' || colorText.front() == u'\'') &&
                    colorText.back() == colorText.front())
                    colorText = colorText.substr(1, colorText.size() - 2);
                const auto color = detail::ParseHtmlColor(colorText);
                if (!color) {
                    out.Report(pos, length, "a colour the reader does not know");
                    ++pos;
                    continue;
                }
                next.color = color;
            } else if (key == "b") {
                next.styles |= kBold;
            } else if (key == "i") {
                next.styles |= kItalic;
            } else if (key == "u") {
                next.styles |= kUnderline;
            } else if (key == "s") {
                next.styles |= kStrike;
            }
            out.Append(markup.substr(plainFrom, pos - plainFrom), style);
            // The style saved is the one before the tag, so the push must come before `style` is
            // replaced.
            open.Push(key, style);
            style = next;
        }
        pos += length;
        plainFrom = pos;
    }
    out.Append(markup.substr(plainFrom), style);
}

// Functions, paired marks and tags share one stack, so closing an outer element also ends those
// still open inside it. A mark that can neither open nor close stays in the text.
void ReadMfm(std::u16string_view markup, ReadBuilder& out) {
    ReadStyle style;
    ElementStack open;
    std::size_t plainFrom = 0;
    std::size_t pos = 0;
    const auto flush = [&](std::size_t end) {
        out.Append(markup.substr(plainFrom, end - plainFrom), style);
    };
    while (pos < markup.size()) {
        const std::u16string_view rest = markup.substr(pos);
        if (rest.starts_with(u"<plain>")) {
            // The content is appended unread, so ** inside it stays as text. Without a closing tag
            // the < is ordinary text. 7 and 8 are the lengths of the two tags.
            const std::size_t end = markup.find(u"</plain>", pos + 7);
            if (end == std::u16string_view::npos) {
                ++pos;
                continue;
            }
            flush(pos);
            out.Append(markup.substr(pos + 7, end - pos - 7), style);
            pos = end + 8;
            plainFrom = pos;
            continue;
        }
        if (rest.starts_with(u"$[")) {
            // $[name.arguments content]
            std::size_t end = pos + 2;
            // The head ends at the first space. If a bracket, the end of the line or the limit
            // comes first, this is no function and the $ stays as text.
            while (end < markup.size() && end - pos < 256 && markup[end] != u' ' &&
                   markup[end] != u']' && markup[end] != u'[')
                ++end;
            if (end >= markup.size() || markup[end] != u' ' || end == pos + 2) {
                ++pos;
                continue;
            }
            const std::u16string_view head = markup.substr(pos + 2, end - pos - 2);
            ReadStyle next = style;
            const std::size_t dot = head.find(u'.');
            const std::string name = detail::AsciiLower(head.substr(0, dot));
            // Without a dot, find gives npos and dot + 1 wraps to 0, so the test runs on "fg"
            // itself and fails. With one, dot + 7 skips ".color=".
            if (name == "fg" && head.substr(dot + 1).starts_with(u"color=")) {
                const std::u16string_view digits = head.substr(dot + 7);
                std::u16string hash = u"#";
                hash += digits;
                // The colour is written without a #, so one is put in front. Just 3 or 6 digits
                // are passed on: "f00" becomes "#f00".
                const auto color = digits.size() == 3 || digits.size() == 6
                                       ? detail::ParseHtmlColor(hash)
                                       : std::nullopt;
                if (color)
                    next.color = color;
                else
                    out.Report(pos, end + 1 - pos, "a colour the reader does not know");
            } else {
                out.Report(pos, end + 1 - pos, "an mfm function other than fg");
            }
            flush(pos);
            // Opened even when the colour or function was reported, so that its ] is paired and
            // removed and the content keeps the style around it. "$" serves as the name for all
            // functions.
            open.Push("$", style);
            style = next;
            pos = end + 1;
            plainFrom = pos;
            continue;
        }
        if (markup[pos] == u']') {
            // A ] with no function open falls through to the marks below and ends up as text.
            if (const auto depth = open.Find("$")) {
                flush(pos);
                style = open.CloseTo(*depth);
                plainFrom = ++pos;
                continue;
            }
        }
        // `name` ties the two marks of a pair together in the stack. As ** and <b> have different
        // names, </b> cannot close a ** although both set bold.
        struct Toggle {
            std::u16string_view on;
            std::u16string_view off;
            std::uint8_t bit;
            const char* name;
        };
        static constexpr Toggle kToggles[] = {{u"**", u"**", kBold, "**"},
                                              {u"~~", u"~~", kStrike, "~~"},
                                              {u"<b>", u"</b>", kBold, "b"},
                                              {u"<i>", u"</i>", kItalic, "i"},
                                              {u"<s>", u"</s>", kStrike, "s"}};
        bool matched = false;
        for (const Toggle& t : kToggles) {
            const bool isOn = rest.starts_with(t.on);
            const bool isOff = rest.starts_with(t.off);
            if (!isOn && !isOff)
                continue;
            const auto depth = open.Find(t.name);
            // For ** and ~~ the opening and closing marks are the same, so the stack decides: with
            // one open it closes, otherwise it opens.
            if (isOff && depth) {
                flush(pos);
                style = open.CloseTo(*depth);
                pos += t.off.size();
            } else if (isOn && !depth) {
                flush(pos);
                open.Push(t.name, style);
                style.styles |= t.bit;
                pos += t.on.size();
            } else {
                // A closing tag with nothing open, or <b> inside an open <b>, is left for the
                // plain text.
                continue;
            }
            plainFrom = pos;
            matched = true;
            break;
        }
        if (!matched)
            ++pos;
    }
    flush(markup.size());
}

// Just the text is folded to lower case, so `needle` has to be given in lower case.
bool ContainsAsciiCaseless(std::u16string_view text, std::string_view needle) {
    if (needle.size() > text.size())
        return false;
    for (std::size_t k = 0; k + needle.size() <= text.size(); ++k) {
        bool same = true;
        for (std::size_t j = 0; j < needle.size() && same; ++j) {
            char16_t c = text[k + j];
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
            same = c == static_cast<unsigned char>(needle[j]);
        }
        if (same)
            return true;
    }
    return false;
}

} // namespace

// A line without spans, or with spans that carry neither colour nor style, is not styled.
bool ReadLine::Styled() const {
    return std::any_of(spans.begin(), spans.end(),
                       [](const ReadSpan& s) { return s.color || s.styles != 0; });
}

ReadSyntax ReaderOf(MarkupFormat format) {
    return RowOf(format).reader;
}

// The names also serve as input: ParseReadSyntax compares against them, so changing one changes
// what it accepts. A value outside the enumerators gives an empty name.
std::string_view NameOf(ReadSyntax syntax) {
    switch (syntax) {
    case ReadSyntax::Plain:
        return "plain";
    case ReadSyntax::Html:
        return "html";
    case ReadSyntax::Bbcode:
        return "bbcode";
    case ReadSyntax::MiniMessage:
        return "minimessage";
    case ReadSyntax::Sgr:
        return "sgr";
    case ReadSyntax::AmpCodes:
        return "amp";
    case ReadSyntax::Legacy:
        return "legacy";
    case ReadSyntax::Json:
        return "json";
    case ReadSyntax::Mfm:
        return "mfm";
    case ReadSyntax::Discord:
        return "discord";
    case ReadSyntax::Irc:
        return "irc";
    }
    return {};
}

// The readers' own names are tried before those of the formats, so a name found in both means the
// reader. A format's name leads to the reader that RowOf gives for it.
std::optional<ReadSyntax> ParseReadSyntax(std::string_view name) {
    for (const ReadSyntax syntax : kReadSyntaxes)
        if (NameOf(syntax) == name)
            return syntax;
    if (const auto format = ParseMarkupFormat(name))
        return ReaderOf(*format);
    return std::nullopt;
}

// The first test that matches wins, so the order is part of the result: signs that rarely occur in
// ordinary text come before looser ones such as & with a letter, and Plain is what is left.
ReadSyntax DetectSyntax(std::u16string_view markup) {
    if (markup.starts_with(u"```"))
        return ReadSyntax::Discord;
    if (markup.find(kEscape) != std::u16string_view::npos)
        return ReadSyntax::Sgr;
    const std::size_t first = markup.find_first_not_of(u" \t");
    const std::size_t last = markup.find_last_not_of(u" \t");
    // Brackets at both ends are not enough, since "[b]x[/b]" has them as well. A "text" or "extra"
    // key, or a string right behind the first [, has to come with them.
    if (first != std::u16string_view::npos &&
        ((markup[first] == u'[' && markup[last] == u']') ||
         (markup[first] == u'{' && markup[last] == u'}')) &&
        (markup.find(u"\"text\"") != std::u16string_view::npos ||
         markup.find(u"\"extra\"") != std::u16string_view::npos ||
         (markup[first] == u'[' && markup.substr(first + 1).starts_with(u"\""))))
        return ReadSyntax::Json;
    // Looks for the two colour characters alone; a line with just IRC style toggles is not
    // recognised here.
    if (markup.find_first_of(u"\x03\x04") != std::u16string_view::npos)
        return ReadSyntax::Irc;
    if (markup.find(u"$[") != std::u16string_view::npos)
        return ReadSyntax::Mfm;
    if (ContainsAsciiCaseless(markup, "<font") || ContainsAsciiCaseless(markup, "<span"))
        return ReadSyntax::Html;
    if (ContainsAsciiCaseless(markup, "[color=") || ContainsAsciiCaseless(markup, "[b]"))
        return ReadSyntax::Bbcode;
    // Legacy codes: & or § before a code character, and the plugins' {# and <## forms.
    for (std::size_t k = 0; k + 1 < markup.size(); ++k) {
        // Just the returned length counts here, so the style goes to a throwaway. "a & b" does not
        // match, as a space is no code.
        ReadStyle ignored;
        const char16_t c = markup[k];
        if (((c == u'&' || c == kSection) && LegacyCodeAt(markup, k, ignored) != 0) ||
            ((c == u'{' || markup.substr(k).starts_with(u"<##")) &&
             PluginHexAt(markup, k, ignored) != 0))
            return ReadSyntax::Legacy;
    }
    if (markup.find(u'<') != std::u16string_view::npos) {
        // Read on trial into a line that is then dropped. The markup counts as MiniMessage just
        // when a colour or style comes out of it, as a < alone proves little.
        ReadLine line;
        ReadBuilder out(line);
        detail::ReadMiniMessage(markup, out);
        if (line.Styled())
            return ReadSyntax::MiniMessage;
    }
    return ReadSyntax::Plain;
}

ReadLine ReadMarkup(std::u16string_view markup, ReadSyntax syntax) {
    ReadLine line;
    // The text is never longer than its markup but where a reader adds a line break (<br>).
    line.text.reserve(markup.size());
    // The builder writes into `line`, so the readers return nothing and the finished line is what
    // is handed back.
    ReadBuilder out(line);
    switch (syntax) {
    case ReadSyntax::Plain:
        out.Append(markup, {});
        break;
    case ReadSyntax::Html:
        detail::ReadHtml(markup, out);
        break;
    case ReadSyntax::Bbcode:
        ReadBbcode(markup, out);
        break;
    case ReadSyntax::MiniMessage:
        detail::ReadMiniMessage(markup, out);
        break;
    case ReadSyntax::Sgr:
        ReadSgr(markup, SgrPalette::Xterm, out);
        break;
    case ReadSyntax::AmpCodes:
        // AmpCodes and Legacy share one reader and both take & and §; they differ in whether the
        // {# and <# forms are codes or text.
        ReadLegacy(markup, false, out);
        break;
    case ReadSyntax::Legacy:
        ReadLegacy(markup, true, out);
        break;
    case ReadSyntax::Json:
        detail::ReadJson(markup, out);
        break;
    case ReadSyntax::Mfm:
        ReadMfm(markup, out);
        break;
    case ReadSyntax::Discord:
        // This reader gets the line as well as the builder, because it sets the fence mark and
        // moves the positions of the issues.
        ReadDiscord(markup, line, out);
        break;
    case ReadSyntax::Irc:
        ReadIrc(markup, out);
        break;
    }
    return line;
}

// Spreads the spans out to one entry for each UTF-16 unit: a red span of 2 and an uncoloured one
// of 1 give {red, red, nullopt}. The entries line up with the text as long as the spans cover it
// in order and without gaps.
std::vector<std::optional<ColorValue>> UnitColors(const ReadLine& line) {
    std::vector<std::optional<ColorValue>> colors;
    colors.reserve(line.text.size());
    for (const ReadSpan& span : line.spans)
        colors.insert(colors.end(), span.length, span.color);
    return colors;
}

} // namespace kirumeo::core

#include "core/conversion.h"

#include "core/colorspace.h"
#include "core/compactminimessage.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/rational.h"
#include "core/textunits.h"
#include "core/utf16.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace kirumeo::core {
namespace {

int ChannelError(ColorValue a, ColorValue b) {
    return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                     std::abs(BlueOf(a) - BlueOf(b))});
}

// Calls fn(start, length, colour, styles) for each unit of a read line's text as `options` cut it,
// in order, with the colour the line was read with at the unit's first code unit; a white-space
// unit that options.skipSpaces leaves bare has none.
template <typename Fn>
void ForEachReadUnit(const ReadLine& line, const GradientOptions& options, Fn&& fn) {
    const std::u16string_view text = line.text;
    std::optional<TextUnitScanner> graphemes;
    if (options.unit == TextUnit::Grapheme)
        graphemes.emplace(text, TextUnit::Grapheme);
    std::size_t span = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length =
            graphemes ? graphemes->Next() : utf16::CharacterLength(text, pos);
        if (length == 0)
            break;
        while (span + 1 < line.spans.size() &&
               line.spans[span].start + line.spans[span].length <= pos)
            ++span;
        const std::u16string_view unit = text.substr(pos, length);
        const bool bare = options.skipSpaces && IsWhiteSpaceUnit(unit);
        fn(pos, length, bare ? std::nullopt : line.spans[span].color, line.spans[span].styles);
        pos += length;
    }
}

// What ends a colour in a format whose colour stays in force until another code: the code that
// gives the target's own colour again, the line's styles kept. Empty for the formats that close
// each element (nothing to end) and for a template (which has no such code).
std::u16string ColorEnd(MarkupFormat format, std::uint8_t styles) {
    struct Forms {
        std::u16string_view sgr, amp, minimessage;
    };
    static constexpr Forms kForms[] = {{u";1", u"&l", u"<b>"},
                                       {u";3", u"&o", u"<i>"},
                                       {u";4", u"&n", u"<u>"},
                                       {u";9", u"&m", u"<st>"},
                                       {u"", u"&k", u"<obf>"}};
    styles &= StylesOf(format);
    std::u16string end;
    const auto each = [&](std::u16string_view Forms::*form) {
        for (std::size_t k = 0; k < std::size(kTextStyles); ++k)
            if (styles & Bit(kTextStyles[k]))
                end += kForms[k].*form;
    };
    switch (format) {
    case MarkupFormat::Ansi:
    case MarkupFormat::Ansi256:
    case MarkupFormat::Ansi16:
    case MarkupFormat::Term:
    case MarkupFormat::Discord:
        // Everything reset and the styles set again (the chat knows no 39 for the colour alone).
        end = u"\x1B[0";
        each(&Forms::sgr);
        return end + u"m";
    case MarkupFormat::AmpHex:
    case MarkupFormat::AmpX:
        end = u"&r";
        each(&Forms::amp);
        return end;
    case MarkupFormat::SectionX:
        end = u"&r";
        each(&Forms::amp);
        std::replace(end.begin(), end.end(), u'&', u'\u00A7');
        return end;
    case MarkupFormat::MiniMessage:
    case MarkupFormat::MiniMessageGradient:
        end = u"<reset>";
        each(&Forms::minimessage);
        return end;
    case MarkupFormat::Irc:
        return u"\x03";
    default:
        return {};
    }
}

} // namespace

ColorValue PaletteCodes::CodeOf(MarkupFormat format, ColorValue color) {
    // Colours read from one palette come back again and again: a small table of the latest.
    Slot& slot = m_slots[(static_cast<std::uint32_t>(color) * 2654435761U) >> 24];
    if (!slot.used || slot.color != color) {
        slot = {color, PaletteCode(format, color), true};
    }
    return slot.code;
}

namespace {

// Writes units with given colours as the builder writes its own (markupwriter.cpp): an element
// opened per colour (per run under merge and in the palette formats), closed and opened again
// after a character that could begin a code, white space left bare where it has no colour.
// The formats that can change styles from one stretch to the next: the codes that set a colour
// carry the styles too (& and \u00a7, chat components, SGR), or a code ends them all and sets
// them again (MiniMessage's <reset>), or each style is a toggle (IRC).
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
    case MarkupFormat::Term:
    case MarkupFormat::Discord:
    case MarkupFormat::Irc:
        return true;
    default:
        return false;
    }
}

// The format's pieces for the line's styles with those of a stretch added.
using WriterForStyles = std::function<const FormatWriter&(std::uint8_t)>;

class UnitColorWriter {
public:
    // `perRun`: each stretch's styles are written where they change (StylesPerRun), the
    // options' own styles kept under them all; else the options' styles are the line's.
    UnitColorWriter(std::u16string_view text, const GradientOptions& options,
                    WriterForStyles writerFor, PaletteCodes& palette, bool perRun)
        : m_text(text), m_options(options), m_writerFor(std::move(writerFor)),
          m_format(&m_writerFor(options.styles)), m_palette(palette),
          m_merge(options.merge || m_format->palette()), m_perRun(perRun),
          m_runStyles(options.styles), m_colorEnd(ColorEnd(options.format, options.styles)) {
        // Where styles come only with a colour's code, text without colour at the line's start
        // needs the codes that set them.
        switch (options.format) {
        case MarkupFormat::AmpHex:
        case MarkupFormat::AmpX:
        case MarkupFormat::SectionX:
        case MarkupFormat::Ansi:
        case MarkupFormat::Ansi256:
        case MarkupFormat::Ansi16:
        case MarkupFormat::Term:
        case MarkupFormat::Discord:
            m_stylesPending = (options.styles & StylesOf(options.format)) != 0;
            break;
        default:
            break;
        }
    }

    std::u16string Write(const ReadLine& line) {
        m_out = m_format->lineOpening();
        if (m_options.format == MarkupFormat::MiniMessageGradient) {
            std::vector<GradientUnit> units;
            std::vector<std::optional<ColorValue>> colors;
            ForEachReadUnit(line, m_options,
                            [&](std::size_t start, std::size_t length, std::optional<ColorValue> c,
                                std::uint8_t) {
                                units.push_back({start, length, c});
                                colors.push_back(c);
                            });
            WriteCompact(units, colors);
        } else {
            ForEachReadUnit(line, m_options,
                            [&](std::size_t start, std::size_t length, std::optional<ColorValue> c,
                                std::uint8_t styles) {
                                if (m_perRun)
                                    ChangeStyles(m_options.styles | styles);
                                WriteUnit(m_text.substr(start, length), c);
                            });
        }
        if (m_open)
            m_out += m_closing;
        if (m_anyColored)
            m_out += m_format->coloredEnd();
        m_out += m_format->lineClosing();
        return std::move(m_out);
    }

private:
    // The styles from here on: the codes that end the old ones and set the new.
    void ChangeStyles(std::uint8_t styles) {
        if (styles == m_runStyles)
            return;
        const MarkupFormat format = m_options.format;
        if (format == MarkupFormat::Irc) {
            static constexpr std::pair<TextStyle, char16_t> kToggles[] = {
                {TextStyle::Bold, u'\x02'},
                {TextStyle::Italic, u'\x1D'},
                {TextStyle::Underline, u'\x1F'},
                {TextStyle::Strike, u'\x1E'}};
            for (const auto& [style, toggle] : kToggles)
                if ((styles ^ m_runStyles) & Bit(style))
                    m_out += toggle;
        } else {
            if (m_open)
                m_out += m_closing;
            m_open = false;
            m_breakPending = false;
            m_format = &m_writerFor(styles);
            if (format == MarkupFormat::MiniMessage) {
                // <reset> ends the colour and the styles; the new styles follow it. Before any
                // text only the styles the line adds are opened.
                const std::u16string end = ColorEnd(format, styles);
                m_out += m_written ? std::u16string_view(end)
                                   : std::u16string_view(end).substr(7) /* after <reset> */;
                m_colorShown = false;
            } else if (m_written && format != MarkupFormat::AmpHex &&
                       format != MarkupFormat::AmpX && format != MarkupFormat::SectionX &&
                       format != MarkupFormat::Json) {
                // SGR keeps a style until it is reset; the next code sets colour and styles.
                m_out += u"\x1B[0m";
                m_colorShown = false;
            }
            m_colorEnd = ColorEnd(format, styles);
            // Text without colour after this needs the codes that set its styles; text with a
            // colour gets them with the colour's own code.
            m_stylesPending = format != MarkupFormat::MiniMessage && format != MarkupFormat::Json;
        }
        m_runStyles = styles;
    }

    void WriteUnit(std::u16string_view unit, std::optional<ColorValue> color) {
        m_written = true;
        if (!color) {
            WriteUncolored(unit);
            return;
        }
        const ColorValue code =
            m_format->palette() ? m_palette.CodeOf(m_options.format, *color) : *color;
        if (!(m_merge && m_open && m_openColor == code)) {
            if (m_open)
                m_out += m_closing;
            Open(code);
        }
        m_anyColored = true;
        m_colorShown = true;
        PutText(unit);
    }

    void WriteUncolored(std::u16string_view unit) {
        if (m_open && !m_closing.empty())
            m_out += m_closing;
        m_open = false;
        m_breakPending = false;
        const bool space = IsWhiteSpaceUnit(unit);
        if ((!space && m_colorShown) || m_stylesPending) {
            m_stylesPending = false;
            // A colour still in force is ended before text that has none.
            m_out += m_colorEnd;
            if (m_options.format == MarkupFormat::Irc &&
                (unit.front() == u',' || (unit.front() >= u'0' && unit.front() <= u'9')))
                m_out += u"\x02\x02";
            m_colorShown = false;
        }
        m_out += m_format->bareOpening();
        for (const char16_t c : unit) {
            // After a character that could begin a code, something that is no text comes
            // first: the colour's end again, or in BBCode an empty element.
            if (m_uncoloredBreak)
                m_out += m_colorEnd.empty() ? std::u16string_view(u"[b][/b]") : m_colorEnd;
            const std::u16string_view escaped = m_format->Escape(c);
            if (escaped.empty())
                m_out += c;
            else
                m_out += escaped;
            m_uncoloredBreak = m_format->BreaksAfter(c);
        }
        m_out += m_format->bareClosing();
    }

    void Open(ColorValue code) {
        m_uncoloredBreak = false;
        m_stylesPending = false;
        m_format->AppendOpening(code, m_out);
        m_closing.clear();
        m_format->AppendClosing(code, m_closing);
        m_open = true;
        m_openColor = code;
        m_justOpened = true;
        m_breakPending = false;
    }

    void PutText(std::u16string_view text) {
        if (m_breakPending) {
            m_out += m_closing;
            Open(m_openColor);
        }
        if (m_justOpened) {
            m_out += m_format->openingGuard(text.front());
            m_justOpened = false;
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            const std::u16string_view escaped = m_format->Escape(c);
            if (escaped.empty())
                m_out += c;
            else
                m_out += escaped;
            if (m_format->BreaksAfter(c)) {
                if (i + 1 < text.size()) {
                    m_out += m_closing;
                    Open(m_openColor);
                    m_justOpened = false;
                } else {
                    m_breakPending = true;
                }
            }
        }
    }

    // MiniMessage's gradient tags over each run of coloured units; text without colour after
    // a <reset>.
    void WriteCompact(std::span<const GradientUnit> units,
                      std::span<const std::optional<ColorValue>> colors) {
        std::size_t at = 0;
        while (at < units.size()) {
            std::size_t end = at;
            while (end < units.size() && colors[end].has_value() == colors[at].has_value())
                ++end;
            if (colors[at]) {
                std::vector<ColorValue> want;
                for (std::size_t u = at; u < end; ++u)
                    want.push_back(*colors[u]);
                // The units of the run, counted from the run's own text.
                const std::size_t from = units[at].start;
                const std::size_t to = units[end - 1].start + units[end - 1].length;
                std::vector<GradientUnit> runUnits(units.begin() + static_cast<std::ptrdiff_t>(at),
                                                   units.begin() +
                                                       static_cast<std::ptrdiff_t>(end));
                for (GradientUnit& unit : runUnits)
                    unit.start -= from;
                m_out +=
                    CompactMiniMessage(m_text.substr(from, to - from), runUnits, want, *m_format);
                m_anyColored = true;
                m_colorShown = true;
            } else {
                for (std::size_t u = at; u < end; ++u)
                    WriteUncolored(m_text.substr(units[u].start, units[u].length));
            }
            at = end;
        }
    }

    std::u16string_view m_text;
    const GradientOptions& m_options;
    WriterForStyles m_writerFor;
    const FormatWriter* m_format;
    PaletteCodes& m_palette;
    bool m_merge;
    bool m_perRun;
    std::uint8_t m_runStyles;
    bool m_written = false;       // a unit has been written
    bool m_stylesPending = false; // the styles changed and no code has set them yet
    std::u16string m_colorEnd;
    std::u16string m_out;
    std::u16string m_closing;
    ColorValue m_openColor = 0;
    bool m_open = false;
    bool m_justOpened = false;
    bool m_breakPending = false;
    bool m_anyColored = false;
    bool m_colorShown = false;     // a colour without a closing is in force
    bool m_uncoloredBreak = false; // text without colour ended in a character that breaks
};

std::string StyleWords(std::uint8_t styles) {
    std::string words;
    for (const TextStyle style : kTextStyles)
        if (styles & Bit(style))
            words += (words.empty() ? "" : " and ") + std::string(NameOf(style));
    return words;
}

// The stops of breakpoints `at` (unit indices, the first 0 and the last n - 1) over n units.
std::vector<ColorStop> StopsAt(const std::vector<std::size_t>& at,
                               std::span<const ColorValue> colors) {
    const std::size_t n = colors.size();
    const std::size_t k = at.size();
    bool even = true;
    for (std::size_t j = 0; j < k; ++j)
        even = even && at[j] * (k - 1) == j * (n - 1);
    std::vector<ColorStop> stops;
    for (std::size_t j = 0; j < k; ++j) {
        ColorStop stop{colors[at[j]], std::nullopt};
        if (!even)
            stop.position = 100.0 * static_cast<double>(at[j]) / static_cast<double>(n - 1);
        stops.push_back(stop);
    }
    return stops;
}

} // namespace

std::optional<std::vector<ColorStop>> RecoverStops(std::span<const ColorValue> colors,
                                                   const GradientOptions& options, int tolerance) {
    const std::size_t n = colors.size();
    if (n == 0)
        return std::nullopt;
    if (n == 1)
        return std::vector<ColorStop>{{colors[0], std::nullopt}, {colors[0], std::nullopt}};
    GradientOptions check = options;
    check.space = options.space == ColorSpace::Classic ? ColorSpace::Srgb : options.space;
    check.unit = TextUnit::CodeUnit;
    check.skipSpaces = false;
    check.blockSize = 1;
    check.merge = false;
    check.format = MarkupFormat::Plain;
    check.prefix.clear();
    check.suffix.clear();

    // From each breakpoint, the farthest unit that a mix of the two read colours reaches with
    // every unit between within `allowed`: doubling steps, then halving back. The fraction of
    // each unit is exact, so a channel at a half rounds as the builder rounds it.
    // The largest channel error of the units between a and b under a mix of their colours,
    // once it exceeds `allowed` no further.
    const auto error = [&](std::size_t a, std::size_t b, int allowed) {
        const ColorMixer mixer(colors[a], colors[b], check.space, check.hue);
        int worst = 0;
        for (std::size_t i = a + 1; i < b && worst <= allowed; ++i) {
            const MixFraction u{static_cast<double>(i - a) / static_cast<double>(b - a),
                                static_cast<Rational::Integer>(i - a),
                                static_cast<Rational::Integer>(b - a)};
            worst = std::max(worst, ChannelError(mixer.At(u), colors[i]));
        }
        return worst;
    };
    const auto fits = [&](std::size_t a, std::size_t b, int allowed) {
        return error(a, b, allowed) <= allowed;
    };
    std::vector<std::size_t> evenPlaces;
    for (std::size_t stops = 2; stops <= kMaxStops; ++stops)
        for (std::size_t j = 1; j + 1 < stops; ++j)
            if ((j * (n - 1)) % (stops - 1) == 0)
                evenPlaces.push_back(j * (n - 1) / (stops - 1));
    evenPlaces.push_back(n - 1);
    std::sort(evenPlaces.begin(), evenPlaces.end());
    evenPlaces.erase(std::unique(evenPlaces.begin(), evenPlaces.end()), evenPlaces.end());
    const auto breakpoints = [&](int allowed) -> std::optional<std::vector<std::size_t>> {
        std::vector<std::size_t> at{0};
        while (at.back() < n - 1) {
            const std::size_t a = at.back();
            std::size_t good = a + 1;
            std::size_t step = 1;
            std::size_t bad = n;
            while (good < n - 1) {
                const std::size_t next = std::min(n - 1, good + step);
                if (!fits(a, next, allowed)) {
                    bad = next;
                    break;
                }
                good = next;
                step *= 2;
            }
            while (bad - good > 1) {
                const std::size_t middle = good + (bad - good) / 2;
                if (fits(a, middle, allowed))
                    good = middle;
                else
                    bad = middle;
            }
            // Where a mix fits a long stretch but not the short ones inside it (colours clamped
            // at the edge of sRGB, mixed again from clamped ends), the doubling stops early: the
            // places of evenly spaced stops are tried too, the farthest first.
            for (auto it = evenPlaces.rbegin(); it != evenPlaces.rend() && *it > good; ++it) {
                if (*it > a && fits(a, *it, allowed)) {
                    good = *it;
                    break;
                }
            }
            at.push_back(good);
            if (at.size() > kMaxStops)
                return std::nullopt;
        }
        // Going as far as the tolerance lets it, a breakpoint can lie a few units past the
        // bend it stands for: each moves to where its two stretches lie nearest their mixes.
        constexpr std::size_t kReach = 4;
        for (std::size_t j = 1; j + 1 < at.size(); ++j) {
            const std::size_t before = at[j - 1];
            const std::size_t after = at[j + 1];
            int best = std::max(error(before, at[j], 255), error(at[j], after, 255));
            const std::size_t from = std::max(before + 1, at[j] > kReach ? at[j] - kReach : 0);
            const std::size_t to = std::min(after - 1, at[j] + kReach);
            for (std::size_t b = from; b <= to; ++b) {
                const int worst = std::max(error(before, b, 255), error(b, after, 255));
                if (worst < best) {
                    best = worst;
                    at[j] = b;
                }
            }
        }
        return at;
    };
    // The fewest stops within the tolerance; but where stops that give every unit within 1 are
    // as few, those: a gradient Kirumeo made comes back with the stops it was made of, not with
    // stops shifted as far as the tolerance lets them go.
    std::optional<std::vector<std::size_t>> found = breakpoints(tolerance);
    if (!found)
        return std::nullopt;
    if (const auto exact = breakpoints(1); exact && exact->size() <= found->size())
        found = exact;
    std::vector<std::size_t> at = *std::move(found);

    // The builder's own colours of those stops, checked; where a unit lies too far, a stop is
    // added there.
    const std::u16string units(n, u'x');
    for (;;) {
        check.stops = StopsAt(at, colors);
        const std::vector<GradientUnit> made = GradientUnits(units, check);
        std::size_t worst = n;
        int worstError = tolerance;
        for (std::size_t i = 0; i < n; ++i) {
            const int error = ChannelError(made[i].color.value_or(0), colors[i]);
            if (error > worstError) {
                worstError = error;
                worst = i;
            }
        }
        if (worst == n)
            return check.stops;
        if (at.size() >= kMaxStops || std::find(at.begin(), at.end(), worst) != at.end())
            return std::nullopt;
        at.insert(std::upper_bound(at.begin(), at.end(), worst), worst);
    }
}

Regradient RegradientOf(const ReadLine& line, const GradientOptions& options) {
    Regradient fresh;
    fresh.options = options;
    fresh.options.blockSize = 1;
    // White space without colour is left bare; other text without colour among the coloured
    // cannot be one gradient.
    bool readable = true;
    bool bareSpaces = false;
    ForEachReadUnit(
        line, fresh.options,
        [&](std::size_t start, std::size_t length, std::optional<ColorValue> c, std::uint8_t) {
            if (c)
                return;
            if (IsWhiteSpaceUnit(std::u16string_view(line.text).substr(start, length)))
                bareSpaces = true;
            else
                readable = false;
        });
    if (!readable) {
        fresh.why = "text without colour among the coloured: the units keep their own colours";
        return fresh;
    }
    fresh.options.skipSpaces = fresh.options.skipSpaces || bareSpaces;
    std::vector<ColorValue> colors;
    ForEachReadUnit(line, fresh.options,
                    [&](std::size_t, std::size_t, std::optional<ColorValue> c, std::uint8_t) {
                        if (c)
                            colors.push_back(*c);
                    });
    fresh.stops = RecoverStops(colors, fresh.options);
    if (!fresh.stops) {
        fresh.why = colors.empty() ? "no colour to make a gradient of"
                                   : "no 16 stops come within 2 of every unit: the units keep "
                                     "their own colours";
        return fresh;
    }
    fresh.options.stops = *fresh.stops;
    if (fresh.options.space == ColorSpace::Classic)
        fresh.options.space = ColorSpace::Srgb;
    return fresh;
}

LineConverter::LineConverter(GradientOptions options, OuterAttributes outer,
                             ConversionOptions conversion)
    : m_options(std::move(options)), m_outer(std::move(outer)), m_conversion(conversion) {}

LineConverter::~LineConverter() = default;

// The format's pieces for the styles a line is written with, made once for each set of styles
// (the accessible label holds the line's text, so such a writer is made for each line).
const FormatWriter& LineConverter::WriterFor(const GradientOptions& options,
                                             std::u16string_view text) {
    if (options.accessible) {
        m_lineWriter = std::make_unique<FormatWriter>(options, m_outer, text);
        return *m_lineWriter;
    }
    std::unique_ptr<FormatWriter>& writer = m_writers[options.styles & 31U];
    if (!writer)
        writer = std::make_unique<FormatWriter>(options, m_outer, text);
    return *writer;
}

Conversion LineConverter::Convert(std::u16string_view markup) {
    const GradientOptions& options = m_options;
    const OuterAttributes& outer = m_outer;
    const ConversionOptions& conversion = m_conversion;
    Conversion result;
    // Without a reader named, the lines of a ```ansi block are read as the block's, up to its
    // closing fence.
    if (conversion.from)
        result.syntax = *conversion.from;
    else
        result.syntax = m_inDiscordBlock ? ReadSyntax::Discord : DetectSyntax(markup);
    const ReadLine line = ReadMarkup(markup, result.syntax);
    for (const ReadIssue& issue : line.kept)
        result.notes.push_back("column " + std::to_string(issue.at + 1) +
                               ": kept as text: " + issue.what);
    if (line.moreKept > 0)
        result.notes.push_back(std::to_string(line.moreKept) + " more pieces kept as text");
    if (line.fence) {
        m_inDiscordBlock = markup != u"```";
        result.status = ConversionStatus::Fence;
        return result;
    }
    if (!line.Styled()) {
        result.status = ConversionStatus::Unchanged;
        return result;
    }

    // The styles every unit has are written as --bold and the rest write them; where they
    // change within the line, formats that can say so write each stretch's own.
    std::uint8_t common = 0xFF;
    std::uint8_t any = 0;
    for (const ReadSpan& span : line.spans) {
        common &= span.styles;
        any |= span.styles;
    }
    const bool varying = common != any;
    const bool perRun = varying && !conversion.regradient && StylesPerRun(options.format);
    if (varying && !perRun)
        result.notes.emplace_back("the styles change within the line: only those of every unit "
                                  "are written");
    GradientOptions written = options;
    if (!perRun)
        written.styles |= common;
    if (const std::uint8_t lost = (written.styles | (perRun ? any : 0)) & ~StylesOf(options.format);
        lost != 0) {
        result.status = ConversionStatus::Unwritable;
        result.message = "the line is " + StyleWords(lost) + ", which " +
                         std::string(NameOf(options.format)) + " cannot write";
        return result;
    }
    if (const auto at = UnwritableSectionSign(line.text, written)) {
        std::uint64_t character = 0;
        for (std::size_t k = 0; k < *at; k += utf16::CharacterLength(line.text, k))
            ++character;
        result.status = ConversionStatus::Unwritable;
        result.message = SectionSignMessage(character + 1);
        return result;
    }

    if (conversion.regradient) {
        Regradient fresh = RegradientOf(line, written);
        if (!fresh.stops) {
            result.notes.push_back(fresh.why);
        } else {
            const LineFit fitted =
                FitLine(line.text, fresh.options, outer, conversion.maxLength, conversion.measure);
            if (!fitted.writable()) {
                result.status = ConversionStatus::TooLong;
                result.message = fitted.message;
                return result;
            }
            result.stops = *std::move(fresh.stops);
            result.markup = BuildGradient(line.text, fitted.options(), outer);
            return result;
        }
    }

    const WriterForStyles writerFor = [&](std::uint8_t styles) -> const FormatWriter& {
        GradientOptions styled = written;
        styled.styles = styles;
        return WriterFor(styled, line.text);
    };
    result.markup = UnitColorWriter(line.text, written, writerFor, m_palette, perRun).Write(line);
    if (conversion.maxLength && conversion.measure.Of(result.markup) > *conversion.maxLength) {
        written.merge = true;
        std::u16string merged =
            UnitColorWriter(line.text, written, writerFor, m_palette, perRun).Write(line);
        LengthFit fit;
        fit.length = conversion.measure.Of(merged);
        if (fit.length > *conversion.maxLength) {
            result.status = ConversionStatus::TooLong;
            result.message = TooLongMessage(fit, *conversion.maxLength, conversion.measure.count);
            result.markup.clear();
            return result;
        }
        result.markup = std::move(merged);
    }
    return result;
}

Conversion ConvertLine(std::u16string_view markup, const GradientOptions& options,
                       const OuterAttributes& outer, const ConversionOptions& conversion) {
    return LineConverter(options, outer, conversion).Convert(markup);
}

} // namespace kirumeo::core

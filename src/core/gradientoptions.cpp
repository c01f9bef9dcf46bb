#include "core/gradientoptions.h"

#include "core/colorspace.h"
#include "core/gradient.h"
#include "core/markupformat.h"
#include "core/textunits.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace kirumeo::core {
namespace {

constexpr std::string_view kSpaceNames[] = {"classic", "srgb", "linear", "oklab", "oklch", "hsl"};
constexpr std::string_view kFormatNames[] = {"font", "span", "bbcode", "minimessage", "ansi"};
constexpr std::string_view kUnitNames[] = {"codeunit", "codepoint", "grapheme"};

template <typename Enum, std::size_t N>
std::optional<Enum> ParseName(std::string_view name, const std::string_view (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<Enum>(i);
    return std::nullopt;
}

std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

// A percentage: digits with an optional fraction, "%" optional, 0 .. 100.
std::optional<double> ParsePercent(std::u16string_view text) {
    if (!text.empty() && text.back() == u'%')
        text.remove_suffix(1);
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    char ascii[32];
    bool digit = false;
    int dots = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.')
            ++dots;
        else
            return std::nullopt;
        ascii[i] = static_cast<char>(c);
    }
    if (!digit || dots > 1)
        return std::nullopt;
    double value = 0;
    const auto result =
        std::from_chars(ascii, ascii + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != ascii + text.size() || value > 100)
        return std::nullopt;
    return value;
}

std::u16string PercentText(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return Widen(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// The stops, the space and the mixers the builder uses, after making unusable options usable
// (see BuildGradient).
class Gradient {
public:
    explicit Gradient(const GradientOptions& options) {
        std::vector<ColorStop> stops = options.stops;
        if (stops.empty())
            stops = {ColorStop{}, ColorStop{}};
        if (stops.size() == 1)
            stops.push_back(stops.front());
        if (stops.size() > kMaxStops)
            stops.resize(kMaxStops);
        const bool anyPosition =
            std::any_of(stops.begin(), stops.end(), [](const ColorStop& s) { return s.position; });
        m_space = options.space;
        if (m_space == ColorSpace::Classic && (stops.size() != 2 || anyPosition))
            m_space = ColorSpace::Srgb;
        m_even = !anyPosition;
        for (const ColorStop& stop : stops)
            m_colors.push_back(stop.color);
        if (m_space == ColorSpace::Classic)
            return;

        // Positions as fractions 0 .. 1: the given ones clamped and never below an earlier one,
        // the missing ones evenly between their neighbours, the ends at 0 and 1.
        const std::size_t m = stops.size();
        std::vector<std::optional<double>> given(m);
        double floor = 0;
        for (std::size_t k = 0; k < m; ++k) {
            if (stops[k].position) {
                double p = *stops[k].position;
                p = std::isnan(p) ? floor : std::clamp(p / 100.0, floor, 1.0);
                given[k] = floor = p;
            }
        }
        if (!given.front())
            given.front() = 0.0;
        if (!given.back())
            given.back() = std::max(1.0, floor);
        m_positions.resize(m);
        std::size_t known = 0;
        m_positions[0] = *given[0];
        for (std::size_t k = 1; k < m; ++k) {
            if (!given[k])
                continue;
            for (std::size_t j = known + 1; j < k; ++j)
                m_positions[j] = *given[known] + (*given[k] - *given[known]) *
                                                     static_cast<double>(j - known) /
                                                     static_cast<double>(k - known);
            m_positions[k] = *given[k];
            known = k;
        }
        for (std::size_t k = 0; k + 1 < m; ++k)
            m_mixers.emplace_back(m_colors[k], m_colors[k + 1], m_space);
    }

    // The colour of coloured unit `index` (1 .. count).
    ColorValue At(std::int64_t index, std::int64_t count) {
        if (m_space == ColorSpace::Classic)
            return ClassicColorAt(m_colors[0], m_colors[1], count, index);
        // The ends hold whatever the positions: the first unit takes the first stop, the last
        // unit the last one (a single unit is the first).
        if (index <= 1)
            return m_colors.front();
        if (index >= count)
            return m_colors.back();
        const std::size_t segments = m_mixers.size();
        if (m_even) {
            // The stops at k / segments: x = (index - 1) * segments / (count - 1) from an exact
            // integer product, so a unit that falls on a stop (or midway) does so exactly.
            const double x =
                static_cast<double>((index - 1) * static_cast<std::int64_t>(segments)) /
                static_cast<double>(count - 1);
            const auto k = std::min(static_cast<std::size_t>(x), segments - 1);
            return m_mixers[k].At(x - static_cast<double>(k));
        }
        const double t = static_cast<double>(index - 1) / static_cast<double>(count - 1);
        if (t <= m_positions.front())
            return m_colors.front();
        if (t >= m_positions.back())
            return m_colors.back();
        if (m_segment >= segments || m_positions[m_segment] > t)
            m_segment = 0;
        while (m_positions[m_segment + 1] <= t)
            ++m_segment;
        const double width = m_positions[m_segment + 1] - m_positions[m_segment];
        return m_mixers[m_segment].At((t - m_positions[m_segment]) / width);
    }

private:
    ColorSpace m_space;
    bool m_even = true;
    std::vector<ColorValue> m_colors;
    std::vector<double> m_positions;
    std::vector<ColorMixer> m_mixers;
    std::size_t m_segment = 0;
};

// Calls visit(start, length, color) for each unit of `text`, color nullopt for a white-space
// unit that skipSpaces leaves bare. The builder and GradientUnits share it, so the preview
// paints exactly the markup's colours.
template <typename Visit>
void ForEachUnit(std::u16string_view text, const GradientOptions& options, Visit&& visit) {
    Gradient gradient(options);
    std::int64_t count = 0;
    if (!options.skipSpaces && options.unit != TextUnit::Grapheme) {
        count = GradientCharacterCount(text);
    } else {
        TextUnitScanner counter(text, options.unit);
        while (const std::size_t length = counter.Next())
            if (!options.skipSpaces || !IsWhiteSpaceUnit(text.substr(counter.Position(), length)))
                ++count;
    }
    TextUnitScanner scanner(text, options.unit);
    std::int64_t index = 0;
    while (const std::size_t length = scanner.Next()) {
        const std::size_t start = scanner.Position();
        if (options.skipSpaces && IsWhiteSpaceUnit(text.substr(start, length)))
            visit(start, length, std::optional<ColorValue>());
        else
            visit(start, length, std::optional<ColorValue>(gradient.At(++index, count)));
    }
}

// Collects markup in a buffer of bounded size and hands it to the sink when full.
class MarkupBuffer {
public:
    // Not zero-filled: a short line's markup must not pay for clearing the whole buffer.
    explicit MarkupBuffer(MarkupSink& sink)
        : m_sink(sink), m_buffer(std::make_unique_for_overwrite<char16_t[]>(kCapacity)) {}

    // Room for `units` more units (at most kCapacity / 2) at the returned place; Commit says
    // how many were written.
    char16_t* Reserve(std::size_t units) {
        if (m_used + units > kCapacity)
            Flush();
        return m_buffer.get() + m_used;
    }
    void Commit(std::size_t units) { m_used += units; }

    void Put(std::u16string_view piece) {
        if (piece.empty()) // an empty view may hold no pointer at all, which memcpy must not see
            return;
        if (piece.size() > kCapacity / 2) {
            Flush();
            m_sink.Write(piece);
            return;
        }
        char16_t* out = Reserve(piece.size());
        std::memcpy(out, piece.data(), piece.size() * sizeof(char16_t));
        m_used += piece.size();
    }

    void Flush() {
        if (m_used > 0)
            m_sink.Write(std::u16string_view(m_buffer.get(), m_used));
        m_used = 0;
    }

private:
    static constexpr std::size_t kCapacity = std::size_t{1} << 15;
    MarkupSink& m_sink;
    std::unique_ptr<char16_t[]> m_buffer;
    std::size_t m_used = 0;
};

void PutText(MarkupBuffer& out, std::u16string_view text, bool escape) {
    if (!escape) {
        out.Put(text);
        return;
    }
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::u16string_view entity = EntityFor(text[i]);
        if (entity.empty())
            continue;
        out.Put(text.substr(from, i - from));
        out.Put(entity);
        from = i + 1;
    }
    out.Put(text.substr(from));
}

} // namespace

std::string_view NameOf(ColorSpace space) {
    return kSpaceNames[static_cast<std::size_t>(space)];
}
std::string_view NameOf(MarkupFormat format) {
    return kFormatNames[static_cast<std::size_t>(format)];
}
std::string_view NameOf(TextUnit unit) {
    return kUnitNames[static_cast<std::size_t>(unit)];
}

std::optional<ColorSpace> ParseColorSpace(std::string_view name) {
    return ParseName<ColorSpace>(name, kSpaceNames);
}
std::optional<MarkupFormat> ParseMarkupFormat(std::string_view name) {
    return ParseName<MarkupFormat>(name, kFormatNames);
}
std::optional<TextUnit> ParseTextUnit(std::string_view name) {
    return ParseName<TextUnit>(name, kUnitNames);
}

std::optional<ColorValue> ParseColorText(std::u16string_view text) {
    const bool hash = !text.empty() && text.front() == u'#';
    if (hash)
        text.remove_prefix(1);
    if (text.size() != 6 && !(hash && text.size() == 3))
        return std::nullopt;
    int digits[6];
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((digits[i] = HexDigitValue(text[i])) < 0)
            return std::nullopt;
    if (text.size() == 3)
        return MakeColor(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    return MakeColor(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                     digits[4] * 16 + digits[5]);
}

StopListParse ParseStopList(std::u16string_view text) {
    StopListParse result;
    std::optional<double> latest;
    while (true) {
        const std::size_t comma = std::min(text.find(u','), text.size());
        const std::u16string_view item = Trimmed(text.substr(0, comma));
        const std::size_t at = item.find(u'@');
        const std::u16string_view colorText = Trimmed(item.substr(0, at));
        ColorStop stop;
        if (const auto color = ParseColorText(colorText)) {
            stop.color = *color;
        } else {
            result.error =
                u"'" + std::u16string(colorText) + u"' is not a colour (#RRGGBB, RRGGBB or #RGB)";
            break;
        }
        if (at != std::u16string_view::npos) {
            const std::u16string_view positionText = Trimmed(item.substr(at + 1));
            stop.position = ParsePercent(positionText);
            if (!stop.position) {
                result.error =
                    u"'" + std::u16string(positionText) + u"' is not a position (0% to 100%)";
                break;
            }
            if (latest && *stop.position < *latest) {
                result.error = u"the position of '" + std::u16string(item) +
                               u"' lies before an earlier one (positions must not decrease)";
                break;
            }
            latest = stop.position;
        }
        result.stops.push_back(stop);
        if (result.stops.size() > kMaxStops) {
            result.error = u"a stop list holds at most 16 colours";
            break;
        }
        if (comma == text.size())
            break;
        text.remove_prefix(comma + 1);
    }
    if (result.error.empty() && result.stops.size() < kMinStops)
        result.error = u"a stop list needs at least 2 colours";
    if (!result.error.empty())
        result.stops.clear();
    return result;
}

std::u16string FormatStopList(std::span<const ColorStop> stops) {
    std::u16string text;
    for (const ColorStop& stop : stops) {
        if (!text.empty())
            text += u',';
        text += ColorToHtmlCode(stop.color, 1);
        if (stop.position)
            text += u"@" + PercentText(*stop.position) + u"%";
    }
    return text;
}

ColorSpace DefaultSpaceFor(std::span<const ColorStop> stops) {
    const bool anyPosition =
        std::any_of(stops.begin(), stops.end(), [](const ColorStop& s) { return s.position; });
    return stops.size() == 2 && !anyPosition ? ColorSpace::Classic : ColorSpace::Srgb;
}

std::u16string CheckGradientOptions(const GradientOptions& options) {
    const auto& stops = options.stops;
    if (stops.size() < kMinStops || stops.size() > kMaxStops)
        return u"a gradient takes 2 to 16 colours";
    std::optional<double> latest;
    bool anyPosition = false;
    for (const ColorStop& stop : stops) {
        if (!stop.position)
            continue;
        anyPosition = true;
        if (!(*stop.position >= 0 && *stop.position <= 100))
            return u"a position lies outside 0% to 100%";
        if (latest && *stop.position < *latest)
            return u"positions must not decrease";
        latest = stop.position;
    }
    if (options.space == ColorSpace::Classic && (stops.size() != 2 || anyPosition))
        return u"the classic space takes exactly two colours without positions";
    return {};
}

bool IsClassicMarkup(const GradientOptions& options) {
    return options.stops.size() == 2 && !options.stops[0].position && !options.stops[1].position &&
           options.space == ColorSpace::Classic && options.format == MarkupFormat::Font &&
           options.unit == TextUnit::CodeUnit && !options.skipSpaces && !options.merge &&
           !options.escape;
}

std::vector<GradientUnit> GradientUnits(std::u16string_view text, const GradientOptions& options) {
    std::vector<GradientUnit> units;
    ForEachUnit(text, options,
                [&units](std::size_t start, std::size_t length, std::optional<ColorValue> color) {
                    units.push_back({start, length, color});
                });
    return units;
}

std::u16string BuildGradient(std::u16string_view text, const GradientOptions& options,
                             const OuterAttributes& outer) {
    if (IsClassicMarkup(options))
        return BuildGradientMarkup(text, ColorToHtmlCode(options.stops[0].color, 1),
                                   ColorToHtmlCode(options.stops[1].color, 1), outer.size,
                                   outer.face, outer.extra);
    // Room for one element per code unit up front (the most a text without escapes needs), so
    // a long markup is not copied again and again as it grows; merged markup is mostly text.
    std::u16string markup;
    const std::size_t element =
        WriteUnitOpening(options.format, 0, std::array<char16_t, kMaxUnitOpening>().data()) +
        UnitClosing(options.format).size();
    markup.reserve(text.size() * (options.merge ? 2 : element + 1) + 64 + outer.extra.size() +
                   (outer.face ? outer.face->size() : 0) + (outer.size ? outer.size->size() : 0));
    StringSink sink(markup);
    WriteGradient(text, options, outer, sink);
    return markup;
}

void WriteGradient(std::u16string_view text, const GradientOptions& options,
                   const OuterAttributes& outer, MarkupSink& sink) {
    if (IsClassicMarkup(options)) {
        WriteGradientMarkup(text, ColorToHtmlCode(options.stops[0].color, 1),
                            ColorToHtmlCode(options.stops[1].color, 1), outer.size, outer.face,
                            outer.extra, sink);
        return;
    }
    const MarkupFormat format = options.format;
    const bool escape = options.escape && IsHtmlFormat(format);
    const std::u16string_view closing = UnitClosing(format);
    MarkupBuffer out(sink);
    out.Put(OuterOpening(format, outer));

    bool open = false; // an element (or, without closings, a colour) is in force
    bool anyColored = false;
    ColorValue openColor = 0;
    ForEachUnit(text, options,
                [&](std::size_t start, std::size_t length, std::optional<ColorValue> color) {
                    const std::u16string_view unit = text.substr(start, length);
                    if (!color) {
                        // Outside any element; a colour without a closing stays in force.
                        if (open && !closing.empty()) {
                            out.Put(closing);
                            open = false;
                        }
                        PutText(out, unit, escape);
                        return;
                    }
                    if (!(options.merge && open && *color == openColor)) {
                        if (open)
                            out.Put(closing);
                        char16_t* place = out.Reserve(kMaxUnitOpening);
                        out.Commit(WriteUnitOpening(format, *color, place));
                        open = true;
                        openColor = *color;
                        anyColored = true;
                    }
                    PutText(out, unit, escape);
                    if (!options.merge) {
                        out.Put(closing);
                        open = false;
                    }
                });
    if (open)
        out.Put(closing);
    if (anyColored)
        out.Put(LineEnd(format));
    out.Put(OuterClosing(format, outer));
    out.Flush();
}

} // namespace kirumeo::core

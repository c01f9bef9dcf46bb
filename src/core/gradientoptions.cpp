#include "core/gradientoptions.h"

#include "core/colorspace.h"
#include "core/gradient.h"
#include "core/markupformat.h"
#include "core/messagequote.h"
#include "core/textunits.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace kirumeo::core {
namespace {

std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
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
        m_monotone = m_space == ColorSpace::Classic || m_space == ColorSpace::Srgb ||
                     m_space == ColorSpace::Linear;
        if (m_space == ColorSpace::Classic)
            return;

        // Positions as exact fractions m_positions[k] / m_scale of the text: the given ones in
        // millionths of a percent, clamped and never below an earlier one, the missing ones
        // evenly between their neighbours, the ends at 0 and 1. m_scale is 10^8 times every
        // count of steps between two given positions, so all of them are whole numbers.
        const std::size_t m = stops.size();
        std::vector<std::optional<std::int64_t>> given(m);
        std::int64_t floor = 0;
        for (std::size_t k = 0; k < m; ++k) {
            if (stops[k].position) {
                const double p = *stops[k].position;
                const std::int64_t millionths =
                    std::isnan(p) ? floor : std::llround(std::clamp(p, 0.0, 100.0) * kPercentScale);
                given[k] = floor = std::clamp(millionths, floor, kWhole);
            }
        }
        if (!given.front())
            given.front() = 0;
        if (!given.back())
            given.back() = kWhole;
        std::int64_t steps = 1; // the least common multiple of the gaps
        for (std::size_t k = 1, known = 0; k < m; ++k) {
            if (given[k]) {
                steps = std::lcm(steps, static_cast<std::int64_t>(k - known));
                known = k;
            }
        }
        m_scale = Integer{kWhole} * steps;
        m_positions.resize(m);
        std::size_t known = 0;
        m_positions[0] = Integer{*given[0]} * steps;
        for (std::size_t k = 1; k < m; ++k) {
            if (!given[k])
                continue;
            const Integer from = Integer{*given[known]} * steps;
            const Integer to = Integer{*given[k]} * steps;
            const auto gap = static_cast<std::int64_t>(k - known);
            for (std::size_t j = known + 1; j < k; ++j)
                m_positions[j] = from + (to - from) / gap * static_cast<std::int64_t>(j - known);
            m_positions[k] = to;
            known = k;
        }
        for (std::size_t k = 0; k + 1 < m; ++k)
            m_mixers.emplace_back(m_colors[k], m_colors[k + 1], m_space);
    }

    // The colour of coloured unit `index` (1 .. count).
    ColorValue At(std::int64_t index, std::int64_t count) {
        if (m_space == ColorSpace::Classic)
            return ClassicColorAt(m_colors[0], m_colors[1], count, index);
        const Place place = Locate(index, count);
        return m_mixers[place.segment].At(place.fraction);
    }

    // The colours of coloured units first .. first + n - 1 of count, into out[0 .. n - 1]:
    // exactly At's colours, found with fewer evaluations where that is safe.
    void Fill(std::int64_t first, std::size_t n, std::int64_t count, ColorValue* out) {
        if (n == 0)
            return;
        if (n < 4) {
            for (std::size_t j = 0; j < n; ++j)
                out[j] = At(first + static_cast<std::int64_t>(j), count);
            return;
        }
        const std::int64_t last = first + static_cast<std::int64_t>(n) - 1;
        if (m_monotone)
            FillMonotone(first, last, Probe(first, count), Probe(last, count), count, out - first);
        else
            FillBounded(first, last, Measure(first, count), Measure(last, count), count,
                        out - first);
    }

private:
    // Where a unit lies: the mixer of its segment and the fraction along it. The ends and
    // the stretches before the first and after the last position are the fractions 0 and 1 of
    // the first and last mixer, which give exactly the first and last stop.
    struct Place {
        std::size_t segment;
        MixFraction fraction;
    };

    Place Locate(std::int64_t index, std::int64_t count) {
        const std::size_t segments = m_mixers.size();
        if (m_even) {
            // The ends: the first unit takes the first stop, the last unit the last one (a
            // single unit is the first).
            if (index <= 1)
                return {0, {0.0, 0, 1}};
            if (index >= count)
                return {segments - 1, {1.0, 1, 1}};
            // The stops at k / segments: x = (index - 1) * segments / (count - 1) from an exact
            // integer product, so a unit that falls on a stop (or midway) does so exactly.
            const std::int64_t numerator = (index - 1) * static_cast<std::int64_t>(segments);
            const double x = static_cast<double>(numerator) / static_cast<double>(count - 1);
            const auto k =
                std::min(static_cast<std::size_t>(numerator / (count - 1)), segments - 1);
            return {k,
                    {x - static_cast<double>(k),
                     numerator - static_cast<std::int64_t>(k) * (count - 1), count - 1}};
        }
        // Unit `index` lies at t = (index - 1) / (count - 1), compared with the positions
        // exactly: t * scale against a position, both times count - 1.
        const std::int64_t steps = count > 1 ? count - 1 : 1;
        const Integer last = steps;
        const Integer at = Integer{std::clamp<std::int64_t>(index - 1, 0, steps)} * m_scale;
        const auto reached = [&](std::size_t k) { return m_positions[k] * last <= at; };
        // Before the first position the first stop; from the last one on the last stop. Where
        // stops share a position the colour changes there at once, and a unit exactly at it
        // takes the last of them, as CSS gradients do.
        if (!reached(0))
            return {0, {0.0, 0, 1}};
        if (reached(segments))
            return {segments - 1, {1.0, 1, 1}};
        if (m_segment >= segments || !reached(m_segment))
            m_segment = 0;
        while (reached(m_segment + 1))
            ++m_segment;
        // Here position[segment] <= t < position[segment + 1], so the width is not 0.
        const Integer numerator = at - m_positions[m_segment] * last;
        const Integer denominator = (m_positions[m_segment + 1] - m_positions[m_segment]) * last;
        return {m_segment,
                {static_cast<double>(numerator) / static_cast<double>(denominator), numerator,
                 denominator}};
    }

    struct Sample {
        ColorValue color;
        std::size_t segment;
    };

    Sample Probe(std::int64_t index, std::int64_t count) {
        if (m_space == ColorSpace::Classic)
            return {ClassicColorAt(m_colors[0], m_colors[1], count, index), 0};
        const Place place = Locate(index, count);
        return {m_mixers[place.segment].At(place.fraction), place.segment};
    }

    // In the classic, srgb and linear spaces each channel is a monotone function of the index
    // within one segment: the fraction grows with the index, and every step after it (a product
    // with a fixed factor, a sum, the clamp, the rounding, the encoding by a table of
    // thresholds) keeps the order, in floating point too. So two units of one segment and one
    // colour have that colour on every unit between them, and a run of one colour costs a few
    // evaluations at its ends instead of one per unit.
    void FillMonotone(std::int64_t low, std::int64_t high, Sample a, Sample b, std::int64_t count,
                      ColorValue* out) {
        while (true) {
            if (a.color == b.color && a.segment == b.segment) {
                std::fill(out + low, out + high + 1, a.color);
                return;
            }
            if (high - low <= 1) {
                out[low] = a.color;
                out[high] = b.color;
                return;
            }
            const std::int64_t middle = low + (high - low) / 2;
            const Sample m = Probe(middle, count);
            FillMonotone(low, middle, a, m, count, out);
            low = middle;
            a = m;
        }
    }

    struct Measured {
        ColorMixer::Sample sample;
        std::size_t segment;
    };

    Measured Measure(std::int64_t index, std::int64_t count) {
        const Place place = Locate(index, count);
        return {m_mixers[place.segment].SampleAt(place.fraction), place.segment};
    }

    // In the other spaces a channel may rise and fall within a segment, so two units of one
    // colour say nothing of those between them by themselves; the mixer's bound on how fast
    // the channels change does (ColorMixer::Holds). The fractions of the units between two
    // units of one segment lie between theirs, as Locate is monotone within a segment.
    void FillBounded(std::int64_t low, std::int64_t high, Measured a, Measured b,
                     std::int64_t count, ColorValue* out) {
        while (true) {
            if (a.segment == b.segment && m_mixers[a.segment].Holds(a.sample, b.sample)) {
                std::fill(out + low, out + high + 1, a.sample.color);
                return;
            }
            if (high - low <= 1) {
                out[low] = a.sample.color;
                out[high] = b.sample.color;
                return;
            }
            const std::int64_t middle = low + (high - low) / 2;
            const Measured m = Measure(middle, count);
            FillBounded(low, middle, a, m, count, out);
            low = middle;
            a = m;
        }
    }

private:
    using Integer = Rational::Integer;
    // Positions are read in millionths of a percent; kWhole of them are the whole text.
    static constexpr double kPercentScale = 1e6;
    static constexpr std::int64_t kWhole = 100'000'000;

    ColorSpace m_space;
    bool m_even = true;
    bool m_monotone = false;
    std::vector<ColorValue> m_colors;
    // position k is m_positions[k] / m_scale; m_scale is at most 10^8 * lcm(1 .. 15), below
    // 2^45, so a position times a count below 2^63 fits in 128 bits with room for the mixer's
    // products.
    std::vector<Integer> m_positions;
    Integer m_scale = 1;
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

// Where the markup goes as it is written: a window [m_cursor, m_end) of room that Room
// renews when it runs short, either by growing a string (BuildGradient) or by handing what is
// written to a sink and starting the buffer again (WriteGradient).
class MarkupOut {
public:
    // A window of this many units, so what is written is still in the nearest cache when it
    // is handed on (or when the string fills the room it grows into).
    static constexpr std::size_t kStep = std::size_t{1} << 14;

    explicit MarkupOut(std::u16string& target)
        : m_target(&target), m_cursor(target.data() + target.size()), m_end(m_cursor) {}
    explicit MarkupOut(MarkupSink& sink)
        : m_sink(&sink), m_buffer(std::make_unique_for_overwrite<char16_t[]>(kStep)) {
        m_cursor = m_buffer.get();
        m_end = m_cursor + kStep;
    }

    // At least `units` (at most kStep) of room at the returned place; Advance says how
    // many were written.
    char16_t* Room(std::size_t units) {
        if (static_cast<std::size_t>(m_end - m_cursor) < units)
            Renew(units);
        return m_cursor;
    }
    void Advance(std::size_t units) { m_cursor += units; }
    void Advance(char16_t* to) { m_cursor = to; }

    void Put(std::u16string_view piece) {
        while (!piece.empty()) {
            const std::size_t room = static_cast<std::size_t>(m_end - m_cursor);
            if (room == 0) {
                Renew(1);
                continue;
            }
            const std::size_t n = std::min(room, piece.size());
            std::memcpy(m_cursor, piece.data(), n * sizeof(char16_t));
            m_cursor += n;
            piece.remove_prefix(n);
        }
    }

    // Hands on (or keeps) everything written; the window is spent.
    void Finish() {
        if (m_target) {
            m_target->resize(Used());
        } else if (m_cursor != m_buffer.get()) {
            m_sink->Write(std::u16string_view(m_buffer.get(), Used()));
            m_cursor = m_buffer.get();
        }
        m_end = m_cursor;
    }

private:
    std::size_t Used() const {
        return static_cast<std::size_t>(m_cursor - (m_target ? m_target->data() : m_buffer.get()));
    }

    void Renew(std::size_t units) {
        if (m_target) {
            // resize fills what it adds: a window at a time, so the filling stays in cache.
            // The last window ends at the reserved capacity when the request fits there, so
            // the string is not moved for room it would never use.
            const std::size_t used = Used();
            std::size_t size = used + kStep;
            if (size > m_target->capacity() && used + units <= m_target->capacity())
                size = m_target->capacity();
            m_target->resize(size);
            m_cursor = m_target->data() + used;
            m_end = m_target->data() + m_target->size();
            return;
        }
        Finish();
        m_end = m_buffer.get() + kStep;
    }

    std::u16string* m_target = nullptr;
    MarkupSink* m_sink = nullptr;
    std::unique_ptr<char16_t[]> m_buffer;
    char16_t* m_cursor = nullptr;
    char16_t* m_end = nullptr;
};

void PutText(MarkupOut& out, std::u16string_view text, bool escape) {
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

// Whether a unit is white space, without a call for the usual one-unit ASCII case.
bool IsBareUnit(std::u16string_view text, std::size_t start, std::size_t length) {
    const char16_t c = text[start];
    if (length == 1 && c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return IsWhiteSpaceUnit(text.substr(start, length));
}

// The markup of one text, written block by block: the units of a block are found first, then
// their colours (Gradient::Fill), then their elements. An unmerged element is a copy of a
// template of its colour (opening, one unit, closing) with the unit filled in; the template
// is made again only when the colour changes.
class MarkupWriter {
public:
    MarkupWriter(std::u16string_view text, const GradientOptions& options, MarkupOut& out)
        : m_text(text), m_options(options), m_format(options.format),
          m_escape(options.escape && IsHtmlFormat(options.format)),
          m_closing(UnitClosing(options.format)), m_gradient(options), m_out(out) {}

    void Write() {
        if (m_options.unit != TextUnit::Grapheme && !m_options.skipSpaces &&
            !utf16::HasSurrogate(m_text)) {
            WriteCodeUnits();
            return;
        }
        const std::int64_t count = CountColoredUnits();
        std::optional<TextUnitScanner> graphemes;
        if (m_options.unit == TextUnit::Grapheme && m_graphemeLengths.empty())
            graphemes.emplace(m_text, TextUnit::Grapheme);
        std::size_t nextLength = 0; // into m_graphemeLengths
        std::size_t pos = 0;
        std::int64_t index = 0; // coloured units so far
        while (pos < m_text.size()) {
            // The units of the block.
            std::size_t n = 0;
            std::size_t colored = 0;
            while (n < kBlock && pos < m_text.size()) {
                std::size_t length;
                if (!m_graphemeLengths.empty()) {
                    length = m_graphemeLengths[nextLength++];
                } else if (graphemes) {
                    length = graphemes->Next();
                } else {
                    length = utf16::CharacterLength(m_text, pos);
                }
                m_start[n] = pos;
                m_length[n] = static_cast<std::uint32_t>(length);
                m_bare[n] = m_options.skipSpaces && IsBareUnit(m_text, pos, length);
                colored += m_bare[n] ? 0 : 1;
                pos += length;
                ++n;
            }
            m_gradient.Fill(index + 1, colored, count, m_colors);
            index += static_cast<std::int64_t>(colored);
            WriteBlock(n);
        }
        if (m_open)
            m_out.Put(m_closing);
        if (index > 0)
            m_out.Put(LineEnd(m_format));
    }

private:
    static constexpr std::size_t kBlock = 256;

    // The usual case, every code unit one coloured unit: the colours of a long block at once,
    // then each run of one colour as one piece of text (merged) or as copies of its template.
    void WriteCodeUnits() {
        const auto count = static_cast<std::int64_t>(m_text.size());
        std::size_t pos = 0;
        while (pos < m_text.size()) {
            const std::size_t n = std::min(kCodeUnitBlock, m_text.size() - pos);
            m_gradient.Fill(static_cast<std::int64_t>(pos) + 1, n, count, m_runColors.get());
            for (std::size_t j = 0; j < n;) {
                const ColorValue color = m_runColors[j];
                std::size_t end = j + 1;
                while (end < n && m_runColors[end] == color)
                    ++end;
                WriteRun(color, m_text.substr(pos + j, end - j));
                j = end;
            }
            pos += n;
        }
        if (m_open)
            m_out.Put(m_closing);
        if (!m_text.empty())
            m_out.Put(LineEnd(m_format));
    }

    // `text` in colour `color` with merging on: inside the element already open for that
    // colour, else in a new one (closing the one before).
    void PutMerged(ColorValue color, std::u16string_view text) {
        if (!(m_open && color == m_openColor)) {
            if (m_open)
                m_out.Put(m_closing);
            char16_t* place = m_out.Room(kMaxUnitOpening);
            m_out.Advance(WriteUnitOpening(m_format, color, place));
            m_open = true;
            m_openColor = color;
        }
        PutText(m_out, text, m_escape);
    }

    // Units of one colour, one code unit each.
    void WriteRun(ColorValue color, std::u16string_view units) {
        if (m_options.merge) {
            PutMerged(color, units);
            return;
        }
        MakeTemplate(color);
        // Locals, so the loop keeps them in registers instead of reading them back after
        // every store.
        const std::size_t length = m_templateLength;
        const std::size_t unitAt = m_unitAt;
        const std::array<char16_t, kTemplateUnits> element = m_template;
        while (!units.empty()) {
            const std::size_t n = std::min(units.size(), kRunChunk);
            char16_t* out = m_out.Room(n * length + kTemplateUnits);
            for (std::size_t k = 0; k < n; ++k) {
                const char16_t unit = units[k];
                if (m_escape && !EntityFor(unit).empty()) {
                    m_out.Advance(out);
                    m_out.Put(std::u16string_view(m_template.data(), m_unitAt));
                    m_out.Put(EntityFor(unit));
                    m_out.Put(m_closing);
                    out = m_out.Room((n - k) * length + kTemplateUnits);
                    continue;
                }
                std::memcpy(out, element.data(), sizeof element);
                out[unitAt] = unit;
                out += length;
            }
            m_out.Advance(out);
            units.remove_prefix(n);
        }
    }

    // Colours worked out at once in WriteCodeUnits, and the units of a run written with one
    // check for room.
    static constexpr std::size_t kCodeUnitBlock = 4096;
    static constexpr std::size_t kRunChunk = 128;

    // Texts up to this many code units keep the grapheme lengths found while counting, so the
    // segmentation runs once; the lengths take at most twice the text's own memory.
    static constexpr std::size_t kKeptGraphemeUnits = std::size_t{1} << 20;

    std::int64_t CountColoredUnits() {
        if (!m_options.skipSpaces && m_options.unit != TextUnit::Grapheme)
            return GradientCharacterCount(m_text);
        std::int64_t count = 0;
        if (m_options.unit == TextUnit::Grapheme) {
            const bool keep = m_text.size() <= kKeptGraphemeUnits;
            TextUnitScanner counter(m_text, m_options.unit);
            while (const std::size_t length = counter.Next()) {
                if (keep)
                    m_graphemeLengths.push_back(static_cast<std::uint32_t>(length));
                if (!m_options.skipSpaces || !IsBareUnit(m_text, counter.Position(), length))
                    ++count;
            }
            return count;
        }
        for (std::size_t pos = 0; pos < m_text.size();) {
            const std::size_t length = utf16::CharacterLength(m_text, pos);
            count += IsBareUnit(m_text, pos, length) ? 0 : 1;
            pos += length;
        }
        return count;
    }

    void WriteBlock(std::size_t n) {
        std::size_t c = 0; // the next colour of the block
        for (std::size_t j = 0; j < n; ++j) {
            const std::u16string_view unit = m_text.substr(m_start[j], m_length[j]);
            if (m_bare[j]) {
                // Outside any element; a colour without a closing stays in force.
                if (m_open && !m_closing.empty()) {
                    m_out.Put(m_closing);
                    m_open = false;
                }
                PutText(m_out, unit, m_escape);
                continue;
            }
            const ColorValue color = m_colors[c++];
            if (m_options.merge) {
                PutMerged(color, unit);
                continue;
            }
            if (!m_templateReady || color != m_templateColor)
                MakeTemplate(color);
            if (unit.size() == 1 && !(m_escape && !EntityFor(unit[0]).empty())) {
                char16_t* out = m_out.Room(kTemplateUnits);
                std::memcpy(out, m_template.data(), sizeof m_template);
                out[m_unitAt] = unit[0];
                m_out.Advance(m_templateLength);
                continue;
            }
            m_out.Put(std::u16string_view(m_template.data(), m_unitAt));
            PutText(m_out, unit, m_escape);
            m_out.Put(m_closing);
        }
    }

    void MakeTemplate(ColorValue color) {
        m_unitAt = WriteUnitOpening(m_format, color, m_template.data());
        m_template[m_unitAt] = u' ';
        std::copy(m_closing.begin(), m_closing.end(), m_template.begin() + m_unitAt + 1);
        m_templateLength = m_unitAt + 1 + m_closing.size();
        m_templateColor = color;
        m_templateReady = true;
    }

    // Room for the longest opening, one unit and the longest closing; copied whole, so the
    // copy is a few fixed-size stores.
    static constexpr std::size_t kTemplateUnits = 48;

    std::u16string_view m_text;
    const GradientOptions& m_options;
    MarkupFormat m_format;
    bool m_escape;
    std::u16string_view m_closing;
    Gradient m_gradient;
    MarkupOut& m_out;

    bool m_open = false; // an element (or, without closings, a colour) is in force
    ColorValue m_openColor = 0;

    std::array<char16_t, kTemplateUnits> m_template{};
    std::size_t m_unitAt = 0;
    std::size_t m_templateLength = 0;
    ColorValue m_templateColor = 0;
    bool m_templateReady = false;

    std::vector<std::uint32_t> m_graphemeLengths; // see kKeptGraphemeUnits
    std::size_t m_start[kBlock];
    std::uint32_t m_length[kBlock];
    bool m_bare[kBlock];
    ColorValue m_colors[kBlock];
    std::unique_ptr<ColorValue[]> m_runColors =
        std::make_unique_for_overwrite<ColorValue[]>(kCodeUnitBlock);
};

void WriteOptionsMarkup(std::u16string_view text, const GradientOptions& options,
                        const OuterAttributes& outer, MarkupOut& out) {
    out.Put(OuterOpening(options.format, outer));
    MarkupWriter(text, options, out).Write();
    out.Put(OuterClosing(options.format, outer));
    out.Finish();
}

} // namespace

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
            result.error = QuoteValue(colorText) + u" is not a colour (#RRGGBB, RRGGBB or #RGB)";
            break;
        }
        if (at != std::u16string_view::npos) {
            const std::u16string_view positionText = Trimmed(item.substr(at + 1));
            stop.position = ParsePercent(positionText);
            if (!stop.position) {
                result.error = QuoteValue(positionText) + u" is not a position (0% to 100%)";
                break;
            }
            if (latest && *stop.position < *latest) {
                result.error = u"the position of " + QuoteValue(item) +
                               u" lies before an earlier one (positions must not decrease)";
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
    // Besides: the outer element and the line end as they are, and the room the writer asks for
    // past its last element (at most a template's 48 units), or the string would be moved, the
    // whole markup copied, for room it never fills.
    std::u16string markup;
    const std::size_t element =
        WriteUnitOpening(options.format, 0, std::array<char16_t, kMaxUnitOpening>().data()) +
        UnitClosing(options.format).size();
    const std::size_t around = OuterOpening(options.format, outer).size() +
                               OuterClosing(options.format, outer).size() +
                               LineEnd(options.format).size();
    markup.reserve(text.size() * (options.merge ? 2 : element + 1) + around + 64);
    MarkupOut out(markup);
    WriteOptionsMarkup(text, options, outer, out);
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
    MarkupOut out(sink);
    WriteOptionsMarkup(text, options, outer, out);
}

} // namespace kirumeo::core

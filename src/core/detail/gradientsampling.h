#pragma once

#include "core/colorspace.h"
#include "core/compactminimessage.h"
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/rational.h"
#include "core/textunits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

// The builder's internals for sampling a gradient: where each unit lies along the stops, its
// colour, and the colours of a block of units from few evaluations. Not part of the core's
// interface; the builder and its tests use it.
namespace kirumeo::core::detail {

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
        m_space = EffectiveSpace(stops, options.space);
        m_block = std::max<std::int64_t>(1, options.blockSize);
        m_stretches = options.stretches;
        std::int64_t end = 0;
        for (const ColorStretch& stretch : m_stretches)
            m_stretchEnds.push_back(end += stretch.units);
        m_even = std::none_of(stops.begin(), stops.end(),
                              [](const ColorStop& s) { return s.position.has_value(); });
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
            m_mixers.emplace_back(m_colors[k], m_colors[k + 1], m_space, options.hue);
    }

    // The colour of coloured unit `index` (1 .. count).
    ColorValue At(std::int64_t index, std::int64_t count) {
        if (!m_stretches.empty())
            return StretchColorAt(index);
        // In blocks, every unit takes the colour of its block's first unit.
        index = (index - 1) / m_block * m_block + 1;
        if (m_space == ColorSpace::Classic)
            return ClassicColorAt(m_colors[0], m_colors[1], count, index);
        const Place place = Locate(index, count);
        return m_mixers[place.segment].At(place.fraction);
    }

    // The colours of coloured units first .. first + n - 1 of count, into out[0 .. n - 1]:
    // exactly At's colours, found with fewer evaluations where that is safe (Scan).
    void Fill(std::int64_t first, std::size_t n, std::int64_t count, ColorValue* out) {
        Scan(first, n, count, [&](ColorValue color, std::int64_t from, std::int64_t length) {
            std::fill_n(out + (from - first), length, color);
        });
    }

    // The same colours as runs: emit(color, length) for each run of units of one colour in
    // order, neighbouring runs of different colours.
    template <typename Emit>
    void ForEachRun(std::int64_t first, std::size_t n, std::int64_t count, Emit&& emit) {
        ColorValue color = 0;
        std::int64_t length = 0;
        Scan(first, n, count, [&](ColorValue c, std::int64_t, std::int64_t k) {
            if (length > 0 && c != color) {
                emit(color, length);
                length = 0;
            }
            color = c;
            length += k;
        });
        if (length > 0)
            emit(color, length);
    }

private:
    // A unit's colour and what decided it, and its segment.
    struct Sample {
        ColorMixer::Sample sample;
        std::size_t segment;
    };

    // Calls put(color, from, length) for stretches of units of one colour that together are
    // units first .. first + n - 1 in order: exactly At's colours.
    //
    // The units are taken run by run. A run is extended from its last proven unit `lo` (sample
    // a) by probing a unit further on: where that unit has a's colour and Holds shows every unit
    // between has it too, the stretch is put and the run goes on; otherwise the unit is
    // remembered as `bad` and the next probes halve the stretch up to it, until bad is the unit
    // after lo. That unit's sample was worked out alone: it either has a's colour (a bound that
    // could not show it, or another segment) and the run goes on, or it starts the next run.
    // The first probe of a run is a guess of its last unit (GuessRunEnd); where that unit is
    // already past the run, the unit before it is probed next, and past a guess that held the
    // steps go 1, 1, 2, 4 ... So a run that ends a unit sooner or later than guessed costs
    // one probe more than one that ends there. A channel's steps change their length slowly,
    // so a run costs a few evaluations, not one per unit nor the log of its length at each
    // end.
    template <typename Put>
    void Scan(std::int64_t first, std::size_t n, std::int64_t count, Put&& put) {
        if (n == 0)
            return;
        if (n < 4 || m_block > 1 || !m_stretches.empty()) {
            for (std::size_t j = 0; j < n; ++j) {
                const std::int64_t index = first + static_cast<std::int64_t>(j);
                put(At(index, count), index, 1);
            }
            return;
        }
        const std::int64_t last = first + static_cast<std::int64_t>(n) - 1;
        std::int64_t lo = first;
        Sample a = Probe(first, count);
        put(a.sample.color, first, 1);
        std::int64_t runStart = first;
        std::int64_t next = first + std::max<std::int64_t>(1, m_runLength - 2);
        if (first != m_scanEnd + 1)
            std::fill(std::begin(m_changedAt), std::end(m_changedAt), 0);
        m_scanEnd = last;
        std::int64_t gallop = 0;  // past a guess that held the steps go 1, 1, 2, 4 ...
        std::int64_t guessAt = 0; // the guess of the run's last unit, until it is probed
        std::int64_t badAt = 0;   // 0: no unit past lo is known to fall outside the proven run
        Sample bad{};
        while (lo < last) {
            if (badAt == lo + 1) {
                put(bad.sample.color, badAt, 1);
                if (bad.sample.color != a.sample.color) {
                    m_runLength = badAt - runStart;
                    runStart = badAt;
                    next = guessAt = GuessRunEnd(a, bad, badAt);
                } else {
                    next = badAt + 1;
                    guessAt = 0;
                }
                gallop = 0;
                lo = badAt;
                a = bad;
                badAt = 0;
                continue;
            }
            // A guess one unit too far is followed by the unit before it, else the stretch up
            // to a bad unit is halved.
            std::int64_t hi;
            if (badAt == 0)
                hi = std::clamp(next, lo + 1, last);
            else if (badAt == guessAt && badAt - 1 > lo)
                hi = badAt - 1;
            else
                hi = lo + (badAt - lo) / 2;
            const Sample b = Probe(hi, count);
            if (b.sample.color == a.sample.color && (hi == lo + 1 || Holds(a, b))) {
                put(a.sample.color, lo + 1, hi - lo);
                lo = hi;
                a = b;
                next = lo + std::max<std::int64_t>(1, gallop);
                gallop = gallop == 0 ? 1 : 2 * gallop;
            } else {
                badAt = hi;
                bad = b;
            }
        }
    }

    // The colour of coloured unit `index` (1-based) in the fitted stretches; past the last one,
    // its last colour.
    ColorValue StretchColorAt(std::int64_t index) {
        // Mostly the units come in order: the stretch of the unit before, or the next.
        if (m_stretch >= m_stretches.size() ||
            (m_stretch > 0 && index <= m_stretchEnds[m_stretch - 1]) ||
            index > m_stretchEnds[m_stretch]) {
            m_stretch = static_cast<std::size_t>(
                std::lower_bound(m_stretchEnds.begin(), m_stretchEnds.end(), index) -
                m_stretchEnds.begin());
        }
        if (m_stretch >= m_stretches.size()) {
            m_stretch = 0;
            return m_stretches.back().last;
        }
        const ColorStretch& stretch = m_stretches[m_stretch];
        if (stretch.first == stretch.last)
            return stretch.first;
        const std::int64_t start = m_stretchEnds[m_stretch] - stretch.units;
        return MiniMessageMix(stretch.first, stretch.last, stretch.units,
                              static_cast<std::size_t>(index - start - 1));
    }

    // Where to probe first in the run that starts at unit `at` (sample `to`) after the unit
    // before it (sample `from`): where the mixer expects the first channel to reach its next
    // threshold, going on as it went from `from` to `to`. Without that (the classic rule, a
    // stop's own colour, a new segment), the unit before the earliest place where a channel
    // would change again if its next step were as long as its last one; without such a step,
    // as long as the run before.
    std::int64_t GuessRunEnd(const Sample& from, const Sample& to, std::int64_t at) {
        const std::int64_t steps = GuessFromSteps(from.sample.color, to.sample.color, at);
        if (m_space == ColorSpace::Classic || from.segment != to.segment)
            return steps;
        const double left = m_mixers[to.segment].UnitsLeft(from.sample, to.sample);
        if (left < 0)
            return steps;
        // Beyond any text held in memory is as good as its end (and a longer run gallops on).
        return at + static_cast<std::int64_t>(std::min(left, 0x1p40));
    }

    std::int64_t GuessFromSteps(ColorValue from, ColorValue to, std::int64_t at) {
        std::int64_t guess = 0;
        for (int k = 0; k < 3; ++k) {
            const int shift = 8 * k;
            if (((from >> shift) & 0xFF) != ((to >> shift) & 0xFF)) {
                m_channelStep[k] = m_changedAt[k] != 0 ? at - m_changedAt[k] : 0;
                m_changedAt[k] = at;
            }
            if (m_changedAt[k] != 0 && m_channelStep[k] > 0) {
                const std::int64_t change = m_changedAt[k] + m_channelStep[k];
                if (change > at && (guess == 0 || change < guess))
                    guess = change;
            }
        }
        if (guess == 0)
            return at + std::max<std::int64_t>(1, m_runLength - 1);
        return std::max(at + 1, guess - 1);
    }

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
                segments == 1
                    ? 0
                    : std::min(static_cast<std::size_t>(numerator / (count - 1)), segments - 1);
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

    Sample Probe(std::int64_t index, std::int64_t count) {
        if (m_space == ColorSpace::Classic)
            return {{0.0, ClassicColorAt(m_colors[0], m_colors[1], count, index), {}, {}, {}}, 0};
        const Place place = Locate(index, count);
        return {m_mixers[place.segment].SampleAt(place.fraction), place.segment};
    }

    // Whether every unit between two units of one segment has their colour, from the two alone.
    //
    // In the classic, srgb and linear spaces each channel is a monotone function of the index
    // within one segment: the fraction grows with the index, and every step after it (a product
    // with a fixed factor, a sum, the clamp, the rounding, the encoding by a table of
    // thresholds) keeps the order, in floating point too. So two units of one segment and one
    // colour have that colour on every unit between them.
    //
    // In the other spaces a channel may rise and fall within a segment, so two units of one
    // colour say nothing of those between them by themselves; the mixer's bound on how fast
    // the channels change does (ColorMixer::Holds). The fractions of the units between two
    // units of one segment lie between theirs, as Locate is monotone within a segment.
    bool Holds(const Sample& a, const Sample& b) const {
        if (a.segment != b.segment)
            return false;
        if (m_monotone)
            return a.sample.color == b.sample.color;
        return m_mixers[a.segment].Holds(a.sample, b.sample);
    }

private:
    using Integer = Rational::Integer;
    // Positions are read in millionths of a percent; kWhole of them are the whole text.
    static constexpr double kPercentScale = 1e6;
    static constexpr std::int64_t kWhole = 100'000'000;

    ColorSpace m_space;
    std::int64_t m_block = 1; // units that share one colour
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
    std::vector<ColorStretch> m_stretches;
    std::vector<std::int64_t> m_stretchEnds; // the last coloured unit of each, 1-based
    std::size_t m_stretch = 0;               // the stretch of the unit asked for last
    // What Scan learnt of the runs so far, for its guesses.
    std::int64_t m_runLength = 1;       // the length of the last whole run
    std::int64_t m_scanEnd = 0;         // the last unit of the last scan
    std::int64_t m_changedAt[3] = {};   // where each channel changed last (0: not seen)
    std::int64_t m_channelStep[3] = {}; // the units between its last two changes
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

} // namespace kirumeo::core::detail

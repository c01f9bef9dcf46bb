#include "core/lengthbudget.h"

#include "core/compactminimessage.h"
#include "core/detail/fitlength.h"
#include "core/detail/oklabpoints.h"
#include "core/markupformat.h"
#include "core/markupsink.h"
#include "core/markupwriter.h"
#include "core/textunits.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace kirumeo::core {
namespace {

using detail::Ball;
using detail::Distance2;
using detail::EnclosingBall;
using detail::FromPoint;
using detail::Point;
using detail::ToPoint;

// The length of one code point as `count` counts it in UTF-16 and UTF-8 (a lone surrogate is
// written as U+FFFD, three bytes).
std::uint64_t PlainLength(char32_t c, LengthCount count) {
    switch (count) {
    case LengthCount::Units:
        return c > 0xFFFF ? 2 : 1;
    case LengthCount::CodePoints:
        return 1;
    case LengthCount::Bytes:
        break;
    }
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Counts the markup as it is written, holding none of it. A surrogate pair may be cut between
// two pieces, so a high surrogate waits for the next unit.
class CountingSink final : public MarkupSink {
public:
    explicit CountingSink(const LengthMeasure& measure) : m_measure(measure) {}

    void Write(std::u16string_view piece) override {
        if (m_measure.count == LengthCount::Units && m_measure.encoded == nullptr) {
            m_length += piece.size();
            return;
        }
        for (const char16_t c : piece) {
            if (m_pendingHigh != 0) {
                const char16_t high = m_pendingHigh;
                m_pendingHigh = 0;
                if (utf16::IsLowSurrogate(c)) {
                    Add(utf16::CombineSurrogates(high, c));
                    continue;
                }
                Add(0xFFFD);
            }
            if (utf16::IsHighSurrogate(c))
                m_pendingHigh = c;
            else
                Add(utf16::IsLowSurrogate(c) ? 0xFFFD : c);
        }
    }

    std::uint64_t length() {
        if (m_pendingHigh != 0) {
            m_pendingHigh = 0;
            Add(0xFFFD);
        }
        return m_length;
    }

private:
    void Add(char32_t c) {
        m_length += m_measure.encoded != nullptr ? m_measure.encoded->LengthOf(c)
                                                 : PlainLength(c, m_measure.count);
    }

    const LengthMeasure& m_measure;
    std::uint64_t m_length = 0;
    char16_t m_pendingHigh = 0;
};

// A fit: stretches of coloured units, each `end` (one past its last unit) and its colour (the
// colour the format writes; for minimessage-gradient a stretch may run from `color` to `last`).
struct Stretch {
    std::size_t end = 0;
    ColorValue color = 0;
    ColorValue last = 0;
};

struct Plan {
    std::vector<Stretch> stretches;
    std::uint64_t length = 0;
    double worst = 0.0;
    double mean = 0.0;
    bool fits = false;
};

// A colour for a stretch and the largest error it leaves there.
struct StretchColor {
    ColorValue color = 0;
    double worst = 0.0;
};

// What is known about the line: each coloured unit's unfitted colour and its point, and the
// lengths the format's pieces take (ElementLengths, GradientTagLengths).
class FitColors {
public:
    FitColors(std::vector<ColorValue> colors, MarkupFormat format)
        : m_colors(std::move(colors)), m_format(format), m_palette(HasPalette(format)) {
        m_points.reserve(m_colors.size());
        m_runEnd.resize(m_colors.size());
        for (std::size_t j = 0; j < m_colors.size(); ++j) {
            if (m_palette)
                m_colors[j] = Written(m_colors[j]);
            m_points.push_back(j > 0 && m_colors[j] == m_colors[j - 1] ? m_points.back()
                                                                       : ToPoint(m_colors[j]));
        }
        for (std::size_t j = m_colors.size(); j-- > 0;)
            m_runEnd[j] =
                j + 1 < m_colors.size() && m_colors[j + 1] == m_colors[j] ? m_runEnd[j + 1] : j + 1;
    }

    std::size_t size() const { return m_colors.size(); }
    ColorValue color(std::size_t j) const { return m_colors[j]; }
    const Point& point(std::size_t j) const { return m_points[j]; }
    const std::vector<Point>& points() const { return m_points; }
    // One past the last unit of the unit's run of one colour.
    std::size_t runEnd(std::size_t j) const { return m_runEnd[j]; }

    // The colour the format writes for `color`: the palette entry nearest to it.
    ColorValue Written(ColorValue color) const {
        return m_palette ? PaletteColor(m_format, PaletteCode(m_format, color)) : color;
    }

    // The largest distance from `color` to the units of [first, last).
    double WorstFrom(ColorValue color, std::size_t first, std::size_t last) const {
        return std::sqrt(Worst2Below(color, first, last, std::numeric_limits<double>::max()));
    }

    // The square of that distance, or some square above `cutoff2` as soon as one is: the ends
    // first, as they mostly lie furthest out.
    double Worst2Below(ColorValue color, std::size_t first, std::size_t last,
                       double cutoff2) const {
        const Point p = ToPoint(color);
        double worst = std::max(Distance2(p, m_points[first]), Distance2(p, m_points[last - 1]));
        for (std::size_t j = first; j < last && worst <= cutoff2; j = m_runEnd[j])
            worst = std::max(worst, Distance2(p, m_points[j]));
        return worst;
    }

    double SumFrom(ColorValue color, std::size_t first, std::size_t last) const {
        const Point p = ToPoint(color);
        double sum = 0.0;
        for (std::size_t j = first; j < last; ++j)
            sum += std::sqrt(Distance2(p, m_points[j]));
        return sum;
    }

    // The best colour for units [first, last), or nullopt when none keeps them all within
    // `bound`: the centre of their smallest sphere, rounded, or a neighbour of it when
    // rounding pushed a unit past the bound.
    std::optional<StretchColor> Best(std::size_t first, std::size_t last, double bound) const {
        if (m_runEnd[first] >= last)
            return StretchColor{m_colors[first], 0.0};
        // Half the distance between the ends is already more than the bound.
        const double bound2 = bound * bound;
        const double ends = Distance2(m_points[first], m_points[last - 1]);
        if (ends > 4 * bound2)
            return std::nullopt;
        const Ball ball = EnclosingBall(m_points, first, last);
        if (ball.radius2 > bound2)
            return std::nullopt;
        ColorValue color = Written(FromPoint(ball.centre));
        double worst2 = Worst2Below(color, first, last, std::numeric_limits<double>::max());
        if (worst2 <= bound2 || m_palette)
            return worst2 <= bound2 ? std::optional(StretchColor{color, std::sqrt(worst2)})
                                    : std::nullopt;
        // Rounded, or clamped into the sRGB cube where the centre lies outside it, the colour
        // may leave a unit past the bound: to the best of its 26 neighbours while that lowers
        // the worst distance, until it is within the bound or none does better. A neighbour is
        // only measured as far as it could still do better.
        for (int step = 0; step < 16; ++step) {
            const ColorValue from = color;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dg = -1; dg <= 1; ++dg)
                    for (int db = -1; db <= 1; ++db) {
                        const int r = RedOf(from) + dr;
                        const int g = GreenOf(from) + dg;
                        const int b = BlueOf(from) + db;
                        if ((dr == 0 && dg == 0 && db == 0) || r < 0 || g < 0 || b < 0 || r > 255 ||
                            g > 255 || b > 255)
                            continue;
                        const ColorValue near = Rgb(r, g, b);
                        const double near2 = Worst2Below(near, first, last, worst2);
                        if (near2 < worst2) {
                            worst2 = near2;
                            color = near;
                            if (worst2 <= bound2)
                                return StretchColor{color, std::sqrt(worst2)};
                        }
                    }
            if (color == from)
                break;
        }
        return std::nullopt;
    }

private:
    std::vector<ColorValue> m_colors;
    std::vector<Point> m_points;
    std::vector<std::size_t> m_runEnd;
    MarkupFormat m_format;
    bool m_palette;
};

// The merged markup's length for any stretches, from the format's pieces: what does not depend
// on the colours (the line's opening and closing, the text, the bare blanks) once, and for each
// element its opening and closing. An element opens at the first unit, where the colour (as
// written) changes, after a bare blank in a format whose elements close, and after a character
// that breaks an element (BreaksAfter), which closes and opens it again; an opening takes the
// format's guard for the unit's first character. The builder's merged runs do exactly this.
class ElementLengths {
public:
    ElementLengths(std::u16string_view text, const GradientOptions& options,
                   const OuterAttributes& outer, const LengthMeasure& measure)
        : m_format(options, outer, text), m_measure(measure), m_palette(HasPalette(options.format)),
          m_formatName(options.format) {
        m_fixed = measure.Of(m_format.lineOpening()) + measure.Of(m_format.lineClosing());
        std::u16string scratch;
        m_format.AppendClosing(0, scratch);
        const bool closes = !scratch.empty();
        TextUnitScanner scanner(text, options.unit);
        bool previousBare = false;
        bool previousBreaks = false;
        std::u16string escaped;
        m_forced.push_back(0);
        m_reopened.push_back(0);
        m_guarded.push_back(0);
        while (const std::size_t length = scanner.Next()) {
            const std::u16string_view unit = text.substr(scanner.Position(), length);
            escaped.clear();
            std::size_t breaks = 0;
            for (std::size_t i = 0; i < unit.size(); ++i) {
                const std::u16string_view escape = m_format.Escape(unit[i]);
                if (escape.empty())
                    escaped += unit[i];
                else
                    escaped += escape;
                if (i + 1 < unit.size() && m_format.BreaksAfter(unit[i]))
                    ++breaks;
            }
            if (options.skipSpaces && IsWhiteSpaceUnit(unit)) {
                // A bare blank ends a break that is pending, and closes the element if elements
                // close.
                m_fixed += measure.Of(m_format.bareOpening()) + measure.Of(escaped) +
                           measure.Of(m_format.bareClosing());
                previousBare = true;
                previousBreaks = false;
                continue;
            }
            const bool first = m_guard.empty();
            const bool forced = first || (previousBare ? closes : previousBreaks);
            const std::uint64_t guard = measure.Of(m_format.openingGuard(unit.front()));
            m_fixed += measure.Of(escaped);
            m_guard.push_back(guard);
            m_isForced.push_back(forced);
            m_forced.push_back(m_forced.back() + (forced ? 1 : 0));
            m_reopened.push_back(m_reopened.back() + breaks);
            m_guarded.push_back(m_guarded.back() + (forced ? guard : 0));
            previousBare = false;
            previousBreaks = m_format.BreaksAfter(unit.back());
        }
        if (!m_guard.empty())
            m_fixed += measure.Of(m_format.coloredEnd());
        m_nextForced.resize(m_guard.size() + 1, m_guard.size());
        for (std::size_t j = m_guard.size(); j-- > 1;)
            m_nextForced[j - 1] = m_isForced[j] ? j : m_nextForced[j];
    }

    // The first unit after `j` that opens an element whatever the colours, or the number of
    // units: a stretch that reaches past it costs as much as two stretches cut there.
    std::size_t NextForced(std::size_t j) const { return m_nextForced[j]; }
    bool IsForced(std::size_t j) const { return m_isForced[j]; }

    std::size_t units() const { return m_guard.size(); }
    std::uint64_t fixed() const { return m_fixed; }

    // The code the format writes for a colour (its palette entry), which decides merging.
    ColorValue Code(ColorValue color) const {
        return m_palette ? PaletteCode(m_formatName, color) : color;
    }

    // Whether an element's length depends on its colour (codes in decimal, say), as far as a
    // few colours show: then a stretch's colour is also chosen for its code's length.
    bool WidthVaries() {
        if (m_palette)
            return false;
        const std::uint64_t length = Element(0);
        for (const ColorValue c : {Rgb(9, 9, 9), Rgb(99, 99, 99), Rgb(255, 255, 255)})
            if (Element(c) != length)
                return true;
        return false;
    }

    // An element's opening and closing in colour (or palette code) `code`.
    std::uint64_t Element(ColorValue code) {
        Cached& cached = m_cache[Hash(code)];
        if (cached.code != code || cached.length == 0) {
            m_scratch.clear();
            m_format.AppendOpening(code, m_scratch);
            m_format.AppendClosing(code, m_scratch);
            cached = {code, m_measure.Of(m_scratch) + 1};
        }
        return cached.length - 1;
    }

    // The length that units [first, last) in `code` add, after a stretch in `before` (nullopt
    // for the first stretch).
    std::uint64_t StretchLength(std::size_t first, std::size_t last, ColorValue code,
                                std::optional<ColorValue> before) {
        const bool opens = !before || *before != code || m_isForced[first];
        const std::uint64_t opened = (opens ? 1 : 0) + (m_forced[last] - m_forced[first + 1]) +
                                     (m_reopened[last] - m_reopened[first]);
        return opened * Element(code) + (opens ? m_guard[first] : 0) +
               (m_guarded[last] - m_guarded[first + 1]);
    }

private:
    struct Cached {
        ColorValue code = 0;
        std::uint64_t length = 0; // the length plus one; 0: empty
    };
    static std::size_t Hash(ColorValue code) {
        return (static_cast<std::uint32_t>(code) * 2654435761u) >> (32 - 10);
    }

    FormatWriter m_format;
    const LengthMeasure& m_measure;
    bool m_palette;
    MarkupFormat m_formatName;
    std::uint64_t m_fixed = 0;
    std::vector<std::uint64_t> m_guard;    // per coloured unit
    std::vector<bool> m_isForced;          // per coloured unit
    std::vector<std::size_t> m_nextForced; // per coloured unit (NextForced)
    std::vector<std::uint64_t> m_forced;   // prefix sums, one longer
    std::vector<std::uint64_t> m_reopened; // prefix sums of breaks inside a unit
    std::vector<std::uint64_t> m_guarded;  // prefix sums of guards at forced openings
    std::array<Cached, 1024> m_cache{};
    std::u16string m_scratch;
};

// minimessage-gradient's lengths: the text once, and for each stretch <#RRGGBB>, or
// <gradient:#A:#B> and </gradient> unless it is the last.
class GradientTagLengths {
public:
    GradientTagLengths(std::u16string_view text, const GradientOptions& options,
                       const OuterAttributes& outer, const LengthMeasure& measure) {
        const FormatWriter format(options, outer, text);
        m_fixed = measure.Of(format.lineOpening()) + measure.Of(format.lineClosing());
        std::u16string escaped;
        for (const char16_t c : text) {
            const std::u16string_view escape = format.Escape(c);
            if (escape.empty())
                escaped += c;
            else
                escaped += escape;
        }
        m_fixed += measure.Of(escaped);
        m_flat = measure.Of(u"<#000000>");
        m_tag = measure.Of(u"<gradient:#000000:#000000>");
        m_close = measure.Of(u"</gradient>");
    }
    std::uint64_t fixed() const { return m_fixed; }
    std::uint64_t StretchLength(bool gradient, bool last) const {
        return gradient ? m_tag + (last ? 0 : m_close) : m_flat;
    }

private:
    std::uint64_t m_fixed = 0;
    std::uint64_t m_flat = 0;
    std::uint64_t m_tag = 0;
    std::uint64_t m_close = 0;
};

// The unfitted colours of the coloured units.
std::vector<ColorValue> UnfittedColors(std::u16string_view text, GradientOptions options) {
    options.stretches.clear();
    options.blockSize = 1;
    if (options.format == MarkupFormat::MiniMessageGradient) {
        options.unit = TextUnit::CodePoint;
        options.skipSpaces = false;
    }
    std::vector<ColorValue> colors;
    for (const GradientUnit& unit : GradientUnits(text, options))
        if (unit.color)
            colors.push_back(*unit.color);
    return colors;
}

// The best fit and the fixed blocks for one line.
class Fitter {
public:
    Fitter(std::u16string_view text, const GradientOptions& merged, const OuterAttributes& outer,
           std::uint64_t limit, const LengthMeasure& measure)
        : m_tags(merged.format == MarkupFormat::MiniMessageGradient),
          m_colors(UnfittedColors(text, merged), merged.format), m_limit(limit) {
        if (m_tags) {
            m_tagLengths.emplace(text, merged, outer, measure);
        } else {
            m_elements.emplace(text, merged, outer, measure);
            m_widthVaries = m_elements->WidthVaries();
        }
    }

    const FitColors& colors() const { return m_colors; }

    // Where codes differ in length: of the colours that keep a stretch within the bound, its
    // best one or one whose channels are cut to fewer digits (99, 9) where that is shorter.
    ColorValue Narrowest(ColorValue color, std::size_t first, std::size_t last, double bound) {
        if (!m_widthVaries)
            return color;
        const auto fewer = [](int v) {
            std::array<int, 3> values{v, v, v};
            std::size_t n = 1;
            if (v >= 100)
                values[n++] = 99;
            if (v >= 10)
                values[n++] = 9;
            return std::pair(values, n);
        };
        const auto [reds, nr] = fewer(RedOf(color));
        const auto [greens, ng] = fewer(GreenOf(color));
        const auto [blues, nb] = fewer(BlueOf(color));
        ColorValue best = color;
        std::uint64_t shortest = m_elements->Element(color);
        for (std::size_t r = 0; r < nr; ++r)
            for (std::size_t g = 0; g < ng; ++g)
                for (std::size_t b = 0; b < nb; ++b) {
                    const ColorValue c = Rgb(reds[r], greens[g], blues[b]);
                    const std::uint64_t length = m_elements->Element(c);
                    if (length < shortest && m_colors.WorstFrom(c, first, last) <= bound) {
                        best = c;
                        shortest = length;
                    }
                }
        return best;
    }

    std::uint64_t LengthOf(const std::vector<Stretch>& stretches) { return Length(stretches); }

    // The merged markup's length (the unfitted colours), from the pieces.
    std::uint64_t MergedLength() {
        Plan plan;
        for (std::size_t j = 0; j < m_colors.size(); j = m_colors.runEnd(j))
            plan.stretches.push_back({m_colors.runEnd(j), m_colors.color(j), m_colors.color(j)});
        return Length(plan.stretches);
    }

    // The best fit: the least bound whose greedy stretches fit, down to 2 % of it. The
    // markup's length beyond the fixed part falls about as 1 / bound, so each guess aims at the
    // limit from the last length measured, kept inside the range known to hold the bound (and
    // away from its ends, so that the range shrinks); a few rounds find it. For
    // minimessage-gradient the search runs again with flat stretches alone, and the better fit
    // is kept.
    Plan BestFit() {
        Plan best = BestFitOf();
        if (!m_tags || !best.fits)
            return best;
        // Flat stretches alone may do better than the mix the per-unit cost of each step chose.
        m_flatOnly = true;
        Plan flat = BestFitOf();
        m_flatOnly = false;
        if (flat.fits &&
            (flat.worst < best.worst || (flat.worst == best.worst && flat.mean < best.mean)))
            return flat;
        return best;
    }

    Plan BestFitOf() {
        const std::size_t n = m_colors.size();
        Plan best = One();
        if (!best.fits || n == 0 || best.worst == 0.0)
            return best;
        const double room = static_cast<double>(m_limit - Fixed());
        double low = 0.0; // merged (every colour as it is) does not fit
        double high = best.worst;
        double guess = high * static_cast<double>(best.length - Fixed()) / room;
        for (int round = 0; round < 40 && high - low > 0.02 * high; ++round) {
            const double margin = 0.1 * (high - low);
            const double bound = std::clamp(guess, low + margin, high - margin);
            Plan plan = Greedy(bound);
            const auto part = static_cast<double>(
                std::max<std::uint64_t>(plan.length > Fixed() ? plan.length - Fixed() : 0, 1));
            // Aim a little inside the limit: landing just within it ends the search sooner.
            guess = bound * part / (0.98 * room);
            if (plan.fits) {
                high = std::min(bound, plan.worst);
                best = std::move(plan);
            } else {
                low = bound;
            }
        }
        if (!m_tags)
            Balance(best);
        Measure(best);
        return best;
    }

    // Among fits of the same worst error, one of a smaller mean. The greedy stretches are as
    // long as the bound lets them from the left, which leaves short ones at the end of each
    // run between two forced openings; the same taken from the right leave them at its start.
    // Both have as many stretches, and each cut of a fit of that many lies between theirs:
    // the cuts halfway between are tried too, and of the three (those that keep the bound and
    // the length) the one of the least mean error is kept.
    void Balance(Plan& plan) {
        if (plan.stretches.size() < 2)
            return;
        Measure(plan);
        const double bound = plan.worst;
        const std::size_t n = m_colors.size();
        // From the right, each stretch the longest that ends where the one after it starts.
        std::vector<Stretch> right;
        for (std::size_t last = n; last > 0;) {
            const std::size_t floor = PreviousForced(last - 1);
            const std::size_t first = EarliestStart(last, bound, floor);
            const std::optional<StretchColor> c = m_colors.Best(first, last, bound);
            if (!c)
                return;
            right.push_back({last, c->color, c->color});
            last = first;
        }
        std::reverse(right.begin(), right.end());
        if (right.size() != plan.stretches.size())
            return;
        std::vector<Stretch> middle = plan.stretches;
        std::size_t first = 0;
        bool held = true;
        for (std::size_t i = 0; i < middle.size() && held; ++i) {
            const std::size_t end =
                i + 1 == middle.size() ? n : (plan.stretches[i].end + right[i].end) / 2;
            const std::optional<StretchColor> c = m_colors.Best(first, end, bound);
            held = c.has_value();
            if (held)
                middle[i] = {end, c->color, c->color};
            first = end;
        }
        Plan best = plan;
        for (std::vector<Stretch>* other : {&right, held ? &middle : nullptr}) {
            if (other == nullptr)
                continue;
            Plan candidate;
            candidate.stretches = *other;
            candidate.length = Length(candidate.stretches);
            if (candidate.length > plan.length)
                continue;
            candidate.fits = true;
            Measure(candidate);
            if (candidate.worst <= best.worst && candidate.mean < best.mean)
                best = std::move(candidate);
        }
        plan = std::move(best);
    }

    // The first unit of the run between forced openings that unit j is in.
    std::size_t PreviousForced(std::size_t j) const {
        while (j > 0 && !m_elements->IsForced(j))
            --j;
        return j;
    }

    // The earliest start from `floor` on whose stretch up to `last` keeps `bound`: doubled
    // while it holds, then halved, as LongestFlat from the other side.
    std::size_t EarliestStart(std::size_t last, double bound, std::size_t floor) const {
        std::size_t good = 1;
        std::size_t bad = 0;
        while (last - good > floor) {
            const std::size_t next = std::min(last - floor, 2 * good);
            if (m_colors.Best(last - next, last, bound)) {
                good = next;
            } else {
                bad = next;
                break;
            }
        }
        while (bad > good + 1) {
            const std::size_t middle = good + (bad - good) / 2;
            (m_colors.Best(last - middle, last, bound) ? good : bad) = middle;
        }
        return last - good;
    }

    // One stretch for all the units: the shortest there is (but for the width of codes).
    Plan One() {
        Plan plan;
        const std::size_t n = m_colors.size();
        if (n == 0) {
            plan.length = Length(plan.stretches);
            plan.fits = plan.length <= m_limit;
            return plan;
        }
        const std::optional<StretchColor> flat =
            m_colors.Best(0, n, std::numeric_limits<double>::infinity());
        plan.stretches.push_back({n, flat->color, flat->color});
        plan.worst = flat->worst;
        plan.length = Length(plan.stretches);
        plan.fits = plan.length <= m_limit;
        if (m_tags && n > 1) {
            // A <gradient> over all the units, where it fits and does better.
            Plan tag;
            tag.stretches = {{n, m_colors.color(0), m_colors.color(n - 1)}};
            tag.worst = TagWorst(0, n);
            tag.length = Length(tag.stretches);
            tag.fits = tag.length <= m_limit;
            if ((tag.fits && (!plan.fits || tag.worst < plan.worst)) ||
                (!tag.fits && !plan.fits && tag.length < plan.length))
                plan = std::move(tag);
        }
        if (plan.fits)
            Measure(plan);
        return plan;
    }

    // Blocks of k units from the first, each in the colour of its first unit, for the smallest
    // k from `smallest` up that fits; the lengths of all k together cost n log n.
    Plan Blocks(std::size_t smallest, std::size_t& blockSize) {
        const std::size_t n = m_colors.size();
        Plan shortest;
        shortest.length = std::numeric_limits<std::uint64_t>::max();
        for (std::size_t k = std::max<std::size_t>(smallest, 1); k <= std::max<std::size_t>(n, 1);
             ++k) {
            Plan plan;
            for (std::size_t first = 0; first < n; first += k) {
                const ColorValue c = m_colors.color(first);
                plan.stretches.push_back({std::min(n, first + k), c, c});
            }
            plan.length = Length(plan.stretches);
            if (plan.length <= m_limit) {
                plan.fits = true;
                blockSize = k;
                Measure(plan);
                return plan;
            }
            if (plan.length < shortest.length) {
                shortest = std::move(plan);
                blockSize = k;
            }
        }
        return shortest;
    }

private:
    // Stretches taken from the left, each the longest whose best colour keeps its units within
    // `bound`; stops as soon as the length passes the limit.
    Plan Greedy(double bound) {
        Plan plan;
        const std::size_t n = m_colors.size();
        std::uint64_t length = Fixed();
        std::optional<ColorValue> before;
        double worst = 0.0;
        for (std::size_t first = 0; first < n;) {
            // An element opens at each forced unit anyway: a stretch ends there, and the
            // stretches between two of them are as few as the bound allows.
            Stretch stretch = m_tags
                                  ? LongestTagStretch(first, bound, n)
                                  : LongestFlat(first, bound, m_elements->NextForced(first), worst);
            if (m_tags) {
                const bool gradient = stretch.color != stretch.last;
                length += m_tagLengths->StretchLength(gradient, stretch.end == n);
                worst = std::max(worst,
                                 gradient ? TagWorst(first, stretch.end)
                                          : m_colors.WorstFrom(stretch.color, first, stretch.end));
            } else {
                const ColorValue narrow = Narrowest(stretch.color, first, stretch.end, bound);
                if (narrow != stretch.color) {
                    stretch.color = stretch.last = narrow;
                    worst = std::max(worst, m_colors.WorstFrom(narrow, first, stretch.end));
                }
                const ColorValue code = m_elements->Code(stretch.color);
                length += m_elements->StretchLength(first, stretch.end, code, before);
                before = code;
            }
            if (length > m_limit) {
                // What the whole line would take at this rate, for the next guess.
                plan.length = Fixed() + (length - Fixed()) * n / stretch.end;
                return plan;
            }
            first = stretch.end;
            plan.stretches.push_back(stretch);
        }
        plan.length = length;
        plan.fits = true;
        plan.worst = worst;
        return plan;
    }

    // The longest flat stretch from `first` within `bound`: its length doubled while it holds,
    // then halved between the last that held and the first that did not.
    Stretch LongestFlat(std::size_t first, double bound, std::size_t n, double& worst) {
        std::size_t good = std::min(m_colors.runEnd(first), n) - first;
        StretchColor color{m_colors.color(first), 0.0};
        std::size_t bad = 0;
        while (first + good < n) {
            const std::size_t next = std::min(n - first, 2 * good);
            if (const std::optional<StretchColor> c = m_colors.Best(first, first + next, bound)) {
                good = next;
                color = *c;
            } else {
                bad = next;
                break;
            }
        }
        while (bad > good + 1) {
            const std::size_t middle = good + (bad - good) / 2;
            if (const std::optional<StretchColor> c = m_colors.Best(first, first + middle, bound)) {
                good = middle;
                color = *c;
            } else {
                bad = middle;
            }
        }
        worst = std::max(worst, color.worst);
        return {first + good, color.color, color.color};
    }

    // minimessage-gradient: the longest flat stretch and the longest <gradient> from the colour
    // of the first unit to that of the last that keep `bound`; the one with less markup per
    // unit.
    Stretch LongestTagStretch(std::size_t first, double bound, std::size_t n) {
        double flatWorst = 0.0;
        const Stretch flat = LongestFlat(first, bound, n, flatWorst);
        if (m_flatOnly)
            return flat;
        std::size_t good = 1;
        std::size_t bad = 0;
        while (first + good < n) {
            const std::size_t next = std::min(n - first, 2 * good);
            if (TagWorst(first, first + next) <= bound) {
                good = next;
            } else {
                bad = next;
                break;
            }
        }
        while (bad > good + 1) {
            const std::size_t middle = good + (bad - good) / 2;
            (TagWorst(first, first + middle) <= bound ? good : bad) = middle;
        }
        const std::size_t flatUnits = flat.end - first;
        if (good <= flatUnits)
            return flat;
        const auto perUnit = [&](bool gradient, std::size_t units) {
            return static_cast<double>(m_tagLengths->StretchLength(gradient, first + units == n)) /
                   static_cast<double>(units);
        };
        if (perUnit(true, good) < perUnit(false, flatUnits))
            return {first + good, m_colors.color(first), m_colors.color(first + good - 1)};
        return flat;
    }

    // The largest error of a <gradient> from the colour of unit first to that of unit last - 1.
    double TagWorst(std::size_t first, std::size_t last) const {
        const std::size_t n = last - first;
        const ColorValue a = m_colors.color(first);
        const ColorValue b = m_colors.color(last - 1);
        double worst = 0.0;
        for (std::size_t j = 0; j < n; ++j)
            worst = std::max(
                worst, Distance2(ToPoint(MiniMessageMix(a, b, n, j)), m_colors.point(first + j)));
        return std::sqrt(worst);
    }

    std::uint64_t Fixed() const { return m_tags ? m_tagLengths->fixed() : m_elements->fixed(); }

    std::uint64_t Length(const std::vector<Stretch>& stretches) {
        std::uint64_t length = Fixed();
        std::size_t first = 0;
        std::optional<ColorValue> before;
        for (const Stretch& stretch : stretches) {
            if (m_tags) {
                length += m_tagLengths->StretchLength(stretch.color != stretch.last,
                                                      stretch.end == m_colors.size());
            } else {
                const ColorValue code = m_elements->Code(stretch.color);
                length += m_elements->StretchLength(first, stretch.end, code, before);
                before = code;
            }
            first = stretch.end;
        }
        return length;
    }

    // The worst and mean errors of a plan.
    void Measure(Plan& plan) const {
        double worst = 0.0;
        double sum = 0.0;
        std::size_t first = 0;
        for (const Stretch& stretch : plan.stretches) {
            if (stretch.color != stretch.last) {
                const std::size_t n = stretch.end - first;
                for (std::size_t j = 0; j < n; ++j) {
                    const double d = std::sqrt(
                        Distance2(ToPoint(MiniMessageMix(stretch.color, stretch.last, n, j)),
                                  m_colors.point(first + j)));
                    worst = std::max(worst, d);
                    sum += d;
                }
            } else {
                const ColorValue written = m_colors.Written(stretch.color);
                worst = std::max(worst, m_colors.WorstFrom(written, first, stretch.end));
                sum += m_colors.SumFrom(written, first, stretch.end);
            }
            first = stretch.end;
        }
        plan.worst = worst;
        plan.mean = m_colors.size() > 0 ? sum / static_cast<double>(m_colors.size()) : 0.0;
    }

    bool m_tags;
    bool m_widthVaries = false; // an element's length depends on its colour
    bool m_flatOnly = false;    // minimessage-gradient: no <gradient> stretches this time
    FitColors m_colors;
    std::uint64_t m_limit;
    std::optional<ElementLengths> m_elements;
    std::optional<GradientTagLengths> m_tagLengths;
};

// Stretches as the fit keeps them, from those of the options.
std::vector<Stretch> PlanOf(const GradientOptions& options) {
    std::vector<Stretch> stretches;
    std::size_t end = 0;
    for (const ColorStretch& stretch : options.stretches)
        stretches.push_back({end += stretch.units, stretch.first, stretch.last});
    return stretches;
}

GradientOptions WithStretches(GradientOptions options, const Plan& plan) {
    options.merge = true;
    options.blockSize = 1;
    options.stretches.clear();
    std::size_t first = 0;
    for (const Stretch& stretch : plan.stretches) {
        options.stretches.push_back(
            {static_cast<std::uint32_t>(stretch.end - first), stretch.color, stretch.last});
        first = stretch.end;
    }
    return options;
}

// The best fit keeps some 80 bytes for each unit of the line (its colours, their points, where
// elements open); a line longer than this is fitted in fixed blocks instead, which need no
// more memory than writing the line: merged, then the block size halved towards the smallest
// that fits, each measured written. (A chat's or a profile's limit is met long before.)
constexpr std::size_t kLargestBestFit = std::size_t{1} << 20;

LengthFit FitLongLine(std::u16string_view text, const GradientOptions& merged,
                      const OuterAttributes& outer, std::uint64_t limit,
                      const LengthMeasure& measure) {
    LengthFit fit;
    fit.step = FitStep::Merged;
    fit.options = merged;
    fit.worstError = fit.meanError = -1.0; // not worked out
    if (merged.blockSize <= 1) {
        fit.length = MarkupLength(text, merged, outer, measure);
        if (fit.length <= limit) {
            fit.fits = true;
            return fit;
        }
    }
    fit.step = FitStep::Blocks;
    auto high = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
    std::uint32_t low = std::max<std::uint32_t>(merged.blockSize, 2) - 1; // does not fit
    fit.options.blockSize = high;
    fit.length = MarkupLength(text, fit.options, outer, measure);
    if (fit.length > limit)
        return fit;
    std::uint64_t highLength = fit.length;
    while (high - low > 1) {
        GradientOptions blocks = merged;
        blocks.blockSize = low + (high - low) / 2;
        const std::uint64_t length = MarkupLength(text, blocks, outer, measure);
        if (length <= limit)
            high = blocks.blockSize, highLength = length;
        else
            low = blocks.blockSize;
    }
    fit.fits = true;
    fit.options.blockSize = high;
    fit.length = highLength;
    return fit;
}

} // namespace

namespace detail {

std::uint64_t StretchesLength(std::u16string_view text, const GradientOptions& options,
                              const OuterAttributes& outer, const LengthMeasure& measure) {
    GradientOptions merged = options;
    merged.merge = true;
    merged.stretches.clear();
    Fitter fitter(text, merged, outer, std::numeric_limits<std::uint64_t>::max(), measure);
    return fitter.LengthOf(PlanOf(options));
}

} // namespace detail

std::uint64_t LengthMeasure::Of(std::u16string_view piece) const {
    if (count == LengthCount::Units && encoded == nullptr)
        return piece.size();
    CountingSink sink(*this);
    sink.Write(piece);
    return sink.length();
}

std::optional<LengthCount> ParseLengthCount(std::string_view name) {
    if (name == "units")
        return LengthCount::Units;
    if (name == "codepoints")
        return LengthCount::CodePoints;
    if (name == "bytes")
        return LengthCount::Bytes;
    return std::nullopt;
}

std::uint64_t MarkupLength(std::u16string_view text, const GradientOptions& options,
                           const OuterAttributes& outer, const LengthMeasure& measure) {
    CountingSink sink(measure);
    WriteGradient(text, options, outer, sink);
    return sink.length();
}

LengthFit FitLength(std::u16string_view text, const GradientOptions& options,
                    const OuterAttributes& outer, std::uint64_t limit,
                    const LengthMeasure& measure) {
    LengthFit fit;
    fit.options = options;
    fit.length = MarkupLength(text, options, outer, measure);
    if (fit.length <= limit) {
        fit.fits = true;
        return fit;
    }
    GradientOptions merged = options;
    merged.merge = true;
    merged.stretches.clear();
    if (text.size() > kLargestBestFit)
        return FitLongLine(text, merged, outer, limit, measure);
    const bool tags = options.format == MarkupFormat::MiniMessageGradient;
    Fitter fitter(text, merged, outer, limit, measure);
    if (!tags && options.blockSize <= 1) {
        fit.step = FitStep::Merged;
        fit.options = merged;
        fit.length = fitter.MergedLength();
        if (fit.length <= limit && !options.merge) {
            fit.length = MarkupLength(text, merged, outer, measure);
            if (fit.length <= limit) {
                fit.fits = true;
                return fit;
            }
        }
    }
    const auto take = [&](const Plan& plan, FitStep step, GradientOptions written) {
        fit.step = step;
        fit.options = std::move(written);
        fit.length = MarkupLength(text, fit.options, outer, measure);
        fit.fits = fit.length <= limit;
        fit.worstError = plan.worst;
        fit.meanError = plan.mean;
        fit.stretches = plan.stretches.size();
    };
    std::size_t blockSize = 0;
    if (options.blockSize > 1 && !tags) {
        const Plan blocks = fitter.Blocks(options.blockSize, blockSize);
        merged.blockSize = static_cast<std::uint32_t>(blockSize);
        take(blocks, FitStep::Blocks, merged);
        return fit;
    }
    const Plan best = fitter.BestFit();
    Plan blocks;
    if (!tags)
        blocks = fitter.Blocks(2, blockSize);
    const bool blocksBetter =
        blocks.fits && (!best.fits || blocks.worst < best.worst ||
                        (blocks.worst == best.worst && blocks.mean < best.mean));
    if (blocksBetter || (!best.fits && !tags && blocks.length < best.length)) {
        merged.blockSize = static_cast<std::uint32_t>(blockSize);
        take(blocks, FitStep::Blocks, merged);
    } else {
        take(best, FitStep::Stretches, WithStretches(merged, best));
    }
    return fit;
}

std::string TooLongMessage(const LengthFit& fit, std::uint64_t limit, LengthCount count) {
    static constexpr const char* kCounted[] = {"code units", "code points", "bytes"};
    return "the markup needs at least " + std::to_string(fit.length) + " " +
           kCounted[static_cast<int>(count)] + ", the limit is " + std::to_string(limit);
}

std::string FitSummary(const LengthFit& fit) {
    switch (fit.step) {
    case FitStep::AsIs:
        return "fits as it is";
    case FitStep::Merged:
        return "merged";
    case FitStep::Blocks:
    case FitStep::Stretches:
        break;
    }
    char error[96];
    std::snprintf(error, sizeof error, "worst colour error %.2f (mean %.2f)", fit.worstError,
                  fit.meanError);
    if (fit.step == FitStep::Blocks)
        return "blocks of " + std::to_string(fit.options.blockSize) + " units" +
               (fit.worstError >= 0 ? std::string(", ") + error : std::string());
    return std::to_string(fit.stretches) + (fit.stretches == 1 ? " stretch" : " stretches") +
           " of one colour, " + error;
}

LineFit FitLine(std::u16string_view text, const GradientOptions& options,
                const OuterAttributes& outer, std::optional<std::uint64_t> maxLength,
                const LengthMeasure& measure) {
    LineFit line;
    if (!maxLength) {
        line.fit.fits = true;
        line.fit.options = options;
        return line;
    }
    line.limited = true;
    line.limit = *maxLength;
    line.fit = FitLength(text, options, outer, *maxLength, measure);
    if (!line.fit.fits)
        line.message = TooLongMessage(line.fit, *maxLength, measure.count);
    return line;
}

} // namespace kirumeo::core

#include "core/compactminimessage.h"

#include "core/colorspace.h"
#include "core/detail/gradientsampling.h"
#include "core/detail/markupout.h"
#include "core/textunits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kirumeo::core {
namespace {

void AppendHexColor(std::u16string& out, ColorValue color) {
    char16_t digits[7] = {u'#'};
    PutColorDigits(digits + 1, color);
    out.append(digits, 7);
}

// One channel as MiniMessage mixes it: float arithmetic, rounded half up.
int MixChannel(int a, int b, float t) {
    return static_cast<int>(
        std::floor(static_cast<float>(a) + t * static_cast<float>(b - a) + 0.5f));
}

// The colour MiniMessage gives unit j of a stretch of n units under `colors`.
ColorValue TagColor(const ColorValue* colors, std::size_t k, std::size_t n, std::size_t j) {
    const double multiplier =
        n == 1 ? 0.0 : static_cast<double>(k - 1) / static_cast<double>(n - 1);
    const double position = static_cast<double>(j) * multiplier;
    const auto low = static_cast<std::size_t>(std::floor(position));
    const std::size_t high = static_cast<std::size_t>(std::ceil(position)) % k;
    const float t = static_cast<float>(position) - static_cast<float>(low);
    const ColorValue a = colors[low % k];
    const ColorValue b = colors[high];
    return Rgb(MixChannel(RedOf(a), RedOf(b), t), MixChannel(GreenOf(a), GreenOf(b), t),
               MixChannel(BlueOf(a), BlueOf(b), t));
}

bool Near(ColorValue a, ColorValue b) {
    return std::abs(RedOf(a) - RedOf(b)) <= kCompactTolerance &&
           std::abs(GreenOf(a) - GreenOf(b)) <= kCompactTolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= kCompactTolerance;
}

// Whether a tag of k colours sampled from units first, first + step, ... keeps units
// first .. first + n - 1 within the tolerance. want(i) is unit i's colour.
template <typename Want> bool Fits(Want& want, std::size_t first, std::size_t n, std::size_t k) {
    ColorValue colors[kCompactMaxColors];
    const std::size_t step = (n - 1) / (k - 1);
    for (std::size_t m = 0; m < k; ++m)
        colors[m] = want(first + m * step);
    for (std::size_t j = 0; j < n; ++j)
        if (!Near(TagColor(colors, k, n, j), want(first + j)))
            return false;
    return true;
}

// Markup units of a tag of k colours: <gradient, k times :#RRGGBB, >, and </gradient>.
constexpr std::size_t TagCost(std::size_t k) {
    return 9 + 8 * k + 1 + 11;
}
constexpr std::size_t kUnitCost = 9; // <#RRGGBB>

// The text of code points [first, first + n) of `units`, escaped as minimessage escapes it.
void PutEscaped(std::u16string& out, std::u16string_view text,
                const std::vector<GradientUnit>& units, std::size_t first, std::size_t n,
                const FormatWriter& format) {
    for (std::size_t u = first; u < first + n && u < units.size(); ++u) {
        const std::u16string_view piece = text.substr(units[u].start, units[u].length);
        for (const char16_t c : piece) {
            const std::u16string_view escaped = format.Escape(c);
            if (escaped.empty())
                out += c;
            else
                out += escaped;
        }
    }
}

// The compact markup of `total` units, want(i) the colour of unit i (want.Forget(i): units
// before i are not asked for again), putText(first, n) writing the escaped text of units
// first .. first + n - 1 (always the units after the last ones written), emit(piece) the tags.
template <typename Want, typename PutText, typename Emit>
void WriteCompact(std::size_t total, Want& want, PutText&& putText, Emit&& emit) {
    std::u16string tag;
    std::size_t at = 0;
    while (at < total) {
        const std::size_t left = total - at;
        // A run of units all within the tolerance of this unit's colour takes one <#RRGGBB>,
        // however long it is (a single colour, a block of a fit).
        std::size_t run = 1;
        while (run < left && Near(want(at + run), want(at)))
            ++run;
        // The best (fewest markup units per text unit) tag from here: k colours over n units,
        // n - 1 a multiple of k - 1 so every colour falls on a unit; k 0 for the run.
        std::size_t bestN = run;
        std::size_t bestK = 0;
        double bestRate = static_cast<double>(kUnitCost) / static_cast<double>(run);
        const auto rateOf = [left](std::size_t n, std::size_t k) {
            // The last tag needs no closing.
            const std::size_t cost = TagCost(k) - (n == left ? 11 : 0);
            return static_cast<double>(cost) / static_cast<double>(n);
        };
        for (std::size_t k = 2; k <= kCompactMaxColors; ++k) {
            const std::size_t longest = std::min(left, kCompactSearchedStretch);
            std::size_t found = 0;
            for (std::size_t n = longest; n >= k; --n) {
                if ((n - 1) % (k - 1) != 0)
                    continue;
                if (rateOf(n, k) >= bestRate)
                    break; // shorter stretches only cost more per unit
                if (Fits(want, at, n, k)) {
                    found = n;
                    break;
                }
            }
            if (found == 0)
                continue;
            // Where the longest stretch searched fits and more units are left, longer ones
            // are tried: the step doubled while they fit, then halved between the last that
            // fitted and the first that did not. Each try costs its length, so a long line
            // costs a few times its length per tag, not its square.
            const std::size_t g = k - 1;
            const std::size_t most = (left - 1) / g; // n = 1 + g m, at most left
            std::size_t fit = (found - 1) / g;
            if (found + g > longest && most > fit) {
                std::size_t fail = most + 1;
                for (std::size_t m = std::min(fit * 2, most); m > fit;
                     m = std::min(fit * 2, most)) {
                    if (!Fits(want, at, 1 + g * m, k)) {
                        fail = m;
                        break;
                    }
                    fit = m;
                    if (m == most)
                        break;
                }
                while (fail <= most && fail - fit > 1) {
                    const std::size_t m = fit + (fail - fit) / 2;
                    (Fits(want, at, 1 + g * m, k) ? fit : fail) = m;
                }
                found = 1 + g * fit;
            }
            if (const double rate = rateOf(found, k); rate < bestRate) {
                bestN = found;
                bestK = k;
                bestRate = rate;
            }
        }
        if (bestK == 0) {
            tag += u'<';
            AppendHexColor(tag, want(at));
            tag += u'>';
            emit(tag);
            tag.clear();
            putText(at, bestN);
            at += bestN;
            want.Forget(at);
            continue;
        }
        tag += u"<gradient";
        const std::size_t step = (bestN - 1) / (bestK - 1);
        for (std::size_t m = 0; m < bestK; ++m) {
            tag += u':';
            AppendHexColor(tag, want(at + m * step));
        }
        tag += u'>';
        emit(tag);
        tag.clear();
        putText(at, bestN);
        at += bestN;
        if (at < total)
            emit(u"</gradient>");
        want.Forget(at);
    }
}

// The colours of the units of a line, from the gradient, kept for a window of units from the
// first one still asked for: a long stretch is tried many times over, and a colour computed
// once is looked up again. Beyond the window, a colour is computed each time it is asked for,
// so memory stays the window's however long the line.
class ColourWindow final {
public:
    ColourWindow(const GradientOptions& options, std::size_t count)
        : m_gradient(options), m_count(static_cast<std::int64_t>(count)) {}

    ColorValue operator()(std::size_t i) {
        if (i < m_base)
            return m_gradient.At(static_cast<std::int64_t>(i) + 1, m_count);
        std::size_t offset = i - m_base;
        if (offset >= m_colors.size() && offset < kWindow) {
            // Filled on to the unit asked for and a piece beyond, in one scan.
            const std::size_t from = m_colors.size();
            const std::size_t to = std::min({std::max(offset + 1, from + kPiece), kWindow,
                                             static_cast<std::size_t>(m_count) - m_base});
            m_colors.resize(to);
            m_gradient.Fill(static_cast<std::int64_t>(m_base + from) + 1, to - from, m_count,
                            m_colors.data() + from);
        }
        if (offset < m_colors.size())
            return m_colors[offset];
        return m_gradient.At(static_cast<std::int64_t>(i) + 1, m_count);
    }

    // The units before `i` are written: their colours go once they fill half the window.
    void Forget(std::size_t i) {
        if (i - m_base < kWindow / 2)
            return;
        const std::size_t drop = std::min(i - m_base, m_colors.size());
        m_colors.erase(m_colors.begin(), m_colors.begin() + static_cast<std::ptrdiff_t>(drop));
        m_base += drop;
    }

private:
    static constexpr std::size_t kWindow = std::size_t{1} << 18; // 1 MiB of colours
    static constexpr std::size_t kPiece = std::size_t{1} << 12;

    detail::Gradient m_gradient;
    std::int64_t m_count;
    std::size_t m_base = 0;
    std::vector<ColorValue> m_colors;
};

// Colours given one per unit (a line read back).
struct GivenColours {
    std::span<const ColorValue> colours;
    ColorValue operator()(std::size_t i) const { return colours[i]; }
    void Forget(std::size_t) const {}
};

} // namespace

ColorValue MiniMessageMix(ColorValue a, ColorValue b, std::size_t n, std::size_t j) {
    const ColorValue colors[2] = {a, b};
    return TagColor(colors, 2, n, j);
}

std::u16string StretchMiniMessage(std::u16string_view text, const GradientOptions& options,
                                  const FormatWriter& format) {
    GradientOptions perPoint = options;
    perPoint.unit = TextUnit::CodePoint;
    perPoint.skipSpaces = false;
    perPoint.stretches.clear();
    const std::vector<GradientUnit> units = GradientUnits(text, perPoint);
    std::u16string out;
    std::size_t at = 0;
    for (std::size_t s = 0; s < options.stretches.size() && at < units.size(); ++s) {
        const ColorStretch& stretch = options.stretches[s];
        const bool last = s + 1 == options.stretches.size() || at + stretch.units >= units.size();
        // The last stretch takes the code points left, as its colour stays in force.
        const std::size_t n = last ? units.size() - at : stretch.units;
        if (stretch.first == stretch.last) {
            out += u'<';
            AppendHexColor(out, stretch.first);
            out += u'>';
            PutEscaped(out, text, units, at, n, format);
        } else {
            out += u"<gradient:";
            AppendHexColor(out, stretch.first);
            out += u':';
            AppendHexColor(out, stretch.last);
            out += u'>';
            PutEscaped(out, text, units, at, n, format);
            if (!last)
                out += u"</gradient>";
        }
        at += n;
        if (last)
            break;
    }
    return out;
}

void WriteCompactMiniMessage(std::u16string_view text, const GradientOptions& options,
                             const FormatWriter& format, detail::MarkupOut& out) {
    GradientOptions perPoint = options;
    perPoint.unit = TextUnit::CodePoint;
    perPoint.skipSpaces = false;
    // Every code point is a unit, as the gradient colours them.
    const auto count = static_cast<std::size_t>(GradientCharacterCount(text));
    ColourWindow want(perPoint, count);
    TextUnitScanner scanner(text, TextUnit::CodePoint);
    std::u16string piece;
    const auto putText = [&](std::size_t, std::size_t n) {
        for (std::size_t u = 0; u < n; ++u) {
            const std::size_t length = scanner.Next();
            if (length == 0)
                break;
            for (const char16_t c : text.substr(scanner.Position(), length)) {
                const std::u16string_view escaped = format.Escape(c);
                if (escaped.empty())
                    piece += c;
                else
                    piece += escaped;
            }
            if (piece.size() >= detail::MarkupOut::kStep) {
                out.Put(piece);
                piece.clear();
            }
        }
        out.Put(piece);
        piece.clear();
    };
    WriteCompact(count, want, putText, [&out](std::u16string_view tag) { out.Put(tag); });
}

std::u16string CompactMiniMessage(std::u16string_view text, const GradientOptions& options,
                                  const FormatWriter& format) {
    std::u16string markup;
    detail::MarkupOut out(markup);
    WriteCompactMiniMessage(text, options, format, out);
    out.Finish();
    return markup;
}

std::u16string CompactMiniMessage(std::u16string_view text, std::span<const GradientUnit> units,
                                  std::span<const ColorValue> want, const FormatWriter& format) {
    std::u16string out;
    const auto putText = [&](std::size_t first, std::size_t n) {
        for (std::size_t u = first; u < first + n; ++u) {
            const std::u16string_view piece = text.substr(units[u].start, units[u].length);
            for (const char16_t c : piece) {
                const std::u16string_view escaped = format.Escape(c);
                if (escaped.empty())
                    out += c;
                else
                    out += escaped;
            }
        }
    };
    GivenColours given{want};
    WriteCompact(want.size(), given, putText, [&out](std::u16string_view tag) { out += tag; });
    return out;
}

} // namespace kirumeo::core

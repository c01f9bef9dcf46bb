#include "core/compactminimessage.h"

#include "core/colorspace.h"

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
// first .. first + n - 1 within the tolerance.
bool Fits(std::span<const ColorValue> want, std::size_t first, std::size_t n, std::size_t k) {
    ColorValue colors[kCompactMaxColors];
    const std::size_t step = (n - 1) / (k - 1);
    for (std::size_t m = 0; m < k; ++m)
        colors[m] = want[first + m * step];
    for (std::size_t j = 0; j < n; ++j)
        if (!Near(TagColor(colors, k, n, j), want[first + j]))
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

std::u16string CompactMiniMessage(std::u16string_view text, const GradientOptions& options,
                                  const FormatWriter& format) {
    GradientOptions perPoint = options;
    perPoint.unit = TextUnit::CodePoint;
    perPoint.skipSpaces = false;
    const std::vector<GradientUnit> units = GradientUnits(text, perPoint);
    std::vector<ColorValue> want;
    want.reserve(units.size());
    for (const GradientUnit& unit : units)
        want.push_back(unit.color.value_or(0));
    return CompactMiniMessage(text, units, want, format);
}

std::u16string CompactMiniMessage(std::u16string_view text, std::span<const GradientUnit> units,
                                  std::span<const ColorValue> want, const FormatWriter& format) {

    const auto putText = [&](std::u16string& out, std::size_t first, std::size_t n) {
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

    std::u16string out;
    std::size_t at = 0;
    while (at < want.size()) {
        const std::size_t left = want.size() - at;
        // A run of units all within the tolerance of this unit's colour takes one <#RRGGBB>,
        // however long it is (a single colour, a block of a fit).
        std::size_t run = 1;
        while (run < left && Near(want[at + run], want[at]))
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
            out += u'<';
            AppendHexColor(out, want[at]);
            out += u'>';
            putText(out, at, bestN);
            at += bestN;
            continue;
        }
        out += u"<gradient";
        const std::size_t step = (bestN - 1) / (bestK - 1);
        for (std::size_t m = 0; m < bestK; ++m) {
            out += u':';
            AppendHexColor(out, want[at + m * step]);
        }
        out += u'>';
        putText(out, at, bestN);
        at += bestN;
        if (at < want.size())
            out += u"</gradient>";
    }
    return out;
}

} // namespace kirumeo::core

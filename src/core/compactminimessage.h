#pragma once

#include "core/gradientoptions.h"
#include "core/markupformat.h"

#include <span>
#include <string>
#include <string_view>

// MiniMessage's own gradient tag instead of a colour per unit: <gradient:#A:#B:...>text
// </gradient> spreads its k colours evenly over the n units of its text, unit j taking
// position p = j (k - 1) / (n - 1) and the colour lerp(p - floor(p)) between colours floor(p)
// and ceil(p), each channel round(a + t (b - a)) in single precision.
namespace kirumeo::core {

// How far a unit's colour as MiniMessage works it out may lie from the gradient's own, per
// channel.
inline constexpr int kCompactTolerance = 2;

// Stretches up to this many units are searched one length after another; beyond, a tag grows
// while it keeps fitting (see CompactMiniMessage). The most colours one tag takes.
inline constexpr std::size_t kCompactSearchedStretch = 256;
inline constexpr std::size_t kCompactMaxColors = 16;

// The markup of `text` as consecutive stretches, each either a <gradient> tag whose colours are
// the gradient's own colours at units evenly spaced over the stretch, or one <#RRGGBB> over a
// run of units within kCompactTolerance of its first unit's colour (a single unit where nothing
// else pays). From the left, each step takes the stretch and colour count with the fewest
// markup units per text unit among those that keep every unit within kCompactTolerance: every
// length up to kCompactSearchedStretch, and beyond it, where that longest one fits, the longest
// that fits as the stretch grows. Every tag but the last is closed, as an open one would count
// the units after it too. The text is escaped as minimessage escapes it; every code point is one
// unit.
std::u16string CompactMiniMessage(std::u16string_view text, const GradientOptions& options,
                                  const FormatWriter& format);

namespace detail {
class MarkupOut;
}

// The same markup written to `out` as it is made: besides the text, memory stays within a
// window of colours (a megabyte) whatever the length of the line.
void WriteCompactMiniMessage(std::u16string_view text, const GradientOptions& options,
                             const FormatWriter& format, detail::MarkupOut& out);

// The colour a <gradient:#A:#B> tag gives unit j (0-based) of its n units: each channel
// round(a + t (b - a)) at t = j / (n - 1), in single precision as MiniMessage mixes.
ColorValue MiniMessageMix(ColorValue a, ColorValue b, std::size_t n, std::size_t j);

// The markup of `text` in the stretches of options.stretches, stretch after stretch over the
// text's code points: <#RRGGBB> before a stretch of one colour, <gradient:#A:#B> ...
// </gradient> around one from A to B (the last one left open, as above). Code points past the
// last stretch stay in its colour.
std::u16string StretchMiniMessage(std::u16string_view text, const GradientOptions& options,
                                  const FormatWriter& format);

// The same for units of `text` whose colours are given, one per unit (a line read back).
std::u16string CompactMiniMessage(std::u16string_view text, std::span<const GradientUnit> units,
                                  std::span<const ColorValue> want, const FormatWriter& format);

} // namespace kirumeo::core

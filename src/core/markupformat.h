#pragma once

#include "core/colorcode.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <string>
#include <string_view>

// The pieces each markup format writes: the outer element around a line, the element around
// each coloured unit, what ends the line, and the HTML entities of escaped text.
namespace kirumeo::core {

// The longest unit opening any format writes (<span style="color:#RRGGBB"> is 27 units).
inline constexpr std::size_t kMaxUnitOpening = 32;

// The outer element's opening and closing for `outer`, empty when the format has none or
// nothing of `outer` is given.
//  font:  <FONT size="S" face="F" extra> ... </FONT> (size and face written even when empty)
//  span:  <span style="font-size:K;font-family:'F'" extra> ... </span>, where K is the CSS
//         keyword of an HTML size 1 .. 7 (x-small, small, medium, large, x-large, xx-large,
//         xxx-large), a relative "+N"/"-N" counting from 3; another size text writes no
//         font-size, and the style attribute is left out when it would be empty
//  bbcode: [size=S][font=F] ... [/font][/size], each only when given and not empty; the extra
//         text has no place in it
//  minimessage, ansi: none
std::u16string OuterOpening(MarkupFormat format, const OuterAttributes& outer);
std::u16string OuterClosing(MarkupFormat format, const OuterAttributes& outer);

// Writes the opening of a unit of colour `color` at `out` (room for kMaxUnitOpening units) and
// returns its length.
std::size_t WriteUnitOpening(MarkupFormat format, ColorValue color, char16_t* out);

// The closing of a unit: </FONT>, </span>, [/color], or nothing.
std::u16string_view UnitClosing(MarkupFormat format);

// What ends a line in which at least one unit was coloured: ESC[0m for ansi, else nothing.
std::u16string_view LineEnd(MarkupFormat format);

// The entity that replaces `unit` in escaped text (&amp; &lt; &gt; &quot;), or empty.
std::u16string_view EntityFor(char16_t unit);

} // namespace kirumeo::core

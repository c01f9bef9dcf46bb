#pragma once

#include "core/gradientoptions.h"
#include "core/markupsink.h"
#include "core/vocabulary.h"

#include <string>
#include <string_view>

// The gradient markup builder for every set of options: the text's units, their colours, and
// each unit wrapped as the format's row says (markupformat.h), written whole or handed on in
// pieces.
namespace kirumeo::core {

// The markup of `text` under `options`, with the outer element of `outer` where the format has
// one. The default options give exactly BuildGradientMarkup's markup.
//
// Colours: outside the classic space, of n coloured units the i-th (1-based) sits at
// t = (i - 1) / (n - 1) along the stops (a single unit at 0), so the first unit takes the first
// stop and the last unit the last stop. Before the first position a unit takes the first stop
// and from the last position on the last stop; where stops share a position the colour
// changes there at once and a unit exactly at it takes the last of them (as in CSS), which at
// 0% is not the first stop. Positions count in millionths of a percent, and t is compared with
// them exactly. Between two stops the colour is mixed in the chosen space, clamped to
// 0 .. 255 per channel and rounded to the nearest integer, halves up, an exact half included
// (ColorMixer); two greys give greys in every space. Under
// the classic space the i-th of n coloured units takes the classic rule's colour for index i of
// count n, whatever the format and unit.
//
// Options that CheckGradientOptions rejects are made usable rather than refused: no stop gives
// white, one stop is used as both ends, more than 16 stops keep the first 16, positions are
// clamped to 0 .. 100 and raised to the one before, and the classic space with other than two
// plain stops mixes in srgb.
std::u16string BuildGradient(std::u16string_view text, const GradientOptions& options,
                             const OuterAttributes& outer);

// The same markup, handed to `sink` in pieces of bounded size as it is produced, so memory
// stays bounded beyond the text itself (the classic markup goes through WriteGradientMarkup).
// A sink that throws stops the builder.
void WriteGradient(std::u16string_view text, const GradientOptions& options,
                   const OuterAttributes& outer, MarkupSink& sink);

} // namespace kirumeo::core

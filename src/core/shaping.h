#pragma once

#include "core/gradientoptions.h"

#include <cstdint>
#include <span>
#include <vector>

// Ways to reshape a gradient before it is drawn: reversed, or made up at random from a seed.
namespace kirumeo::core {

// The stops in the opposite order with their positions mirrored (p % becomes 100 - p %), so
// the gradient runs the other way along the text. Stops without a position stay without one.
std::vector<ColorStop> ReversedStops(std::span<const ColorStop> stops);

// A gradient of 2 to 4 stops that reads well on `background`, the same for the same seed and
// background on every machine: hues spread around the OKLCH circle at one lightness and chroma
// (0.15, lowered in steps of 0.005 until the colour is inside sRGB), each hue 70° to 150° on
// from the one before, in one direction. The lightness is 0.72 where every unit of the
// gradient (mixed in oklch) stands at least 3:1 against the background in WCAG's contrast
// ratio, as it does on black; else it goes down (on a light background) or up (on a dark one)
// in steps of 0.01 until every unit does. The numbers come from SplitMix64, a generator with a
// fixed published algorithm, so no standard library's choice of engine changes them.
std::vector<ColorStop> RandomGradient(std::uint64_t seed, ColorValue background = 0);

// A seed for RandomGradient when the user gives none: from the system's random source.
std::uint64_t NewRandomSeed();

} // namespace kirumeo::core

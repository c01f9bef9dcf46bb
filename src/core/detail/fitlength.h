#pragma once

#include "core/gradientoptions.h"
#include "core/lengthbudget.h"

#include <cstdint>
#include <string_view>

// The length budget's own arithmetic. Not part of the core's interface; the fit and its tests
// use it.
namespace kirumeo::core::detail {

// The length of the merged markup of `text` in the stretches of options.stretches, worked out
// from the format's pieces as the fit does, without writing it; what MarkupLength measures for
// the same options.
std::uint64_t StretchesLength(std::u16string_view text, const GradientOptions& options,
                              const OuterAttributes& outer, const LengthMeasure& measure);

} // namespace kirumeo::core::detail

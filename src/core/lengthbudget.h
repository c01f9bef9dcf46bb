#pragma once

#include "core/gradientoptions.h"
#include "core/vocabulary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Fitting the markup of a line into a length limit (a chat's or a profile's): the most colour
// that fits, found without writing the markup out.
namespace kirumeo::core {

// What a limit counts: UTF-16 code units (as the platforms that count like Java and
// JavaScript do), Unicode code points, or the bytes of the UTF-8 form.
enum class LengthCount : std::uint8_t { Units, CodePoints, Bytes };

std::optional<LengthCount> ParseLengthCount(std::string_view name);

// The length of the whole line `options` write for `text`, prefix and suffix included,
// without the line break.
std::uint64_t MarkupLength(std::u16string_view text, const GradientOptions& options,
                           const OuterAttributes& outer, LengthCount count);

// How a line was made to fit.
enum class FitStep : std::uint8_t {
    AsIs,   // the markup fits as the options give it
    Merged, // neighbouring units of one colour share one element
    Blocks, // merged, and every block of `blockSize` units takes one colour
};

struct LengthFit {
    bool fits = false;
    FitStep step = FitStep::AsIs;
    GradientOptions options;  // what writes the fitted line (when it fits)
    std::uint64_t length = 0; // its length; when nothing fits, the shortest there is
};

// The first of these that is at most `limit` long: the options as they are; merged; merged in
// blocks of k units for the smallest k = 2, 3, ... that fits. A block takes the colour the
// full gradient gives its first unit, so the first unit keeps the first colour and the blocks
// step along the same gradient. The length falls as k grows (fewer blocks, fewer elements),
// so k is found by bisection between 2 and the number of units (one colour for the whole
// line, the shortest there is): some 2 + log2(units) measurements, none of them stored.
LengthFit FitLength(std::u16string_view text, const GradientOptions& options,
                    const OuterAttributes& outer, std::uint64_t limit, LengthCount count);

// The message for a line that cannot fit: "the markup needs at least 68 code units, the limit
// is 67" (without the program's name), the same wherever the fit is made.
std::string TooLongMessage(const LengthFit& fit, std::uint64_t limit, LengthCount count);

// The options that write `text` within `maxLength` (the options themselves when there is no
// limit), or nullopt with `message` set when the line cannot fit.
std::optional<GradientOptions> FittedOptions(std::u16string_view text,
                                             const GradientOptions& options,
                                             const OuterAttributes& outer,
                                             std::optional<std::uint64_t> maxLength,
                                             LengthCount count, std::string& message);

} // namespace kirumeo::core

#pragma once

#include "core/gradientoptions.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Fitting the markup of a line into a length limit (a chat's or a profile's): the most colour
// that fits, found without writing the markup out.
namespace kirumeo::core {

// What a limit counts: UTF-16 code units (as the platforms that count like Java and
// JavaScript do), Unicode code points, or bytes.
enum class LengthCount : std::uint8_t { Units, CodePoints, Bytes };

std::optional<LengthCount> ParseLengthCount(std::string_view name);

// How long each character is where the markup is written in an encoding of its own (the
// command line's --encoding), as the limit counts it: a character the encoding holds as its
// code units, code point or bytes there; one it cannot hold as what is written in its place
// (an HTML character reference such as &#128512;, nine of each).
class CharacterLengths {
public:
    virtual ~CharacterLengths() = default;
    // A lone surrogate is asked for as U+FFFD, which is what is written for it.
    virtual std::uint64_t LengthOf(char32_t codePoint) const = 0;
};

// What a limit counts, and in which encoding.
struct LengthMeasure {
    LengthCount count = LengthCount::Units;
    // nullptr: the markup as the program holds it, UTF-16 for units and code points and UTF-8
    // for bytes; else each character as `encoded` says (which then decides all three).
    const CharacterLengths* encoded = nullptr;

    // The length of a piece of markup that holds whole surrogate pairs.
    std::uint64_t Of(std::u16string_view piece) const;
};

// The length of the whole line `options` write for `text`, prefix and suffix included,
// without the line break.
std::uint64_t MarkupLength(std::u16string_view text, const GradientOptions& options,
                           const OuterAttributes& outer, const LengthMeasure& measure);

// How a line was made to fit.
enum class FitStep : std::uint8_t {
    AsIs,      // the markup fits as the options give it
    Merged,    // neighbouring units of one colour share one element
    Blocks,    // merged, every block of `blockSize` units one element in the colour of its
               // first unit (the options asked for blocks, or nothing else fits)
    Stretches, // merged, the units in stretches of one colour chosen by the best fit
};

struct LengthFit {
    bool fits = false;
    FitStep step = FitStep::AsIs;
    GradientOptions options;  // what writes the fitted line (when it fits)
    std::uint64_t length = 0; // its length; when nothing fits, the shortest there is
    // The colours used: how many stretches (or blocks) of one colour the coloured units took,
    // and how far the unit furthest from its unfitted colour lies from it, and all of them on
    // average (OKLab distance times 100; 0 when the colours are the unfitted ones, -1 where a
    // line too long for the best fit was fitted in blocks without working them out).
    std::size_t stretches = 0;
    double worstError = 0.0;
    double meanError = 0.0;
};

// The first of these that is at most `limit` long: the options as they are; merged; the best
// fit. The best fit cuts the coloured units into stretches, each one element of one colour,
// so that the unit furthest from its own (unfitted) colour is as near to it as the limit
// allows, and among such fits the mean distance is small: it looks for the least error bound
// for which stretches taken greedily from the left (each the longest whose best colour, the
// centre of the smallest OKLab sphere around its units' colours, keeps every unit within the
// bound) fit the limit. In minimessage-gradient a stretch may also be a <gradient> tag from
// the colour of its first unit to that of its last. Fixed blocks take part as well: the
// smallest block size k that fits, each block the colour of its first unit, is taken when it
// does better or is all that fits. With options.blockSize of 2 or more only such blocks are
// tried, of that size or larger. Lengths are worked out from the pieces of the format without
// writing the markup; the one chosen is measured written. A line of more than 2^20 code units
// is fitted in blocks alone, found by halving the block size (the best fit would hold some 80
// bytes per unit).
LengthFit FitLength(std::u16string_view text, const GradientOptions& options,
                    const OuterAttributes& outer, std::uint64_t limit,
                    const LengthMeasure& measure);

// The message for a line that cannot fit: "the markup needs at least 68 code units, the limit
// is 67" (without the program's name), the same wherever the fit is made.
std::string TooLongMessage(const LengthFit& fit, std::uint64_t limit, LengthCount count);

// How a fitted line was made to fit, in English, for the command line's --verbose: "fits as
// it is", "merged", "12 stretches of one colour, worst colour error 4.12 (mean 1.50)", "blocks
// of 6 units, ...".
std::string FitSummary(const LengthFit& fit);

// The fit of one line as every front end makes it (the command line, the window, the page):
// with no limit the options as they are; with one, FitLength's, and the message when nothing
// fits.
struct LineFit {
    bool limited = false; // a limit was given
    std::uint64_t limit = 0;
    LengthFit fit;       // fit.options write the line (the shortest there is when it cannot fit)
    std::string message; // when it cannot fit: TooLongMessage
    const GradientOptions& options() const { return fit.options; }
    bool writable() const { return !limited || fit.fits; }
};

LineFit FitLine(std::u16string_view text, const GradientOptions& options,
                const OuterAttributes& outer, std::optional<std::uint64_t> maxLength,
                const LengthMeasure& measure);

} // namespace kirumeo::core

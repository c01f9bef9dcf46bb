#pragma once

#include "core/colorcode.h"
#include "core/markupsink.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Gradient options beyond the classic two-colour <FONT> markup: colour stops with positions,
// the colour space the stops are mixed in, the markup format, what counts as one unit of text,
// bare white space, merged runs and escaped text. Shared by kirumeo-cli and the window (its
// options dialog and its live preview strip). Every option is opt-in: the default record gives
// exactly the classic markup of BuildGradientMarkup.
namespace kirumeo::core {

inline constexpr std::size_t kMinStops = 2;
inline constexpr std::size_t kMaxStops = 16;

// One colour of the gradient, optionally pinned at a position along the text in percent
// (0 .. 100, 0 at the first unit, 100 at the last). A stop without a position lies evenly
// between its neighbours that have one; a first stop without one is at 0, a last one at 100.
struct ColorStop {
    ColorValue color = kWhite;
    std::optional<double> position;

    bool operator==(const ColorStop&) const = default;
};

// A colour as a person types it: "#RRGGBB", "RRGGBB" or "#RGB", hexadecimal digits in either
// case ("#F80" is #FF8800). nullopt for any other text. This is not the colour field's rule
// (ColorFieldDigits), which values any text; stops are checked.
std::optional<ColorValue> ParseColorText(std::u16string_view text);

// The result of reading a stop list: the stops, or an error that names the item at fault.
struct StopListParse {
    std::vector<ColorStop> stops;
    std::u16string error; // empty when the list was read

    bool ok() const { return error.empty(); }
};

// A stop list as "#FF0000,#00FF00@30%,#0000FF": 2 to 16 colours (ParseColorText) separated by
// commas, each optionally followed by "@" and a position in percent (a decimal number 0 .. 100,
// "%" optional). Blanks around items are ignored. Positions must not decrease.
StopListParse ParseStopList(std::u16string_view text);

// The stop list text that ParseStopList reads back: upper-case "#RRGGBB" colours, positions
// as the shortest decimal that reads back to the same number, followed by "%".
std::u16string FormatStopList(std::span<const ColorStop> stops);

// The space used when none is chosen: classic for two stops without positions (the classic
// first and last colour), srgb otherwise.
ColorSpace DefaultSpaceFor(std::span<const ColorStop> stops);

struct GradientOptions {
    std::vector<ColorStop> stops{ColorStop{}, ColorStop{}};
    ColorSpace space = ColorSpace::Classic;
    MarkupFormat format = MarkupFormat::Font;
    TextUnit unit = TextUnit::CodeUnit;
    bool skipSpaces = false; // a white-space unit is written bare and takes no colour
    bool merge = false;      // neighbouring units of the same colour share one element
    bool escape = false;     // & < > " in the text become entities (font and span only)

    bool operator==(const GradientOptions&) const = default;
};

// What makes `options` unusable, in one English sentence, or empty when they are fine: fewer
// than 2 or more than 16 stops, a position outside 0 .. 100 or below an earlier one, the classic
// space with other than two stops or with a position. The builder still accepts options that
// fail this check (see BuildGradient) and never fails on them.
std::u16string CheckGradientOptions(const GradientOptions& options);

// Whether `options` give the classic markup, which BuildGradientMarkup writes: two stops without
// positions, the classic space, font, code units, nothing skipped, merged or escaped.
bool IsClassicMarkup(const GradientOptions& options);

// One unit of a text and its colour, for a preview that paints the text as the markup colours
// it. `start` and `length` are in UTF-16 code units of the text; `color` is nullopt for a
// white-space unit that skipSpaces leaves bare.
struct GradientUnit {
    std::size_t start = 0;
    std::size_t length = 0;
    std::optional<ColorValue> color;

    bool operator==(const GradientUnit&) const = default;
};

// The units of `text` in order, each with the colour the markup gives it.
std::vector<GradientUnit> GradientUnits(std::u16string_view text, const GradientOptions& options);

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

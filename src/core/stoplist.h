#pragma once

#include "core/colorcode.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The colour stops of a gradient, and the stop list as a person types it.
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

// Where each stop lies in percent, as the builder places it: the ends at 0 and 100 unless
// pinned, a position outside 0 .. 100 clamped, one below an earlier one raised to it, the
// stops without one evenly between their pinned neighbours.
std::vector<double> ResolvedPositions(std::span<const ColorStop> stops);

// The stop list text that ParseStopList reads back: upper-case "#RRGGBB" colours, positions
// as the shortest decimal that reads back to the same number, followed by "%".
std::u16string FormatStopList(std::span<const ColorStop> stops);

} // namespace kirumeo::core

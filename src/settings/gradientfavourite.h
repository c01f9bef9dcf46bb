#pragma once

#include "settings/favourites.h"
#include "settings/gradientsettings.h"

#include <string>
#include <vector>

// The options window's gradient as a favourite and back. A favourite is stored as the command
// line's options (see favourites.h), so the window writes the options kirumeo-cli would be given
// for the same markup and reads a favourite back through the command line's own parser: a
// favourite saved in the window is the same favourite to `kirumeo-cli --preset NAME`, and one
// saved by `--save-preset` applies in the window.
namespace kirumeo::settings {

// The command-line options that write what the window writes for `gradient` (its markup
// options as BuilderOptions leaves them, and the length fit when it is on): "--stops", the
// whole list with the ends, "--space", "--format", "--unit", then each option that is not the
// command line's default. The outer element (size, face, extra attributes) is the main window's
// and is not among them.
std::vector<std::string> GradientArguments(const GradientSettings& gradient);

// Whether `gradient` can be kept as a favourite; when not, why, in English (the message
// core::CheckGradientOptions gives for its builder options).
std::string FavouriteProblem(const GradientSettings& gradient);

// The favourite `name` of `gradient`, made from GradientArguments as --save-preset makes one
// from its arguments.
Favourite FavouriteOfGradient(std::string name, const GradientSettings& gradient);

// What applying a favourite to the window gives.
struct FavouriteGradient {
    // The gradient, or nullopt when the favourite cannot be applied (then `problem` says why).
    std::optional<GradientSettings> gradient;
    std::string problem; // in English, as the command line would say it
    // The options of the favourite that the window has no place for (--size, --face, --extra,
    // --file, --encoding, --count other than units), with their dashes, in order.
    std::vector<std::string> ignored;
};

// The gradient `favourite` gives, read by the command line's parser. The window's own length
// limit (`current.lengthLimit`) stays when the favourite has no --max-length, with the fit
// off; a --max-length sets the limit and turns the fit on.
FavouriteGradient GradientOfFavourite(const Favourite& favourite, const GradientSettings& current);

} // namespace kirumeo::settings

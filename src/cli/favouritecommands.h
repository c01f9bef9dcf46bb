#pragma once

#include "settings/favourites.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// kirumeo-cli and the user's favourites: where they are kept, reading them, a --preset that
// names one, and --save-preset.
namespace kirumeo::cli {

// The user's favourites file, the one the window uses too (settings::UserFavouritesPath).
std::optional<std::filesystem::path> FavouritesPath();

// The favourites, read; what could not be read is told on standard error, once.
kirumeo::settings::FavouritesFile ReadFavourites(const std::filesystem::path& path);

// `args` with a --preset that names no built-in preset but one of the user's favourites
// replaced by that favourite's options, put first so that the options given with it win. The
// favourites, when they had to be read, stay in `read`. A favourite whose own options the
// parser refuses leaves the message, naming the favourite, in `problem`.
std::vector<std::string> ExpandFavourite(const std::vector<std::string>& args,
                                         std::optional<kirumeo::settings::FavouritesFile>& read,
                                         std::string& problem);

// What follows the message for a --preset that names no built-in preset: the favourites it
// is not one of either (`read`: the favourites file, nullopt when there is none of the user's
// own to read), or where they would be kept.
std::string NotAFavouriteEither(const std::optional<kirumeo::settings::FavouritesFile>& read);

// --save-preset: the options of `args` but the name itself, kept as the favourite `name`.
int SaveFavourite(const std::string& name, const std::vector<std::string>& args);

} // namespace kirumeo::cli

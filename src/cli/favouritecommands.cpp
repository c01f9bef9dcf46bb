/*
 * Lets the command line take a user's favourite where a built-in preset could stand, and keeps a
 * run's options as a new favourite. On the way in, the arguments are rewritten before the real
 * parse, so the parser sees the favourite's plain options. The file read for that stays with the
 * caller, and the error text for an unknown preset draws its list of names from it. On the way
 * out, the name and options are checked before the favourites file is touched. Built-in presets
 * take precedence in both directions.
 */
#include "cli/favouritecommands.h"

#include "core/commandoptions.h"
#include "core/messagequote.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "settings/paths.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>

namespace kirumeo::cli {

std::optional<std::filesystem::path> FavouritesPath() {
    return kirumeo::settings::UserFavouritesPath();
}

// Problems are printed but do not stop the caller, which gets the file object in whatever state
// loading left it.
kirumeo::settings::FavouritesFile ReadFavourites(const std::filesystem::path& path) {
    kirumeo::settings::FavouritesFile file(path);
    file.Load();
    for (const std::string& problem : file.problems())
        std::fprintf(stderr, "kirumeo-cli: %s\n", problem.c_str());
    return file;
}

// The first --preset found settles the outcome: each path past the name test either leaves the
// loop or returns. Leaving the loop hands back the arguments unchanged, so the real parse reports
// a missing value or an unknown name.
std::vector<std::string> ExpandFavourite(const std::vector<std::string>& args,
                                         std::optional<kirumeo::settings::FavouritesFile>& read,
                                         std::string& problem) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--")
            break;
        const std::size_t equals = arg.find('=');
        // Without '=' the position is npos and substr keeps the whole argument; "--preset=mine"
        // gives "--preset".
        const std::string_view name = arg.substr(0, equals);
        // "--pres" is the shortest prefix that only --preset has.
        if (name.size() < 6 || !std::string_view("--preset").starts_with(name))
            continue;
        const bool inline_ = equals != std::string_view::npos;
        if (!inline_ && i + 1 >= args.size())
            break;
        const std::string value = inline_ ? std::string(arg.substr(equals + 1)) : args[i + 1];
        if (core::FindGradientPreset(value))
            break;
        const std::optional<std::filesystem::path> path = FavouritesPath();
        if (!path)
            break;
        // The file is held in the caller's optional, which keeps it alive for the favourite
        // pointer used below and for a later error message.
        const kirumeo::settings::FavouritesFile& file = read.emplace(ReadFavourites(*path));
        const kirumeo::settings::Favourite* favourite = file.find(value);
        if (!favourite)
            break;
        std::vector<std::string> expanded = kirumeo::settings::FavouriteArguments(*favourite);
        // These views point into the strings of expanded, so they must not be used once the loop
        // below appends to it, which may move them.
        const std::vector<std::string_view> own(expanded.begin(), expanded.end());
        // Parsed alone first, so that an error in the stored options is blamed on the favourite
        // and not on what was typed.
        if (const core::CommandParse alone = core::ParseCommandLine(own, core::NewRandomSeed);
            !alone.ok()) {
            problem = "favourite " + core::QuoteValue(favourite->name) + ": " + alone.error;
            return args;
        }
        // Skips the --preset and, when its value is a separate argument, that too: "--size 5
        // --preset mine" becomes the options of mine followed by "--size 5".
        for (std::size_t k = 0; k < args.size(); ++k)
            if (k != i && !(k == i + 1 && !inline_))
                expanded.push_back(args[k]);
        return expanded;
    }
    return args;
}

std::string NotAFavouriteEither(const std::optional<kirumeo::settings::FavouritesFile>& read) {
    if (!read)
        return ", nor one of your favourites (none can be kept here: no configuration folder "
               "of your own)";
    const std::vector<kirumeo::settings::Favourite>& favourites = read->favourites();
    if (favourites.empty())
        return ", nor one of your favourites (--save-preset NAME keeps one in " +
               core::QuoteValue(read->path().string()) + ")";
    // One line still with many favourites: the first ones, and how many more --list-presets
    // shows.
    constexpr std::size_t kNamed = 10;
    std::string text = ", nor one of your favourites: ";
    for (std::size_t k = 0; k < std::min(kNamed, favourites.size()); ++k)
        text += (k == 0 ? "" : ", ") + core::QuoteValue(favourites[k].name);
    // With 12 favourites, ten are named and " and 2 more (--list-presets)" follows.
    if (favourites.size() > kNamed)
        text += " and " + std::to_string(favourites.size() - kNamed) + " more (--list-presets)";
    return text;
}

// Returns 2 for a name or options that are refused, 1 when the folder or the file fails, and 0
// once saved.
int SaveFavourite(const std::string& name, const std::vector<std::string>& args) {
    if (!kirumeo::settings::IsValidFavouriteName(name)) {
        std::fprintf(stderr,
                     "kirumeo-cli: --save-preset: %s is not a name for a favourite (1 to 100 "
                     "bytes of UTF-8, no control characters, no blank at either end) (see "
                     "kirumeo-cli --help)\n",
                     core::QuoteValue(name).c_str());
        return 2;
    }
    // Such a favourite could never be reached, since ExpandFavourite stops at a built-in name.
    if (core::FindGradientPreset(name)) {
        std::fprintf(stderr,
                     "kirumeo-cli: --save-preset: %s is the name of a built-in preset, which "
                     "--preset takes first; choose another name (see kirumeo-cli --list-presets)\n",
                     core::QuoteValue(name).c_str());
        return 2;
    }
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const std::string_view option = arg.substr(0, arg.find('='));
        // Shortened forms count from "--sa" on; "--s" is kept. A form without '=' also drops the
        // next argument, its value.
        if (option.size() >= 4 && std::string_view("--save-preset").starts_with(option)) {
            if (arg.find('=') == std::string_view::npos)
                ++i;
            continue;
        }
        kept.push_back(args[i]);
    }
    kirumeo::settings::FavouriteFromRun made =
        kirumeo::settings::FavouriteFromArguments(name, kept);
    if (!made.problem.empty()) {
        std::fprintf(stderr,
                     "kirumeo-cli: --save-preset: favourite %s: %s (see kirumeo-cli --help)\n",
                     core::QuoteValue(name).c_str(), made.problem.c_str());
        return 2;
    }
    const std::optional<std::filesystem::path> path = FavouritesPath();
    // The path is tested first because parent_path needs one.
    if (!path || !kirumeo::settings::MakeOwnFolder(path->parent_path())) {
        std::fprintf(stderr, "kirumeo-cli: --save-preset: no folder of your own to keep "
                             "favourites in (~/.config/kirumeo)\n");
        return 1;
    }
    // The existing favourites are loaded before the new one is put in, so that it joins them.
    kirumeo::settings::FavouritesFile file = ReadFavourites(*path);
    file.put(std::move(made.favourite));
    if (const std::string failure = file.save(); !failure.empty()) {
        std::fprintf(stderr, "kirumeo-cli: %s\n", failure.c_str());
        return 1;
    }
    std::fprintf(stderr, "kirumeo-cli: kept as your favourite %s in %s\n",
                 core::QuoteValue(name).c_str(), path->c_str());
    return 0;
}

} // namespace kirumeo::cli

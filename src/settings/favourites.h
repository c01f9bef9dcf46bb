#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The user's favourite gradients: named sets of gradient options kept in one JSON file
// (`favourites.json` beside the settings file) that the window, the command line and, by
// export and import, the web page share.
//
// The file:
//
//     {
//       "version": 1,
//       "favourites": [
//         {"name": "夕焼け", "options": {"stops": "#FF5E62,#FF9966", "space": "oklab",
//                                         "merge": true}}
//       ]
//     }
//
// An entry's options are the command line's long options in camelCase without their dashes
// ("stops", "space", "format", "maxLength"), only those that shape the gradient and its markup
// (the option catalogue's favouriteKey), each of its option's kind: `true` or `false` for a
// switch, a number for a whole number, a text for the others; null for one that is not set.
// Whoever applies a favourite hands its options to the same parser as the command line's. An
// option that reads or writes files or does something else (--file, --encoding, --save-preset,
// --help) is never one of them: an entry that holds one is skipped.
namespace kirumeo::settings {

// The one version of the file this program writes. A file with a later version is read as
// far as it can be but never written, so a newer program's additions are not lost.
inline constexpr int kFavouritesVersion = 1;

// One option of a favourite: the name in camelCase, and the argument, or nullopt for a switch
// that is on.
struct FavouriteOption {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const FavouriteOption&) const = default;
};

struct Favourite {
    std::string name; // as the user gave it, UTF-8
    std::vector<FavouriteOption> options;
    // The entry's JSON as it was read (with fields this program does not know), so a save keeps
    // them; empty for a new favourite.
    std::string keptJson;
};

// An entry that was skipped: its text as the file has it, and how many of the favourites that
// were taken stood before it.
struct SkippedEntry {
    std::size_t before = 0;
    std::string json;
};

// The favourites read from a file's text, and what could not be taken.
struct FavouritesDocument {
    std::vector<Favourite> favourites;
    // One line per entry that was skipped, or why nothing could be read, in English, naming
    // the entry by its position (1 = the first) and its name where it has one.
    std::vector<std::string> problems;
    // The entries that were skipped, as they stand in the file, written back where they were.
    std::vector<SkippedEntry> skipped;
    // The version the file says it is.
    int version = kFavouritesVersion;
    // The fields of the top-level object other than "version" and "favourites", as JSON text.
    std::string keptJson;
    // Whether the text was a favourites document at all (a JSON object of a version this
    // program knows); a text that is not is never written over.
    bool understood = true;
};

// Whether `name` can name a favourite: valid UTF-8, not empty, at most 100 bytes, no control
// characters (C0, DEL or C1), no leading or trailing blank.
bool IsValidFavouriteName(std::string_view name);

// The document in `text`. A bad entry (no name, a name used before, an option a favourite
// cannot hold or a value not of its option's kind) is skipped with a problem naming it and the
// option; the others stay. Linear in the size of the text.
FavouritesDocument ParseFavourites(std::string_view text);

// The JSON text of `document`: its favourites in order, each with the fields it was read with,
// the skipped entries byte for byte where they were, and the top-level fields it was read
// with; ends with a line break.
std::string FavouritesJson(const FavouritesDocument& document);

// The command-line arguments of `favourite`'s options ("--stops", "#FF0000,#0000FF",
// "--merge"), the camelCase names turned into dashed long options; switches that are off are
// left out.
std::vector<std::string> FavouriteArguments(const Favourite& favourite);

// A favourite made from the options of one run, and why it cannot be kept (an option that a
// favourite cannot hold, named), empty when it can.
struct FavouriteFromRun {
    Favourite favourite;
    std::string problem;
};

// The favourite named `name` for the command-line arguments of one run, which the parser took:
// long options as given ("--space", "oklab", "--merge"; "--stops=#F00,#00F" and shortened
// names too), each option that takes a value followed by it; words are left out, and so is
// all after "--".
FavouriteFromRun FavouriteFromArguments(std::string name,
                                        const std::vector<std::string>& arguments);

// The favourites file of a user: where it is and what reading it found.
class FavouritesFile final {
public:
    explicit FavouritesFile(std::filesystem::path path);

    // Reads the file again, only as OpenTrustedFile opens it. A missing file gives no
    // favourites and may be created by Save; a file that is there but cannot be read (no
    // permission, a directory, too large, not the user's own, in a folder or behind a link that
    // someone else could change) or is not a favourites document gives no favourites and is
    // never written.
    void Load();

    const std::filesystem::path& path() const { return m_path; }
    const std::vector<Favourite>& favourites() const { return m_document.favourites; }
    // What the last Load skipped or could not read, one line each, naming the file.
    const std::vector<std::string>& problems() const { return m_problems; }
    // Whether Save may write the file: false when it could not be read or understood, or has a
    // later version than this program writes.
    bool canSave() const { return m_canSave; }

    const Favourite* find(std::string_view name) const;
    // Adds `favourite`, or replaces the one of the same name (keeping its unknown fields).
    void put(Favourite favourite);
    // Whether a favourite of that name was there.
    bool remove(std::string_view name);
    // Whether `from` was there and `to` is a valid name no other favourite has.
    bool rename(std::string_view from, std::string to);

    // Writes the favourites whole (a temporary file renamed over the old one; a new file is
    // readable by the user alone) or not at all.
    // Returns an empty text on success, else why nothing was written, naming the file.
    std::string save() const;

    // The document as it is now, for export.
    const FavouritesDocument& document() const { return m_document; }

private:
    std::filesystem::path m_path;
    FavouritesDocument m_document;
    std::vector<std::string> m_problems;
    bool m_canSave = true;
};

// The favourites file beside the settings file at `settingsFile`.
std::filesystem::path FavouritesPathBeside(const std::filesystem::path& settingsFile);

// The user's one favourites file, which the window and the command line share wherever the
// window keeps its settings: "kirumeo/favourites.json" in `xdgConfigHome` ($XDG_CONFIG_HOME),
// else in `home` ($HOME) + "/.config"; a value that is not an absolute path counts as unset
// (as the XDG rules say). nullopt when neither is set, or when the kirumeo folder exists but is
// reached through folders that another user could change (IsReachedThroughOwnFolders), where
// a file could be planted.
std::optional<std::filesystem::path> UserFavouritesPath(const char* xdgConfigHome,
                                                        const char* home);
// The same from this process's environment.
std::optional<std::filesystem::path> UserFavouritesPath();

// The largest favourites file read: far more than any person's favourites take.
inline constexpr std::size_t kFavouritesFileLimit = std::size_t{4} << 20;

// Reads the whole of the open file `fd` (which it closes): checked on the descriptor to be a
// regular file of at most `limit` bytes. nullopt with `why` set (in English) when it cannot be.
std::optional<std::string> ReadOpenFile(int fd, std::string& why,
                                        std::size_t limit = kFavouritesFileLimit);

// Reads a whole file that the user chose (an export to import): opened once and read by
// ReadOpenFile.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::string& why,
                                         std::size_t limit = kFavouritesFileLimit);

} // namespace kirumeo::settings

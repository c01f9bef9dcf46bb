#include "settings/favourites.h"

#include "settings/atomicfile.h"
#include "settings/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace kirumeo::settings {
namespace {

using Json = nlohmann::ordered_json;

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// "entry 3 (\"夕焼け\")" or "entry 3".
std::string EntryLabel(std::size_t index, std::string_view name) {
    std::string label = "entry " + std::to_string(index + 1);
    if (!name.empty())
        label += " (" + Quoted(name) + ")";
    return label;
}

// "maxLength" → "max-length".
std::string DashedName(std::string_view camel) {
    std::string dashed;
    for (const char c : camel) {
        if (c >= 'A' && c <= 'Z') {
            dashed += '-';
            dashed += static_cast<char>(c - 'A' + 'a');
        } else {
            dashed += c;
        }
    }
    return dashed;
}

// "max-length" → "maxLength".
std::string CamelName(std::string_view dashed) {
    std::string camel;
    bool upper = false;
    for (const char c : dashed) {
        if (c == '-') {
            upper = true;
        } else if (upper && c >= 'a' && c <= 'z') {
            camel += static_cast<char>(c - 'a' + 'A');
            upper = false;
        } else {
            camel += c;
            upper = false;
        }
    }
    return camel;
}

bool IsOptionName(std::string_view name) {
    return !name.empty() && name.front() >= 'a' && name.front() <= 'z' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// The options of one entry, or why they cannot be taken. A switch that is off is kept as a
// value "false"-less entry: it is simply not listed.
std::optional<std::vector<FavouriteOption>> ParseOptions(const Json& options, std::string& why) {
    if (!options.is_object()) {
        why = "\"options\" is not an object";
        return std::nullopt;
    }
    std::vector<FavouriteOption> parsed;
    for (const auto& [key, value] : options.items()) {
        if (!IsOptionName(key)) {
            why = "option " + Quoted(key) + " is not an option name";
            return std::nullopt;
        }
        if (value.is_string()) {
            parsed.push_back({key, value.get<std::string>()});
        } else if (value.is_boolean()) {
            if (value.get<bool>())
                parsed.push_back({key, std::nullopt});
        } else if (value.is_number_integer()) {
            parsed.push_back({key, value.dump()});
        } else {
            why = "option " + Quoted(key) + " is neither a text, a switch nor a whole number";
            return std::nullopt;
        }
    }
    return parsed;
}

Json OptionsJson(const std::vector<FavouriteOption>& options) {
    Json object = Json::object();
    for (const FavouriteOption& option : options) {
        if (option.value)
            object[option.name] = *option.value;
        else
            object[option.name] = true;
    }
    return object;
}

// How deep objects and lists may nest in a favourites file: far more than any favourite takes
// (the document, its list, an entry, its options), and few enough that writing a value out
// again, which the library does by recursion, stays well within the stack.
constexpr std::size_t kMaxNesting = 64;

// Whether `text` nests no deeper than kMaxNesting, asked of the library's own event parser
// before a document is built, so a hand-made file of a million brackets is refused rather than
// taken apart by recursion.
bool NestsWithinLimit(std::string_view text) {
    struct DepthCheck final : nlohmann::json_sax<Json> {
        std::size_t depth = 0;
        bool tooDeep = false;
        bool enter() {
            tooDeep = ++depth > kMaxNesting;
            return !tooDeep;
        }
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return enter(); }
        bool key(string_t&) override { return true; }
        bool end_object() override {
            --depth;
            return true;
        }
        bool start_array(std::size_t) override { return enter(); }
        bool end_array() override {
            --depth;
            return true;
        }
        bool parse_error(std::size_t, const std::string&,
                         const nlohmann::detail::exception&) override {
            return false;
        }
    } check;
    Json::sax_parse(text.begin(), text.end(), &check, Json::input_format_t::json,
                    /*strict=*/false);
    return !check.tooDeep;
}

} // namespace

bool IsValidFavouriteName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == ' ' || name.back() == ' ')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

FavouritesDocument ParseFavourites(std::string_view text) {
    FavouritesDocument document;
    if (!NestsWithinLimit(text)) {
        document.understood = false;
        document.problems.emplace_back("it nests lists or objects more than " +
                                       std::to_string(kMaxNesting) + " deep");
        return document;
    }
    // No exceptions from the parser: a damaged file is a normal input here.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        document.understood = false;
        document.problems.emplace_back("it is not a JSON object");
        return document;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || version->get<long long>() < 1 ||
        version->get<long long>() > 1'000'000) {
        document.understood = false;
        document.problems.emplace_back("it has no \"version\" of 1 or later");
        return document;
    }
    document.version = version->get<int>();

    Json kept = Json::object();
    for (const auto& [key, value] : root.items())
        if (key != "version" && key != "favourites")
            kept[key] = value;
    if (!kept.empty())
        document.keptJson = kept.dump();

    const auto entries = root.find("favourites");
    if (entries == root.end())
        return document;
    if (!entries->is_array()) {
        document.understood = false;
        document.problems.emplace_back("\"favourites\" is not a list");
        return document;
    }
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const Json& entry = (*entries)[index];
        // A skipped entry is still written back as it was, so a save loses nothing.
        const auto skip = [&](std::string problem) {
            document.problems.push_back(std::move(problem));
            document.skippedJson.push_back(entry.dump());
        };
        if (!entry.is_object()) {
            skip(EntryLabel(index, {}) + " skipped: it is not an object");
            continue;
        }
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() ||
            !IsValidFavouriteName(name->get_ref<const std::string&>())) {
            skip(EntryLabel(index, {}) + " skipped: it has no usable \"name\"");
            continue;
        }
        const std::string& nameText = name->get_ref<const std::string&>();
        const bool taken = std::any_of(document.favourites.begin(), document.favourites.end(),
                                       [&](const Favourite& f) { return f.name == nameText; });
        if (taken) {
            skip(EntryLabel(index, nameText) + " skipped: an earlier entry has the same name");
            continue;
        }
        const auto options = entry.find("options");
        std::string why;
        std::optional<std::vector<FavouriteOption>> parsed =
            options == entry.end() ? std::vector<FavouriteOption>{} : ParseOptions(*options, why);
        if (!parsed) {
            skip(EntryLabel(index, nameText) + " skipped: " + why);
            continue;
        }
        document.favourites.push_back({nameText, std::move(*parsed), entry.dump()});
    }
    return document;
}

std::string FavouritesJson(const FavouritesDocument& document) {
    Json root = Json::object();
    root["version"] = document.version;
    Json entries = Json::array();
    for (const Favourite& favourite : document.favourites) {
        Json entry = Json::object();
        if (!favourite.keptJson.empty()) {
            Json kept = Json::parse(favourite.keptJson, nullptr, false);
            if (kept.is_object())
                entry = std::move(kept);
        }
        entry["name"] = favourite.name;
        entry["options"] = OptionsJson(favourite.options);
        entries.push_back(std::move(entry));
    }
    for (const std::string& skipped : document.skippedJson)
        entries.push_back(Json::parse(skipped, nullptr, false));
    root["favourites"] = std::move(entries);
    if (!document.keptJson.empty()) {
        const Json kept = Json::parse(document.keptJson, nullptr, false);
        if (kept.is_object())
            for (const auto& [key, value] : kept.items())
                root[key] = value;
    }
    // Names and texts as they are (UTF-8), not as \u escapes; a broken UTF-8 sequence, which
    // only a hand-edited file can hold, becomes U+FFFD instead of failing the save.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<std::string> FavouriteArguments(const Favourite& favourite) {
    std::vector<std::string> arguments;
    for (const FavouriteOption& option : favourite.options) {
        arguments.push_back("--" + DashedName(option.name));
        if (option.value)
            arguments.push_back(*option.value);
    }
    return arguments;
}

Favourite FavouriteFromArguments(std::string name, const std::vector<std::string>& arguments,
                                 bool (*takesValue)(std::string_view name)) {
    Favourite favourite{std::move(name), {}, {}};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!argument.starts_with("--"))
            continue;
        argument.remove_prefix(2);
        const std::size_t equals = argument.find('=');
        const std::string dashed(argument.substr(0, equals));
        std::optional<std::string> value;
        if (equals != std::string_view::npos)
            value = std::string(argument.substr(equals + 1));
        else if (takesValue(dashed) && i + 1 < arguments.size())
            value = arguments[++i];
        const std::string camel = CamelName(dashed);
        // A later option of the same name wins, as it does on the command line.
        auto same = std::find_if(favourite.options.begin(), favourite.options.end(),
                                 [&](const FavouriteOption& o) { return o.name == camel; });
        if (same != favourite.options.end())
            favourite.options.erase(same);
        favourite.options.push_back({camel, std::move(value)});
    }
    return favourite;
}

FavouritesFile::FavouritesFile(std::filesystem::path path) : m_path(std::move(path)) {}

void FavouritesFile::Load() {
    m_document = {};
    m_problems.clear();
    m_canSave = true;

    // Read only as a file of the user's (or root's) in a folder nobody else can change, opened
    // once and checked on its descriptor: a link or file another user planted is never read.
    const int fd = OpenTrustedFile(m_path);
    if (fd < 0 && errno == ENOENT)
        return; // no favourites yet: Save creates the file
    std::string why = errno == EINVAL ? "is not a regular file"
                      : errno == EPERM
                          ? "belongs to another user, or others may write it"
                          : "lies in a folder, or behind a link, that another user could change";
    const std::optional<std::string> text =
        fd < 0 ? std::nullopt : ReadOpenFile(fd, why, kFavouritesFileLimit);
    if (!text) {
        m_canSave = false;
        m_problems.push_back(m_path.string() + ": " + why + "; it is left as it is");
        return;
    }
    m_document = ParseFavourites(*text);
    for (const std::string& problem : m_document.problems)
        m_problems.push_back(m_path.string() + ": " + problem);
    if (!m_document.understood) {
        m_canSave = false;
        m_problems.back() += "; it is left as it is";
    } else if (m_document.version > kFavouritesVersion) {
        m_canSave = false;
        m_problems.push_back(m_path.string() + ": it was written by a later version (" +
                             std::to_string(m_document.version) +
                             "); it is read but never written");
    }
}

const Favourite* FavouritesFile::find(std::string_view name) const {
    const auto it = std::find_if(m_document.favourites.begin(), m_document.favourites.end(),
                                 [&](const Favourite& f) { return f.name == name; });
    return it == m_document.favourites.end() ? nullptr : &*it;
}

void FavouritesFile::put(Favourite favourite) {
    const auto it = std::find_if(m_document.favourites.begin(), m_document.favourites.end(),
                                 [&](const Favourite& f) { return f.name == favourite.name; });
    if (it == m_document.favourites.end()) {
        m_document.favourites.push_back(std::move(favourite));
        return;
    }
    if (favourite.keptJson.empty())
        favourite.keptJson = std::move(it->keptJson);
    *it = std::move(favourite);
}

bool FavouritesFile::remove(std::string_view name) {
    const auto it = std::find_if(m_document.favourites.begin(), m_document.favourites.end(),
                                 [&](const Favourite& f) { return f.name == name; });
    if (it == m_document.favourites.end())
        return false;
    m_document.favourites.erase(it);
    return true;
}

bool FavouritesFile::rename(std::string_view from, std::string to) {
    if (!IsValidFavouriteName(to) || (from != to && find(to)))
        return false;
    const auto it = std::find_if(m_document.favourites.begin(), m_document.favourites.end(),
                                 [&](const Favourite& f) { return f.name == from; });
    if (it == m_document.favourites.end())
        return false;
    it->name = std::move(to);
    return true;
}

std::string FavouritesFile::save() const {
    if (!m_canSave)
        return m_path.string() +
               ": not written, because it could not be read as it was (see the messages when "
               "it was read); move it away to start a new one";
    if (!WriteFileAtomically(m_path, FavouritesJson(m_document), LinkAtTarget::FollowOwn, 0600))
        return m_path.string() + ": could not be written; it is as it was";
    return {};
}

std::filesystem::path FavouritesPathBeside(const std::filesystem::path& settingsFile) {
    return settingsFile.parent_path() / "favourites.json";
}

std::optional<std::filesystem::path> UserFavouritesPath(const char* xdgConfigHome,
                                                        const char* home) {
    std::filesystem::path config;
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        config = xdgConfigHome;
    else if (home != nullptr && home[0] == '/')
        config = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    const std::filesystem::path folder = config / "kirumeo";
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !IsReachedThroughOwnFolders(folder))
        return std::nullopt;
    return folder / "favourites.json";
}

std::optional<std::filesystem::path> UserFavouritesPath() {
    return UserFavouritesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::optional<std::string> ReadOpenFile(int fd, std::string& why, std::size_t limit) {
    struct stat st {};
    std::optional<std::string> text;
    if (fstat(fd, &st) != 0) {
        why = std::string("cannot be examined (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
    } else if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > limit) {
        why = "is larger than " + std::to_string(limit >> 20) + " MiB";
    } else {
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t done = 0;
        bool failed = false;
        while (done < bytes.size()) {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                why = std::string("cannot be read (") + std::strerror(errno) + ")";
                failed = true;
                break;
            }
            if (got == 0)
                break; // cut while we read: take what is there
            done += static_cast<std::size_t>(got);
        }
        if (!failed) {
            bytes.resize(done);
            text = std::move(bytes);
        }
    }
    close(fd);
    return text;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::string& why,
                                         std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    return ReadOpenFile(fd, why, limit);
}

} // namespace kirumeo::settings

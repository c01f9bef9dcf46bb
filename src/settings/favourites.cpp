#include "settings/favourites.h"

#include "core/messagequote.h"
#include "core/optioncatalogue.h"
#include "core/utf8.h"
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
#include <unordered_set>

namespace kirumeo::settings {
namespace {

using Json = nlohmann::ordered_json;

// A key, a name or a value of the file in a message: quoted, so that a control character in a
// hand-edited file reaches the terminal as text.
std::string Quoted(std::string_view text) {
    return core::QuoteValue(text);
}

// "entry 3 ('夕焼け')" or "entry 3".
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

// What a favourite's option `key` must be, or why it can be none; nullptr with `why` set.
const core::OptionEntry* HoldableOption(const std::string& key, std::string& why) {
    if (const core::OptionEntry* entry = core::FindFavouriteOption(key))
        return entry;
    why = core::FindOption("--" + DashedName(key)) != nullptr
              ? "option " + Quoted(key) +
                    " cannot be kept in a favourite (it reads or writes files or does something "
                    "else than shape the gradient and its markup)"
              : "option " + Quoted(key) + " is no option a favourite can hold";
    return nullptr;
}

// The argument of `value` for the option `entry` (nullopt for a switch that is on), checked
// against the option's kind; false with `why` set when it is of another kind. A switch that is
// off gives `off`.
bool OptionValueOf(const core::OptionEntry& entry, const std::string& key, const Json& value,
                   std::optional<std::string>& argument, bool& off, std::string& why) {
    off = false;
    argument.reset();
    if (entry.value == core::OptionValue::None) {
        if (!value.is_boolean()) {
            why = "option " + Quoted(key) + " is a switch: true or false, not " +
                  Quoted(value.dump(-1, ' ', false, Json::error_handler_t::replace));
            return false;
        }
        off = !value.get<bool>();
        return true;
    }
    if (entry.value == core::OptionValue::Number) {
        // A number; a text of decimal digits too, as files of earlier versions wrote them.
        if (value.is_number_unsigned()) {
            argument = value.dump();
            return true;
        }
        if (value.is_string()) {
            const std::string& digits = value.get_ref<const std::string&>();
            if (!digits.empty() && digits.size() <= 20 &&
                std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '9'; })) {
                argument = digits;
                return true;
            }
        }
        why = "option " + Quoted(key) + " is a whole number, not " +
              Quoted(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        return false;
    }
    if (!value.is_string()) {
        why = "option " + Quoted(key) + " is a text, not " +
              Quoted(value.dump(-1, ' ', false, Json::error_handler_t::replace));
        return false;
    }
    argument = value.get<std::string>();
    return true;
}

// The options of one entry, or why they cannot be taken. A switch that is off is not listed,
// and neither is an option whose value is null (not set).
std::optional<std::vector<FavouriteOption>> ParseOptions(const Json& options, std::string& why) {
    if (!options.is_object()) {
        why = "\"options\" is not an object";
        return std::nullopt;
    }
    std::vector<FavouriteOption> parsed;
    for (const auto& [key, value] : options.items()) {
        const core::OptionEntry* entry = HoldableOption(key, why);
        if (entry == nullptr)
            return std::nullopt;
        if (value.is_null())
            continue;
        std::optional<std::string> argument;
        bool off = false;
        if (!OptionValueOf(*entry, key, value, argument, off, why))
            return std::nullopt;
        if (!off)
            parsed.push_back({key, std::move(argument)});
    }
    return parsed;
}

Json OptionsJson(const std::vector<FavouriteOption>& options) {
    Json object = Json::object();
    for (const FavouriteOption& option : options) {
        const core::OptionEntry* entry = core::FindFavouriteOption(option.name);
        if (!option.value)
            object[option.name] = true;
        else if (entry != nullptr && entry->value == core::OptionValue::Number &&
                 !option.value->empty() && option.value->size() <= 19 &&
                 std::all_of(option.value->begin(), option.value->end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
            object[option.name] = std::stoull(*option.value);
        else
            object[option.name] = *option.value;
    }
    return object;
}

// The end of the JSON value that starts at `at` in `text`, a document the parser took.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            if (depth == 0)
                return i + 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth <= 1)
                return i + 1;
            --depth;
        } else if (depth == 0 && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            return i;
        }
    }
    return text.size();
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return at;
}

// The text of each entry of the "favourites" list of `text` (a document the parser took), as
// it stands in the file; empty when the list cannot be found so (its key written with escapes).
std::vector<std::string_view> EntryTexts(std::string_view text) {
    std::vector<std::string_view> entries;
    std::size_t at = SkipBlanks(text, 0);
    if (at >= text.size() || text[at] != '{')
        return entries;
    at = SkipBlanks(text, at + 1);
    while (at < text.size() && text[at] == '"') {
        const std::size_t keyEnd = ValueEnd(text, at);
        const std::string_view key = text.substr(at, keyEnd - at);
        at = SkipBlanks(text, keyEnd);
        if (at >= text.size() || text[at] != ':')
            return {};
        at = SkipBlanks(text, at + 1);
        const std::size_t valueEnd = ValueEnd(text, at);
        if (key == "\"favourites\"" && text[at] == '[') {
            entries.clear(); // the last of repeated keys counts, as the parser takes it
            std::size_t item = SkipBlanks(text, at + 1);
            while (item < valueEnd && text[item] != ']') {
                const std::size_t itemEnd = ValueEnd(text, item);
                entries.push_back(text.substr(item, itemEnd - item));
                item = SkipBlanks(text, itemEnd);
                if (item < valueEnd && text[item] == ',')
                    item = SkipBlanks(text, item + 1);
            }
        }
        at = SkipBlanks(text, valueEnd);
        if (at < text.size() && text[at] == ',')
            at = SkipBlanks(text, at + 1);
    }
    return entries;
}

// `text` with every line after the first indented by `indent` more blanks.
std::string Indented(const std::string& text, std::string_view indent) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        if (c == '\n')
            out += indent;
    }
    return out;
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
    if (name.empty() || name.size() > 100 || name.front() == ' ' || name.back() == ' ' ||
        !utf8::IsValid(name))
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        // U+0080 to U+009F, the C1 controls: C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return false;
    }
    return true;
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
    // Each entry as the file has it, so a skipped one is written back byte for byte; the
    // parser's own text of it when the list cannot be found in the file so.
    std::vector<std::string_view> texts = EntryTexts(text);
    if (texts.size() != entries->size())
        texts.clear();
    std::unordered_set<std::string> names;
    names.reserve(entries->size());
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const Json& entry = (*entries)[index];
        // A skipped entry is still written back as it was and where it was, so a save loses
        // nothing.
        const auto skip = [&](std::string problem) {
            document.problems.push_back(std::move(problem));
            document.skipped.push_back(
                {document.favourites.size(),
                 texts.empty() ? entry.dump(-1, ' ', false, Json::error_handler_t::replace)
                               : std::string(texts[index])});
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
        if (names.contains(nameText)) {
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
        names.insert(nameText);
        document.favourites.push_back({nameText, std::move(*parsed), entry.dump()});
    }
    return document;
}

std::string FavouritesJson(const FavouritesDocument& document) {
    // Written by hand around the entries, so that a skipped entry goes back as it was read.
    const auto dump = [](const Json& value) {
        // Names and texts as they are (UTF-8), not as \u escapes; a broken UTF-8 sequence, which
        // only a hand-edited file can hold, becomes U+FFFD instead of failing the save.
        return value.dump(2, ' ', false, Json::error_handler_t::replace);
    };
    std::string out =
        "{\n  \"version\": " + std::to_string(document.version) + ",\n  \"favourites\": [";
    bool first = true;
    const auto add = [&](const std::string& entry) {
        out += first ? "\n    " : ",\n    ";
        out += entry;
        first = false;
    };
    std::size_t skipped = 0;
    const auto addSkipped = [&](std::size_t before) {
        for (; skipped < document.skipped.size() && document.skipped[skipped].before <= before;
             ++skipped)
            add(document.skipped[skipped].json);
    };
    for (std::size_t k = 0; k < document.favourites.size(); ++k) {
        addSkipped(k);
        const Favourite& favourite = document.favourites[k];
        Json entry = Json::object();
        if (!favourite.keptJson.empty()) {
            Json kept = Json::parse(favourite.keptJson, nullptr, false);
            if (kept.is_object())
                entry = std::move(kept);
        }
        entry["name"] = favourite.name;
        entry["options"] = OptionsJson(favourite.options);
        add(Indented(dump(entry), "    "));
    }
    addSkipped(SIZE_MAX);
    out += first ? "]" : "\n  ]";
    if (!document.keptJson.empty()) {
        const Json kept = Json::parse(document.keptJson, nullptr, false);
        if (kept.is_object())
            for (const auto& [key, value] : kept.items())
                out += ",\n  " + dump(Json(key)) + ": " + Indented(dump(value), "  ");
    }
    return out + "\n}\n";
}

std::vector<std::string> FavouriteArguments(const Favourite& favourite) {
    std::vector<std::string> arguments;
    for (const FavouriteOption& option : favourite.options) {
        const core::OptionEntry* entry = core::FindFavouriteOption(option.name);
        arguments.push_back(entry != nullptr ? std::string(entry->name)
                                             : "--" + DashedName(option.name));
        if (option.value)
            arguments.push_back(*option.value);
    }
    return arguments;
}

FavouriteFromRun FavouriteFromArguments(std::string name,
                                        const std::vector<std::string>& arguments) {
    FavouriteFromRun result{{std::move(name), {}, {}}, {}};
    Favourite& favourite = result.favourite;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--")
            break; // the text follows
        if (!argument.starts_with("--"))
            continue;
        const std::size_t equals = argument.find('=');
        const core::OptionEntry* entry = core::ResolveOption(argument.substr(0, equals));
        if (entry == nullptr)
            continue; // the parser has said so already
        std::optional<std::string> value;
        if (equals != std::string_view::npos)
            value = std::string(argument.substr(equals + 1));
        else if (entry->takesValue() && i + 1 < arguments.size())
            value = arguments[++i];
        if (entry->favouriteKey.empty()) {
            if (result.problem.empty())
                result.problem = "option " + Quoted(entry->name) +
                                 " cannot be kept in a favourite (it reads or writes files or "
                                 "does something else than shape the gradient and its markup)";
            continue;
        }
        const std::string key(entry->favouriteKey);
        // A later option of the same name wins, as it does on the command line.
        auto same = std::find_if(favourite.options.begin(), favourite.options.end(),
                                 [&](const FavouriteOption& o) { return o.name == key; });
        if (same != favourite.options.end())
            favourite.options.erase(same);
        favourite.options.push_back({key, std::move(value)});
    }
    return result;
}

FavouritesFile::FavouritesFile(std::filesystem::path path) : m_path(std::move(path)) {}

void FavouritesFile::Load() {
    m_document = {};
    m_problems.clear();
    m_canSave = true;

    // Read only as a file of the user's (or root's) in a folder nobody else can change, opened
    // once and checked on its descriptor: a link or file another user planted is never read.
    TrustRefusal refusal = TrustRefusal::None;
    const int fd = OpenTrustedFile(m_path, &refusal);
    if (fd < 0 && refusal == TrustRefusal::Missing)
        return; // no favourites yet: Save creates the file
    std::string why = refusal == TrustRefusal::NotRegularFile ? "is not a regular file"
                      : refusal == TrustRefusal::OthersFile
                          ? "belongs to another user, or others may write it"
                      : refusal == TrustRefusal::Unreadable
                          ? std::string("cannot be opened (") + std::strerror(EACCES) + ")"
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
    // The skipped entries after it stay where they were among the others.
    const auto index = static_cast<std::size_t>(it - m_document.favourites.begin());
    for (SkippedEntry& skipped : m_document.skipped)
        if (skipped.before > index)
            --skipped.before;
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
    const std::string json = FavouritesJson(m_document);
    // A file larger than is ever read would lose every favourite at the next start.
    if (json.size() > kFavouritesFileLimit)
        return m_path.string() + ": not written, because it would be larger than " +
               std::to_string(kFavouritesFileLimit >> 20) + " MiB; it is as it was";
    if (!WriteFileAtomically(m_path, json, LinkAtTarget::FollowOwn, 0600))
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

// The option catalogue against everything that lists or reads the options: the parser does
// something with every entry, and kirumeo-cli --help, the manual page, the bash, zsh and fish
// completions and the README's section on the command line name exactly the catalogue's
// options, no more and no fewer.

#include "core/commandoptions.h"
#include "core/optioncatalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace core = kirumeo::core;

std::set<std::string> CatalogueNames() {
    std::set<std::string> names;
    for (const core::OptionEntry& entry : core::OptionCatalogue())
        names.emplace(entry.name);
    return names;
}

// Every "--name" in `text` (not "--" alone), with roff's "\-" read as "-".
std::set<std::string> NamesIn(std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;)
        text.replace(at, 2, "-");
    std::set<std::string> names;
    static const std::regex name("(^|[^a-z0-9-])(--[a-z][a-z0-9-]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[2].str());
    return names;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The standard output of a shell command, and whether it exited with 0.
std::string RunCommand(const std::string& command, bool& ok) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ok = false;
        return out;
    }
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), n);
    ok = ::pclose(pipe) == 0;
    return out;
}

// "max-length" → "maxLength", as favourites and the web module name the options.
std::string Camel(std::string_view dashless) {
    std::string camel;
    for (std::size_t i = 0; i < dashless.size(); ++i) {
        if (dashless[i] == '-' && i + 1 < dashless.size())
            camel += static_cast<char>(dashless[++i] - 'a' + 'A');
        else
            camel += dashless[i];
    }
    return camel;
}

TEST(OptionCatalogue, EntriesAreWellFormed) {
    std::set<std::string_view> names;
    std::set<std::string_view> settingsKeys;
    std::set<char> shortNames;
    for (const core::OptionEntry& entry : core::OptionCatalogue()) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(std::regex_match(std::string(entry.name), std::regex("--[a-z][a-z0-9-]*")));
        EXPECT_TRUE(names.insert(entry.name).second) << "given twice";
        EXPECT_EQ(entry.takesValue(), !entry.valueName.empty());
        EXPECT_FALSE(entry.help.empty());
        if (entry.value == core::OptionValue::Word) {
            EXPECT_FALSE(entry.words.empty());
        }
        if (entry.value == core::OptionValue::Number) {
            EXPECT_LE(entry.least, entry.most);
        }
        if (!entry.settingsKey.empty()) {
            EXPECT_TRUE(settingsKeys.insert(entry.settingsKey).second) << entry.settingsKey;
        }
        if (entry.shortName != '\0') {
            EXPECT_TRUE(shortNames.insert(entry.shortName).second) << entry.shortName;
        }
        if (!entry.favouriteKey.empty()) {
            EXPECT_EQ(entry.favouriteKey, Camel(entry.name.substr(2)));
        }
        // A default the option itself takes.
        if (!entry.defaultValue.empty() && entry.value == core::OptionValue::Word) {
            EXPECT_TRUE(std::any_of(entry.words.begin(), entry.words.end(), [&](const auto& w) {
                return w.word == entry.defaultValue;
            })) << entry.defaultValue;
        }
    }
}

// Each option with a value for it (and the options it needs beside it). Parsed, each must
// change what the parser gives: an entry the parser has no meaning for is a fault, whether it
// is refused or silently taken as another option.
TEST(OptionCatalogue, TheParserDoesSomethingWithEveryOption) {
    const std::map<std::string_view, std::vector<std::string_view>> samples = {
        {"--first", {"--first", "#FF0000"}},
        {"--last", {"--last", "#00F"}},
        {"--stops", {"--stops", "#FF0000,#00FF00@40%,#0000FF"}},
        {"--preset", {"--preset", "ocean"}},
        {"--space", {"--space", "oklab"}},
        {"--format", {"--format", "bbcode"}},
        {"--unit", {"--unit", "grapheme"}},
        {"--spaces", {"--spaces", "skip"}},
        {"--merge", {"--merge"}},
        {"--escape", {"--escape"}},
        {"--size", {"--size", "3"}},
        {"--face", {"--face", "Serif"}},
        {"--extra", {"--extra", "id=x"}},
        {"--template", {"--format", "template", "--template", "{c}"}},
        {"--prefix", {"--prefix", "/me "}},
        {"--suffix", {"--suffix", "!"}},
        {"--bold", {"--bold"}},
        {"--italic", {"--italic"}},
        {"--underline", {"--underline"}},
        {"--strike", {"--strike"}},
        {"--obfuscated", {"--format", "amp-hex", "--obfuscated"}},
        {"--accessible", {"--accessible"}},
        {"--file", {"--file", "-"}},
        {"--encoding", {"--encoding", "CP932"}},
        {"--line-limit", {"--line-limit", "1000"}},
        {"--hue", {"--space", "oklch", "--hue", "longer"}},
        {"--reverse", {"--first", "#FF0000", "--reverse"}},
        {"--random", {"--random", "--seed", "7"}},
        {"--seed", {"--random", "--seed", "8"}},
        {"--background", {"--random", "--seed", "7", "--background", "#FFFFFF"}},
        {"--list-presets", {"--list-presets"}},
        {"--help", {"--help"}},
        {"--version", {"--version"}},
        {"--max-length", {"--max-length", "100"}},
        {"--count", {"--count", "bytes"}},
        {"--blocks", {"--blocks", "3"}},
        {"--save-preset", {"--save-preset", "mine"}},
        {"--section-sign", {"--format", "amp-hex", "--section-sign", "S"}},
        {"--verbose", {"--verbose"}},
        {"--from", {"--from", "legacy"}},
        {"--regradient", {"--from", "auto", "--regradient"}},
        {"--frames", {"--frames", "4"}},
        {"--frames-as", {"--frames", "4", "--frames-as", "yaml"}},
        {"--sweep", {"--frames", "4", "--sweep"}},
        {"--animate", {"--animate"}},
        {"--fps", {"--animate", "--fps", "30"}},
    };
    const core::CommandParse plain = core::ParseCommandLine({});
    ASSERT_TRUE(plain.ok()) << plain.error;
    // The options the sample needs beside the one it shows, parsed alone, for comparison.
    const auto without = [](std::vector<std::string_view> args, std::string_view name) {
        for (auto it = args.begin(); it != args.end();) {
            if (*it != name) {
                ++it;
                continue;
            }
            const core::OptionEntry* entry = core::FindOption(name);
            it = args.erase(it, it + (entry->takesValue() ? 2 : 1));
        }
        return core::ParseCommandLine(args);
    };
    for (const core::OptionEntry& entry : core::OptionCatalogue()) {
        SCOPED_TRACE(entry.name);
        const auto sample = samples.find(entry.name);
        ASSERT_NE(sample, samples.end()) << "no sample for this option";
        const core::CommandParse parsed = core::ParseCommandLine(sample->second);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        const core::CommandParse base = without(sample->second, entry.name);
        EXPECT_FALSE(base.ok() && parsed.options == base.options) << "the option changed nothing";
        // The same through the pairs a front end without an argv hands over.
        std::vector<core::CommandOption> pairs;
        for (std::size_t i = 0; i < sample->second.size(); ++i) {
            const core::OptionEntry* option = core::FindOption(sample->second[i]);
            ASSERT_NE(option, nullptr);
            if (option->takesValue())
                pairs.push_back({sample->second[i], sample->second[++i]});
            else
                pairs.push_back({sample->second[i], std::nullopt});
        }
        const core::CommandParse fromPairs = core::ParseCommandOptions(pairs);
        ASSERT_TRUE(fromPairs.ok()) << fromPairs.error;
        EXPECT_TRUE(fromPairs.options == parsed.options);
    }
}

// A word option takes each of its words and refuses anything else, listing the words.
TEST(OptionCatalogue, WordOptionsTakeTheirWordsOnly) {
    for (const core::OptionEntry& entry : core::OptionCatalogue()) {
        if (entry.value != core::OptionValue::Word)
            continue;
        SCOPED_TRACE(entry.name);
        std::string list;
        for (const core::OptionWord& word : entry.words) {
            const std::vector<std::string_view> args = {entry.name, word.word};
            const core::CommandParse parsed = core::ParseCommandLine(args);
            // Taken as a word (a word may still need other options: template a --template).
            EXPECT_EQ(parsed.error.find("is not one of"), std::string::npos)
                << word.word << ": " << parsed.error;
            list += (list.empty() ? "" : ", ") + std::string(word.word);
        }
        const std::vector<std::string_view> wrong = {entry.name, "nonsense"};
        EXPECT_EQ(core::ParseCommandLine(wrong).error,
                  std::string(entry.name) + ": 'nonsense' is not one of " + list);
    }
}

TEST(OptionCatalogue, HelpNamesEveryOption) {
    bool ok = false;
    const std::string help = RunCommand(std::string(KIRUMEO_CLI) + " --help", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(NamesIn(help), CatalogueNames());
    // Each option's own line: its synopsis after blanks at the start of a line, alone or
    // among the options that share its help line.
    for (const core::OptionEntry& entry : core::OptionCatalogue()) {
        const std::string synopsis = core::OptionSynopsis(entry);
        const std::regex line("\n +(--[a-z-]+, )*" + synopsis + "(,|  |\n)");
        EXPECT_TRUE(std::regex_search(help, line)) << synopsis;
    }
}

// The README's section on the command line (up to the next section) names every option; a
// shortened name it shows as an example must name exactly one.
TEST(OptionCatalogue, ReadmeNamesEveryOption) {
    const std::string readme = ReadText(KIRUMEO_README);
    const std::size_t start = readme.find("\n## The command line\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("\n## ", start + 1);
    const std::set<std::string> catalogue = CatalogueNames();
    std::set<std::string> named;
    for (const std::string& name : NamesIn(readme.substr(start, end - start))) {
        if (catalogue.contains(name)) {
            named.insert(name);
            continue;
        }
        const auto fits = std::count_if(catalogue.begin(), catalogue.end(),
                                        [&](const std::string& n) { return n.starts_with(name); });
        EXPECT_EQ(fits, 1) << name << " is no option and no shortened one";
    }
    EXPECT_EQ(named, catalogue);
}

// The files written when the program is built, written here again from the same templates.
class OptionFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char folder[] = "/tmp/kirumeo-option-files.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        s_folder = folder;
        const std::string tool = KIRUMEO_OPTION_FILES;
        const std::string out = s_folder.string();
        for (const std::string& command :
             {tool + " man " + KIRUMEO_MAN_TEMPLATE + " " + out + "/page.1",
              tool + " bash " + KIRUMEO_BASH_TEMPLATE + " " + out + "/completion.bash",
              tool + " zsh " + out + "/_kirumeo-cli", tool + " fish " + out + "/completion.fish"}) {
            bool ok = false;
            RunCommand(command, ok);
            ASSERT_TRUE(ok) << command;
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

    static std::filesystem::path s_folder;
};
std::filesystem::path OptionFiles::s_folder;

TEST_F(OptionFiles, ManualPageListsEveryOption) {
    const std::string page = ReadText(s_folder / "page.1");
    const std::size_t start = page.find("\n.SH OPTIONS\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = page.find("\n.SH ", start + 1);
    const std::string options = page.substr(start, end - start);
    EXPECT_EQ(NamesIn(options), CatalogueNames());
    // Each option heads an item (alone, or with the switches that share its help line).
    std::string tags;
    for (std::size_t at = 0; (at = options.find("\n.TP\n", at)) != std::string::npos;) {
        at += 5;
        tags += options.substr(at, options.find('\n', at) - at) + "\n";
    }
    EXPECT_EQ(NamesIn(tags), CatalogueNames());
    // Nothing of the marker is left, and no text line is long enough for the linter to mind.
    EXPECT_EQ(page.find("The option list goes here"), std::string::npos);
    std::istringstream lines(options);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(".")) {
            EXPECT_LE(line.size(), 80U) << line;
        }
    }
}

TEST_F(OptionFiles, CompletionsOfferEveryOption) {
    const std::set<std::string> catalogue = CatalogueNames();
    EXPECT_EQ(NamesIn(ReadText(s_folder / "completion.bash")), catalogue);
    EXPECT_EQ(NamesIn(ReadText(s_folder / "_kirumeo-cli")), catalogue);
    // fish names the long options without their dashes: "-l max-length".
    const std::string fish = ReadText(s_folder / "completion.fish");
    std::set<std::string> fishNames;
    static const std::regex longName("\ncomplete -c kirumeo-cli[^\n]* -l ([a-z][a-z0-9-]*)");
    for (auto it = std::sregex_iterator(fish.begin(), fish.end(), longName);
         it != std::sregex_iterator(); ++it)
        fishNames.insert("--" + (*it)[1].str());
    EXPECT_EQ(fishNames, catalogue);
}

} // namespace

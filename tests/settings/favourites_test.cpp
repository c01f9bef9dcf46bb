#include "otheruser.h"
#include "settings/favourites.h"
#include "tempdir.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kirumeo::settings {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Json = nlohmann::json;

// A file as a hand (or a later program) might write it: fields we do not know at the top and
// in an entry, a Japanese name, each kind of option value.
constexpr char kDocument[] = R"({
  "version": 1,
  "comment": "kept",
  "favourites": [
    {"name": "\u5915\u713c\u3051", "colour-of-the-day": 7,
     "options": {"stops": "#FF5E62,#FF9966", "space": "oklab", "merge": true, "escape": false,
                 "maxLength": 256}},
    {"name": "plain"}
  ]
})"; // 夕焼け

TEST(Favourites, ReadsEveryKindOfOptionAndKeepsUnknownFieldsOnSave) {
    TempDir dir;
    const auto path = dir / "favourites.json";
    WriteBytes(path, kDocument);

    FavouritesFile file(path);
    file.Load();
    ASSERT_TRUE(file.problems().empty()) << file.problems().front();
    ASSERT_EQ(file.favourites().size(), 2U);
    const Favourite& sunset = file.favourites()[0];
    EXPECT_EQ(sunset.name, "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91"); // 夕焼け
    // A switch that is off is not listed; a number is its decimal text.
    EXPECT_EQ(FavouriteArguments(sunset),
              (std::vector<std::string>{"--stops", "#FF5E62,#FF9966", "--space", "oklab", "--merge",
                                        "--max-length", "256"}));

    ASSERT_TRUE(file.rename("plain", "renamed"));
    file.put({"new", {{"preset", "ocean"}}, {}});
    ASSERT_EQ(file.save(), "");

    const Json written = Json::parse(ReadBytes(path));
    EXPECT_EQ(written["version"], 1);
    EXPECT_EQ(written["comment"], "kept");
    ASSERT_EQ(written["favourites"].size(), 3U);
    EXPECT_EQ(written["favourites"][0]["colour-of-the-day"], 7);
    // A number stays a number.
    EXPECT_EQ(written["favourites"][0]["options"]["maxLength"], 256);
    EXPECT_EQ(written["favourites"][0]["options"]["merge"], true);
    EXPECT_EQ(written["favourites"][1]["name"], "renamed");
    EXPECT_EQ(written["favourites"][2]["options"]["preset"], "ocean");
}

struct FromArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> kept; // FavouriteArguments of the favourite made
    const char* problem;           // in the problem; empty: none
};

const FromArgumentsCase kFromArgumentsCases[] = {
    // The later --space wins, as on the command line; a shortened name is the option's own.
    {"RoundTrip",
     {"--stops=#F00,#00F", "--merge", "--max-len", "256", "--space", "hsl", "--space", "oklch"},
     {"--stops", "#F00,#00F", "--merge", "--max-length", "256", "--space", "oklch"},
     ""},
    // What follows -- is the text, never an option of the favourite.
    {"TextAfterDashes", {"--format", "span", "--", "ab"}, {"--format", "span"}, ""},
    {"TextThatLooksLikeAnOption", {"--prefix", "--bold", "x"}, {"--prefix", "--bold"}, ""},
    {"ReadsAFile", {"--merge", "--file", "/etc/passwd"}, {"--merge"}, "'--file' cannot be kept"},
    {"HasAnEncoding", {"--encoding=CP932"}, {}, "'--encoding' cannot be kept"},
    {"ListsPresets", {"--list-presets"}, {}, "'--list-presets' cannot be kept"},
};

class FavouriteFromArgumentsTest : public ::testing::TestWithParam<FromArgumentsCase> {};

TEST_P(FavouriteFromArgumentsTest, KeepsOnlyTheOptionsThatShapeTheGradient) {
    const FromArgumentsCase& c = GetParam();
    const FavouriteFromRun made = FavouriteFromArguments("x", c.arguments);
    EXPECT_EQ(FavouriteArguments(made.favourite), c.kept);
    if (std::string_view(c.problem).empty())
        EXPECT_EQ(made.problem, "");
    else
        EXPECT_NE(made.problem.find(c.problem), std::string::npos) << made.problem;
}

INSTANTIATE_TEST_SUITE_P(Cases, FavouriteFromArgumentsTest,
                         ::testing::ValuesIn(kFromArgumentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OptionKindCase {
    const char* name;
    const char* options; // the JSON object of the entry's options
    bool usable;
    const char* problem; // in the problem of a skipped entry
};

// clang-format off
const OptionKindCase kOptionKindCases[] = {
    {"SwitchGivenAText", R"({"merge": "secret words"})", false, "'merge' is a switch: true or false, not '\"secret words\"'"},
    {"SwitchGivenAnOption", R"({"merge": "--bold"})", false, "'merge' is a switch"},
    {"TextGivenASwitch", R"({"prefix": true, "format": "amp-hex"})", false, "'prefix' is a text, not 'true'"},
    {"TextGivenAList", R"({"stops": ["#F00", "#00F"]})", false, "'stops' is a text"},
    {"NumberGivenAWord", R"({"maxLength": "12x"})", false, "'maxLength' is a whole number, not '\"12x\"'"},
    {"NegativeNumber", R"({"blocks": -3})", false, "'blocks' is a whole number"},
    {"FractionalNumber", R"({"blocks": 2.5})", false, "'blocks' is a whole number"},
    {"ReadsAFile", R"({"file": "/etc/shadow"})", false, "option 'file' cannot be kept in a favourite"},
    {"ReplacesAFavourite", R"({"savePreset": "mine"})", false, "option 'savePreset' cannot be kept"},
    {"ListsPresets", R"({"listPresets": true})", false, "option 'listPresets' cannot be kept"},
    {"ShowsHelp", R"({"help": true})", false, "option 'help' cannot be kept"},
    {"ShowsTheVersion", R"({"version": true})", false, "option 'version' cannot be kept"},
    {"KeepsAnEncoding", R"({"encoding": "CP932"})", false, "option 'encoding' cannot be kept"},
    {"NoSuchOption", R"({"colour": "#F00"})", false, "option 'colour' is no option a favourite can hold"},
    // A key with a terminal's escape is quoted, so the message stays one line of text.
    {"KeyWithAnEscape", "{\"\\u001b[2J\\n\": 1}", false, "option '\\033[2J\\n' is no option"},
    {"NumberAsANumber", R"({"maxLength": 42})", true, ""},
    {"NumberAsDigits", R"({"maxLength": "42"})", true, ""},
    {"NullIsNotSet", R"({"merge": null, "space": "oklab"})", true, ""},
    {"SwitchOff", R"({"merge": false})", true, ""},
    {"Outer", R"({"size": "5", "face": "Serif", "extra": "class=x"})", true, ""},
};
// clang-format on

class FavouriteOptionKinds : public ::testing::TestWithParam<OptionKindCase> {};

TEST_P(FavouriteOptionKinds, EachValueIsOfItsOptionsKind) {
    const OptionKindCase& c = GetParam();
    const std::string text =
        std::string(R"({"version": 1, "favourites": [{"name": "shared", "options": )") + c.options +
        "}]}";
    const FavouritesDocument document = ParseFavourites(text);
    ASSERT_TRUE(document.understood);
    EXPECT_EQ(document.favourites.size(), c.usable ? 1U : 0U);
    if (c.usable) {
        EXPECT_TRUE(document.problems.empty()) << document.problems.front();
        return;
    }
    ASSERT_EQ(document.problems.size(), 1U);
    const std::string& problem = document.problems[0];
    EXPECT_NE(problem.find("entry 1 ('shared') skipped: "), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_TRUE(std::none_of(problem.begin(), problem.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20;
    })) << problem;
}

INSTANTIATE_TEST_SUITE_P(Cases, FavouriteOptionKinds, ::testing::ValuesIn(kOptionKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Favourites, NumbersAreWrittenAsNumbersAndNullsLeftOut) {
    const FavouritesDocument document = ParseFavourites(
        R"({"version": 1, "favourites": [{"name": "a", "options": {"maxLength": "42", "blocks": 3, "merge": null}}]})");
    ASSERT_EQ(document.favourites.size(), 1U);
    const Json written = Json::parse(FavouritesJson(document));
    EXPECT_EQ(written["favourites"][0]["options"],
              Json::parse(R"({"maxLength": 42, "blocks": 3})"));
}

// A save keeps each skipped entry as the file has it, where it was among the others, whatever
// happened to the others around it.
TEST(Favourites, SkippedEntriesStayByteForByteWhereTheyWere) {
    TempDir dir;
    const auto path = dir / "favourites.json";
    const std::string bad1 = R"({ "name" : "x", "options" : { "merge" : "yes" },  "n": 42 })";
    const std::string bad2 = "42";
    const std::string bad3 = "{\"name\":\"y\",\n      \"options\":{\"file\":\"/etc/passwd\"}}";
    WriteBytes(path, "{\"version\":1,\"favourites\":[" + bad1 + ",{\"name\":\"a\"},  " + bad2 +
                         " ,{\"name\":\"b\",\"options\":{\"maxLength\":42}}," + bad3 +
                         ",{\"name\":\"c\"}],\"later\":{\"k\":[1,2]}}");
    FavouritesFile file(path);
    file.Load();
    ASSERT_EQ(file.favourites().size(), 3U);
    ASSERT_TRUE(file.canSave());
    ASSERT_TRUE(file.remove("a"));
    file.put({"d", {}, {}});
    ASSERT_EQ(file.save(), "");

    const std::string written = ReadBytes(path);
    const std::size_t at1 = written.find(bad1);
    const std::size_t at2 = written.find("    " + bad2 + ",");
    const std::size_t atB = written.find("\"b\"");
    const std::size_t at3 = written.find(bad3);
    const std::size_t atC = written.find("\"c\"");
    const std::size_t atD = written.find("\"d\"");
    ASSERT_NE(at1, std::string::npos) << written;
    ASSERT_NE(at2, std::string::npos) << written;
    ASSERT_NE(at3, std::string::npos) << written;
    EXPECT_TRUE(at1 < at2 && at2 < atB && atB < at3 && at3 < atC && atC < atD) << written;
    const Json parsed = Json::parse(written);
    EXPECT_EQ(parsed["favourites"].size(), 6U);
    EXPECT_EQ(parsed["favourites"][2]["options"]["maxLength"], 42);
    EXPECT_EQ(parsed["later"], Json::parse(R"({"k":[1,2]})"));
}

TEST(Favourites, NamesAreValidUtf8WithoutControlCharacters) {
    struct NameCase {
        const char* name;
        bool valid;
    };
    const NameCase cases[] = {
        {"\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91", true}, // 夕焼け
        {"a\xC2\xA0"
         "b",
         true}, // a NO-BREAK SPACE b
        {"a\xC2\x85"
         "b",
         false}, // a NEXT LINE (C1) b
        {"\xC2\x9B"
         "2J",
         false}, // CSI (C1)
        {"a\x1B"
         "b",
         false}, // ESC
        {"a\xFF"
         "b",
         false},             // not UTF-8
        {"\xE5\xA4", false}, // a cut sequence
        {"\xC0\xAF", false}, // an overlong "/"
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(IsValidFavouriteName(c.name), c.valid) << ::testing::PrintToString(c.name);
}

struct DamagedCase {
    const char* name;
    const char* text;
    std::size_t usable;   // entries still usable
    std::size_t problems; // lines reported
    bool canSave;         // whether a save may write the file
};

// A million lists inside each other, 2 MB: within the size read, far beyond any favourite.
const std::string kDeeplyNested = R"({"version": 1, "favourites": [)" +
                                  std::string(1'000'000, '[') + std::string(1'000'000, ']') + "]}";

// clang-format off
const DamagedCase kDamagedCases[] = {
    {"DeeplyNested", kDeeplyNested.c_str(), 0, 1, false},
    {"Garbage", "\x01\x02 not json {", 0, 1, false},
    {"Empty", "", 0, 1, false},
    {"AList", "[1, 2]", 0, 1, false},
    {"NoVersion", R"({"favourites": []})", 0, 1, false},
    {"FavouritesNotAList", R"({"version": 1, "favourites": {}})", 0, 1, false},
    {"LaterVersion", R"({"version": 2, "favourites": [{"name": "a"}]})", 1, 1, false},
    // Bad entries among good ones: each skipped and named, the good ones usable.
    {"BadEntriesAmongGood", R"({"version": 1, "favourites": [
        {"name": "good1"}, 42, {"options": {}}, {"name": " padded"},
        {"name": "good1"}, {"name": "nested", "options": {"stops": ["#F00"]}},
        {"name": "badkey", "options": {"--stops": "x"}}, {"name": "good2"}]})", 2, 6, true},
};
// clang-format on

class FavouritesDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(FavouritesDamaged, GoodEntriesStayUsableAndTheFileUnchanged) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    const auto path = dir / "favourites.json";
    WriteBytes(path, c.text);

    FavouritesFile file(path);
    file.Load();
    EXPECT_EQ(file.favourites().size(), c.usable);
    EXPECT_EQ(file.problems().size(), c.problems);
    for (const std::string& problem : file.problems())
        EXPECT_NE(problem.find(path.string()), std::string::npos) << problem;
    EXPECT_EQ(file.canSave(), c.canSave);
    EXPECT_EQ(ReadBytes(path), c.text);

    // A save writes only a file it understood, and keeps even the skipped entries.
    const std::string failure = file.save();
    if (!c.canSave) {
        EXPECT_NE(failure, "");
        EXPECT_EQ(ReadBytes(path), c.text);
    } else {
        EXPECT_EQ(failure, "");
        const Json written = Json::parse(ReadBytes(path));
        EXPECT_EQ(written["favourites"].size(), 8U);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FavouritesDamaged, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Favourites, AFileThatCannotBeReadIsNeverWritten) {
    TempDir dir;
    // A directory where the file should be.
    const auto directory = dir / "favourites.json";
    std::filesystem::create_directory(directory);
    FavouritesFile inDirectory(directory);
    inDirectory.Load();
    EXPECT_FALSE(inDirectory.canSave());
    ASSERT_EQ(inDirectory.problems().size(), 1U);
    EXPECT_NE(inDirectory.problems()[0].find("not a regular file"), std::string::npos);
    inDirectory.put({"a", {}, {}});
    EXPECT_NE(inDirectory.save(), "");
    EXPECT_TRUE(std::filesystem::is_directory(directory));

    // Someone else's file (only root can make one here).
    if (geteuid() == 0) {
        const auto foreign = dir / "foreign.json";
        WriteBytes(foreign, R"({"version": 1, "favourites": [{"name": "planted"}]})");
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        FavouritesFile file(foreign);
        file.Load();
        EXPECT_TRUE(file.favourites().empty());
        EXPECT_FALSE(file.canSave());
        EXPECT_NE(file.problems().at(0).find("another user"), std::string::npos)
            << file.problems().at(0);
    }
}

TEST(Favourites, AMissingFileIsCreatedOnSaveAndAFailedSaveSaysSo) {
    TempDir dir;
    FavouritesFile file(dir / "favourites.json");
    file.Load();
    EXPECT_TRUE(file.canSave());
    EXPECT_TRUE(file.problems().empty());
    file.put({"a", {{"merge", std::nullopt}}, {}});
    ASSERT_EQ(file.save(), "");
    EXPECT_EQ(Json::parse(ReadBytes(dir / "favourites.json"))["favourites"][0]["options"]["merge"],
              true);

    // A folder that is a file: nothing can be written there.
    WriteBytes(dir / "notafolder", "x");
    FavouritesFile unwritable(dir / "notafolder" / "favourites.json");
    unwritable.Load();
    unwritable.put({"a", {}, {}});
    EXPECT_NE(unwritable.save(), "");
}

TEST(Favourites, NamesAreCheckedOnRenameAndPutReplacesByName) {
    FavouritesFile file("/nonexistent/favourites.json");
    file.put({"a", {{"space", "hsl"}}, {}});
    file.put({"b", {}, {}});
    EXPECT_FALSE(file.rename("a", "b"));    // taken
    EXPECT_FALSE(file.rename("a", ""));     // empty
    EXPECT_FALSE(file.rename("a", "x\ny")); // control character
    EXPECT_FALSE(file.rename("zz", "c"));   // not there
    EXPECT_TRUE(file.rename("a", "c"));
    file.put({"c", {{"space", "oklab"}}, {}});
    ASSERT_EQ(file.favourites().size(), 2U);
    EXPECT_EQ(file.find("c")->options.at(0).value, "oklab");
    EXPECT_TRUE(file.remove("b"));
    EXPECT_FALSE(file.remove("b"));
}

// Another user's plants in the folders the favourites file is read from, and a file of root's
// that they would like to see: root must read nothing through them and write nothing there.
struct PlantedFavourites {
    testing::TempDir dir;
    std::filesystem::path secret;
    static constexpr char kSecret[] =
        R"({"version": 1, "favourites": [{"name": "secret", "options": {"stops": "#000,#FFF"}}]})";

    PlantedFavourites() {
        chmod(dir.path().c_str(), 0755);
        std::filesystem::create_directory(dir / "rootonly");
        chmod((dir / "rootonly").c_str(), 0700);
        secret = dir / "rootonly" / "favourites.json";
        testing::WriteBytes(secret, kSecret);
        chmod(secret.c_str(), 0600);
    }
};

struct PlantedFolderCase {
    const char* name;
    mode_t mode;       // of the kirumeo folder
    bool othersFolder; // the folder belongs to the other user
};

// clang-format off
const PlantedFolderCase kPlantedFolderCases[] = {
    {"Sticky1777", 01777, false},
    {"Open0777", 0777, false},
    {"GroupWritable2775", 02775, false},
    {"OthersOwn0755", 0755, true},
};
// clang-format on

class FavouritesPlanted : public ::testing::TestWithParam<PlantedFolderCase> {};

TEST_P(FavouritesPlanted, ALinkOfAnotherUsersIsNeitherReadNorWrittenThrough) {
    const PlantedFolderCase& c = GetParam();
    const std::optional<testing::OtherUser> other = testing::SecondUser();
    if (!other)
        GTEST_SKIP() << "another user's link needs root to make";
    const PlantedFavourites planted;
    const auto folder = planted.dir / "config" / "kirumeo";
    std::filesystem::create_directories(folder);
    // Root's folder in the other user's group (which 2775 lets them write), or theirs.
    ASSERT_EQ(chown(folder.c_str(), c.othersFolder ? other->uid : 0, other->gid), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    const auto link = folder / "favourites.json";
    ASSERT_TRUE(
        testing::RunAs(*other, [&] { return symlink(planted.secret.c_str(), link.c_str()) == 0; }));

    FavouritesFile file(link);
    file.Load();
    EXPECT_TRUE(file.favourites().empty());
    EXPECT_FALSE(file.canSave());
    ASSERT_EQ(file.problems().size(), 1U);
    EXPECT_NE(file.problems()[0].find("another user could change"), std::string::npos)
        << file.problems()[0];
    file.put({"mine", {}, {}});
    EXPECT_NE(file.save(), "");
    EXPECT_EQ(testing::ReadBytes(planted.secret), PlantedFavourites::kSecret);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(Modes, FavouritesPlanted, ::testing::ValuesIn(kPlantedFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kirumeo folder is missing below a configuration folder that anybody may write (root's,
// sticky): the other user keeps putting a folder of theirs with the link there and taking it
// away again, while root looks for its favourites. No reading may go through it, however the
// two meet.
TEST(Favourites, AFolderPlantedWhileTheFileIsLookedForIsNotReadThrough) {
    const std::optional<testing::OtherUser> other = testing::SecondUser();
    if (!other)
        GTEST_SKIP() << "another user's folder needs root to make";
    const PlantedFavourites planted;
    const auto shared = planted.dir / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const auto away = shared / "away";
    const auto folder = shared / "kirumeo";

    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(other->gid) != 0 || setuid(other->uid) != 0 ||
            mkdir(away.c_str(), 0755) != 0 ||
            symlink(planted.secret.c_str(), (away / "favourites.json").c_str()) != 0)
            _exit(2);
        for (;;) {
            std::rename(away.c_str(), folder.c_str());
            std::rename(folder.c_str(), away.c_str());
        }
    }
    // Once the other user's folder is there, under one name or the other.
    std::error_code error;
    while (!std::filesystem::exists(away, error) && !std::filesystem::exists(folder, error))
        usleep(1000);
    int seen = 0;
    for (int run = 0; run < 20000; ++run) {
        const std::optional<std::filesystem::path> path =
            UserFavouritesPath(shared.c_str(), nullptr);
        if (!path)
            continue;
        FavouritesFile file(*path);
        file.Load();
        seen += file.find("secret") != nullptr ? 1 : 0;
    }
    kill(swapper, SIGKILL);
    int status = 0;
    waitpid(swapper, &status, 0);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(testing::ReadBytes(planted.secret), PlantedFavourites::kSecret);
}

TEST(Favourites, AFileTooLargeToBeReadAgainIsNotWritten) {
    TempDir dir;
    FavouritesFile file(dir / "favourites.json");
    file.Load();
    // 5,000 favourites of over 900 bytes each: over 4 MiB once written.
    for (int k = 0; k < 5'000; ++k)
        file.put({"favourite " + std::to_string(k), {{"prefix", std::string(900, 'x')}}, {}});
    EXPECT_NE(file.save().find("larger than 4 MiB"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "favourites.json"));
}

TEST(Favourites, ANewFileIsTheUsersAlone) {
    TempDir dir;
    FavouritesFile file(dir / "favourites.json");
    file.Load();
    file.put({"a", {}, {}});
    const mode_t mask = umask(0);
    const std::string failure = file.save();
    umask(mask);
    ASSERT_EQ(failure, "");
    struct stat st {};
    ASSERT_EQ(stat((dir / "favourites.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600U);
}

} // namespace
} // namespace kirumeo::settings

#include "fakewindow.h"
#include "otheruser.h"
#include "printable.h"
#include "settings/codepage.h"
#include "settings/settings.h"
#include "smalladdressspace.h"
#include "tempdir.h"

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace kirumeo::settings;
using kirumeo::core::ColorValue;
using kirumeo::testing::FakeWindow;
using kirumeo::testing::ReadBytes;
using kirumeo::testing::TempDir;
using kirumeo::testing::WriteBytes;

namespace kirumeo::settings {

void PrintTo(const Settings& s, std::ostream* os) {
    *os << "{flags " << s.showColorSliders << " " << s.smoothColorSliders << " "
        << s.hideClipboardMessage << " " << s.clearSourceAfterOutput << ", other ("
        << s.extraAttributesDefault.size() << " units):";
    for (const char16_t unit : s.extraAttributesDefault)
        *os << " " << std::hex << static_cast<unsigned>(unit) << std::dec;
    *os << ", colours";
    for (const core::ColorValue colour : s.customColors)
        *os << " " << colour;
    *os << "}";
}

} // namespace kirumeo::settings

namespace {

const CodePage kCp932("CP932");

using kirumeo::testing::Printable;

// The window as it starts, before the settings move it.
FakeWindow StartWindow() {
    FakeWindow window;
    window.topTwips = 111;
    window.leftTwips = 222;
    window.outClip = 1;
    window.valueSize = 0;
    return window;
}

// A complete file in which every value differs from its default.
const std::string kGood = "'notes\r\n"
                          "[FORM]\r\n"
                          "main_top=1500\r\n"
                          "main_left=-300\r\n"
                          "outclip=0\r\n"
                          "notvaluesize=1\r\n"
                          "\r\n"
                          "[PREF]\r\n"
                          "clrbarshow=0\r\n"
                          "barsmooth=1\r\n"
                          "resdlghide=1\r\n"
                          "resclear=0\r\n"
                          "otrdefstr=class=\"x\"\r\n"
                          "col0=1\r\ncol1=2\r\ncol2=3\r\ncol3=4\r\ncol4=5\r\ncol5=6\r\n"
                          "col6=7\r\ncol7=8\r\ncol8=9\r\ncol9=10\r\ncol10=11\r\ncol11=12\r\n"
                          "col12=13\r\ncol13=14\r\ncol14=15\r\ncol15=16\r\n";

Settings GoodSettings() {
    Settings s;
    s.showColorSliders = 0;
    s.smoothColorSliders = 1;
    s.hideClipboardMessage = 1;
    s.clearSourceAfterOutput = 0;
    s.extraAttributesDefault = u"class=\"x\"";
    for (std::size_t i = 0; i < 16; ++i)
        s.customColors[i] = static_cast<ColorValue>(i + 1);
    return s;
}

FakeWindow GoodWindow() {
    FakeWindow window = StartWindow();
    window.topTwips = 1500;
    window.leftTwips = -300;
    window.outClip = 0;
    window.valueSize = 1;
    window.valueSizeClicks = 1;
    return window;
}

std::string Edited(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("no such text in the file");
    return text.replace(at, from.size(), to);
}

std::string AllColours(std::string text, const char* value) {
    for (int i = 0; i < 16; ++i) {
        const std::string key = "col" + std::to_string(i) + "=";
        const std::size_t at = text.find("\r\n" + key) + 2 + key.size();
        text.replace(at, text.find("\r\n", at) - at, value);
    }
    return text;
}

struct LoadCase {
    const char* name;
    // nullopt: no file.
    std::optional<std::string> file;
    std::int16_t result;
    // How the loaded values differ from GoodSettings() and GoodWindow(); unused when the load
    // fails, which must change nothing.
    void (*differ)(Settings&, FakeWindow&) = nullptr;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

const LoadCase kLoadCases[] = {
    {"AllValues", kGood, 1},
    {"LfLineEnds", Edited(Edited(kGood, "1500\r\n", "1500\n"), "resclear=0\r\n", "resclear=0\n"),
     1},
    {"NoFile", std::nullopt, 0},
    {"EmptyFile", "", 0},
    // The first value decides, even when everything else is good.
    {"FirstValueMissing", Edited(kGood, "clrbarshow=0\r\n", ""), 0},
    {"FirstValueEmpty", Edited(kGood, "clrbarshow=0", "clrbarshow="), 0},
    {"FirstValueNoNumber", Edited(kGood, "clrbarshow=0", "clrbarshow=x"), 0},
    {"FirstValueBlank", Edited(kGood, "clrbarshow=0", "clrbarshow=  "), 0},
    {"PrefSectionMissing", Edited(kGood, "[PREF]", "[PREFS]"), 0},
    {"FirstValueInCapitals", Edited(kGood, "clrbarshow=0", "CLRBARSHOW=0"), 1},
    {"FirstValueCamelCase", Edited(kGood, "clrbarshow=0", "clrBarShow=0"), 1},
    // Buffer 2: "10" reads as "1".
    {"FlagReadFromFirstCharacter", Edited(kGood, "resclear=0", "resclear=10"), 1,
     [](Settings& s, FakeWindow&) { s.clearSourceAfterOutput = 1; }},
    // A flag is stored as read; only the check boxes refuse.
    {"FlagThreeStoredAsRead", Edited(kGood, "barsmooth=1", "barsmooth=3"), 1,
     [](Settings& s, FakeWindow&) { s.smoothColorSliders = 3; }},
    {"FlagNoNumberSkipped", Edited(kGood, "resdlghide=1", "resdlghide=y"), 1,
     [](Settings& s, FakeWindow&) { s.hideClipboardMessage = 0; }},
    {"BlanksAroundKeyAndValue", Edited(kGood, "barsmooth=1", "  barsmooth =\t0 "), 1,
     [](Settings& s, FakeWindow&) { s.smoothColorSliders = 0; }},
    {"PositionLetters", Edited(kGood, "main_top=1500", "main_top=abc"), 1,
     [](Settings&, FakeWindow& w) { w.topTwips = 111; }},
    // Buffer 6: the first five characters, "12345".
    {"PositionSixCharacters", Edited(kGood, "main_top=1500", "main_top=123456"), 1,
     [](Settings&, FakeWindow& w) { w.topTwips = 12345; }},
    // "-1234.5" is cut to "-1234".
    {"PositionNegativeCut", Edited(kGood, "main_left=-300", "main_left=-1234.5"), 1,
     [](Settings&, FakeWindow& w) { w.leftTwips = -1234; }},
    // "2.5" rounds to the even 2.
    {"PositionHalfToEven", Edited(kGood, "main_left=-300", "main_left=2.5"), 1,
     [](Settings&, FakeWindow& w) { w.leftTwips = 2; }},
    // Buffer 3: "10" is read whole and refused by the check box.
    {"ValueSizeTenRefused", Edited(kGood, "notvaluesize=1", "notvaluesize=10"), 1,
     [](Settings&, FakeWindow& w) { w.valueSize = 0, w.valueSizeClicks = 0; }},
    {"ValueSizeGrayed", Edited(kGood, "notvaluesize=1", "notvaluesize=2"), 1,
     [](Settings&, FakeWindow& w) { w.valueSize = 2; }},
    {"ValueSizeUnchangedRunsNoClick", Edited(kGood, "notvaluesize=1", "notvaluesize=0"), 1,
     [](Settings&, FakeWindow& w) { w.valueSize = 0, w.valueSizeClicks = 0; }},
    {"OutClipFiveRefused", Edited(kGood, "outclip=0", "outclip=5"), 1,
     [](Settings&, FakeWindow& w) { w.outClip = 1; }},
    {"ValueSizeNegativeRefused", Edited(kGood, "notvaluesize=1", "notvaluesize=-1"), 1,
     [](Settings&, FakeWindow& w) { w.valueSize = 0, w.valueSizeClicks = 0; }},
    // Buffer 200: 199 bytes.
    {"OtherDefaultCut", Edited(kGood, "class=\"x\"", std::string(250, 'a')), 1,
     [](Settings& s, FakeWindow&) { s.extraAttributesDefault = std::u16string(199, u'a'); }},
    // 198 bytes, then あ across the 199-byte limit: it goes whole.
    {"OtherDefaultCutBeforeCharacter",
     Edited(kGood, "class=\"x\"", std::string(198, 'a') + "\x82\xa0"), 1,
     [](Settings& s, FakeWindow&) { s.extraAttributesDefault = std::u16string(198, u'a'); }},
    // 設定 in CP932; invalid bytes 80 and FF read as U+FFFD.
    {"OtherDefaultInCodePage", Edited(kGood, "class=\"x\"", "\x90\xdd\x92\xe8\x80\xff"), 1,
     [](Settings& s, FakeWindow&) { s.extraAttributesDefault = u"\u8a2d\u5b9a\ufffd\ufffd"; }},
    {"OtherDefaultQuotesKept", Edited(kGood, "class=\"x\"", "\"a\" b=\"c\""), 1,
     [](Settings& s, FakeWindow&) { s.extraAttributesDefault = u"\"a\" b=\"c\""; }},
    {"OtherDefaultMissing", Edited(kGood, "otrdefstr=class=\"x\"\r\n", ""), 1,
     [](Settings& s, FakeWindow&) { s.extraAttributesDefault.clear(); }},
    {"ColourMissing", Edited(kGood, "col7=8\r\n", ""), 1,
     [](Settings& s, FakeWindow&) { s.customColors[7] = 0; }},
    {"ColourNoNumber", Edited(kGood, "col7=8", "col7=red"), 1,
     [](Settings& s, FakeWindow&) { s.customColors[7] = 0; }},
    // 32-bit signed: negative values load, 2147483648 does not fit.
    {"ColourRange",
     Edited(Edited(kGood, "col3=4", "col3=-2147483648"), "col4=5", "col4=2147483648"), 1,
     [](Settings& s, FakeWindow&) { s.customColors[3] = -2147483647 - 1, s.customColors[4] = 0; }},
    // Buffer 12: eleven characters, "00000000025".
    {"ColourCutToElevenCharacters", Edited(kGood, "col0=1", "col0=000000000255"), 1,
     [](Settings& s, FakeWindow&) { s.customColors[0] = 25; }},
    {"AllColoursZeroBecomeWhite", AllColours(kGood, "0"), 1,
     [](Settings& s, FakeWindow&) { s.customColors.fill(16777215); }},
    {"AllColoursUnreadableBecomeWhite", AllColours(kGood, "x"), 1,
     [](Settings& s, FakeWindow&) { s.customColors.fill(16777215); }},
    {"OneColourNotBlackKeepsAll", Edited(AllColours(kGood, "0"), "col15=0", "col15=1"), 1,
     [](Settings& s, FakeWindow&) { s.customColors.fill(0), s.customColors[15] = 1; }},
    // Only the first of two sections counts, and the first of two keys.
    // Numbers in one pair of quotation marks, as other programs write them.
    {"QuotedNumbers",
     Edited(Edited(Edited(Edited(kGood, "clrbarshow=0", "clrbarshow=\"0\""), "main_top=1500",
                          "main_top=\"1500\""),
                   "col15=16", "col15='16'"),
            "notvaluesize=1", "notvaluesize=\"1\""),
     1},
    // Cut after the pair is gone: "10" in a buffer of 2 reads as 1.
    {"QuotedNumberCut", Edited(kGood, "resclear=0", "resclear=\"10\""), 1,
     [](Settings& s, FakeWindow&) { s.clearSourceAfterOutput = 1; }},
    {"OtherDefaultInQuotesKeepsThem", Edited(kGood, "class=\"x\"", "\"x\""), 1,
     [](Settings& s, FakeWindow&) { s.extraAttributesDefault = u"\"x\""; }},
    {"BlanksInsideSectionBrackets",
     Edited(Edited(kGood, "[FORM]", "[ FORM ]"), "[PREF]", "[\tPREF ]"), 1},
    // A valid file far larger than a settings file usually is (a big pasted header).
    {"LongCommentHeader", "'" + std::string((2u << 20) + 1, '-') + "\r\n" + kGood, 1},
    {"DuplicateKeyAndSection",
     Edited(kGood, "resdlghide=1\r\n", "resdlghide=0\r\nresdlghide=1\r\n") +
         "[FORM]\r\noutclip=2\r\n",
     1, [](Settings& s, FakeWindow&) { s.hideClipboardMessage = 0; }},
};

class LoadSettingsFile : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsFile, LoadsEachValueOnItsOwn) {
    const auto& c = GetParam();
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    if (c.file)
        WriteBytes(path, *c.file);
    Settings settings;
    FakeWindow window = StartWindow();
    EXPECT_EQ(LoadSettings(path, settings, window, kCp932), c.result);

    Settings expectedSettings;
    FakeWindow expectedWindow = StartWindow();
    if (c.result == 1) {
        expectedSettings = GoodSettings();
        expectedWindow = GoodWindow();
        if (c.differ)
            c.differ(expectedSettings, expectedWindow);
    }
    EXPECT_EQ(settings, expectedSettings);
    EXPECT_EQ(window, expectedWindow);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadSettingsFile, testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSettings, ValuesNotReadKeepWhatTheyHeld) {
    // Only the first value is in the file: everything else keeps its earlier state.
    const TempDir dir;
    WriteBytes(dir / "velgrin.ini", "[PREF]\r\nclrbarshow=1\r\n");
    Settings settings;
    settings.smoothColorSliders = 7;
    settings.extraAttributesDefault = u"before";
    settings.customColors[2] = 99;
    FakeWindow window = StartWindow();
    ASSERT_EQ(LoadSettings(dir / "velgrin.ini", settings, window, kCp932), 1);
    Settings expected;
    expected.showColorSliders = 1;
    expected.smoothColorSliders = 7;
    // The text step cannot fail: a missing key gives the empty text.
    expected.extraAttributesDefault = u"";
    expected.customColors[2] = 99;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(window, StartWindow());
}

// Pins the clock's rendering: UTC and the C locale's formats (%x is mm/dd/yy, %X hh:mm:ss).
class DefaultFile : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        std::setlocale(LC_ALL, "C");
    }

    // 2024-03-05 06:07:08 UTC.
    static std::chrono::system_clock::time_point Now() {
        return std::chrono::system_clock::from_time_t(1709618828);
    }
};

TEST_F(DefaultFile, HasTheExactBytesOfTheFixture) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    WriteBytes(path, "old content that goes");
    Settings settings;
    ASSERT_TRUE(WriteDefaultSettings(path, settings, u"1.02", Now(), kCp932));
    EXPECT_EQ(Printable(ReadBytes(path)),
              Printable(ReadBytes(KIRUMEO_SETTINGS_FIXTURES "/default-cp932.ini")));
}

TEST_F(DefaultFile, SetsTheDefaultsWhichLoadingReadsBack) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    Settings written = GoodSettings();
    ASSERT_TRUE(WriteDefaultSettings(path, written, u"1.02", Now(), kCp932));
    Settings defaults;
    defaults.showColorSliders = 1;
    defaults.smoothColorSliders = 1;
    defaults.hideClipboardMessage = 0;
    defaults.clearSourceAfterOutput = 1;
    defaults.customColors.fill(16777215);
    EXPECT_EQ(written, defaults);

    Settings loaded;
    FakeWindow window = StartWindow();
    ASSERT_EQ(LoadSettings(path, loaded, window, kCp932), 1);
    EXPECT_EQ(loaded, defaults);
    FakeWindow expectedWindow = StartWindow();
    expectedWindow.topTwips = 0;
    expectedWindow.leftTwips = 0;
    EXPECT_EQ(window, expectedWindow);
}

TEST_F(DefaultFile, UnwritablePlaceStillGivesTheDefaults) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "velgrin.ini");
    for (const auto& path : {dir / "missing" / "velgrin.ini", dir / "velgrin.ini"}) {
        Settings settings;
        EXPECT_FALSE(WriteDefaultSettings(path, settings, u"1.02", Now(), kCp932));
        EXPECT_EQ(settings.showColorSliders, 1);
        EXPECT_EQ(settings.customColors[15], 16777215);
    }
}

TEST_F(DefaultFile, InUtf8) {
    const TempDir dir;
    Settings settings;
    ASSERT_TRUE(
        WriteDefaultSettings(dir / "velgrin.ini", settings, u"1.15", Now(), CodePage("UTF-8")));
    const std::string bytes = ReadBytes(dir / "velgrin.ini");
    // 設定保持用 in UTF-8.
    EXPECT_NE(bytes.find("'  Kirumeo \xe8\xa8\xad\xe5\xae\x9a\xe4\xbf\x9d\xe6\x8c\x81\xe7\x94\xa8"
                         "INI"),
              std::string::npos);
    EXPECT_NE(bytes.find(":1.15\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(":03/05/24|06:07:08\r\n"), std::string::npos);
}

// A hand-edited file: comments, unknown keys and sections, odd spacing and line ends.
const std::string kHandEdited = "; my notes\r\n"
                                "'header\r\n"
                                "\r\n"
                                "[form]\r\n"
                                "  Main_Top = 10\r\n"
                                "extra=keep me\r\n"
                                "\r\n"
                                "[PREF]\r\n"
                                "clrBarShow=1\r\n"
                                "unknown=stay\n"
                                "col3=5\r\n"
                                "\r\n"
                                "[OTHER]\r\n"
                                "col0=9";

TEST(SaveSettings, RewritesOnlyItsKeysInAHandEditedFile) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    WriteBytes(path, kHandEdited);
    Settings settings = GoodSettings();
    settings.extraAttributesDefault = u"\"a\" \u8a2d"; // "a" 設
    settings.customColors[3] = -5;
    FakeWindow window;
    window.topTwips = -1500;
    window.leftTwips = 123456;
    window.outClip = 1;
    window.valueSize = 2;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_EQ(Printable(ReadBytes(path)), Printable("; my notes\r\n"
                                                    "'header\r\n"
                                                    "\r\n"
                                                    "[form]\r\n"
                                                    "Main_Top=-1500\r\n"
                                                    "extra=keep me\r\n"
                                                    "main_left=123456\r\n"
                                                    "outclip=1\r\n"
                                                    "notvaluesize=2\r\n"
                                                    "\r\n"
                                                    "[PREF]\r\n"
                                                    "clrBarShow=0\r\n"
                                                    "unknown=stay\n"
                                                    "col3=-5\r\n"
                                                    "barsmooth=1\r\n"
                                                    "resdlghide=1\r\n"
                                                    "resclear=0\r\n"
                                                    "otrdefstr=\"a\" \x90\xdd\r\n"
                                                    "col0=1\r\ncol1=2\r\ncol2=3\r\n"
                                                    "col4=5\r\ncol5=6\r\ncol6=7\r\ncol7=8\r\n"
                                                    "col8=9\r\ncol9=10\r\ncol10=11\r\n"
                                                    "col11=12\r\ncol12=13\r\ncol13=14\r\n"
                                                    "col14=15\r\ncol15=16\r\n"
                                                    "\r\n"
                                                    "[OTHER]\r\n"
                                                    "col0=9"));
}

TEST(SaveSettings, CreatesAMissingFile) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    Settings settings;
    settings.customColors.fill(16777215);
    FakeWindow window;
    window.topTwips = 15;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    std::string expected = "[PREF]\r\nclrbarshow=0\r\nbarsmooth=0\r\nresdlghide=0\r\n"
                           "resclear=0\r\notrdefstr=\r\n";
    for (int i = 0; i < 16; ++i)
        expected += "col" + std::to_string(i) + "=16777215\r\n";
    expected += "\r\n[FORM]\r\nmain_top=15\r\nmain_left=0\r\noutclip=1\r\nnotvaluesize=0\r\n";
    EXPECT_EQ(Printable(ReadBytes(path)), Printable(expected));
}

TEST(SaveSettings, RoundTripsThroughTheDefaultFile) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    Settings settings;
    ASSERT_TRUE(WriteDefaultSettings(path, settings, u"1.02",
                                     std::chrono::system_clock::time_point{}, kCp932));
    const std::string header = ReadBytes(path).substr(0, ReadBytes(path).find("[FORM]"));

    settings = GoodSettings();
    // ～ and 設定 fit CP932; 😀 does not and is kept as its reference.
    settings.extraAttributesDefault = u"face=\"\uff5e\u8a2d\u5b9a\" \U0001F600";
    settings.customColors[0] = 16777215;
    settings.customColors[9] = -1;
    FakeWindow window = GoodWindow();
    window.topTwips = -15;
    window.leftTwips = 99990;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_EQ(ReadBytes(path).substr(0, header.size()), header);

    Settings loaded;
    FakeWindow loadedWindow = StartWindow();
    ASSERT_EQ(LoadSettings(path, loaded, loadedWindow, kCp932), 1);
    Settings expected = settings;
    expected.extraAttributesDefault = u"face=\"\uff5e\u8a2d\u5b9a\" &#128512;";
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(loadedWindow.topTwips, -15);
    EXPECT_EQ(loadedWindow.leftTwips, 99990);
    EXPECT_EQ(loadedWindow.outClip, window.outClip);
    EXPECT_EQ(loadedWindow.valueSize, window.valueSize);
}

TEST(SaveSettings, FailureLeavesTheOldFileWhole) {
    const TempDir dir;
    const auto readOnly = dir / "readonly.ini";
    WriteBytes(readOnly, kGood);
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    std::filesystem::create_directory(dir / "folder.ini");
    Settings settings;
    FakeWindow window;
    EXPECT_FALSE(SaveSettings(readOnly, settings, window, kCp932));
    EXPECT_EQ(ReadBytes(readOnly), kGood);
    EXPECT_FALSE(SaveSettings(dir / "folder.ini", settings, window, kCp932));
    EXPECT_FALSE(SaveSettings(dir / "missing" / "velgrin.ini", settings, window, kCp932));
}

// Files that a run loads and saves without changing a value: each stays byte for byte, the
// spelling of its values included.
struct UnchangedCase {
    const char* name;
    std::string file;
};

void PrintTo(const UnchangedCase& c, std::ostream* os) {
    *os << c.name;
}

const UnchangedCase kUnchangedCases[] = {
    {"AsTheProgramWritesIt", kGood},
    // 80 and FF are no CP932 characters; they read as U+FFFD, which must not be written back.
    {"InvalidCodePageBytesInText", Edited(kGood, "class=\"x\"", "a\x80\xff\x82")},
    {"QuotedNumbers",
     Edited(Edited(kGood, "clrbarshow=0", "clrbarshow=\"0\""), "col3=4", "col3='4'")},
    {"BlanksInsideSectionBrackets",
     Edited(Edited(kGood, "[FORM]", "[ FORM ]"), "[PREF]", "[ PREF ]")},
    // Read as its first 199 bytes; the rest stays in the file.
    {"TextLongerThanItsBuffer", Edited(kGood, "class=\"x\"", std::string(250, 'a'))},
    // Read as 1 (first character only), which is what is written back.
    {"FlagLongerThanItsBuffer", Edited(kGood, "resclear=0", "resclear=00")},
};

class UnchangedFile : public testing::TestWithParam<UnchangedCase> {};

TEST_P(UnchangedFile, IsLeftUntouched) {
    const auto& c = GetParam();
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    WriteBytes(path, c.file);
    Settings settings;
    FakeWindow window = StartWindow();
    ASSERT_EQ(LoadSettings(path, settings, window, kCp932), 1);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Printable(ReadBytes(path)), Printable(c.file));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnchangedFile, testing::ValuesIn(kUnchangedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveSettings, ChangesOnlyTheLinesOfChangedValues) {
    // Blanks inside the brackets: the values go into these sections, none is added.
    const std::string file =
        Edited(Edited(Edited(kGood, "[FORM]", "[ FORM ]"), "[PREF]", "[ PREF ]"), "class=\"x\"",
               "a\x80\xff\x82");
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    WriteBytes(path, file);
    Settings settings;
    FakeWindow window = StartWindow();
    ASSERT_EQ(LoadSettings(path, settings, window, kCp932), 1);
    settings.showColorSliders = 1;
    window.topTwips = 30;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_EQ(Printable(ReadBytes(path)),
              Printable(Edited(Edited(file, "clrbarshow=0", "clrbarshow=1"), "main_top=1500",
                               "main_top=30")));
}

// A file that is there but cannot be read at all may hold the user's settings: the start goes
// on with the defaults in memory and leaves it alone, and so does the save at exit.
TEST(WriteDefaultSettings, LeavesAFileThatCannotBeReadAlone) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    WriteBytes(path, kGood);
    // Writable but not readable, by a user who may write the folder.
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    const auto body = [&path] {
        Settings settings;
        FakeWindow window = StartWindow();
        const bool loaded = LoadSettings(path, settings, window, kCp932) == 1;
        const bool written =
            WriteDefaultSettings(path, settings, u"1.02", std::chrono::system_clock::now(), kCp932);
        const bool saved = SaveSettings(path, settings, window, kCp932);
        return !loaded && !written && settings.showColorSliders == 1 && !saved;
    };
    if (const auto other = kirumeo::testing::SecondUser()) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chown(dir.path().c_str(), other->uid, other->gid), 0);
        ASSERT_EQ(chown(path.c_str(), other->uid, other->gid), 0);
        EXPECT_TRUE(kirumeo::testing::RunAs(*other, body));
    } else {
        EXPECT_TRUE(body());
    }
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(path), kGood);
}

TEST(WriteDefaultSettings, LeavesAFileTooLargeForMemoryAlone) {
    if (kirumeo::testing::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator reserves more address space than the bound";
    // 1 GiB (sparse) for a process that may have 256 MiB of address space.
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    kirumeo::testing::WriteHugeFile(path, kGood);
    EXPECT_TRUE(kirumeo::testing::TrueInSmallAddressSpace([&] {
        Settings settings;
        FakeWindow window = StartWindow();
        const bool loaded = LoadSettings(path, settings, window, kCp932) == 1;
        const bool written =
            WriteDefaultSettings(path, settings, u"1.02", std::chrono::system_clock::now(), kCp932);
        return !loaded && !written && settings.showColorSliders == 1;
    }));
    EXPECT_EQ(std::filesystem::file_size(path), kirumeo::testing::kHugeFileSize);
    std::ifstream in(path, std::ios::binary);
    std::string start(kGood.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, kGood);
}

// Files that are not settings at all: each is read without a crash or a hang, and the start
// that follows (defaults written when the load fails, then a save) works.
struct GarbageCase {
    const char* name;
    std::string (*content)();
    std::int16_t result;
};

void PrintTo(const GarbageCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Binary() {
    std::string bytes(1 << 16, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

const GarbageCase kGarbageCases[] = {
    {"Binary", Binary, 0},
    {"NulBytes", [] { return std::string(4096, '\0'); }, 0},
    {"NulInsideLines",
     [] { return std::string("[PREF]\0\r\nclrbarshow=1\0junk\r\ncol0=\0\r\n", 36); }, 1},
    {"InvalidCodePageBytes", [] { return std::string("[PREF]\r\nclrbarshow=\x81\r\n"); }, 0},
    {"OnlyLineBreaks", [] { return std::string(100000, '\n'); }, 0},
    // Lines of garbage around good values.
    {"LongLineWithinBound",
     [] {
         return "[PREF]\r\nclrbarshow=1\r\n" + std::string(500000, '\x83') +
                "\r\notrdefstr=" + std::string(400000, '\x82') + "\r\n";
     },
     1},
    // Files of any size that fit in memory are read.
    {"HundredMegabyteLine",
     [] { return "[PREF]\r\nclrbarshow=1\r\n" + std::string(100u << 20, 'x') + "\r\n"; }, 1},
};

class GarbageFile : public testing::TestWithParam<GarbageCase> {};

TEST_P(GarbageFile, IsReadWithoutHarm) {
    const auto& c = GetParam();
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    WriteBytes(path, c.content());
    Settings settings;
    FakeWindow window = StartWindow();
    const std::int16_t result = LoadSettings(path, settings, window, kCp932);
    EXPECT_EQ(result, c.result);
    if (result == 0) {
        EXPECT_TRUE(WriteDefaultSettings(path, settings, u"1.02", std::chrono::system_clock::now(),
                                         kCp932));
    }
    EXPECT_TRUE(SaveSettings(path, settings, window, kCp932));
    Settings again;
    FakeWindow againWindow = StartWindow();
    ASSERT_EQ(LoadSettings(path, again, againWindow, kCp932), 1);
    EXPECT_EQ(again, settings);
}

INSTANTIATE_TEST_SUITE_P(Cases, GarbageFile, testing::ValuesIn(kGarbageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GarbageFile, PipeOrFolderInThePlaceDoesNotStopTheStart) {
    const TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.ini");
    for (const auto& path : {dir / "pipe.ini", dir / "folder.ini"}) {
        Settings settings;
        FakeWindow window = StartWindow();
        EXPECT_EQ(LoadSettings(path, settings, window, kCp932), 0);
        EXPECT_FALSE(WriteDefaultSettings(path, settings, u"1.02", std::chrono::system_clock::now(),
                                          kCp932));
        EXPECT_EQ(settings.showColorSliders, 1);
        EXPECT_FALSE(SaveSettings(path, settings, window, kCp932));
    }
}

} // namespace

#include "core/markupformat.h"
#include "fakewindow.h"
#include "printable.h"
#include "settings/codepage.h"
#include "settings/gradientsettings.h"
#include "settings/settings.h"
#include "tempdir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace kirumeo::settings;
using kirumeo::core::ColorSpace;
using kirumeo::core::ColorStop;
using kirumeo::core::MarkupFormat;
using kirumeo::core::TextUnit;
using kirumeo::testing::FakeWindow;
using kirumeo::testing::Printable;
using kirumeo::testing::ReadBytes;
using kirumeo::testing::TempDir;
using kirumeo::testing::WriteBytes;

namespace {

// What these tests look at: the gradient record and the switches kept beside it.
struct Gradient {
    GradientSettings record;
    bool livePreview = false;
    bool previewDark = false;
    bool clipboardHtml = false;

    bool operator==(const Gradient&) const = default;
};

[[maybe_unused]] void PrintTo(const Gradient& g, std::ostream* os) {
    const kirumeo::core::GradientOptions& o = g.record.options;
    *os << "{stops \"";
    for (const char16_t unit : kirumeo::core::FormatStopList(o.stops))
        *os << static_cast<char>(unit);
    *os << "\", " << kirumeo::core::NameOf(o.space) << " " << kirumeo::core::NameOf(o.format) << " "
        << kirumeo::core::NameOf(o.unit) << ", skip " << o.skipSpaces << " merge " << o.merge
        << " escape " << o.escape << " live " << g.livePreview << " dark " << g.previewDark
        << " html " << g.clipboardHtml << "}";
}

Gradient Of(const Settings& s) {
    return {s.gradient, s.livePreview, s.previewDark, s.clipboardHtml};
}

void Put(const Gradient& g, Settings& s) {
    s.gradient = g.record;
    s.livePreview = g.livePreview;
    s.previewDark = g.previewDark;
    s.clipboardHtml = g.clipboardHtml;
}

} // namespace

namespace {

const CodePage kCp932("CP932");

// Stops as 0xBBGGRR values (ColorValue): red is 0x0000FF.
constexpr kirumeo::core::ColorValue kRed = 0x0000FF;
constexpr kirumeo::core::ColorValue kGreen = 0x00FF00;

// The lines every file of these tests starts with: the first value must be there for the
// file to count at all.
const std::string kHead = "[PREF]\r\nclrbarshow=1\r\n";

Gradient Load(const std::string& bytes, std::int16_t* result = nullptr) {
    TempDir dir;
    WriteBytes(dir / "velgrin.ini", bytes);
    Settings settings;
    FakeWindow window;
    const std::int16_t loaded = LoadSettings(dir / "velgrin.ini", settings, window, kCp932);
    if (result != nullptr)
        *result = loaded;
    return Of(settings);
}

Gradient Everything() {
    Gradient g;
    g.record.options.stops = {
        {kRed, std::nullopt}, {kGreen, std::nullopt}, {kRed, 62.5}, {kGreen, std::nullopt}};
    kirumeo::core::GradientOptions& o = g.record.options;
    o.space = ColorSpace::Oklch;
    o.format = MarkupFormat::MiniMessage;
    o.unit = TextUnit::Grapheme;
    o.skipSpaces = o.merge = o.escape = g.livePreview = g.previewDark = g.clipboardHtml = true;
    return g;
}

TEST(GradientSettings, EveryKeyRoundTrips) {
    TempDir dir;
    const auto path = dir / "velgrin.ini";
    Settings saved;
    Put(Everything(), saved);
    FakeWindow window;
    ASSERT_TRUE(SaveSettings(path, saved, window, kCp932));
    const std::string bytes = ReadBytes(path);
    for (const char* line :
         {"[GRADIENT]\r\nmidstops=#00FF00,#FF0000@62.5%\r\nspace=oklch\r\nformat=minimessage\r\n"
          "unit=grapheme\r\nskipspaces=1\r\nmerge=1\r\nescape=1\r\nlivepreview=1\r\n"
          "previewdark=1\r\nfirst=#FF0000\r\nlast=#00FF00\r\n",
          "clipboardhtml=1\r\n"})
        EXPECT_NE(bytes.find(line), std::string::npos) << line << " in\n" << Printable(bytes);

    Settings loaded;
    ASSERT_EQ(LoadSettings(path, loaded, window, kCp932), 1);
    EXPECT_EQ(Of(loaded), Of(saved));
}

// A user who never touches the new options keeps a file without their keys; one whose file
// has them keeps them, even at their defaults, so a value set back by hand is written back.
TEST(GradientSettings, KeysAreWrittenOnlyWhenPresentOrChanged) {
    TempDir dir;
    const auto path = dir / "velgrin.ini";
    FakeWindow window;
    Settings settings;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    const std::string classic = ReadBytes(path);
    EXPECT_EQ(classic.find("GRADIENT"), std::string::npos) << Printable(classic);
    EXPECT_EQ(classic.find("clipboardhtml"), std::string::npos) << Printable(classic);
    // Saving the same again leaves the file as it is.
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_EQ(Printable(ReadBytes(path)), Printable(classic));

    settings.gradient.options.merge = true;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    settings.gradient.options.merge = false;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    const std::string back = ReadBytes(path);
    EXPECT_NE(back.find("[GRADIENT]\r\nmidstops=\r\nspace=classic\r\nformat=font\r\n"
                        "unit=codeunit\r\nskipspaces=0\r\nmerge=0\r\n"),
              std::string::npos)
        << Printable(back);

    // clipboardhtml on its own rule: written when on, kept once there.
    settings.clipboardHtml = true;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    settings.clipboardHtml = false;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_NE(ReadBytes(path).find("clipboardhtml=0\r\n"), std::string::npos);
}

struct BadValueCase {
    const char* name;
    std::string section; // the [GRADIENT] lines
    Gradient expected;
};

Gradient With(void (*change)(Gradient&)) {
    Gradient g;
    change(g);
    return g;
}

const BadValueCase kBadValueCases[] = {
    {"NoSection", "", {}},
    {"EmptySection", "[GRADIENT]\r\n", {}},
    // Each bad value falls back to its own default; its neighbours still load.
    {"UnknownWords", "[GRADIENT]\r\nspace=purple\r\nformat=ansi\r\nunit=word\r\nmerge=1\r\n",
     With([](Gradient& g) { g.record.options.merge = true; })},
    {"WordsInCapitals", "[GRADIENT]\r\nspace=OKLAB\r\nformat=Span\r\nescape=1\r\n",
     With([](Gradient& g) { g.record.options.escape = true; })},
    {"FlagsOtherThanZeroAndOne",
     "[GRADIENT]\r\nskipspaces=2\r\nmerge=yes\r\nescape=-1\r\nlivepreview=10\r\n"
     "previewdark=\r\nunit=codepoint\r\n",
     With([](Gradient& g) { g.record.options.unit = TextUnit::CodePoint; })},
    {"StopThatIsNoColour", "[GRADIENT]\r\nmidstops=#00FF00,#GG0000\r\nformat=bbcode\r\n",
     With([](Gradient& g) { g.record.options.format = MarkupFormat::Bbcode; })},
    {"PositionsGoingBack", "[GRADIENT]\r\nmidstops=#00FF00@60%,#FF0000@40%\r\n", {}},
    {"PositionOver100", "[GRADIENT]\r\nmidstops=#00FF00@150%\r\n", {}},
    // 15 stops between the two ends make 17 colours, one more than a gradient takes.
    {"TooManyStops",
     "[GRADIENT]\r\nmidstops=#000001,#000002,#000003,#000004,#000005,#000006,#000007,"
     "#000008,#000009,#00000A,#00000B,#00000C,#00000D,#00000E,#00000F\r\n",
     {}},
    // Stops without a space mix in srgb; with a space, that one.
    {"StopsWithoutSpace", "[GRADIENT]\r\nmidstops= #00ff00 \r\n", With([](Gradient& g) {
         g.record.setMidStops(std::vector<ColorStop>{{kGreen, std::nullopt}});
         g.record.options.space = ColorSpace::Srgb;
     })},
    {"StopsWithUnknownSpace", "[GRADIENT]\r\nmidstops=#0F0@25\r\nspace=cmyk\r\n",
     With([](Gradient& g) {
         g.record.setMidStops(std::vector<ColorStop>{{kGreen, 25.0}});
         g.record.options.space = ColorSpace::Srgb;
     })},
    {"StopsWithSpace", "[GRADIENT]\r\nmidstops=#00FF00\r\nspace=hsl\r\n", With([](Gradient& g) {
         g.record.setMidStops(std::vector<ColorStop>{{kGreen, std::nullopt}});
         g.record.options.space = ColorSpace::Hsl;
     })},
    // The key belongs to [PREF]: in [GRADIENT] it is not read.
    {"ClipboardHtmlInTheWrongSection", "[GRADIENT]\r\nclipboardhtml=1\r\n", {}},
    // The styles, the label switch and the template's texts, each on its own.
    {"StylesAndTemplate",
     "[GRADIENT]\r\nformat=template\r\nbold=1\r\nitalic=yes\r\nobfuscated=1\r\n"
     "accessible=2\r\ntemplate={{#{HEX}}}{c}\r\nprefix=/nick \r\n",
     With([](Gradient& g) {
         g.record.options.format = MarkupFormat::Template;
         g.record.options.styles = kirumeo::core::Bit(kirumeo::core::TextStyle::Bold) |
                                   kirumeo::core::Bit(kirumeo::core::TextStyle::Obfuscated);
         g.record.options.unitTemplate = u"{{#{HEX}}}{c}";
         g.record.options.prefix = u"/nick"; // the profile rules trim blanks outside quotes
     })},
};

class HandEditedGradient : public testing::TestWithParam<BadValueCase> {};

TEST_P(HandEditedGradient, FallsBackKeyByKeyAndStillLoads) {
    const BadValueCase& c = GetParam();
    std::int16_t result = 0;
    const Gradient loaded =
        Load(kHead + "resclear=0\r\n\r\n" + c.section + "[FORM]\r\noutclip=0\r\n", &result);
    EXPECT_EQ(result, 1) << "the file must not be reset";
    EXPECT_EQ(loaded, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandEditedGradient, testing::ValuesIn(kBadValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file saved before the styles and the template holds none of their keys and keeps it so;
// once set, each is written and read back.
TEST(GradientSettings, LaterKeysAreWrittenOnlyWhenSetOrPresent) {
    TempDir dir;
    const auto path = dir / "velgrin.ini";
    FakeWindow window;
    Settings settings;
    Put(Everything(), settings);
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    for (const char* key : {"bold=", "italic=", "underline=", "strike=", "obfuscated=",
                            "accessible=", "template=", "prefix=", "suffix=", "sectionsign="})
        EXPECT_EQ(ReadBytes(path).find(key), std::string::npos) << key;
    settings.gradient.options.format = MarkupFormat::Template;
    settings.gradient.options.styles = kirumeo::core::Bit(kirumeo::core::TextStyle::Underline);
    settings.gradient.options.accessible = true;
    settings.gradient.options.unitTemplate = u"<##{HEX}>{c}";
    settings.gradient.options.prefix = u"/nick ";
    settings.gradient.options.suffix = u"\u3002\""; // 。"
    settings.gradient.options.sectionSign = u" S";
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("underline=1\r\naccessible=1\r\ntemplate=\"<##{HEX}>{c}\"\r\n"
                         "prefix=\"/nick \"\r\nsuffix=\"\x81\x42\"\"\r\n" // 。 in CP932
                         "sectionsign=\" S\"\r\n"),
              std::string::npos)
        << Printable(bytes);
    Settings loaded;
    ASSERT_EQ(LoadSettings(path, loaded, window, kCp932), 1);
    EXPECT_EQ(Of(loaded), Of(settings));
}

TEST(GradientSettings, ClipboardHtmlIsReadFromPref) {
    EXPECT_TRUE(Load(kHead + "clipboardhtml=1\r\n").clipboardHtml);
    EXPECT_FALSE(Load(kHead + "clipboardhtml=on\r\n").clipboardHtml);
}

// The builder's options: the defaults are the classic markup, and the classic choice gives way
// to srgb once there are mid stops.
TEST(GradientSettings, OptionsForTheBuilder) {
    GradientSettings classic;
    classic.options.stops = {{kRed, std::nullopt}, {kGreen, std::nullopt}};
    const auto options = BuilderOptions(classic);
    EXPECT_TRUE(kirumeo::core::IsClassicMarkup(options));
    EXPECT_EQ(options.stops,
              (std::vector<ColorStop>{{kRed, std::nullopt}, {kGreen, std::nullopt}}));

    GradientSettings three;
    three.setMidStops(std::vector<ColorStop>{{kGreen, 30.0}});
    const auto mixed = BuilderOptions(three);
    EXPECT_EQ(mixed.space, ColorSpace::Srgb);
    EXPECT_EQ(mixed.stops.size(), 3u);
    EXPECT_EQ(mixed.stops[1], (ColorStop{kGreen, 30.0}));
    EXPECT_TRUE(kirumeo::core::CheckGradientOptions(mixed).empty());
    EXPECT_EQ(three.midStops().size(), 1u);

    // The field rule: six digits alone stand for themselves, anything else loses its first
    // character.
    EXPECT_EQ(ColorOfField(u"#FF0000"), kRed);
    EXPECT_EQ(ColorOfField(u"FF0000"), kRed);
    EXPECT_EQ(ColorOfField(u"xFF"), kRed); // "FF" by the pair rule: red 255, the rest 0
}

} // namespace

// The options window's length limit: no line until one is chosen, then read back; a value that
// is no length leaves the default.
TEST(GradientSettings, LengthLimitIsWrittenOnlyWhenChosen) {
    TempDir dir;
    const auto path = dir / "velgrin.ini";
    FakeWindow window;
    Settings settings;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_EQ(ReadBytes(path).find("lengthlimit="), std::string::npos);
    settings.gradient.lengthLimit = 256;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_NE(ReadBytes(path).find("lengthlimit=256\r\n"), std::string::npos)
        << Printable(ReadBytes(path));
    Settings loaded;
    ASSERT_EQ(LoadSettings(path, loaded, window, kCp932), 1);
    EXPECT_EQ(loaded.gradient.lengthLimit, 256);
    for (const char* bad : {"-5", "lots", ""}) {
        const std::string bytes = ReadBytes(path);
        std::string changed = bytes;
        changed.replace(changed.find("lengthlimit=256"), 15, std::string("lengthlimit=") + bad);
        WriteBytes(path, changed);
        Settings again;
        LoadSettings(path, again, window, kCp932);
        EXPECT_EQ(again.gradient.lengthLimit, 0) << bad;
        WriteBytes(path, bytes);
    }
}

// The switch that fits the markup into the limit: no line until it is switched on, then kept
// (switched off again too, once the file has it); a value that is no switch leaves it off.
TEST(GradientSettings, FitToLimitIsWrittenOnlyOnceSwitched) {
    TempDir dir;
    const auto path = dir / "velgrin.ini";
    FakeWindow window;
    Settings settings;
    settings.gradient.lengthLimit = 256;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_EQ(ReadBytes(path).find("fitlimit="), std::string::npos);
    settings.gradient.fitToLimit = true;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_NE(ReadBytes(path).find("fitlimit=1\r\n"), std::string::npos)
        << Printable(ReadBytes(path));
    Settings loaded;
    ASSERT_EQ(LoadSettings(path, loaded, window, kCp932), 1);
    EXPECT_TRUE(loaded.gradient.fitToLimit);
    EXPECT_TRUE(loaded.gradient.fitsToLimit());
    settings.gradient.fitToLimit = false;
    ASSERT_TRUE(SaveSettings(path, settings, window, kCp932));
    EXPECT_NE(ReadBytes(path).find("fitlimit=0\r\n"), std::string::npos);
    for (const char* bad : {"2", "yes", ""}) {
        std::string changed = ReadBytes(path);
        changed.replace(changed.find("fitlimit=0"), 10, std::string("fitlimit=") + bad);
        WriteBytes(path, changed);
        Settings again;
        LoadSettings(path, again, window, kCp932);
        EXPECT_FALSE(again.gradient.fitToLimit) << bad;
        changed.replace(changed.find(std::string("fitlimit=") + bad), 9 + std::strlen(bad),
                        "fitlimit=0");
        WriteBytes(path, changed);
    }
}

#include "core/markupwriter.h"
#include "core/presets.h"
#include "settings/gradientfavourite.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kirumeo::settings {
namespace {

using core::ColorSpace;
using core::ColorStop;
using core::MarkupFormat;
using core::TextUnit;
using testing::TempDir;

constexpr core::ColorValue kRed = 0x0000FF; // red in the low byte
constexpr core::ColorValue kGreen = 0x00FF00;
constexpr core::ColorValue kBlue = 0xFF0000;

GradientSettings Gradient(std::vector<ColorStop> stops, ColorSpace space) {
    GradientSettings gradient;
    gradient.options.stops = std::move(stops);
    gradient.options.space = space;
    return gradient;
}

struct ArgumentsCase {
    const char* name;
    GradientSettings gradient;
    std::vector<std::string> arguments; // what kirumeo-cli is given for the same markup
};

std::vector<ArgumentsCase> ArgumentsCases() {
    std::vector<ArgumentsCase> cases;
    cases.push_back({"Classic",
                     Gradient({{kRed, std::nullopt}, {kBlue, std::nullopt}}, ColorSpace::Classic),
                     {"--stops", "#FF0000,#0000FF", "--space", "classic", "--format", "font",
                      "--unit", "codeunit"}});
    {
        // The classic space beside a mid stop mixes in srgb, which the command line is told.
        GradientSettings g = Gradient({{kRed, std::nullopt}, {kGreen, 30.0}, {kBlue, std::nullopt}},
                                      ColorSpace::Classic);
        g.options.merge = true;
        g.options.skipSpaces = true;
        g.options.styles = core::Bit(core::TextStyle::Bold) | core::Bit(core::TextStyle::Strike);
        g.options.format = MarkupFormat::MiniMessage;
        g.options.unit = TextUnit::Grapheme;
        cases.push_back({"MidStopAndSwitches",
                         g,
                         {"--stops", "#FF0000,#00FF00@30%,#0000FF", "--space", "srgb", "--format",
                          "minimessage", "--unit", "grapheme", "--spaces", "skip", "--merge",
                          "--bold", "--strike"}});
    }
    {
        // Left out as the builder leaves them out: escaping and the label outside HTML, the
        // template's texts outside the template format, a style bbcode cannot write.
        GradientSettings g =
            Gradient({{kRed, std::nullopt}, {kBlue, std::nullopt}}, ColorSpace::Oklab);
        g.options.format = MarkupFormat::Bbcode;
        g.options.escape = true;
        g.options.accessible = true;
        g.options.unitTemplate = u"{c}";
        g.options.prefix = u"/nick ";
        g.options.styles = core::Bit(core::TextStyle::Obfuscated);
        cases.push_back({"WhatTheFormatCannotWrite",
                         g,
                         {"--stops", "#FF0000,#0000FF", "--space", "oklab", "--format", "bbcode",
                          "--unit", "codeunit"}});
    }
    {
        GradientSettings g =
            Gradient({{kRed, std::nullopt}, {kBlue, std::nullopt}}, ColorSpace::Oklch);
        g.options.format = MarkupFormat::Template;
        g.options.unitTemplate = u"&#{HEX}{c}";
        g.options.prefix = u"/nick \u5915"; // /nick 夕
        g.options.hue = core::HueMethod::Longer;
        g.options.blockSize = 3;
        g.lengthLimit = 256;
        g.fitToLimit = true;
        cases.push_back(
            {"TemplateHueBlocksAndFit",
             g,
             {"--stops", "#FF0000,#0000FF", "--space", "oklch", "--format", "template", "--unit",
              "codeunit", "--hue", "longer", "--template", "&#{HEX}{c}", "--prefix",
              "/nick \xE5\xA4\x95", "--blocks", "3", "--max-length", "256"}});
    }
    {
        // A limit only measured is no budget.
        GradientSettings g =
            Gradient({{kRed, std::nullopt}, {kBlue, std::nullopt}}, ColorSpace::Srgb);
        g.options.format = MarkupFormat::Span;
        g.options.escape = true;
        g.options.accessible = true;
        g.lengthLimit = 2000;
        cases.push_back({"HtmlSwitchesAndAMeasuredLimit",
                         g,
                         {"--stops", "#FF0000,#0000FF", "--space", "srgb", "--format", "span",
                          "--unit", "codeunit", "--escape", "--accessible"}});
    }
    return cases;
}

class GradientArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// The options written are the ones a person would give kirumeo-cli, and reading them back
// through the command line's parser gives the window the same markup options.
TEST_P(GradientArgumentsTest, WritesTheCommandLinesOptionsAndReadsThemBack) {
    const ArgumentsCase& c = GetParam();
    const Favourite favourite = FavouriteOfGradient("f", c.gradient);
    EXPECT_EQ(FavouriteArguments(favourite), c.arguments);
    EXPECT_EQ(FavouriteProblem(c.gradient), "");

    GradientSettings elsewhere;
    elsewhere.lengthLimit = c.gradient.lengthLimit;
    const FavouriteGradient back = GradientOfFavourite(favourite, elsewhere);
    ASSERT_TRUE(back.gradient) << back.problem;
    EXPECT_TRUE(back.ignored.empty());
    // The same markup, whatever the builder leaves out of it (escaping outside HTML).
    const std::u16string sample = u"a <b> & \"c\"  d";
    EXPECT_EQ(core::BuildGradient(sample, BuilderOptions(*back.gradient), {}),
              core::BuildGradient(sample, BuilderOptions(c.gradient), {}));
    EXPECT_EQ(back.gradient->fitsToLimit(), c.gradient.fitsToLimit());
    EXPECT_EQ(back.gradient->lengthLimit, c.gradient.lengthLimit);
}

INSTANTIATE_TEST_SUITE_P(Cases, GradientArgumentsTest, ::testing::ValuesIn(ArgumentsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GradientFavourite, OptionsTheBuilderWouldMendAreNoFavourite) {
    // A stop before the one ahead of it: the window warns and mends it, the command line refuses.
    GradientSettings g = Gradient({{kRed, std::nullopt}, {kGreen, 60.0}, {kBlue, 40.0}, {kRed, {}}},
                                  ColorSpace::Oklab);
    EXPECT_NE(FavouriteProblem(g), "");
    GradientSettings empty =
        Gradient({{kRed, std::nullopt}, {kBlue, std::nullopt}}, ColorSpace::Srgb);
    empty.options.format = MarkupFormat::Template;
    EXPECT_NE(FavouriteProblem(empty), "");
}

struct ApplyCase {
    const char* name;
    std::vector<FavouriteOption> options;
    const char* problem; // a part of the message; empty when it applies
    std::vector<std::string> ignored;
};

// clang-format off
const ApplyCase kApplyCases[] = {
    {"BuiltInPreset", {{"preset", "ocean"}, {"merge", {}}}, "", {}},
    {"OuterAndInputOptionsAreLeftOut",
     {{"first", "#F00"}, {"size", "5"}, {"face", "Serif"}, {"file", "x.txt"}, {"count", "bytes"}},
     "", {"--size", "--face", "--file", "--count"}},
    {"CountOfUnitsIsTheWindowsOwn", {{"first", "#F00"}, {"count", "units"}}, "", {}},
    {"TerminalFormat", {{"format", "ansi"}}, "terminal", {}},
    {"UnknownSpace", {{"space", "cmyk"}}, "--space", {}},
    {"SwitchWithAValue", {{"merge", "yes"}}, "\"yes\"", {}},
    {"BadStops", {{"stops", "#FF0000,red"}}, "--stops", {}},
    {"AnotherFavouritesName", {{"preset", "my-own"}}, "--preset", {}},
    {"LimitTooLarge", {{"maxLength", "3000000000"}}, "--max-length", {}},
    {"NotAGradientOption", {{"listPresets", {}}}, "no gradient option", {}},
};
// clang-format on

class GradientOfFavouriteTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(GradientOfFavouriteTest, AppliesOrSaysWhyNot) {
    const ApplyCase& c = GetParam();
    const FavouriteGradient result = GradientOfFavourite({"f", c.options, {}}, GradientSettings{});
    if (std::string_view(c.problem).empty()) {
        ASSERT_TRUE(result.gradient) << result.problem;
    } else {
        EXPECT_FALSE(result.gradient);
        EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
    }
    EXPECT_EQ(result.ignored, c.ignored);
}

INSTANTIATE_TEST_SUITE_P(Cases, GradientOfFavouriteTest, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GradientFavourite, PresetAndLimitAsTheCommandLineReadsThem) {
    // ocean: the stops and space of the built-in preset; no --max-length keeps the window's
    // limit and turns the fit off.
    GradientSettings current;
    current.lengthLimit = 280;
    current.fitToLimit = true;
    const FavouriteGradient ocean = GradientOfFavourite({"f", {{"preset", "ocean"}}, {}}, current);
    ASSERT_TRUE(ocean.gradient);
    const core::GradientPreset* preset = core::FindGradientPreset("ocean");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(ocean.gradient->options.stops,
              std::vector<ColorStop>(preset->stops.begin(), preset->stops.end()));
    EXPECT_EQ(ocean.gradient->options.space, preset->space);
    EXPECT_EQ(ocean.gradient->lengthLimit, 280);
    EXPECT_FALSE(ocean.gradient->fitToLimit);

    const FavouriteGradient fitted =
        GradientOfFavourite({"f", {{"first", "#00F"}, {"maxLength", "2000"}}, {}}, current);
    ASSERT_TRUE(fitted.gradient);
    EXPECT_EQ(fitted.gradient->options.stops.front().color, kBlue);
    EXPECT_EQ(fitted.gradient->lengthLimit, 2000);
    EXPECT_TRUE(fitted.gradient->fitToLimit);
}

// One file for the window and the command line: $XDG_CONFIG_HOME, else ~/.config, and never a
// folder that someone else could change.
TEST(GradientFavourite, UserFavouritesPath) {
    TempDir dir;
    const std::string xdg = (dir / "config").string();
    const std::string home = (dir / "home").string();
    EXPECT_EQ(UserFavouritesPath(xdg.c_str(), home.c_str()),
              std::filesystem::path(xdg) / "kirumeo" / "favourites.json");
    // A relative or empty XDG_CONFIG_HOME counts as unset.
    EXPECT_EQ(UserFavouritesPath("config", home.c_str()),
              std::filesystem::path(home) / ".config" / "kirumeo" / "favourites.json");
    EXPECT_EQ(UserFavouritesPath("", home.c_str()),
              std::filesystem::path(home) / ".config" / "kirumeo" / "favourites.json");
    EXPECT_EQ(UserFavouritesPath(nullptr, nullptr), std::nullopt);
    EXPECT_EQ(UserFavouritesPath(nullptr, "home"), std::nullopt);

    // A kirumeo folder under a folder everyone may write (and that is not sticky).
    const std::filesystem::path open = dir / "open";
    std::filesystem::create_directories(open / "kirumeo");
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    EXPECT_EQ(UserFavouritesPath(open.c_str(), nullptr), std::nullopt);
}

} // namespace
} // namespace kirumeo::settings

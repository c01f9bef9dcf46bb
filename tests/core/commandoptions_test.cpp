// The command line's options read from an argv and from name and value pairs.

#include "core/commandoptions.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kirumeo::core::ColorSpace;
using kirumeo::core::CommandOption;
using kirumeo::core::MarkupFormat;
using kirumeo::core::ParseCommandLine;
using kirumeo::core::ParseCommandOptions;
using kirumeo::core::TextUnit;

TEST(CommandOptions, PairsGiveWhatTheArgvGives) {
    const std::vector<std::string_view> argv = {"--stops=#FF0000,#00FF00@25%,0000FF",
                                                "--space",
                                                "oklab",
                                                "--format",
                                                "span",
                                                "--unit=grapheme",
                                                "--spaces",
                                                "skip",
                                                "--merge",
                                                "--escape",
                                                "--size",
                                                "",
                                                "--face",
                                                "F",
                                                "ab"};
    const CommandOption pairs[] = {{"--stops", "#FF0000,#00FF00@25%,0000FF"},
                                   {"--space", "oklab"},
                                   {"--format", "span"},
                                   {"--unit", "grapheme"},
                                   {"--spaces", "skip"},
                                   {"--merge", std::nullopt},
                                   {"--escape", std::nullopt},
                                   {"--size", ""},
                                   {"--face", "F"}};
    const auto fromArgv = ParseCommandLine(argv);
    const auto fromPairs = ParseCommandOptions(pairs);
    ASSERT_TRUE(fromArgv.ok()) << fromArgv.error;
    ASSERT_TRUE(fromPairs.ok()) << fromPairs.error;
    EXPECT_EQ(fromArgv.options.gradient, fromPairs.options.gradient);
    EXPECT_EQ(fromArgv.options.outer, fromPairs.options.outer);
    EXPECT_EQ(fromArgv.options.words, std::vector<std::u16string>{u"ab"});

    const auto& gradient = fromPairs.options.gradient;
    ASSERT_EQ(gradient.stops.size(), 3u);
    EXPECT_EQ(gradient.stops[0].color, kirumeo::core::Rgb(0xFF, 0, 0));
    EXPECT_EQ(gradient.stops[1].position, 25.0);
    EXPECT_EQ(gradient.space, ColorSpace::Oklab);
    EXPECT_EQ(gradient.format, MarkupFormat::Span);
    EXPECT_EQ(gradient.unit, TextUnit::Grapheme);
    EXPECT_TRUE(gradient.skipSpaces && gradient.merge && gradient.escape);
    EXPECT_EQ(fromPairs.options.outer.size, u"");
}

TEST(CommandOptions, WrongOptionsGiveTheCommandLinesMessage) {
    struct Case {
        std::vector<CommandOption> pairs;
        std::string error;
    };
    const Case cases[] = {
        {{{"--frist", "x"}}, "unknown option '--frist'; put -- before a text that starts with -"},
        {{{"--merge", "1"}}, "option '--merge' takes no value"},
        {{{"--first", std::nullopt}}, "option '--first' needs a value"},
        {{{"--space", "lab"}},
         "--space: 'lab' is not one of classic, srgb, linear, oklab, oklch, hsl"},
        {{{"--stops", "#FF0000"}, {"--first", "#000000"}},
         "--stops takes the place of --first and --last: give one or the other"},
        {{{"--format", "ansi"}, {"--escape", std::nullopt}},
         "--escape works with --format font or span only"},
        {{{"--face", "\xFF"}}, "the value of --face is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseCommandOptions(c.pairs);
        EXPECT_EQ(parsed.error, c.error);
    }
}

} // namespace

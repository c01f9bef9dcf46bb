#include "core/animation.h"
#include "core/colorspace.h"
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/linewriter.h"
#include "core/markupwriter.h"
#include "core/stoplist.h"
#include "core/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace kirumeo::core {
namespace {

constexpr ColorValue Rgb(int r, int g, int b) {
    return r | g << 8 | b << 16;
}
constexpr ColorValue kRed = Rgb(255, 0, 0);
constexpr ColorValue kBlue = Rgb(0, 0, 255);
constexpr ColorValue kLime = Rgb(0, 255, 0);

GradientOptions Stops(std::vector<ColorStop> stops, ColorSpace space = ColorSpace::Srgb) {
    GradientOptions options;
    options.stops = std::move(stops);
    options.space = space;
    return options;
}

struct PlaceCase {
    const char* name;
    std::vector<std::optional<double>> given;
    std::vector<double> placed;
};

// Where the builder puts stops: ends at 0 and 100 unless pinned, the rest evenly between
// pinned neighbours, a position below an earlier one raised to it, outside 0 .. 100 clamped.
TEST(ResolvedPositions, PlaceStopsAsTheBuilderDoes) {
    const PlaceCase cases[] = {
        {"even", {{}, {}, {}}, {0, 50, 100}},
        {"pinnedMiddle", {{}, 20.0, {}}, {0, 20, 100}},
        {"twoBetweenPins", {10.0, {}, {}, 40.0}, {10, 20, 30, 40}},       // (40 - 10) / 3 = 10
        {"raisedToTheOneBefore", {{}, 30.0, 10.0, {}}, {0, 30, 30, 100}}, // 10 < 30
        {"clamped", {-5.0, {}, 150.0}, {0, 50, 100}},
        {"pinnedEnds", {{}, {}, 60.0}, {0, 30, 60}},
    };
    for (const PlaceCase& c : cases) {
        std::vector<ColorStop> stops;
        for (const std::optional<double>& p : c.given)
            stops.push_back({kRed, p});
        const std::vector<double> placed = ResolvedPositions(stops);
        ASSERT_EQ(placed.size(), c.placed.size()) << c.name;
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_NEAR(placed[i], c.placed[i], 1e-9) << c.name << " stop " << i;
    }
}

// Red to blue in four frames, worked by hand. The loop is red at 0 %, blue at 50 %, red at
// 100 %. A quarter turn starts half way from red to blue: each channel 255 / 2 = 127.5, halves
// rounded up, #800080; blue is then a quarter on (25 %), red three quarters (75 %), and the
// loop ends where it began. Half a turn starts at blue itself.
TEST(FrameStops, TurnTheLoopByAQuarterEachFrame) {
    const GradientOptions redBlue = Stops({{kRed, {}}, {kBlue, {}}}, ColorSpace::Classic);
    const ColorValue purple = Rgb(128, 0, 128);
    std::string error;
    const std::vector<GradientOptions> frames = FrameOptions(redBlue, 4, FrameMotion::Loop, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(frames.size(), 4U);
    const std::vector<std::vector<ColorStop>> expected{
        {{kRed, 0.0}, {kBlue, 50.0}, {kRed, 100.0}},
        {{purple, 0.0}, {kBlue, 25.0}, {kRed, 75.0}, {purple, 100.0}},
        {{kBlue, 0.0}, {kRed, 50.0}, {kBlue, 100.0}},
        {{purple, 0.0}, {kRed, 25.0}, {kBlue, 75.0}, {purple, 100.0}},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(frames[k].stops, expected[k]) << "frame " << k;
        // The classic rule knows two colours only: the frames mix in sRGB.
        EXPECT_EQ(frames[k].space, ColorSpace::Srgb);
        EXPECT_EQ(CheckGradientOptions(frames[k]), u"") << "frame " << k;
    }
}

// Three stops, the middle one pinned at 20 %: the loop keeps the proportions, 20 % of the way
// to the last stop at two thirds becomes 20 % * 2 / 3 = 13.33 %, the last stop 66.67 %.
TEST(FrameStops, KeepPinnedPositionsInProportion) {
    const GradientOptions options = Stops({{kRed, {}}, {kLime, 20.0}, {kBlue, {}}});
    const std::vector<ColorStop> still = TurnedLoopStops(options, 0.0);
    ASSERT_EQ(still.size(), 4U);
    EXPECT_NEAR(*still[1].position, 20.0 * 2 / 3, 1e-9);
    EXPECT_NEAR(*still[2].position, 200.0 / 3, 1e-9);
    EXPECT_EQ(still[3], (ColorStop{kRed, 100.0}));
}

TEST(FrameStops, TurnForwardOrSweepBackAndForth) {
    const std::vector<double> loop{0.0, 1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0, 5 / 6.0};
    const std::vector<double> sweep{0.0, 1 / 6.0, 2 / 6.0, 3 / 6.0, 2 / 6.0, 1 / 6.0};
    for (std::uint32_t k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(FrameTurn(k, 6, FrameMotion::Loop), loop[k]) << k;
        EXPECT_DOUBLE_EQ(FrameTurn(k, 6, FrameMotion::Sweep), sweep[k]) << k;
    }
    EXPECT_DOUBLE_EQ(FrameTurn(6, 6, FrameMotion::Loop), 0.0); // frame n is frame 0 again
}

TEST(FrameStops, RefuseWhatCannotBeAnimated) {
    std::string error;
    EXPECT_TRUE(
        FrameOptions(Stops({{kRed, {}}, {kBlue, {}}}), 1, FrameMotion::Loop, error).empty());
    EXPECT_EQ(error, "the frame count must be 2 to 1000");
    EXPECT_TRUE(
        FrameOptions(Stops({{kRed, {}}, {kBlue, {}}}), 1001, FrameMotion::Loop, error).empty());
    GradientOptions many = Stops(std::vector<ColorStop>(kMaxStops - 2, ColorStop{kRed, {}}));
    EXPECT_TRUE(FrameOptions(many, 10, FrameMotion::Loop, error).empty());
    EXPECT_NE(error.find("at most 13 colours"), std::string::npos) << error;
    many.stops.pop_back();
    EXPECT_EQ(FrameOptions(many, 10, FrameMotion::Loop, error).size(), 10U);
}

// The loop's colour at a place 0 .. 1, worked out here from the stops alone: the segment it
// falls in, mixed at its fraction. The frames' units must follow it, each unit t = i / (n - 1)
// along its frame being the loop at t + k / frames, round.
ColorValue LoopColour(const std::vector<ColorStop>& stops, ColorSpace space, double at) {
    const double m = static_cast<double>(stops.size());
    std::vector<double> place;
    for (std::size_t i = 0; i < stops.size(); ++i)
        place.push_back(static_cast<double>(i) / m); // evenly spread stops
    place.push_back(1.0);
    at -= std::floor(at);
    std::size_t s = 0;
    while (s + 1 < stops.size() && place[s + 1] <= at)
        ++s;
    const ColorValue to = s + 1 < stops.size() ? stops[s + 1].color : stops.front().color;
    return ColorMixer(stops[s].color, to, space).At((at - place[s]) / (place[s + 1] - place[s]));
}

int ChannelGap(ColorValue a, ColorValue b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs((a >> shift & 0xFF) - (b >> shift & 0xFF)));
    return most;
}

struct LoopCase {
    const char* name;
    std::vector<ColorStop> stops;
    ColorSpace space;
    std::uint32_t frames;
    std::size_t units;
};

class FrameColours : public testing::TestWithParam<LoopCase> {};

// Each frame's units are the loop's colours shifted by k / frames (within 1 of a channel: a
// frame's end stops are the loop's colour at the turn, rounded to whole channels), and the
// loop has no seam: the largest change of a unit from the last frame to the first is no larger
// than between any two neighbouring frames, give or take that rounding.
TEST_P(FrameColours, FollowTheLoopWithoutASeam) {
    const LoopCase& c = GetParam();
    std::string error;
    const std::vector<GradientOptions> frames =
        FrameOptions(Stops(c.stops, c.space), c.frames, FrameMotion::Loop, error);
    ASSERT_EQ(error, "");
    const std::u16string text(c.units, u'x');
    std::vector<std::vector<ColorValue>> colours;
    for (std::uint32_t k = 0; k < c.frames; ++k) {
        std::vector<ColorValue> row;
        for (const GradientUnit& unit : GradientUnits(text, frames[k]))
            row.push_back(*unit.color);
        ASSERT_EQ(row.size(), c.units);
        for (std::size_t i = 0; i < c.units; ++i) {
            const double t = c.units == 1 ? 0.0 : static_cast<double>(i) / (c.units - 1.0);
            const ColorValue loop =
                LoopColour(c.stops, c.space, t + static_cast<double>(k) / c.frames);
            EXPECT_LE(ChannelGap(row[i], loop), 1) << "frame " << k << " unit " << i;
        }
        colours.push_back(std::move(row));
    }
    int largestStep = 0;
    for (std::uint32_t k = 0; k + 1 < c.frames; ++k)
        for (std::size_t i = 0; i < c.units; ++i)
            largestStep = std::max(largestStep, ChannelGap(colours[k][i], colours[k + 1][i]));
    int seam = 0;
    for (std::size_t i = 0; i < c.units; ++i)
        seam = std::max(seam, ChannelGap(colours.back()[i], colours.front()[i]));
    EXPECT_LE(seam, largestStep + 1);
    EXPECT_GE(seam, largestStep - 2);
}

const LoopCase kLoopCases[] = {
    {"RedBlueSrgb", {{kRed, {}}, {kBlue, {}}}, ColorSpace::Srgb, 8, 17},
    {"ThreeOklab", {{kRed, {}}, {kLime, {}}, {kBlue, {}}}, ColorSpace::Oklab, 12, 40},
    // Muted colours, whose mix stays inside sRGB: where a polar mix leaves it, the clamped
    // colour at the turn starts a mix of its own, which may take another way to the next stop.
    {"ThreeOklch",
     {{Rgb(0xC0, 0x60, 0x80), {}}, {Rgb(0x60, 0x80, 0xC0), {}}, {Rgb(0x80, 0xA0, 0x60), {}}},
     ColorSpace::Oklch,
     10,
     25},
    {"TwoHsl", {{Rgb(0xC0, 0x60, 0x80), {}}, {Rgb(0x60, 0x80, 0xC0), {}}}, ColorSpace::Hsl, 6, 20},
    {"FourLinear",
     {{kRed, {}}, {Rgb(255, 255, 0), {}}, {kLime, {}}, {kBlue, {}}},
     ColorSpace::Linear,
     7,
     33},
    {"OneUnit", {{kRed, {}}, {kBlue, {}}}, ColorSpace::Srgb, 5, 1},
};
INSTANTIATE_TEST_SUITE_P(Loops, FrameColours, testing::ValuesIn(kLoopCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Collect final : ByteSink {
    std::string text;
    char room[kLargestRoom];
    std::span<char> Room(std::size_t) override { return room; }
    void Commit(std::size_t n) override { text.append(room, n); }
};

// Each frame as the builder writes its options alone, in order; as YAML, a list that a YAML
// reader gives back as those markups, one document a line. Terminal codes and quotes in the
// markup come back as they were.
TEST(FrameWriter, WritesEveryFrameOfEachLine) {
    GradientOptions options = Stops({{kRed, {}}, {kBlue, {}}});
    std::string error;
    for (MarkupFormat format :
         {MarkupFormat::MiniMessage, MarkupFormat::Ansi, MarkupFormat::Json}) {
        options.format = format;
        const std::vector<GradientOptions> frames =
            FrameOptions(options, 5, FrameMotion::Loop, error);
        const std::string lines[] = {"Hello \"world\"",
                                     "\xE3\x81\x82\xF0\x9F\x98\x80 second"}; // あ😀
        std::vector<std::vector<std::string>> expected;
        for (const std::string& line : lines) {
            expected.emplace_back();
            for (const GradientOptions& frame : frames)
                expected.back().push_back(
                    utf8::FromUtf16(BuildGradient(*utf8::ToUtf16(line), frame, {})));
        }
        Collect plain;
        FrameWriter asLines(frames, {}, std::nullopt, {}, FrameList::Lines);
        Collect yaml;
        FrameWriter asYaml(frames, {}, std::nullopt, {}, FrameList::Yaml);
        std::string joined;
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            ASSERT_EQ(asLines.Write(lines[i], plain), LineStatus::Written);
            ASSERT_EQ(asYaml.Write(lines[i], yaml), LineStatus::Written);
            for (const std::string& frame : expected[i])
                joined += frame + "\n";
        }
        EXPECT_EQ(plain.text, joined) << NameOf(format);
        const std::vector<YAML::Node> documents = YAML::LoadAll(yaml.text);
        ASSERT_EQ(documents.size(), std::size(lines)) << yaml.text;
        for (std::size_t i = 0; i < std::size(lines); ++i)
            EXPECT_EQ(documents[i].as<std::vector<std::string>>(), expected[i]) << NameOf(format);
        EXPECT_TRUE(yaml.text.starts_with("  - \"")) << yaml.text;
    }
}

// Under a length limit a frame that cannot fit fails the line before anything of it is
// written, and says which frame; the next line goes on. In ansi256 a colour's code has two or
// three digits: blue is 21, red 196, so "a" alone is ESC[38;5;21ma ESC[0m, 15 units, in blue
// and 16 in red, and a limit of 15 fits the frames that start in blue but not the one in red.
TEST(FrameWriter, NamesTheFrameThatCannotFit) {
    GradientOptions options = Stops({{kBlue, {}}, {kRed, {}}});
    options.format = MarkupFormat::Ansi256;
    std::string error;
    const std::vector<GradientOptions> frames = FrameOptions(options, 4, FrameMotion::Loop, error);
    std::size_t firstTooLong = frames.size();
    for (std::size_t k = 0; k < frames.size() && firstTooLong == frames.size(); ++k) {
        Collect alone;
        if (LineWriter(frames[k], {}, 15).Write("a", alone) == LineStatus::TooLong)
            firstTooLong = k;
    }
    ASSERT_GT(firstTooLong, 0U);
    ASSERT_LT(firstTooLong, frames.size());
    Collect out;
    FrameWriter writer(frames, {}, 15, {}, FrameList::Lines);
    EXPECT_EQ(writer.Write("a", out), LineStatus::TooLong);
    EXPECT_EQ(out.text, "");
    EXPECT_FALSE(writer.message().empty());
    EXPECT_EQ(writer.failedFrame(), firstTooLong);
    FrameWriter roomy(frames, {}, 16, {}, FrameList::Lines);
    EXPECT_EQ(roomy.Write("a", out), LineStatus::Written);
    EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 4);
}

// What YamlQuoted writes is read back by yaml-cpp's parser, a YAML reader of its own, as the
// very text; a list of them under a key, as an animation file holds them, too.
TEST(YamlQuoted, ReadsBackAsTheTextInAnyYamlReader) {
    const std::u16string texts[] = {
        u"plain",
        u"\x1B[38;2;255;0;0mH\x1B[0m", // terminal codes
        u"say \"hi\" \\ back\\slash",
        u"- a: b # not a comment",
        u"&#FF0000x \u00A7l\u00A7", // the section sign
        u"tab\tnew\nline\rreturn",
        u"\x01\x7F\u0085\u009F",     // C0, DEL, NEL, a C1 control
        u"\u2028\u2029\uFEFF\uFFFE", // separators and byte order marks
        u"\u3042\U0001F600",         // あ 😀
        u"",
        u"'single' {flow} [seq] *alias !tag %dir @at `tick`",
    };
    std::string list = "texts:\n";
    for (const std::u16string& text : texts) {
        const std::string quoted = YamlQuoted(text);
        const YAML::Node node = YAML::Load(quoted);
        EXPECT_EQ(node.as<std::string>(), utf8::FromUtf16(text)) << quoted;
        list += "  - " + quoted + "\n";
    }
    const YAML::Node file = YAML::Load(list);
    ASSERT_EQ(file["texts"].size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(file["texts"][i].as<std::string>(), utf8::FromUtf16(texts[i]));
    EXPECT_EQ(YamlQuoted(std::u16string(u"a\xD800z")), "\"a\xEF\xBF\xBDz\""); // lone → U+FFFD
}

// Markup arrives at the quoting sink in pieces as the builder writes it; a character cut
// between two pieces (a C1 control, a line separator, a byte order mark) is still escaped.
TEST(YamlQuotingSink, QuotesMarkupThatArrivesInPieces) {
    const std::string text = utf8::FromUtf16(u"a\u0085b\u2028c\uFEFF\u00E9\U0001F600\x1B[0m\"");
    for (std::size_t piece : {1, 2, 3, 5}) {
        Collect out;
        YamlQuotingSink quoting(out);
        quoting.Open();
        for (std::size_t at = 0; at < text.size(); at += piece) {
            const std::size_t n = std::min(piece, text.size() - at);
            std::memcpy(quoting.Room(n).data(), text.data() + at, n);
            quoting.Commit(n);
        }
        quoting.Close();
        EXPECT_EQ(out.text, YamlQuoted(std::string_view(text))) << "pieces of " << piece;
        EXPECT_EQ(YAML::Load(out.text).as<std::string>(), text) << "pieces of " << piece;
    }
}

} // namespace
} // namespace kirumeo::core

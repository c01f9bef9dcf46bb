#include "core/gradient.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace kirumeo::core;

namespace {

// The colours of the characters of a text of `count` characters, first to last.
std::vector<std::u16string> Sequence(std::u16string_view first, std::u16string_view last,
                                     int count) {
    std::vector<std::u16string> colours;
    for (int index = 1; index <= count; ++index)
        colours.push_back(GradientColorAt(first.substr(1), last.substr(1), count, index));
    return colours;
}

struct SequenceCase {
    const char* name;
    std::u16string first;
    std::u16string last;
    std::vector<std::u16string> colours;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

const SequenceCase kSequenceCases[] = {
    // f = 1/2, 1: 255 + (0 - 255) * 0.5 = 127.5, floor 127 = 7F.
    {"TwoRedToBlue", u"#FF0000", u"#0000FF", {u"#7F007F", u"#0000FF"}},
    // float(1/5) = 0.200000003: 255 - 255 * 0.200000003 = 203.99999, floor 203 = CB.
    {"FiveWhiteToBlack",
     u"#FFFFFF",
     u"#000000",
     {u"#CBCBCB", u"#989898", u"#656565", u"#323232", u"#000000"}},
    {"FiveBlackToWhite",
     u"#000000",
     u"#FFFFFF",
     {u"#333333", u"#666666", u"#999999", u"#CCCCCC", u"#FFFFFF"}},
    // float(5/6) = 0.833333313: 6 * 0.833333313 = 4.99999988, floor 4.
    {"SixSmallRise",
     u"#000000",
     u"#060606",
     {u"#010101", u"#020202", u"#030303", u"#040404", u"#040404", u"#060606"}},
    // f = 1/3: red 255 - 85.0000025 = 169.99999, floor 169 = A9; blue 255 * 0.333333343
    // = 85.0000025, floor 85 = 55.
    {"ThreeRedToBlue", u"#FF0000", u"#0000FF", {u"#A90055", u"#5400AA", u"#0000FF"}},
    {"OneTakesTheLast", u"#123456", u"#ABCDEF", {u"#ABCDEF"}},
    {"EqualColours", u"#808080", u"#808080", {u"#808080", u"#808080", u"#808080"}},
    // The first character of each field is dropped, whatever it is: "FF8000" reads as F8000.
    {"SixDigitFormLosesItsFirst", u"FF8000", u"FF8000", {u"#F80000"}},
    // Not hexadecimal: each pair by the pair rule; an empty field is black.
    {"LettersAreBlack", u"#GGGGGG", u"#", {u"#000000"}},
};

class GradientSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(GradientSequence, StepsFromFirstToLast) {
    const auto& c = GetParam();
    EXPECT_EQ(Sequence(c.first, c.last, static_cast<int>(c.colours.size())), c.colours);
}

INSTANTIATE_TEST_SUITE_P(Cases, GradientSequence, testing::ValuesIn(kSequenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GradientColorAt, StaysBetweenTheTwoColoursForLongTexts) {
    // Every component lies between s and e and the last one is exact, for several lengths.
    for (const int count : {7, 255, 1000, 32766}) {
        for (int index = 1; index <= count; index += (count / 97) + 1) {
            const std::u16string c = GradientColorAt(u"10F0FF", u"F01000", count, index);
            const int red = std::stoi(std::string(c.begin() + 1, c.begin() + 3), nullptr, 16);
            const int green = std::stoi(std::string(c.begin() + 3, c.begin() + 5), nullptr, 16);
            const int blue = std::stoi(std::string(c.begin() + 5, c.begin() + 7), nullptr, 16);
            EXPECT_TRUE(red >= 0x10 && red <= 0xF0) << count << " " << index;
            EXPECT_TRUE(green >= 0x10 && green <= 0xF0) << count << " " << index;
            EXPECT_TRUE(blue >= 0x00 && blue <= 0xFF) << count << " " << index;
        }
        EXPECT_EQ(GradientColorAt(u"10F0FF", u"F01000", count, count), u"#F01000");
    }
}

struct MarkupCase {
    const char* name;
    std::u16string source;
    std::optional<std::u16string> size;
    std::optional<std::u16string> face;
    std::u16string extra;
    std::u16string markup;
};

void PrintTo(const MarkupCase& c, std::ostream* os) {
    *os << c.name;
}

const MarkupCase kMarkupCases[] = {
    {"NoOuter", u"ab", std::nullopt, std::nullopt, u"",
     u"<FONT color=\"#7F007F\">a</FONT><FONT color=\"#0000FF\">b</FONT>"},
    {"EmptyEverything", u"", std::nullopt, std::nullopt, u"", u""},
    {"EmptyTextWithSize", u"", u"3", std::nullopt, u"", u"<FONT size=\"3\"></FONT>"},
    {"GivenButEmptySize", u"", u"", std::nullopt, u"", u"<FONT size=\"\"></FONT>"},
    {"GivenButEmptyFace", u"", std::nullopt, u"", u"", u"<FONT face=\"\"></FONT>"},
    {"SizeFaceExtraInOrder", u"", u"3", u"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF", u"class=x",
     u"<FONT size=\"3\" face=\"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF\" "
     u"class=x></FONT>"}, // ＭＳ Ｐゴシック
    {"ExtraAlone", u"", std::nullopt, std::nullopt, u"class=x", u"<FONT class=x></FONT>"},
    {"NothingEscaped", u"a<b", std::nullopt, std::nullopt, u"",
     u"<FONT color=\"#A90055\">a</FONT><FONT color=\"#5400AA\"><</FONT>"
     u"<FONT color=\"#0000FF\">b</FONT>"},
    {"QuotesInAttributesKept", u"", u"\"", std::nullopt, u"a=\"&\"",
     u"<FONT size=\"\"\" a=\"&\"></FONT>"},
    {"LineBreaksWrapped", u"\r\n", std::nullopt, std::nullopt, u"",
     u"<FONT color=\"#7F007F\">\r</FONT><FONT color=\"#0000FF\">\n</FONT>"},
    // U+1F600 as a surrogate pair: one character, one element.
    {"SurrogatePairIsOneCharacter", u"a\xD83D\xDE00", std::nullopt, std::nullopt, u"",
     u"<FONT color=\"#7F007F\">a</FONT><FONT color=\"#0000FF\">\xD83D\xDE00</FONT>"},
    // A lone surrogate is a character of its own.
    {"LoneSurrogateIsOneCharacter", u"\xDE00\xD83D", std::nullopt, std::nullopt, u"",
     u"<FONT color=\"#7F007F\">\xDE00</FONT><FONT color=\"#0000FF\">\xD83D</FONT>"},
};

class GradientMarkup : public testing::TestWithParam<MarkupCase> {};

TEST_P(GradientMarkup, BuildsTheElements) {
    const auto& c = GetParam();
    EXPECT_EQ(BuildGradientMarkup(c.source, u"#FF0000", u"#0000FF", c.size, c.face, c.extra),
              c.markup);
}

INSTANTIATE_TEST_SUITE_P(Cases, GradientMarkup, testing::ValuesIn(kMarkupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field of exactly six digits is that colour, as its swatch shows it; with "#" or any other
// first character the first character goes.
TEST(GradientMarkup, ReadsSixDigitFieldsWhole) {
    EXPECT_EQ(BuildGradientMarkup(u"a", u"0000FF", u"FF8000", std::nullopt, std::nullopt, u""),
              u"<FONT color=\"#FF8000\">a</FONT>");
    EXPECT_EQ(BuildGradientMarkup(u"a", u"#0000FF", u"xFF800", std::nullopt, std::nullopt, u""),
              u"<FONT color=\"#FF8000\">a</FONT>"); // "FF800": the pairs FF, 80, 0
}

TEST(GradientMarkup, LengthIsOpeningPlusThirtyPerCharacterPlusClosing) {
    for (const std::size_t count : {1U, 2U, 100U, 32766U, 40000U}) {
        const std::u16string text(count, u'x');
        const std::u16string opening = u"<FONT size=\"7\">";
        const std::u16string markup =
            BuildGradientMarkup(text, u"#000000", u"#FFFFFF", u"7", std::nullopt, u"");
        EXPECT_EQ(markup.size(), opening.size() + 30 * count + 7) << count;
        EXPECT_EQ(markup.substr(markup.size() - 37), u"<FONT color=\"#FFFFFF\">x</FONT></FONT>");
    }
}

TEST(GradientMarkup, EachCharacterTakesGradientColorAt) {
    const std::u16string text = u"0123456789abcdefghij";
    const std::u16string markup =
        BuildGradientMarkup(text, u"#3A7FC0", u"#E01005", std::nullopt, std::nullopt, u"");
    std::u16string expected;
    for (std::size_t i = 0; i < text.size(); ++i)
        expected += u"<FONT color=\"" +
                    GradientColorAt(u"3A7FC0", u"E01005", 20, static_cast<int>(i) + 1) + u"\">" +
                    text[i] + u"</FONT>";
    EXPECT_EQ(markup, expected);
}

} // namespace

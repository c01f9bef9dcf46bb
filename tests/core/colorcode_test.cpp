#include "core/colorcode.h"

#include <gtest/gtest.h>
#include <string>

using namespace kirumeo::core;

namespace {

struct PairCase {
    const char* name;
    std::u16string pair;
    int value;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

const PairCase kPairCases[] = {
    {"UpperFF", u"FF", 255},
    {"LowerFF", u"ff", 255},
    {"MixedCase", u"aB", 171},
    {"OneDigit", u"8", 8},
    {"DigitThenLetter", u"1G", 1},
    {"LetterFirst", u"G1", 0},
    {"Empty", u"", 0},
    {"MinusStopsReading", u"-1", 0},
    // A blank or tab ends the reading like any other character.
    {"LeadingBlank", u" F", 0},
    {"TrailingTab", u"F\t", 15},
    {"OnlyTwoCount", u"FFF", 255},
    {"FullWidthDigitIsNoDigit",
     u"\xFF11"
     u"0",
     0}, // １0
};

class PairRule : public testing::TestWithParam<PairCase> {};

TEST_P(PairRule, ValuesTheDigitsFromTheStart) {
    EXPECT_EQ(PairValue(GetParam().pair), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, PairRule, testing::ValuesIn(kPairCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PaddedCase {
    std::int32_t value;
    std::int16_t width;
    std::int16_t base;
    std::u16string text;
};

TEST(FormatPadded, PadsToWidthAndNeverCuts) {
    const PaddedCase cases[] = {
        {0, 6, 16, u"000000"},
        {255, 6, 16, u"0000FF"},
        {256, 6, 16, u"000100"},
        {1048576, 6, 16, u"100000"},
        {16777215, 6, 16, u"FFFFFF"},
        {0x1234567, 6, 16, u"1234567"}, // seven digits: not cut
        {42, 4, 10, u"0042"},
        {12345, 3, 10, u"12345"},
        {7, 1, 10, u"7"},
        {7, 0, 16, u"7"},
        {7, -3, 16, u"7"},
        {42, 4, 8, u""},
        {42, 4, 2, u""},
        // No caller passes a negative value; the choice made for one.
        {-1, 6, 16, u"FFFFFFFF"},
        {-5, 4, 10, u"-0005"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPadded(c.value, c.width, c.base), c.text)
            << c.value << " width " << c.width << " base " << c.base;
}

TEST(ColorToHtmlCode, WritesRedGreenBlue) {
    EXPECT_EQ(ColorToHtmlCode(255, 1), u"#FF0000");
    EXPECT_EQ(ColorToHtmlCode(255, 0), u"FF0000");
    EXPECT_EQ(ColorToHtmlCode(255, -1), u"#FF0000");    // any nonzero withHash
    EXPECT_EQ(ColorToHtmlCode(1193046, 1), u"#563412"); // red 86, green 52, blue 18
    EXPECT_EQ(ColorToHtmlCode(0, 1), u"#000000");
    EXPECT_EQ(ColorToHtmlCode(16777215, 1), u"#FFFFFF");
    // Out of range, which no caller passes: only the low 24 bits count.
    EXPECT_EQ(ColorToHtmlCode(0x7F000001, 1), u"#010000");
}

TEST(ColorToHex, WritesRedGreenBlue) {
    EXPECT_EQ(ColorToHex(33023), u"FF8000"); // red 255, green 128, blue 0
    EXPECT_EQ(ColorToHex(0), u"000000");
    EXPECT_EQ(ColorToHex(16777215), u"FFFFFF");
    EXPECT_EQ(ColorToHex(0x010203), u"030201");
    EXPECT_EQ(ColorToHex(-1), u"FFFFFF");
}

TEST(HexToColor, ReadsThreePairs) {
    EXPECT_EQ(HexToColor(u"FF8000"), 33023);
    EXPECT_EQ(HexToColor(u"ff8000"), 33023);
    EXPECT_EQ(HexToColor(u"GGGGGG"), 0);
    EXPECT_EQ(HexToColor(u"F"), 15);
    EXPECT_EQ(HexToColor(u""), 0);
    EXPECT_EQ(HexToColor(u"FF8000AB"), 33023);
    EXPECT_EQ(HexToColor(u"F8000"), 248); // the pairs F8, 00, 0
    EXPECT_EQ(HexToColor(u"1G2H3I"), 1 + 256 * 2 + 65536 * 3);
}

TEST(ColorFieldDigits, SixDigitsStandForThemselvesAnythingElseLosesItsFirstCharacter) {
    const struct {
        std::u16string_view field, digits;
    } cases[] = {
        {u"#FF8000", u"FF8000"}, {u"FF8000", u"FF8000"},  {u"ff80a0", u"ff80a0"},
        {u"xFF8000", u"FF8000"}, {u"FF800G", u"F800G"}, // not six digits: the first goes
        {u"FF800", u"F800"},     {u"#FF80", u"FF80"},     {u"", u""},
        {u"FF8000A", u"F8000A"}, {u" FF8000", u"FF8000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorFieldDigits(c.field), c.digits)
            << std::string(c.field.begin(), c.field.end());
}

// Every one of the 2^24 colours: the two formatters agree and HexToColor reads them back.
TEST(ColorCodes, RoundTripEveryColour) {
    int failures = 0;
    for (ColorValue v = 0; v <= 16777215 && failures < 10; ++v) {
        const std::u16string hex = ColorToHex(v);
        if (hex != ColorToHtmlCode(v, 0) || HexToColor(hex) != v) {
            ADD_FAILURE() << "colour " << v;
            ++failures;
        }
    }
}

TEST(ColorCodes, LowerCaseDigitsReadBackAsUpperCase) {
    const std::u16string lower = u"a1b2c3";
    EXPECT_EQ(ColorToHex(HexToColor(lower)), u"A1B2C3");
    for (int v = 0; v < 256; ++v) {
        std::u16string t = ColorToHex(v * 65793); // v in all three components
        for (auto& c : t)
            if (c >= u'A' && c <= u'F')
                c = static_cast<char16_t>(c - u'A' + u'a');
        EXPECT_EQ(ColorToHex(HexToColor(t)), ColorToHex(v * 65793));
    }
}

} // namespace

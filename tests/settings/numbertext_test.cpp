#include "settings/numbertext.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace kirumeo::settings;

namespace {

struct ParseCase {
    const char* name;
    std::u16string text;
    std::optional<std::int32_t> int16; // what ParseInt16 gives
    std::optional<std::int32_t> int32; // what ParseInt32 gives
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::nullopt_t kFails = std::nullopt;

const ParseCase kParseCases[] = {
    {"Zero", u"0", 0, 0},
    {"BlanksAround", u" \t12 \t", 12, 12},
    {"Signs", u"-3", -3, -3},
    {"PlusSign", u"+7", 7, 7},
    {"LeadingZeros", u"007", 7, 7},
    {"NegativeZero", u"-0", 0, 0},
    // Halfway goes to the even neighbour; anything past half goes up.
    {"HalfDownToEven", u"2.5", 2, 2},
    {"HalfUpToEven", u"3.5", 4, 4},
    {"NegativeHalfToEven", u"-2.5", -2, -2},
    {"NegativeHalfUpToEven", u"-3.5", -4, -4},
    {"HalfWithTrailingZeros", u"2.5000", 2, 2},
    {"JustPastHalf", u"2.500001", 3, 3},
    {"JustBelowHalf", u"2.4999999", 2, 2},
    {"FractionOnly", u".6", 1, 1},
    {"HalfOfZero", u"-.5", 0, 0},
    {"EmptyFraction", u"1.", 1, 1},
    {"Int16Top", u"32767", 32767, 32767},
    {"Int16Bottom", u"-32768", -32768, -32768},
    {"Int16Over", u"32768", kFails, 32768},
    // 32767.5 rounds to 32768, -32768.5 to the even -32768.
    {"Int16OverByRounding", u"32767.5", kFails, 32768},
    {"Int16BottomByRounding", u"-32768.5", -32768, -32768},
    {"Int32Top", u"2147483647", kFails, 2147483647},
    {"Int32Bottom", u"-2147483648", kFails, -2147483647 - 1},
    {"Int32Over", u"2147483648", kFails, kFails},
    {"Int32OverByRounding", u"2147483647.5", kFails, kFails},
    {"ManyDigits", u"99999999999999999999999999", kFails, kFails},
    {"Empty", u"", kFails, kFails},
    {"BlanksOnly", u"  ", kFails, kFails},
    {"SignOnly", u"-", kFails, kFails},
    {"PointOnly", u".", kFails, kFails},
    {"Letters", u"abc", kFails, kFails},
    {"TrailingLetter", u"12a", kFails, kFails},
    {"Exponent", u"1e3", kFails, kFails},
    {"Hexadecimal", u"0x10", kFails, kFails},
    {"BasicHexadecimal", u"&H10", kFails, kFails},
    {"CommaSeparator", u"1,5", kFails, kFails},
    {"BlankInside", u"1 2", kFails, kFails},
    {"BlankAfterSign", u"- 1", kFails, kFails},
    {"TwoPoints", u"1.2.3", kFails, kFails},
    {"TwoSigns", u"+-1", kFails, kFails},
    // １ (fullwidth digit one).
    {"FullwidthDigit", u"\uff11", kFails, kFails},
};

class ParseNumber : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumber, RoundsIntoTheTargetRange) {
    const auto& c = GetParam();
    const auto int16 = ParseInt16(c.text);
    EXPECT_EQ(int16 ? std::optional<std::int32_t>(*int16) : std::nullopt, c.int16);
    EXPECT_EQ(ParseInt32(c.text), c.int32);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseNumber, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SingleCase {
    const char* name;
    float value;
    std::u16string text;
};

void PrintTo(const SingleCase& c, std::ostream* os) {
    *os << c.name;
}

const SingleCase kSingleCases[] = {
    {"Zero", 0.0f, u"0"},
    {"NegativeZero", -0.0f, u"0"},
    {"Whole", 1500.0f, u"1500"},
    {"Negative", -300.0f, u"-300"},
    {"SevenDigits", 1234567.0f, u"1234567"},
    // Eight digits round to seven significant ones.
    {"EightDigits", 12345678.0f, u"1.234568E+07"},
    {"TenMillion", 10000000.0f, u"1E+07"},
    {"Fraction", 1234.5f, u"1234.5"},
    {"FractionRounded", 123.456789f, u"123.4568"},
    {"BelowOne", 0.5f, u"0.5"},
};

class SingleText : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleText, WritesUpToSevenSignificantDigits) {
    const auto& c = GetParam();
    EXPECT_EQ(kirumeo::settings::SingleText(c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleText, testing::ValuesIn(kSingleCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

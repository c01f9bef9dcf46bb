#include "core/textunits.h"
#include "core/unicodedata.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace kirumeo::core;

namespace {

std::vector<std::size_t> Lengths(std::u16string_view text, TextUnit unit) {
    TextUnitScanner scanner(text, unit);
    std::vector<std::size_t> lengths;
    std::size_t expectedStart = 0;
    while (const std::size_t length = scanner.Next()) {
        EXPECT_EQ(scanner.Position(), expectedStart);
        expectedStart += length;
        lengths.push_back(length);
    }
    EXPECT_EQ(expectedStart, text.size());
    return lengths;
}

struct UnitCase {
    const char* name;
    std::u16string text;
    std::vector<std::size_t> codePoints;
    std::vector<std::size_t> graphemes;
};

void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

const UnitCase kUnitCases[] = {
    {"Ascii", u"ab", {1, 1}, {1, 1}},
    // U+1F468 ZWJ U+1F469 ZWJ U+1F467: 👨‍👩‍👧, three pairs and two joiners.
    {"Family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", {2, 1, 2, 1, 2}, {8}},
    // 🇯🇵🇫🇷: regional indicators pair up, two by two.
    {"Flags", u"\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7", {2, 2, 2, 2}, {4, 4}},
    // e + U+0301 (é as two code points), then x.
    {"CombiningMark", u"e\u0301x", {1, 1, 1}, {2, 1}},
    {"CrLf", u"a\r\nb", {1, 1, 1, 1}, {1, 2, 1}},
    {"LfCr", u"\n\r", {1, 1}, {1, 1}},
    // U+1100 U+1161: a Hangul syllable from its two jamo.
    {"HangulJamo", u"\u1100\u1161", {1, 1}, {2}},
    // 👍🏽: a skin-tone modifier joins the emoji before it.
    {"EmojiModifier", u"\U0001F44D\U0001F3FD!", {2, 2, 1}, {4, 1}},
    // Kana and a lone surrogate, each on its own.
    {"KanaAndLoneSurrogate", u"\u3042\xD800\u3044", {1, 1, 1}, {1, 1, 1}},
};

class TextUnits : public testing::TestWithParam<UnitCase> {};

TEST_P(TextUnits, CutTheTextIntoUnits) {
    const auto& c = GetParam();
    EXPECT_EQ(Lengths(c.text, TextUnit::CodeUnit), c.codePoints);
    EXPECT_EQ(Lengths(c.text, TextUnit::CodePoint), c.codePoints);
    EXPECT_EQ(Lengths(c.text, TextUnit::Grapheme), c.graphemes);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextUnits, testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextUnits, EmptyTextHasNone) {
    EXPECT_TRUE(Lengths(u"", TextUnit::Grapheme).empty());
}

TEST(WhiteSpace, FollowsTheUnicodeProperty) {
    for (const char32_t c : {U' ', U'\t', U'\n', U'\r', U'\v', U'\f', U'\u0085', U'\u00A0',
                             U'\u1680', U'\u2000', U'\u200A', U'\u2028', U'\u202F', U'\u3000'})
        EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<unsigned>(c);
    // A zero-width space and a joiner are not White_Space; nor are letters.
    for (const char32_t c : {U'a', U'\u200B', U'\u200D', U'\u3042', U'\U0001F600', U'\0'})
        EXPECT_FALSE(IsWhiteSpace(c)) << static_cast<unsigned>(c);
    EXPECT_TRUE(IsWhiteSpaceUnit(u"\r\n"));
    EXPECT_FALSE(IsWhiteSpaceUnit(u" \u0301")); // a blank that carries a mark
    EXPECT_FALSE(IsWhiteSpaceUnit(u""));
}

TEST(NeverJoins, AnswersAsTheCharacterDataForEveryCodePoint) {
    // The answers are kept a page at a time: asked in a scattered order, each page is filled
    // from whichever of its code points comes first.
    std::vector<char32_t> order;
    for (char32_t c = 0; c <= 0x10FFFF; c += 0x101)
        order.push_back(c);
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        order.push_back(c);
    for (const char32_t c : order)
        ASSERT_EQ(NeverJoins(c), c < 0x300 || unicode::NeverJoinsCluster(c))
            << std::hex << static_cast<unsigned>(c);
}

TEST(NeverJoins, SaysWhenTheGraphemesAreTheCodePoints) {
    // Against the segmentation itself, on texts of pieces that never join and of pieces that
    // do, the joining one at every place around the stretches of eight the check skips.
    static constexpr std::u16string_view kAlone[] = {
        u"a", u"\u3042", u"\u6F22", u"\U0001F600", u"\r", u"\xD800", u"\xDC00", u"\u00E9", u" "};
    static constexpr std::u16string_view kJoining[] = {
        u"\u0301", u"\r\n", u"\u200D", u"\U0001F3FD", u"\u1100\u1161", u"\U0001F1EF\U0001F1F5"};
    std::mt19937 random(20270103);
    const auto pick = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 400; ++round) {
        std::u16string text;
        const std::size_t length = pick(150);
        // Mostly ASCII in some rounds, so the stretches of eight are taken.
        const std::size_t kinds = round % 2 ? 1 : std::size(kAlone);
        while (text.size() < length)
            text += kAlone[pick(kinds)];
        const bool joins = round % 3 != 0;
        if (joins)
            text.insert(pick(text.size() + 1), kJoining[pick(std::size(kJoining))]);
        SCOPED_TRACE("round " + std::to_string(round));
        // A joining piece may still stand alone (at the start): then false is only cautious.
        if (EveryCodePointIsAGrapheme(text))
            EXPECT_EQ(Lengths(text, TextUnit::Grapheme), Lengths(text, TextUnit::CodePoint));
        else
            EXPECT_TRUE(joins);
    }
    EXPECT_TRUE(EveryCodePointIsAGrapheme(u""));
    EXPECT_FALSE(EveryCodePointIsAGrapheme(u"abcdefg\r\n"));  // CR LF across a stretch
    EXPECT_TRUE(EveryCodePointIsAGrapheme(u"abcdefg\r\r"));   // CR on its own
    EXPECT_FALSE(EveryCodePointIsAGrapheme(u"\u3042\u3099")); // a kana and its voicing mark
}

} // namespace

#include "settings/codepage.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using kirumeo::settings::CodePage;

namespace {

// A printable form of UTF-16 text for failure messages: code units in hex.
std::string Units(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
        out += buffer;
    }
    return out;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    for (const char byte : bytes) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned char>(byte));
        out += buffer;
    }
    return out;
}

struct EncodeCase {
    const char* name;
    const char* codePage;
    std::u16string text;
    std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

const EncodeCase kEncodeCases[] = {
    {"AsciiCp932", "CP932", u"abc=1", "abc=1"},
    {"AsciiUtf8", "UTF-8", u"abc=1", "abc=1"},
    // 設定
    {"KanjiCp932", "CP932", u"\u8a2d\u5b9a", "\x90\xdd\x92\xe8"},
    {"KanjiUtf8", "UTF-8", u"\u8a2d\u5b9a", "\xe8\xa8\xad\xe5\xae\x9a"},
    // Backslash and tilde keep their ASCII bytes in CP932 (not yen sign and overline).
    {"BackslashTildeCp932", "CP932", u"\\~", "\\~"},
    // ～ (fullwidth tilde) and ① exist in CP932 only, not in plain Shift_JIS.
    {"FullwidthTildeCircledOneCp932", "CP932", u"\uff5e\u2460", "\x81\x60\x87\x40"},
    // ｱ (halfwidth katakana) is one byte.
    {"HalfwidthKatakanaCp932", "CP932", u"\uff71", "\xb1"},
    // é is not in CP932.
    {"UnrepresentableCp932", "CP932", u"a\u00e9b", "a&#233;b"},
    // 😀 U+1F600 (a surrogate pair) is one reference, not two.
    {"AstralCp932", "CP932", u"\U0001F600", "&#128512;"},
    {"AstralUtf8", "UTF-8", u"\U0001F600", "\xf0\x9f\x98\x80"},
    // ¥ U+00A5 would go to 0x5C one way and come back as a backslash.
    {"OneWayYenCp932", "CP932", u"\u00a5", "&#165;"},
    {"YenUtf8", "UTF-8", u"\u00a5", "\xc2\xa5"},
    // — U+2014 would go to 0x815C, which reads back as U+2015.
    {"OneWayEmDashCp932", "CP932", u"x\u2014y", "x&#8212;y"},
    // A tag character that iconv would drop without a trace.
    {"DroppedTagCharacterCp932", "CP932", u"a\U000E0041b", "a&#917569;b"},
    {"LoneHighSurrogateAtEnd", "UTF-8", u"a\xd800", "a&#65533;"},
    {"LoneHighSurrogateBeforeText", "CP932", std::u16string(u"\xd83dz"), "&#65533;z"},
    {"LoneLowSurrogate", "UTF-8", std::u16string(u"\xdc00") + u"a", "&#65533;a"},
    {"NulKept", "CP932", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {"Empty", "CP932", u"", ""},
};

class Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, WritesTheCodePageBytes) {
    const auto& c = GetParam();
    EXPECT_EQ(Hex(CodePage(c.codePage).Encode(c.text)), Hex(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(Cases, Encode, testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DecodeCase {
    const char* name;
    const char* codePage;
    std::string bytes;
    std::u16string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

const DecodeCase kDecodeCases[] = {
    {"KanjiCp932", "CP932", "\x90\xdd\x92\xe8", u"\u8a2d\u5b9a"},
    // ED40 and FA5C are the same character, 纊.
    {"DuplicateCodesCp932", "CP932", "\xed\x40\xfa\x5c", u"\u7e8a\u7e8a"},
    {"InvalidSingleBytesCp932", "CP932", "\x80\xa0\xfd\xfe\xff", u"\ufffd\ufffd\ufffd\ufffd\ufffd"},
    // A lead byte before a byte that cannot follow it: only the lead is lost.
    {"LeadBeforeSpaceCp932", "CP932", "\x81 a", u"\ufffd a"},
    {"LeadAtEndCp932", "CP932", "a\x82", u"a\ufffd"},
    {"AstralUtf8", "UTF-8", "\xf0\x9f\x98\x80", u"\U0001F600"},
    {"OverlongUtf8", "UTF-8", "\xc0\x80", u"\ufffd\ufffd"},
    {"EncodedSurrogateUtf8", "UTF-8", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
    {"TruncatedUtf8", "UTF-8", "x\xe3\x81", u"x\ufffd\ufffd"},
    {"AboveUnicodeUtf8", "UTF-8", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
    {"NulKept", "UTF-8", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, ReadsTheCodePageBytes) {
    const auto& c = GetParam();
    EXPECT_EQ(Units(CodePage(c.codePage).Decode(c.bytes)), Units(c.text));
}

INSTANTIATE_TEST_SUITE_P(Cases, Decode, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, LongInvalidInputGivesOneReplacementPerByte) {
    const std::string garbage(100000, '\xff');
    EXPECT_EQ(CodePage("CP932").Decode(garbage), std::u16string(garbage.size(), u'\ufffd'));
}

struct CutCase {
    const char* name;
    const char* codePage;
    std::string bytes;
    // CutLength for maxBytes = 0, 1, 2, ... in turn.
    std::vector<std::size_t> lengths;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

const CutCase kCutCases[] = {
    // あい: a cut inside a character drops the whole character.
    {"TwoByteCp932", "CP932", "\x82\xa0\x82\xa2", {0, 0, 2, 2, 4, 4}},
    {"AsciiThenKanjiCp932", "CP932", "a\x82\xa0", {0, 1, 1, 3}},
    // 表 has the trail byte 0x5C: a cut after 1 byte must not keep its lead as a character.
    {"TrailLooksLikeBackslashCp932",
     "CP932",
     "\x95\x5c"
     "a",
     {0, 0, 2, 3}},
    // ｱ is one byte.
    {"HalfwidthKatakanaCp932", "CP932", "\xb1\xb2", {0, 1, 2}},
    // Invalid bytes stand alone, as Decode reads them.
    {"InvalidBytesCp932", "CP932", "\x80\x81 ", {0, 1, 2, 3}},
    {"LeadAtEndCp932", "CP932", "a\x82", {0, 1, 2}},
    // 設 is three bytes, 😀 four.
    {"ThreeByteUtf8",
     "UTF-8",
     "\xe8\xa8\xad"
     "b",
     {0, 0, 0, 3, 4}},
    {"FourByteUtf8", "UTF-8", "\xf0\x9f\x98\x80", {0, 0, 0, 0, 4}},
    {"InvalidUtf8", "UTF-8", "\xff\xe3\x81", {0, 1, 2, 3}},
};

class CutLength : public testing::TestWithParam<CutCase> {};

TEST_P(CutLength, NeverSplitsACharacter) {
    const auto& c = GetParam();
    const CodePage codePage(c.codePage);
    for (std::size_t max = 0; max < c.lengths.size(); ++max)
        EXPECT_EQ(codePage.CutLength(c.bytes, max), c.lengths[max]) << "maxBytes " << max;
    EXPECT_EQ(codePage.CutLength(c.bytes, 1000), c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, CutLength, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage, RoundTripsWhatItHolds) {
    // Every character either comes back as itself or as its reference.
    const std::u16string text = u"\u8a2d\u5b9a=\uff5e\u2460 \u00e9\U0001F600\u00a5\\~\u7e8a";
    for (const char* name : {"CP932", "UTF-8", "EUC-JP"}) {
        const CodePage codePage(name);
        const std::u16string back = codePage.Decode(codePage.Encode(text));
        EXPECT_EQ(codePage.Decode(codePage.Encode(back)), back) << name;
    }
    const CodePage utf8("UTF-8");
    EXPECT_EQ(utf8.Decode(utf8.Encode(text)), text);
}

TEST(CodePage, UnknownNameIsRejected) {
    EXPECT_THROW(CodePage("NO-SUCH-CODE-PAGE"), std::invalid_argument);
}

TEST(CodePage, AsciiLocaleIsTakenAsUtf8) {
    // The test program never calls setlocale, so it runs in the C locale.
    EXPECT_EQ(CodePage::System().name(), "UTF-8");
}

TEST(CodePage, LocaleCharacterSetNames) {
    const struct {
        const char* codeset;
        const char* codePage;
    } kNames[] = {
        {"ANSI_X3.4-1968", "UTF-8"}, {"", "UTF-8"},
        {"UTF-8", "UTF-8"},          {"EUC-JP", "EUC-JP"},
        {"SHIFT_JIS", "CP932"},      {"sjis", "CP932"},
        {"CP932", "CP932"},          {"NO-SUCH-SET", "UTF-8"},
    };
    for (const auto& n : kNames)
        EXPECT_EQ(CodePage::ForCodeset(n.codeset).name(), n.codePage) << n.codeset;
}

} // namespace

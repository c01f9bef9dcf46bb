#include "settings/profile.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using kirumeo::testing::ReadBytes;
using kirumeo::testing::TempDir;
using kirumeo::testing::WriteBytes;
using namespace kirumeo::settings;

namespace {

const CodePage kCp932("CP932");

TEST(TrimAtNul, CutsBeforeTheFirstNul) {
    EXPECT_EQ(TrimAtNul(std::u16string(u"ab\0c\0", 5)), u"ab");
    EXPECT_EQ(TrimAtNul(std::u16string(u"\0x", 2)), u"");
    EXPECT_EQ(TrimAtNul(u"abc"), u"abc");
    EXPECT_EQ(TrimAtNul(u""), u"");
}

TEST(ReadIniValue, CutsToOneByteLessThanTheBuffer) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    // あい then xyz: two bytes a character, then one.
    WriteBytes(path, "[PREF]\r\notrdefstr=\x82\xa0\x82\xa2xyz\r\n");
    const std::vector<std::u16string> bySize = {u"",
                                                u"",
                                                u"",
                                                u"\u3042",
                                                u"\u3042",
                                                u"\u3042\u3044",
                                                u"\u3042\u3044x",
                                                u"\u3042\u3044xy",
                                                u"\u3042\u3044xyz",
                                                u"\u3042\u3044xyz"};
    for (std::size_t size = 0; size < bySize.size(); ++size)
        EXPECT_EQ(
            ReadIniValue(u"PREF", u"otrdefstr", static_cast<std::int32_t>(size), path, kCp932),
            bySize[size])
            << "size " << size;
    EXPECT_EQ(ReadIniValue(u"PREF", u"otrdefstr", -1, path, kCp932), u"");
}

TEST(ReadIniValue, GivesEmptyTextForWhatIsMissing) {
    const TempDir dir;
    WriteBytes(dir / "velgrin.ini", std::string("[PREF]\r\na=1\r\nnul=x\0y\r\n", 22));
    EXPECT_EQ(ReadIniValue(u"PREF", u"a", 10, dir / "none.ini", kCp932), u"");
    EXPECT_EQ(ReadIniValue(u"FORM", u"a", 10, dir / "velgrin.ini", kCp932), u"");
    EXPECT_EQ(ReadIniValue(u"PREF", u"b", 10, dir / "velgrin.ini", kCp932), u"");
    EXPECT_EQ(ReadIniValue(u"PREF", u"nul", 10, dir / "velgrin.ini", kCp932), u"x");
}

struct QuoteCase {
    const char* name;
    const char* value; // as the file holds it
    std::int32_t size;
    std::u16string kept;     // read with Quotes::Keep
    std::u16string stripped; // read with Quotes::StripOnePair
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
    *os << c.name;
}

// The pair goes before the value is cut to its buffer: "1" in a buffer of 2 reads as 1.
const QuoteCase kQuoteCases[] = {
    {"DoubleQuotes", "\"1\"", 2, u"\"", u"1"},
    {"SingleQuotes", "'1'", 2, u"'", u"1"},
    {"BlanksOutsideTheQuotes", "  \"10\"  ", 3, u"\"1", u"10"},
    {"BlanksInsideTheQuotesStay", "\" 1 \"", 4, u"\" 1", u" 1 "},
    {"OnlyOnePair", "\"\"1\"\"", 12, u"\"\"1\"\"", u"\"1\""},
    {"EmptyQuotes", "\"\"", 12, u"\"\"", u""},
    {"MarksThatDiffer", "\"1'", 12, u"\"1'", u"\"1'"},
    {"OpeningMarkOnly", "\"1", 12, u"\"1", u"\"1"},
    {"LoneMark", "\"", 12, u"\"", u"\""},
    {"QuotesInsideTheValue", "a\"b\"", 12, u"a\"b\"", u"a\"b\""},
    {"Unquoted", "12", 2, u"1", u"1"},
};

class ReadQuotedValue : public testing::TestWithParam<QuoteCase> {};

TEST_P(ReadQuotedValue, StripsOnePairOnlyWhenAsked) {
    const auto& c = GetParam();
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    WriteBytes(path, std::string("[PREF]\r\nkey=") + c.value + "\r\n");
    EXPECT_EQ(ReadIniValue(u"PREF", u"key", c.size, path, kCp932), c.kept);
    EXPECT_EQ(ReadIniValue(u"PREF", u"key", c.size, path, kCp932, Quotes::StripOnePair),
              c.stripped);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadQuotedValue, testing::ValuesIn(kQuoteCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

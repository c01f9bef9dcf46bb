#include "printable.h"
#include "settings/profile.h"
#include "smalladdressspace.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace kirumeo::settings;

namespace {

using kirumeo::testing::Printable;

struct FindCase {
    const char* name;
    std::string content;
    std::u16string section;
    std::u16string key;
    std::optional<std::string> value;
    const char* codePage = "CP932";
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

const FindCase kFindCases[] = {
    {"CaseOfSectionAndKeyIgnored", "[Pref]\r\nClrBarShow=1\r\n", u"PREF", u"clrbarshow", "1"},
    {"BlanksAroundLineKeyAndValueIgnored", "  [PREF]  \r\n\t key \t=\t v a l \t\x1a\r\n", u"PREF",
     u"key", "v a l"},
    {"LookupNamesTrimmed", "[PREF]\r\nkey=1\r\n", u" PREF\t", u" key ", "1"},
    // Blanks inside the brackets are no part of the name.
    {"BlanksInsideBracketsTrimmed", "[ PREF ]\r\nkey=1\r\n", u"PREF", u"key", "1"},
    {"TabsInsideBracketsTrimmed", "[\tFORM \t] \r\nkey=1\r\n", u"form", u"key", "1"},
    // 設定 with blanks inside the brackets.
    {"BlanksAroundNonAsciiSection", "[ \x90\xdd\x92\xe8 ]\r\nk=1\r\n", u"\u8a2d\u5b9a", u"k", "1"},
    {"LfAndLoneCrEndLines", "[A]\nx=1\ry=2\r\nz=3", u"A", u"y", "2"},
    {"LastLineWithoutBreak", "[A]\r\nz=3", u"A", u"z", "3"},
    {"FirstOfTwoKeysCounts", "[A]\r\nk=1\r\nK=2\r\n", u"A", u"k", "1"},
    // The second [A] is never looked at, also for a key only it has.
    {"FirstOfTwoSectionsCounts", "[A]\r\nx=1\r\n[a]\r\nk=2\r\n", u"A", u"k", std::nullopt},
    {"KeyInAnotherSection", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", u"A", u"k", std::nullopt},
    {"KeyBeforeAnySection", "k=1\r\n[A]\r\n", u"A", u"k", std::nullopt},
    {"LineWithoutEqualsCarriesNothing", "[A]\r\nk\r\nk=2\r\n", u"A", u"k", "2"},
    {"EmptyValueIsFound", "[A]\r\nk=\r\n", u"A", u"k", ""},
    {"ValueKeepsItsQuotes", "[A]\r\nk=\"a\" b=\"c\"\r\n", u"A", u"k", "\"a\" b=\"c\""},
    {"KeyEndsAtFirstEquals", "[A]\r\nk=a=b\r\n", u"A", u"k", "a=b"},
    {"CommentLinesAreNotKeys", "[A]\r\n;k=1\r\n'k=2\r\n", u"A", u"k", std::nullopt},
    // The name runs to the last "]"; text behind it does not count.
    {"TextBehindBracket", "[A] ; note\r\nk=1\r\n", u"A", u"k", "1"},
    {"NameRunsToLastBracket", "[A]x]\r\nk=1\r\n", u"A", u"k", std::nullopt},
    // "[B" opens nothing, so k still belongs to [A].
    {"OpenBracketAloneOpensNoSection", "[A]\r\n[B\r\nk=1\r\n", u"A", u"k", "1"},
    // 設定 as a section name.
    {"NonAsciiSection", "[\x90\xdd\x92\xe8]\r\nk=1\r\n", u"\u8a2d\u5b9a", u"k", "1"},
    // ゾ is 83 5D: its second byte is "]", which must not close "[A": k stays in [A].
    {"TrailByteIsNoBracket", "[A]\r\n[\x83\x5d\r\nk=1\r\n", u"A", u"k", "1"},
    // 表 is 95 5C; the key is found by its text.
    {"NonAsciiKey", "[A]\r\n\x95\x5c=1\r\n", u"A", u"\u8868", "1"},
    // ED40 and FA5C are both 纊.
    {"DuplicateCodeKey", "[A]\r\n\xed\x40=1\r\n", u"A", u"\u7e8a", "1"},
    {"NulIsAnOrdinaryByte", std::string("[A]\r\nk=a\0b\r\n", 12), u"A", u"k",
     std::string("a\0b", 3)},
    {"Utf8ByteOrderMarkSkipped", "\xef\xbb\xbf[A]\r\nk=1\r\n", u"A", u"k", "1", "UTF-8"},
    {"EmptyFile", "", u"A", u"k", std::nullopt},
    {"EmptyLookupName", "[A]\r\n=1\r\n", u"A", u"", std::nullopt},
};

class ProfileFind : public testing::TestWithParam<FindCase> {};

TEST_P(ProfileFind, FindsTheValue) {
    const auto& c = GetParam();
    const ProfileFile file(c.content, CodePage(c.codePage));
    const auto value = file.Find(c.section, c.key);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_EQ(Printable(*value), Printable(*c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileFind, testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SetCase {
    const char* name;
    std::string before;
    std::u16string section;
    std::u16string key;
    std::u16string value;
    std::string after;
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

const SetCase kSetCases[] = {
    {"CreatesTheFile", "", u"A", u"k", u"v", "[A]\r\nk=v\r\n"},
    {"NamesTrimmed", "", u" A ", u"\tk ", u"v", "[A]\r\nk=v\r\n"},
    // Only the key's line changes; it keeps the key as the file spells it.
    {"ReplacesTheLineWhereItStands", "'c\n[a]\n  K = old \nx=1\n", u"A", u"k", u"new",
     "'c\n[a]\nK=new\r\nx=1\n"},
    {"ReplacesLastLineWithoutBreak", "[A]\nk=1", u"A", u"k", u"2", "[A]\nk=2\r\n"},
    {"ReplacesLineEndedByLoneCr", "[A]\rk=1\rx=2", u"A", u"k", u"v", "[A]\rk=v\r\nx=2"},
    {"AddsKeyBeforeBlankLinesOfItsSection", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", u"A", u"k", u"v",
     "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
    {"AddsKeyToEmptySection", "[A]\n[B]\n", u"A", u"k", u"v", "[A]\nk=v\r\n[B]\n"},
    {"AddsKeyBehindLastLineWithoutBreak", "[A]\nx=1", u"A", u"k", u"v", "[A]\nx=1\r\nk=v\r\n"},
    {"AddsSectionAtEndBehindEmptyLine", "[A]\r\nx=1\r\n", u"B", u"k", u"v",
     "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"AddsSectionBehindExistingEmptyLine", "[A]\r\nx=1\r\n\r\n", u"B", u"k", u"v",
     "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"AddsSectionBehindLastLineWithoutBreak", "'x", u"B", u"k", u"v", "'x\r\n\r\n[B]\r\nk=v\r\n"},
    {"RewritesFirstOfTwoKeys", "[A]\nk=1\nk=2\n", u"A", u"k", u"v", "[A]\nk=v\r\nk=2\n"},
    // The section is found, so no second one is added.
    {"WritesIntoSectionWithBlanksInBrackets", "[ A ]\r\nk=1\r\n", u"A", u"k", u"2",
     "[ A ]\r\nk=2\r\n"},
    {"AddsKeyToSectionWithBlanksInBrackets", "[ A ]\r\nx=1\r\n", u"A", u"k", u"v",
     "[ A ]\r\nx=1\r\nk=v\r\n"},
    {"WritesIntoFirstOfTwoSections", "[A]\nx=1\n[A]\nk=2\n", u"A", u"k", u"v",
     "[A]\nx=1\nk=v\r\n[A]\nk=2\n"},
    {"LineBreaksInValueBecomeBlanks", "", u"A", u"k", u"a\r\nb\rc", "[A]\r\nk=a  b c\r\n"},
    {"ValueEndsAtNul", "", u"A", u"k", std::u16string(u"a\0b", 3), "[A]\r\nk=a\r\n"},
    {"QuotesWrittenAsTheyStand", "", u"A", u"k", u"\"a\" b=\"c\"", "[A]\r\nk=\"a\" b=\"c\"\r\n"},
    // 設定, and é that CP932 cannot hold.
    {"ValueInTheCodePage", "", u"A", u"k", u"\u8a2d\u5b9a \u00e9",
     "[A]\r\nk=\x90\xdd\x92\xe8 &#233;\r\n"},
    // Unknown bytes, NULs and invalid CP932 around the line stay as they are.
    {"OtherBytesKept", std::string("\x80\xff\0junk\r\n[A]\r\nk=1\r\n\x82\r\n", 22), u"A", u"k",
     u"2", std::string("\x80\xff\0junk\r\n[A]\r\nk=2\r\n\x82\r\n", 22)},
};

class ProfileSet : public testing::TestWithParam<SetCase> {};

TEST_P(ProfileSet, ChangesOnlyWhatItMust) {
    const auto& c = GetParam();
    ProfileFile file(c.before, CodePage("CP932"));
    ASSERT_TRUE(file.Set(c.section, c.key, c.value));
    EXPECT_EQ(Printable(file.bytes()), Printable(c.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileSet, testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileSet, WhatIsWrittenReadsBack) {
    // Also after earlier writes moved the lines around.
    ProfileFile file("'header\r\n[B]\r\nx=1\r\n", CodePage("CP932"));
    const std::u16string values[] = {u"\"a\" b=\"c\"", u"", u"=[x]=", u"\u8a2d\u5b9a"};
    for (const auto& value : values) {
        for (const char16_t* section : {u"A", u"B", u"C"}) {
            ASSERT_TRUE(file.Set(section, u"k", value));
            const auto read = file.Find(section, u"k");
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(CodePage("CP932").Decode(*read), value);
        }
    }
    EXPECT_EQ(file.Find(u"B", u"x").value_or("-"), "1");
}

TEST(ProfileSet, RefusesNamesThatCannotStandInTheFile) {
    const struct {
        std::u16string section;
        std::u16string key;
    } kRefused[] = {
        {u"", u"k"},
        {u"  ", u"k"},
        {u"A", u""},
        {u"A]", u"k"},
        {u"A\r\n", u"k"},
        {u"A", u"k=x"},
        {u"A", u"[k"},
        {u"A", u"k\n"},
        {u"A", u"k\r"},
        {std::u16string(u"A\0", 2), u"k"},
        {u"A", std::u16string(u"k\0", 2)},
    };
    for (const auto& refused : kRefused) {
        ProfileFile file("[A]\r\nk=1\r\n", CodePage("CP932"));
        EXPECT_FALSE(file.Set(refused.section, refused.key, u"v"));
        EXPECT_EQ(file.bytes(), "[A]\r\nk=1\r\n");
    }
}

TEST(ReadFileBytes, TellsMissingFromUnreadable) {
    const kirumeo::testing::TempDir dir;
    kirumeo::testing::WriteBytes(dir / "file.ini", "[A]\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "file.ini").status, ReadStatus::Read);
    EXPECT_EQ(ReadFileBytes(dir / "file.ini").bytes, "[A]\r\n");
    EXPECT_EQ(ReadFileBytes(dir / "none.ini").status, ReadStatus::Missing);
    EXPECT_EQ(ReadFileBytes(dir / "file.ini" / "x").status, ReadStatus::Missing);

    // A pipe is not opened for reading (that would wait for a writer), nor is a folder.
    ASSERT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(dir / "pipe.ini").status, ReadStatus::Unreadable);
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_EQ(ReadFileBytes(dir / "folder.ini").status, ReadStatus::Unreadable);

    // A file of any size is read whole: one far beyond a settings file's usual hundred bytes.
    const std::string big = "[A]\r\n" + std::string((4u << 20) + 3, 'x');
    kirumeo::testing::WriteBytes(dir / "big.ini", big);
    const FileBytes read = ReadFileBytes(dir / "big.ini");
    EXPECT_EQ(read.status, ReadStatus::Read);
    EXPECT_TRUE(read.bytes == big);
}

TEST(ReadFileBytes, FileLargerThanTheMemoryIsUnreadable) {
    if (kirumeo::testing::kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator reserves more address space than the bound";
    // A sparse file of 1 GiB, read by a process that may have 256 MiB of address space.
    const kirumeo::testing::TempDir dir;
    const auto path = dir / "huge.ini";
    kirumeo::testing::WriteHugeFile(path, "[PREF]\r\nclrbarshow=1\r\n");
    EXPECT_TRUE(kirumeo::testing::TrueInSmallAddressSpace(
        [&] { return ReadFileBytes(path).status == ReadStatus::Unreadable; }));
}

} // namespace

#include "settings/mdlinicnt.h"
#include "tempdir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using kirumeo::codec::CodePage;
using kirumeo::testing::ReadBytes;
using kirumeo::testing::TempDir;
using kirumeo::testing::WriteBytes;
namespace mdlINICnt = kirumeo::mdlINICnt;

namespace {

const CodePage kCp932("CP932");

TEST(TrimAtNul, CutsBeforeTheFirstNul) {
    EXPECT_EQ(mdlINICnt::TrimAtNul(std::u16string(u"ab\0c\0", 5)), u"ab");
    EXPECT_EQ(mdlINICnt::TrimAtNul(std::u16string(u"\0x", 2)), u"");
    EXPECT_EQ(mdlINICnt::TrimAtNul(u"abc"), u"abc");
    EXPECT_EQ(mdlINICnt::TrimAtNul(u""), u"");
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
        EXPECT_EQ(mdlINICnt::ReadIniValue(u"PREF", u"otrdefstr", static_cast<std::int32_t>(size),
                                          path, kCp932),
                  bySize[size])
            << "size " << size;
    EXPECT_EQ(mdlINICnt::ReadIniValue(u"PREF", u"otrdefstr", -1, path, kCp932), u"");
}

TEST(ReadIniValue, GivesEmptyTextForWhatIsMissing) {
    const TempDir dir;
    WriteBytes(dir / "velgrin.ini", std::string("[PREF]\r\na=1\r\nnul=x\0y\r\n", 22));
    EXPECT_EQ(mdlINICnt::ReadIniValue(u"PREF", u"a", 10, dir / "none.ini", kCp932), u"");
    EXPECT_EQ(mdlINICnt::ReadIniValue(u"FORM", u"a", 10, dir / "velgrin.ini", kCp932), u"");
    EXPECT_EQ(mdlINICnt::ReadIniValue(u"PREF", u"b", 10, dir / "velgrin.ini", kCp932), u"");
    EXPECT_EQ(mdlINICnt::ReadIniValue(u"PREF", u"nul", 10, dir / "velgrin.ini", kCp932), u"x");
}

TEST(WriteIniValue, WritesWhatReadsBackAndCreatesTheFile) {
    const TempDir dir;
    const auto path = dir / "velgrin.ini";
    const std::u16string quoted = u"\"a\" b=\"c\"";
    ASSERT_TRUE(mdlINICnt::WriteIniValue(u"PREF", u"otrdefstr", quoted, path, kCp932));
    ASSERT_TRUE(mdlINICnt::WriteIniValue(u"FORM", u"main_top", u"15", path, kCp932));
    EXPECT_EQ(ReadBytes(path),
              "[PREF]\r\notrdefstr=\"a\" b=\"c\"\r\n\r\n[FORM]\r\nmain_top=15\r\n");
    EXPECT_EQ(mdlINICnt::ReadIniValue(u"PREF", u"otrdefstr", 200, path, kCp932), quoted);
}

TEST(WriteIniValue, FailsAndLeavesTheFileAsItWas) {
    const TempDir dir;
    EXPECT_FALSE(mdlINICnt::WriteIniValue(u"A", u"k", u"v", dir / "none" / "x.ini", kCp932));
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_FALSE(mdlINICnt::WriteIniValue(u"A", u"k", u"v", dir / "folder.ini", kCp932));
    const auto readOnly = dir / "readonly.ini";
    WriteBytes(readOnly, "[A]\r\nk=1\r\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(mdlINICnt::WriteIniValue(u"A", u"k", u"v", readOnly, kCp932));
    EXPECT_EQ(ReadBytes(readOnly), "[A]\r\nk=1\r\n");
    EXPECT_FALSE(mdlINICnt::WriteIniValue(u"A]", u"k", u"v", dir / "new.ini", kCp932));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.ini"));
}

} // namespace

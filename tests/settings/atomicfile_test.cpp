#include "settings/atomicfile.h"
#include "settings/paths.h"
#include "tempdir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kirumeo;
using kirumeo::testing::ReadBytes;
using kirumeo::testing::TempDir;
using kirumeo::testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WriteFileAtomically, CreatesOrReplacesAndLeavesNoTemporaryFile) {
    const TempDir dir;
    const fs::path file = dir / "velgrin.ini";
    const std::string content("a\r\n\0b", 5);
    ASSERT_TRUE(files::WriteFileAtomically(file, content));
    EXPECT_EQ(ReadBytes(file), content);
    ASSERT_TRUE(files::WriteFileAtomically(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
    ASSERT_TRUE(files::WriteFileAtomically(file, ""));
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"velgrin.ini"});
}

TEST(WriteFileAtomically, KeepsTheModeOfTheFileItReplaces) {
    const TempDir dir;
    const fs::path file = dir / "velgrin.ini";
    WriteBytes(file, "old");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(files::WriteFileAtomically(file, "new"));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(WriteFileAtomically, ReplacesTheFileBehindALink) {
    const TempDir dir;
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real" / "velgrin.ini", "old");
    fs::create_symlink("real/velgrin.ini", dir / "velgrin.ini");
    ASSERT_TRUE(files::WriteFileAtomically(dir / "velgrin.ini", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "velgrin.ini"));
    EXPECT_EQ(ReadBytes(dir / "real" / "velgrin.ini"), "new");
}

TEST(WriteFileAtomically, FailsWithoutTouchingWhatIsThere) {
    const TempDir dir;
    // A read-only file stays, also for root, whom the system would let replace it.
    const fs::path readOnly = dir / "readonly.ini";
    WriteBytes(readOnly, "old");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(files::WriteFileAtomically(readOnly, "new"));
    EXPECT_EQ(ReadBytes(readOnly), "old");

    // A directory of that name, and a folder that is a file or does not exist.
    fs::create_directory(dir / "folder.ini");
    EXPECT_FALSE(files::WriteFileAtomically(dir / "folder.ini", "new"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    WriteBytes(dir / "plain", "x");
    EXPECT_FALSE(files::WriteFileAtomically(dir / "plain" / "velgrin.ini", "new"));
    EXPECT_FALSE(files::WriteFileAtomically(dir / "missing" / "velgrin.ini", "new"));

    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder.ini", "plain", "readonly.ini"}));
}

TEST(WriteFileAtomically, FailsInAFolderThatCannotBeWritten) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const TempDir dir;
    WriteBytes(dir / "velgrin.ini", "old");
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    EXPECT_FALSE(files::IsDirectoryWritable(dir.path()));
    EXPECT_FALSE(files::WriteFileAtomically(dir / "velgrin.ini", "new"));
    EXPECT_EQ(ReadBytes(dir / "velgrin.ini"), "old");
}

TEST(IsDirectoryWritable, TriesACreation) {
    const TempDir dir;
    EXPECT_TRUE(files::IsDirectoryWritable(dir.path()));
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{});
    EXPECT_FALSE(files::IsDirectoryWritable(dir / "missing"));
    WriteBytes(dir / "plain", "x");
    EXPECT_FALSE(files::IsDirectoryWritable(dir / "plain"));
}

struct PathCase {
    const char* name;
    std::u16string directory;
    std::u16string fileName;
    std::string path;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

const PathCase kPathCases[] = {
    {"Plain", u"/opt/kirumeo", u"velgrin.ini", "/opt/kirumeo/velgrin.ini"},
    {"TrailingSeparator", u"/opt/kirumeo/", u"temp.html", "/opt/kirumeo/temp.html"},
    {"Root", u"/", u"velgrin.ini", "/velgrin.ini"},
    {"Empty", u"", u"velgrin.ini", "velgrin.ini"},
    // 設定 as UTF-8 on disk.
    {"NonAscii", u"/home/\u8a2d\u5b9a", u"temp.html", "/home/\xe8\xa8\xad\xe5\xae\x9a/temp.html"},
};

class FileBesideExecutable : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileBesideExecutable, JoinsWithOneSeparator) {
    const auto& c = GetParam();
    EXPECT_EQ(files::FileBesideExecutable(c.directory, c.fileName).string(), c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileBesideExecutable, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPath, NamesTheSettingsFile) {
    EXPECT_EQ(settings::SettingsPath(u"/opt/kirumeo").string(), "/opt/kirumeo/velgrin.ini");
}

} // namespace

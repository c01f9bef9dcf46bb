#include "otheruser.h"
#include "settings/paths.h"
#include "tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace kirumeo;
using namespace kirumeo::settings;
using kirumeo::testing::OtherUser;
using kirumeo::testing::SecondUser;
using kirumeo::testing::TempDir;
using kirumeo::testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Why a file was not opened, as the user sees it: a file of the user's own that its mode keeps
// closed is the user's to mend, not a place someone else could change, and the messages must
// not say so. As another user (nobody), since root may open a file of any mode.
TEST(OpenTrustedFile, TellsAnUnreadableFileFromAnUntrustedPlace) {
    const std::optional<OtherUser> other = SecondUser();
    if (!other)
        GTEST_SKIP() << "needs root, to become another user";
    const TempDir dir;
    const fs::path own = dir.path() / "own";
    const fs::path open = dir.path() / "open";
    for (const auto& [folder, mode] : {std::pair{own, 0700}, std::pair{open, 0777}}) {
        ASSERT_EQ(mkdir(folder.c_str(), static_cast<mode_t>(mode)), 0);
        ASSERT_EQ(chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
        ASSERT_EQ(chown(folder.c_str(), other->uid, other->gid), 0);
        WriteBytes(folder / "favourites.json", "{}");
        ASSERT_EQ(chown((folder / "favourites.json").c_str(), other->uid, other->gid), 0);
    }
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod((own / "favourites.json").c_str(), 0), 0);
    EXPECT_TRUE(kirumeo::testing::RunAs(*other, [&] {
        TrustRefusal unreadable = TrustRefusal::None;
        TrustRefusal untrusted = TrustRefusal::None;
        TrustRefusal missing = TrustRefusal::None;
        return OpenTrustedFile(own / "favourites.json", &unreadable) < 0 &&
               unreadable == TrustRefusal::Unreadable &&
               OpenTrustedFile(open / "favourites.json", &untrusted) < 0 &&
               untrusted == TrustRefusal::UntrustedPlace &&
               OpenTrustedFile(own / "none.json", &missing) < 0 && missing == TrustRefusal::Missing;
    }));
}

TEST(IsDirectoryWritable, TriesACreation) {
    const TempDir dir;
    EXPECT_TRUE(IsDirectoryWritable(dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(IsDirectoryWritable(dir / "missing"));
    WriteBytes(dir / "plain", "x");
    EXPECT_FALSE(IsDirectoryWritable(dir / "plain"));
}

// A folder below a fresh temporary folder (mode 0700, ours), made as the row says.
struct FolderCase {
    const char* name;
    mode_t parentMode; // of the folder holding it
    mode_t mode;       // 0: not made
    bool foreign;      // given to another user (only where the tests run as root)
    bool own;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

const FolderCase kFolderCases[] = {
    {"Private", 0700, 0700, false, true},
    {"ReadableByOthers", 0755, 0755, false, true},
    {"WritableByGroup", 0755, 0775, false, false},
    {"WritableByAll", 0755, 0777, false, false},
    // Others may put a file into a sticky folder, which is all it takes to plant a link.
    {"StickyAndWritableByAll", 0755, 01777, false, false},
    {"Missing", 0755, 0, false, false},
    {"OfAnotherUser", 0755, 0755, true, false},
    // Whoever may write the folder above may swap this one for their own.
    {"BelowAFolderWritableByAll", 0777, 0700, false, false},
    {"BelowAStickyFolder", 01777, 0700, false, true},
};

class OwnFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(OwnFolder, IsWritableByNobodyElse) {
    const auto& c = GetParam();
    const std::optional<OtherUser> other = SecondUser();
    if (c.foreign && !other)
        GTEST_SKIP() << "a folder of another user's needs root to make";
    const TempDir dir;
    const fs::path parent = dir / "parent";
    const fs::path folder = parent / "app";
    ASSERT_EQ(mkdir(parent.c_str(), 0700), 0);
    if (c.mode != 0) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    }
    if (c.foreign) {
        ASSERT_EQ(chown(folder.c_str(), other->uid, other->gid), 0);
    }
    ASSERT_EQ(chmod(parent.c_str(), c.parentMode), 0);

    EXPECT_EQ(IsOwnFolder(folder), c.own);
    // The same folder through a link of ours, and given with a trailing separator.
    fs::create_symlink(folder, dir / "link");
    EXPECT_EQ(IsOwnFolder(dir / "link"), c.own);
    EXPECT_EQ(IsOwnFolder(folder.string() + "/"), c.own);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnFolder, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IsOwnFolder, AFileIsNoFolder) {
    const TempDir dir;
    WriteBytes(dir / "plain", "x");
    EXPECT_FALSE(IsOwnFolder(dir / "plain"));
    EXPECT_TRUE(IsOwnFolder(dir.path()));
}

struct LayoutCase {
    const char* name;
    const char* folder; // the program's folder, below a temporary folder
    const char* made;   // what is made beside it: a folder, or a file where it ends in "="
    bool installed;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

const LayoutCase kLayoutCases[] = {
    {"InstalledPrefix", "usr/bin", "usr/share/kirumeo", true},
    {"GivenWithItsSeparator", "usr/bin/", "usr/share/kirumeo", true},
    {"BuildFolder", "build/bin", "build/share/applications", false},
    {"NoShareFolder", "usr/bin", "usr/lib", false},
    {"MarkerIsAFile", "usr/bin", "usr/share/kirumeo=", false},
    {"NotNamedBin", "opt/kirumeo", "opt/share/kirumeo", false},
    {"UnpackedCopy", "kirumeo-1.02", "kirumeo-1.02/share/kirumeo", false},
};

class InstalledLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InstalledLayout, IsABinFolderBesideShareKirumeo) {
    const auto& c = GetParam();
    const TempDir dir;
    // Folders that their group may write are no folders of the program's own.
    const mode_t oldMask = umask(022);
    fs::create_directories(dir / c.folder);
    std::string made = c.made;
    if (made.back() == '=') {
        made.pop_back();
        fs::create_directories((dir / made).parent_path());
        WriteBytes(dir / made, "x");
    } else {
        fs::create_directories(dir / made);
    }
    umask(oldMask);
    EXPECT_EQ(IsInstalledLayout(dir / c.folder), c.installed);
    // An installed program keeps nothing beside itself, even in a folder it may write.
    EXPECT_EQ(KeepsFilesBesideItself(dir / c.folder), !c.installed);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstalledLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeepsFilesBesideItself, OnlyInAnOwnFolderThatCanBeWritten) {
    const TempDir dir;
    EXPECT_TRUE(KeepsFilesBesideItself(dir.path()));
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    EXPECT_FALSE(KeepsFilesBesideItself(dir.path()));
    EXPECT_FALSE(KeepsFilesBesideItself(dir / "missing"));
}

TEST(MakeOwnFolder, CreatesAPrivateFolderOrChecksTheOneThere) {
    const TempDir dir;
    const fs::path made = dir / "cache" / "kirumeo";
    ASSERT_TRUE(MakeOwnFolder(made));
    struct stat st {};
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(MakeOwnFolder(made));

    ASSERT_EQ(mkdir((dir / "open").c_str(), 0700), 0);
    ASSERT_EQ(chmod((dir / "open").c_str(), 0777), 0);
    EXPECT_FALSE(MakeOwnFolder(dir / "open"));
    WriteBytes(dir / "plain", "x");
    EXPECT_FALSE(MakeOwnFolder(dir / "plain"));
    EXPECT_FALSE(MakeOwnFolder(dir / "plain" / "below"));
}

} // namespace

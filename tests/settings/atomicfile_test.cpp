#include "otheruser.h"
#include "settings/atomicfile.h"
#include "settings/paths.h"
#include "tempdir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kirumeo;
using namespace kirumeo::settings;
using kirumeo::testing::OtherUser;
using kirumeo::testing::ReadBytes;
using kirumeo::testing::RunAs;
using kirumeo::testing::SecondUser;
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
    ASSERT_TRUE(WriteFileAtomically(file, content));
    EXPECT_EQ(ReadBytes(file), content);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(ReadBytes(file), "new");
    ASSERT_TRUE(WriteFileAtomically(file, ""));
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"velgrin.ini"});
}

TEST(WriteFileAtomically, KeepsTheModeOfTheFileItReplaces) {
    const TempDir dir;
    const fs::path file = dir / "velgrin.ini";
    WriteBytes(file, "old");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(WriteFileAtomically, ReplacesTheFileBehindALink) {
    const TempDir dir;
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real" / "velgrin.ini", "old");
    fs::create_symlink("real/velgrin.ini", dir / "velgrin.ini");
    ASSERT_TRUE(WriteFileAtomically(dir / "velgrin.ini", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "velgrin.ini"));
    EXPECT_EQ(ReadBytes(dir / "real" / "velgrin.ini"), "new");
}

TEST(WriteFileAtomically, FailsWithoutTouchingWhatIsThere) {
    const TempDir dir;
    // A read-only file stays, also for root, whom the system would let replace it.
    const fs::path readOnly = dir / "readonly.ini";
    WriteBytes(readOnly, "old");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(WriteFileAtomically(readOnly, "new"));
    EXPECT_EQ(ReadBytes(readOnly), "old");

    // A directory of that name, and a folder that is a file or does not exist.
    fs::create_directory(dir / "folder.ini");
    EXPECT_FALSE(WriteFileAtomically(dir / "folder.ini", "new"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
    WriteBytes(dir / "plain", "x");
    EXPECT_FALSE(WriteFileAtomically(dir / "plain" / "velgrin.ini", "new"));
    EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "velgrin.ini", "new"));

    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder.ini", "plain", "readonly.ini"}));
}

// What a write does with a link at the name it is given: followed when the link is the
// user's own (the settings file kept elsewhere by choice), refused when it is someone else's,
// and replaced itself, whoever owns it, where the caller says so (the preview page).
struct LinkCase {
    const char* name;
    LinkAtTarget policy;
    bool foreignLink;
    bool written;
    const char* linkedFile; // what the file the link names holds afterwards
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

const LinkCase kLinkCases[] = {
    {"OwnLinkFollowed", LinkAtTarget::FollowOwn, false, true, "new"},
    {"ForeignLinkRefused", LinkAtTarget::FollowOwn, true, false, "precious"},
    {"OwnLinkReplaced", LinkAtTarget::Replace, false, true, "precious"},
    {"ForeignLinkReplaced", LinkAtTarget::Replace, true, true, "precious"},
};

class WriteThroughLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WriteThroughLink, FollowsOnlyWhatItMay) {
    const auto& c = GetParam();
    const std::optional<OtherUser> other = SecondUser();
    if (c.foreignLink && !other)
        GTEST_SKIP() << "a link of another user's needs root to make";
    const TempDir dir;
    WriteBytes(dir / "precious.txt", "precious");
    fs::create_symlink(dir / "precious.txt", dir / "temp.html");
    if (c.foreignLink) {
        ASSERT_EQ(lchown((dir / "temp.html").c_str(), other->uid, other->gid), 0);
    }

    EXPECT_EQ(WriteFileAtomically(dir / "temp.html", "new", c.policy), c.written);
    EXPECT_EQ(ReadBytes(dir / "precious.txt"), c.linkedFile);
    const bool replaced = c.policy == LinkAtTarget::Replace;
    EXPECT_EQ(fs::is_symlink(dir / "temp.html"), !replaced);
    if (replaced) {
        EXPECT_EQ(ReadBytes(dir / "temp.html"), "new");
    }
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"precious.txt", "temp.html"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteThroughLink, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFileAtomically, KeepsTheOwnerOfAnotherUsersFile) {
    const std::optional<OtherUser> other = SecondUser();
    if (!other)
        GTEST_SKIP() << "only root writes over another user's file";
    const TempDir dir;
    const fs::path file = dir / "saved.txt";
    WriteBytes(file, "old");
    ASSERT_EQ(chown(file.c_str(), other->uid, other->gid), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, other->uid);
    EXPECT_EQ(st.st_gid, other->gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(file), "new");
}

// A folder that takes no new file: a file there that may be written is rewritten in place; a
// file that may not, or a new file, fails and leaves the folder as it was. Runs as a user for
// whom the folder is closed: this one, or nobody where the tests run as root.
TEST(WriteFileAtomically, RewritesInPlaceWhereTheFolderTakesNoNewFile) {
    const TempDir dir;
    const fs::path folder = dir / "closed";
    fs::create_directory(folder);
    WriteBytes(folder / "writable.txt", "old content, longer than the new");
    WriteBytes(folder / "readonly.txt", "old");
    ASSERT_EQ(chmod((folder / "readonly.txt").c_str(), 0444), 0);
    fs::create_symlink("writable.txt", folder / "link.txt");
    const auto body = [&folder] {
        return !IsDirectoryWritable(folder) &&
               WriteFileAtomically(folder / "writable.txt", "new") &&
               !WriteFileAtomically(folder / "readonly.txt", "new") &&
               !WriteFileAtomically(folder / "missing.txt", "new") &&
               // The preview page is never written through a link, not even in place.
               !WriteFileAtomically(folder / "link.txt", "linked", LinkAtTarget::Replace);
    };
    if (const std::optional<OtherUser> other = SecondUser()) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chown((folder / "writable.txt").c_str(), other->uid, other->gid), 0);
        ASSERT_EQ(chown((folder / "readonly.txt").c_str(), other->uid, other->gid), 0);
        EXPECT_TRUE(RunAs(*other, body));
    } else {
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        EXPECT_TRUE(body());
    }
    EXPECT_EQ(ReadBytes(folder / "writable.txt"), "new");
    EXPECT_EQ(ReadBytes(folder / "readonly.txt"), "old");
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{"link.txt", "readonly.txt", "writable.txt"}));
}

// The names of the files in `directory` that an open descriptor of process `pid` points to:
// a named temporary file shows up here while it is written.
bool HoldsAFileIn(pid_t pid, const fs::path& directory) {
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path file = fs::read_symlink(entry.path(), error);
        if (!error && file.parent_path() == directory)
            return true;
    }
    return false;
}

// A write killed half-way leaves no file behind: the temporary file has no name until the
// moment before its rename.
TEST(WriteFileAtomically, KilledWriteLeavesNothingBehind) {
    const TempDir dir;
    WriteBytes(dir / "velgrin.ini", "old");
    const std::string bytes(32u << 20, 'x');
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        const pid_t child = fork();
        if (child == 0)
            _exit(WriteFileAtomically(dir / "velgrin.ini", bytes) ? 0 : 1);
        ASSERT_GT(child, 0);
        // Killed as soon as it holds the new file open, before the rename.
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (HoldsAFileIn(child, dir.path())) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                caught = true;
                break;
            }
        }
        if (!caught)
            WriteBytes(dir / "velgrin.ini", "old");
    }
    ASSERT_TRUE(caught) << "the write always finished before it could be killed";
    EXPECT_EQ(ReadBytes(dir / "velgrin.ini"), "old");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"velgrin.ini"});
}

void Age(const fs::path& file, std::chrono::seconds age) {
    const timeval then = {static_cast<time_t>(time(nullptr) - age.count()), 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(lutimes(file.c_str(), times), 0);
}

// Where the file system has no unnamed files a killed write leaves its temporary file: the
// next start removes ours once they are older than a minute, and nothing else.
TEST(RemoveStaleTemporaries, RemovesOnlyOldTemporariesOfOurOwn) {
    const TempDir dir;
    using std::chrono::seconds;
    const struct {
        const char* name;
        seconds age;
        bool removed;
    } kFiles[] = {
        {".velgrin.ini.tmp-123-0", seconds(120), true},
        {".velgrin.ini.tmp-45-17", seconds(61), true},
        {".velgrin.ini.tmp-123-1", seconds(5), false}, // a save under way right now
        {".velgrin.ini.tmp-123-x", seconds(120), false},
        {".velgrin.ini.tmp-", seconds(120), false},
        {".temp.html.tmp-123-0", seconds(120), false}, // another file's
        {"velgrin.ini", seconds(120), false},
        {"velgrin.ini.tmp-123-0", seconds(120), false},
    };
    for (const auto& file : kFiles) {
        WriteBytes(dir / file.name, "x");
        Age(dir / file.name, file.age);
    }
    // Not a regular file, or not ours.
    fs::create_directory(dir / ".velgrin.ini.tmp-7-7");
    Age(dir / ".velgrin.ini.tmp-7-7", seconds(120));
    fs::create_symlink("velgrin.ini", dir / ".velgrin.ini.tmp-8-8");
    Age(dir / ".velgrin.ini.tmp-8-8", seconds(120));
    const std::optional<OtherUser> other = SecondUser();
    if (other) {
        WriteBytes(dir / ".velgrin.ini.tmp-9-9", "x");
        ASSERT_EQ(chown((dir / ".velgrin.ini.tmp-9-9").c_str(), other->uid, other->gid), 0);
        Age(dir / ".velgrin.ini.tmp-9-9", seconds(120));
    }

    RemoveStaleTemporaries(dir / "velgrin.ini");

    std::vector<std::string> kept = {".velgrin.ini.tmp-7-7", ".velgrin.ini.tmp-8-8"};
    if (other)
        kept.push_back(".velgrin.ini.tmp-9-9");
    for (const auto& file : kFiles) {
        if (!file.removed)
            kept.push_back(file.name);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(dir.path()), kept);
}

} // namespace

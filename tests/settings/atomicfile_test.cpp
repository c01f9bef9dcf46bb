#include "otheruser.h"
#include "settings/atomicfile.h"
#include "settings/paths.h"
#include "tempdir.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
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

// Lines of a settings file, `count` of them, each "keyN=" and a colour value.
std::string SettingsLines(int count) {
    std::string lines = "[PREF]\r\n";
    for (int i = 0; i < count; ++i)
        lines += "col" + std::to_string(i) + "=16777215\r\n";
    return lines;
}

// Writes to `path` until the file system is full; whether it got there.
bool FillUp(const fs::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string chunk(512, 'f');
    ssize_t written = 0;
    while ((written = write(fd, chunk.data(), chunk.size())) > 0) {
    }
    const bool full = written < 0 && errno == ENOSPC;
    close(fd);
    return full;
}

// A file rewritten in place (its folder takes no new file) on a full disk: a longer content
// that does not fit fails before a byte of the file changes, and the file stays exactly as it
// was, not cut after the bytes that fitted; with room again it is written whole; a shorter
// content needs no new room and is written on a full disk too. On a 16 KiB tmpfs of its own,
// written by nobody in a folder of root's.
TEST(WriteFileAtomically, FullDiskLeavesAFileRewrittenInPlaceAsItWas) {
    const std::optional<OtherUser> other = SecondUser();
    if (!other)
        GTEST_SKIP() << "needs root: to mount a small file system and to write there as a user "
                        "whom its folder refuses new files";
    const TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const fs::path small = dir / "small";
    fs::create_directory(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0755") != 0)
        GTEST_SKIP() << "mounting a 16 KiB tmpfs is not allowed here: " << std::strerror(errno);
    struct Unmount {
        const fs::path& path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};

    const fs::path file = small / "velgrin.ini";
    const std::string old = SettingsLines(150);    // 2448 bytes: one page of 4096
    const std::string longer = SettingsLines(400); // 6698 bytes: one page more
    const std::string shorter = SettingsLines(20);
    WriteBytes(file, old);
    ASSERT_EQ(chown(file.c_str(), other->uid, other->gid), 0);
    const auto writes = [&](const std::string& bytes) {
        return RunAs(*other, [&] { return WriteFileAtomically(file, bytes); });
    };

    ASSERT_TRUE(FillUp(small / "filler"));
    EXPECT_FALSE(writes(longer));
    EXPECT_EQ(fs::file_size(file), old.size());
    EXPECT_TRUE(ReadBytes(file) == old) << "the file changed";

    fs::remove(small / "filler");
    EXPECT_TRUE(writes(longer));
    EXPECT_TRUE(ReadBytes(file) == longer) << "the file holds other bytes";

    ASSERT_TRUE(FillUp(small / "filler"));
    EXPECT_TRUE(writes(shorter));
    EXPECT_EQ(ReadBytes(file), shorter);
    EXPECT_EQ(Names(small), (std::vector<std::string>{"filler", "velgrin.ini"}));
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

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// Where the file system has no unnamed files a killed write leaves its temporary file: the
// next start removes ours once their process has ended, or once they are older than a minute
// (a process id is used again in time), and nothing else.
TEST(RemoveStaleTemporaries, RemovesOnlyTemporariesOfOurOwnThatNoProcessWrites) {
    const TempDir dir;
    using std::chrono::seconds;
    const std::string running = std::to_string(getpid());
    const std::string ended = std::to_string(EndedProcess());
    const struct {
        std::string name;
        seconds age;
        bool removed;
    } kFiles[] = {
        {".velgrin.ini.tmp-" + running + "-0", seconds(120), true},
        {".velgrin.ini.tmp-" + running + "-17", seconds(61), true},
        {".velgrin.ini.tmp-" + running + "-1", seconds(5), false}, // a save under way right now
        // Killed between giving the file its name and the rename, a moment ago.
        {".velgrin.ini.tmp-" + ended + "-0", seconds(0), true},
        {".velgrin.ini.tmp-" + ended + "-x", seconds(0), false},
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
    // Not a regular file, or not ours, even when no process writes it.
    fs::create_directory(dir / ".velgrin.ini.tmp-7-7");
    Age(dir / ".velgrin.ini.tmp-7-7", seconds(120));
    fs::create_symlink("velgrin.ini", dir / ".velgrin.ini.tmp-8-8");
    Age(dir / ".velgrin.ini.tmp-8-8", seconds(120));
    const std::optional<OtherUser> other = SecondUser();
    const std::string others = ".velgrin.ini.tmp-" + ended + "-9";
    if (other) {
        WriteBytes(dir / others, "x");
        ASSERT_EQ(chown((dir / others).c_str(), other->uid, other->gid), 0);
        Age(dir / others, seconds(120));
    }

    RemoveStaleTemporaries(dir / "velgrin.ini");

    std::vector<std::string> kept = {".velgrin.ini.tmp-7-7", ".velgrin.ini.tmp-8-8"};
    if (other)
        kept.push_back(others);
    for (const auto& file : kFiles) {
        if (!file.removed)
            kept.push_back(file.name);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(dir.path()), kept);
}

} // namespace

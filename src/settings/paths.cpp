#include "settings/paths.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kirumeo::settings {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

} // namespace

bool IsDirectoryWritable(const fs::path& directory) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path probe = directory / (".kirumeo-probe-" + std::to_string(getpid()) + "-" +
                                            std::to_string(counter++));
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        close(fd);
        return unlink(probe.c_str()) == 0;
    }
    return false;
}

namespace {

// Whether nobody but `owner` (and root, when the folder is root's) can change what the folder
// `real` (a resolved path) holds, by the rule of IsOwnFolder.
bool IsClosedFolder(const fs::path& real, bool ownedByUserOnly) {
    const uid_t user = geteuid();
    struct stat st {};
    if (stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        (st.st_uid != user && (ownedByUserOnly || st.st_uid != 0)) ||
        (st.st_mode & kWritableByOthers) != 0)
        return false;
    for (fs::path above = real.parent_path();; above = above.parent_path()) {
        if (stat(above.c_str(), &st) != 0 || (st.st_uid != user && st.st_uid != 0) ||
            ((st.st_mode & kWritableByOthers) != 0 && (st.st_mode & S_ISVTX) == 0))
            return false;
        if (above == above.root_path())
            return true;
    }
}

} // namespace

bool IsOwnFolder(const fs::path& directory) {
    std::error_code error;
    // Links on the way are resolved: what counts is the folders the files really go to.
    const fs::path real = fs::canonical(directory, error);
    return !error && IsClosedFolder(real, true);
}

bool IsTrustedFile(const fs::path& file) {
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    struct stat st {};
    return !error && stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_uid == geteuid() || st.st_uid == 0) && (st.st_mode & kWritableByOthers) == 0 &&
           IsClosedFolder(real.parent_path(), false);
}

bool IsInstalledLayout(const fs::path& executableDir) {
    fs::path folder = executableDir;
    // "/usr/bin/" names the same folder as "/usr/bin".
    if (!folder.has_filename() && folder.has_parent_path())
        folder = folder.parent_path();
    std::error_code error;
    return folder.filename() == "bin" &&
           fs::is_directory(folder.parent_path() / "share" / "kirumeo", error);
}

bool KeepsFilesBesideItself(const fs::path& executableDir) {
    return !IsInstalledLayout(executableDir) && IsOwnFolder(executableDir) &&
           IsDirectoryWritable(executableDir);
}

bool MakeOwnFolder(const fs::path& directory) {
    std::error_code error;
    if (directory.has_parent_path() && directory.parent_path() != directory)
        fs::create_directories(directory.parent_path(), error);
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsOwnFolder(directory);
}

} // namespace kirumeo::settings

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

namespace {

// Whether the open folder `fd` is one that nobody but the user and root can change: a directory
// of the user's or root's that neither its group nor others may write.
bool IsClosedDescriptor(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_uid == geteuid() || st.st_uid == 0) && (st.st_mode & kWritableByOthers) == 0;
}

// OpenTrustedFile, with `linkFollowed` once a link of the user's was followed to `file`.
int OpenTrusted(const fs::path& file, bool linkFollowed, TrustRefusal& refusal) {
    const uid_t user = geteuid();
    std::error_code error;
    const fs::path folder =
        fs::canonical(file.has_parent_path() ? file.parent_path() : fs::path("."), error);
    if (error) {
        errno = error.value() == ENOENT ? ENOENT : EACCES;
        return -1;
    }
    // The folder as one descriptor: what it holds is looked at and opened there, whatever
    // happens to the names above it once it has been checked.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || !IsClosedDescriptor(dir) || !IsClosedFolder(folder, false)) {
        if (dir >= 0)
            close(dir);
        errno = EACCES;
        return -1;
    }
    const std::string name = file.filename().string();
    struct stat st {};
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        const int why = errno;
        close(dir);
        errno = why == ENOENT ? ENOENT : EACCES;
        return -1;
    }
    if (S_ISLNK(st.st_mode)) {
        close(dir);
        // Nobody else can change the link in a closed folder; the file it names must lie in
        // one too, and be no link again.
        if (st.st_uid != user || linkFollowed) {
            errno = EACCES;
            return -1;
        }
        const fs::path target = fs::canonical(folder / name, error);
        if (error) {
            errno = error.value() == ENOENT ? ENOENT : EACCES;
            return -1;
        }
        return OpenTrusted(target, true, refusal);
    }
    // O_NONBLOCK: a pipe planted there would otherwise wait for a writer.
    const int fd =
        openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int openError = errno;
    close(dir);
    if (fd < 0) {
        // The name was looked at above: a file that is there and cannot be opened is the
        // user's to mend (its mode), not a place someone else could change.
        refusal = openError == ENOENT   ? TrustRefusal::Missing
                  : openError == EISDIR ? TrustRefusal::NotRegularFile
                                        : TrustRefusal::Unreadable;
        errno = openError == ENOENT ? ENOENT : openError == EISDIR ? EINVAL : EACCES;
        return -1;
    }
    int why = 0;
    if (fstat(fd, &st) != 0)
        why = EACCES;
    else if (!S_ISREG(st.st_mode))
        why = EINVAL;
    else if ((st.st_uid != user && st.st_uid != 0) || (st.st_mode & kWritableByOthers) != 0)
        why = EPERM;
    if (why != 0) {
        close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

} // namespace

int OpenTrustedFile(const fs::path& file, TrustRefusal* refusal) {
    TrustRefusal found = TrustRefusal::None;
    const int fd = OpenTrusted(file, false, found);
    if (fd < 0 && found == TrustRefusal::None) {
        const int why = errno;
        found = why == ENOENT   ? TrustRefusal::Missing
                : why == EINVAL ? TrustRefusal::NotRegularFile
                : why == EPERM  ? TrustRefusal::OthersFile
                                : TrustRefusal::UntrustedPlace;
        errno = why;
    }
    if (refusal != nullptr)
        *refusal = found;
    return fd;
}

bool IsReachedThroughOwnFolders(const fs::path& directory) {
    const uid_t user = geteuid();
    const fs::path absolute = fs::absolute(directory).lexically_normal();
    // From the root down, each part as named, until one is missing.
    fs::path holder = absolute.root_path();
    for (const fs::path& component : absolute.relative_path()) {
        if (component.empty()) // the separator that ends "/a/b/"
            continue;
        const fs::path part = holder / component;
        struct stat st {};
        if (lstat(part.c_str(), &st) != 0)
            return errno == ENOENT;
        struct stat held {};
        if (stat(holder.c_str(), &held) != 0 || (st.st_uid != user && st.st_uid != 0) ||
            ((held.st_mode & kWritableByOthers) != 0 && (held.st_mode & S_ISVTX) == 0))
            return false;
        holder = part;
    }
    return true;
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
    if (!IsReachedThroughOwnFolders(directory))
        return false;
    std::error_code error;
    if (directory.has_parent_path() && directory.parent_path() != directory)
        fs::create_directories(directory.parent_path(), error);
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsOwnFolder(directory) && IsReachedThroughOwnFolders(directory);
}

} // namespace kirumeo::settings

#include "settings/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kirumeo::settings {
namespace {

namespace fs = std::filesystem;

fs::path DirectoryOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Temporary files are named ".<target's name>.tmp-<process id>-<counter>".
std::string TemporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

fs::path NewTemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return DirectoryOf(target) /
           (TemporaryPrefix(target) + std::to_string(getpid()) + "-" + std::to_string(counter++));
}

// Whether `text` is "<digits>-<digits>", the tail of a temporary file's name.
bool IsTemporaryTail(std::string_view text) {
    const std::size_t dash = text.find('-');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(text.substr(0, dash)) &&
           digits(text.substr(dash + 1));
}

// Whether the process whose id begins `tail` ("<process id>-<counter>") still runs; this
// process counts as running, and so does one that the system will not say about.
bool IsRunning(std::string_view tail) {
    const std::string digits(tail.substr(0, tail.find('-')));
    errno = 0;
    char* end = nullptr;
    const unsigned long long id = std::strtoull(digits.c_str(), &end, 10);
    if (errno != 0 || id == 0 || id > static_cast<unsigned long long>(INT32_MAX))
        return true;
    const auto pid = static_cast<pid_t>(id);
    return pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH;
}

// The file that a write to `path` replaces, with links resolved as `link` says; nullopt when
// the write must not happen (a link of someone else's, a loop of links).
std::optional<fs::path> ResolveTarget(const fs::path& path, LinkAtTarget link) {
    if (link == LinkAtTarget::Replace)
        return path;
    fs::path current = path;
    // As many links in a row as the system itself follows.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        if (st.st_uid != geteuid()) {
            errno = EPERM;
            return std::nullopt;
        }
        std::error_code error;
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            errno = error.value();
            return std::nullopt;
        }
        current = next.is_absolute() ? next : DirectoryOf(current) / next;
    }
    errno = ELOOP;
    return std::nullopt;
}

// The file that receives the new content: without a name while it is written when the file
// system can make such files (a name is given just before the rename), else with a new name.
struct Temporary {
    int fd = -1;
    bool unnamed = false;
    fs::path name; // set once the file has a name
};

bool CanNameUnnamedFiles() {
    // The name is given through the file's entry under /proc.
    static const bool procMounted = access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

// New files get `mode` less the umask. On failure `error` is the errno.
Temporary CreateTemporary(const fs::path& target, mode_t mode, int& error) {
    Temporary temporary;
#ifdef O_TMPFILE
    if (CanNameUnnamedFiles()) {
        temporary.fd = open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (temporary.fd >= 0) {
            temporary.unnamed = true;
            return temporary;
        }
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = NewTemporaryName(target);
        temporary.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (temporary.fd >= 0) {
            temporary.name = name;
            return temporary;
        }
        if (errno != EEXIST)
            break;
    }
    error = errno;
    return temporary;
}

bool GiveName(Temporary& temporary, const fs::path& target) {
    if (!temporary.unnamed)
        return true;
    const std::string self = "/proc/self/fd/" + std::to_string(temporary.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = NewTemporaryName(target);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary.name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Gives the new file the owner and group of the one it replaces (root saving over another
// user's file), as far as the process may; a user who may not keeps them as the system gives.
void KeepOwner(int fd, const struct stat& old) {
    struct stat now {};
    if (fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
        return; // neither: the file keeps the owner and group the system gave it
}

// Makes the rename itself durable; a directory that cannot be synced is no failure of the
// write, whose content is already on disk.
void SyncDirectory(const fs::path& target) {
    const int fd = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool PwriteAll(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return true;
}

// The file's old bytes, to put back when a rewrite fails half-way; nullopt when they cannot be
// read whole.
std::optional<std::string> ReadOld(int fd, off_t size) {
    try {
        std::string old(static_cast<std::size_t>(size), '\0');
        std::size_t got = 0;
        while (got < old.size()) {
            const ssize_t n =
                pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        return old;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Makes sure that the file can hold `size` bytes before any of its bytes is changed: space is
// reserved beyond its end without changing its length where the file system can (fallocate);
// elsewhere the part beyond the old end is written first, and taken off again when it does not
// fit. Either way a full disk leaves the file as it was.
bool ReserveSpace(int fd, std::string_view bytes, off_t oldSize) {
    const auto size = static_cast<off_t>(bytes.size());
    if (size <= oldSize)
        return true;
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    if (PwriteAll(fd, bytes.substr(static_cast<std::size_t>(oldSize)), oldSize))
        return true;
    static_cast<void>(ftruncate(fd, oldSize));
    return false;
}

// The file's own bytes replaced, for a folder that takes no new file; never through a link.
// The space is made sure of first (ReserveSpace), then the whole content goes in with one
// write and the file is cut to its length at once. A shorter content is followed by blanks up
// to the old length in that write, so that a process killed before the cut leaves a file that
// ends in a blank line, which a reader skips, not the old file's last lines after the new
// ones. When the write fails, the old bytes are put back.
bool RewriteInPlace(const fs::path& target, std::string_view bytes) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(target.c_str(), O_RDWR | kFlags);
    // A file that may be written but not read is rewritten all the same, without the way back.
    const bool readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = open(target.c_str(), O_WRONLY | kFlags);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const std::optional<std::string> old = ok && readable ? ReadOld(fd, st.st_size) : std::nullopt;
    ok = ok && (old || !readable) && ReserveSpace(fd, bytes, st.st_size);
    if (ok) {
        std::string content(bytes);
        if (content.size() < static_cast<std::size_t>(st.st_size))
            content.resize(static_cast<std::size_t>(st.st_size), ' ');
        if (PwriteAll(fd, content, 0)) {
            ok = ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
        } else {
            // Nothing of the new content may stay: the old bytes back, at their length.
            const int writeError = errno;
            if (old)
                static_cast<void>(PwriteAll(fd, *old, 0));
            static_cast<void>(ftruncate(fd, st.st_size));
            errno = writeError;
            ok = false;
        }
    }
    const int error = ok ? 0 : errno;
    ok = (close(fd) == 0) && ok;
    if (error != 0)
        errno = error;
    return ok;
}

} // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, LinkAtTarget link,
                         mode_t newFileMode) {
    const std::optional<fs::path> resolved = ResolveTarget(path, link);
    if (!resolved)
        return false;
    const fs::path& target = *resolved;

    // A file that exists must be a regular file we may write: a read-only file stays as it
    // is, even for a user (root) whom the system would let replace it. A link that is to be
    // replaced counts as no file at all.
    struct stat old {};
    const bool exists = lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (exists && ((old.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) {
        errno = EACCES;
        return false;
    }

    int createError = 0;
    Temporary temporary = CreateTemporary(target, newFileMode, createError);
    if (temporary.fd < 0) {
        // A folder that takes no new file, around a file that may be written.
        if (exists && (createError == EACCES || createError == EPERM || createError == EROFS))
            return RewriteInPlace(target, bytes);
        errno = createError;
        return false;
    }
    bool ok = true;
    if (exists) {
        // The owner first: a change of owner clears the set-id bits of the mode.
        KeepOwner(temporary.fd, old);
        ok = fchmod(temporary.fd, old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(temporary.fd, bytes) && fsync(temporary.fd) == 0;
    ok = ok && GiveName(temporary, target);
    int error = ok ? 0 : errno;
    ok = (close(temporary.fd) == 0) && ok;
    ok = ok && rename(temporary.name.c_str(), target.c_str()) == 0;
    if (!ok) {
        if (error == 0)
            error = errno;
        if (!temporary.name.empty())
            unlink(temporary.name.c_str());
        errno = error;
        return false;
    }
    SyncDirectory(target);
    return true;
}

void RemoveStaleTemporaries(const fs::path& target, std::chrono::seconds age) {
    const std::string prefix = TemporaryPrefix(target);
    const std::time_t before = std::time(nullptr) - static_cast<std::time_t>(age.count());
    std::error_code error;
    for (fs::directory_iterator it(DirectoryOf(target), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) ||
            !IsTemporaryTail(std::string_view(name).substr(prefix.size())))
            continue;
        struct stat st {};
        if (lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            (st.st_mtime < before || !IsRunning(std::string_view(name).substr(prefix.size()))))
            unlink(it->path().c_str());
    }
}

} // namespace kirumeo::settings

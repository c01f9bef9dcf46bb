#pragma once

#include <cstdint>
#include <filesystem>

// Rules for the folders that the settings file and the preview page may go to.
namespace kirumeo::settings {

// Whether a new file can be created in `directory` (and removed again): tried, not guessed
// from permission bits, so read-only mounts and root's rights count as they are.
bool IsDirectoryWritable(const std::filesystem::path& directory);

// Whether nobody but this process's user (and root) can change what `directory` holds: it is
// a directory that the user owns and that neither its group nor others may write, and every
// folder above it belongs to the user or to root and is writable by nobody else unless it is
// sticky (as /tmp is, where nobody may rename or remove what is not theirs). A missing folder,
// or one reached through a path that cannot be resolved, is not.
bool IsOwnFolder(const std::filesystem::path& directory);

// An open descriptor (read only, closed on exec) of `file` when it can be taken as this
// user's or the system's own, or -1. The folder that holds the name is one that nobody but the
// user and root can change (the rule of IsOwnFolder, the folder itself the user's or root's),
// so nobody else can put or swap a file there; the name is a file, or a link that the user
// owns to a file in such a folder; and the file opened (checked on the descriptor, not by its
// name again) is a regular file of the user or of root that neither its group nor others may
// write. The folder is opened once and the name looked at and opened in that descriptor, so a
// name above it that changes after the check changes nothing. A prepared settings file in the
// program's folder and the favourites file are read only through this. On -1, errno is ENOENT
// when the folder or the name is not there (nobody could have planted anything), EINVAL when
// the name is no regular file, EPERM when the file is someone else's or others may write it,
// else EACCES (a folder or a link on the way that someone else could change).
// `refusal`, when given, says which of those it was, telling a file of the user's that cannot
// be opened (its mode) from a place that someone else could change, which errno does not.
enum class TrustRefusal : std::uint8_t {
    None,
    Missing,        // ENOENT
    NotRegularFile, // EINVAL
    OthersFile,     // EPERM
    UntrustedPlace, // EACCES: a folder or a link on the way that someone else could change
    Unreadable,     // EACCES: the user may not open the file (its mode)
};
int OpenTrustedFile(const std::filesystem::path& file, TrustRefusal* refusal = nullptr);

// Whether `directory` is reached only through folders and links of this user's or of root's,
// as its path names them (links not followed): every part of the path that exists belongs to
// the user or to root, and the folders that hold them are writable by nobody else unless
// sticky. So a folder of the user's own below another user's home (root run with that user's
// HOME, or through a link that user planted) is not.
bool IsReachedThroughOwnFolders(const std::filesystem::path& directory);

// Whether `executableDir` is the program folder of an installed program: it is named "bin"
// and "../share/kirumeo" beside it is a directory, as the install rules make it.
bool IsInstalledLayout(const std::filesystem::path& executableDir);

// Whether a program in `executableDir` keeps its files beside itself (a build folder or an
// unpacked copy of its own): not an installed layout, an own folder, and writable.
bool KeepsFilesBesideItself(const std::filesystem::path& executableDir);

// `directory` created when missing (its missing parents with the usual mode, itself with mode
// 0700), only when it is reached through own folders (IsReachedThroughOwnFolders), so nothing
// is made in another user's folders; returns whether it then is an own folder reached so.
bool MakeOwnFolder(const std::filesystem::path& directory);

} // namespace kirumeo::settings

#pragma once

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

// Whether `file` can be taken as this user's or the system's own: a regular file of the user
// or of root that neither its group nor others may write, in a folder of the user or of root
// with the same rule for it and the folders above it as for an own folder. A prepared settings
// file in the program's folder is read only when this holds, so nobody else can plant one.
bool IsTrustedFile(const std::filesystem::path& file);

// Whether `executableDir` is the program folder of an installed program: it is named "bin"
// and "../share/kirumeo" beside it is a directory, as the install rules make it.
bool IsInstalledLayout(const std::filesystem::path& executableDir);

// Whether a program in `executableDir` keeps its files beside itself (a build folder or an
// unpacked copy of its own): not an installed layout, an own folder, and writable.
bool KeepsFilesBesideItself(const std::filesystem::path& executableDir);

// `directory` created when missing (its missing parents with the usual mode, itself with mode
// 0700); returns whether it then is an own folder.
bool MakeOwnFolder(const std::filesystem::path& directory);

} // namespace kirumeo::settings

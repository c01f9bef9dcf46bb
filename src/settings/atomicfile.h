#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace kirumeo::settings {

// What a write does when the name it is given is a symbolic link.
enum class LinkAtTarget {
    // A link that this process's user owns (their own choice) is followed, so the file it
    // names is replaced and the link stays; a link that someone else owns fails the write and
    // nothing is touched.
    FollowOwn,
    // The link itself is replaced by the new file; whatever it names is never touched.
    Replace,
};

// Writes `bytes` to a temporary file in the same directory, flushes it to disk and renames it
// over `path`, so `path` ends up either with the old content whole or with the new content
// whole, never half-written. The temporary file has no name while it is written where the
// file system allows that, so a process killed in the middle leaves nothing behind. A file
// that is replaced keeps its mode, and its owner and group when the process may give them; a
// new file gets `newFileMode` less the umask.
// When the directory takes no new file but the file itself may be written, the file is
// rewritten in place instead: the space for the new content is made sure of before any byte
// changes (a full disk fails the write and leaves the file as it was), the content goes in
// with one write and the file is cut to its length at once. A process killed between that
// write and the cut leaves the new content followed by blanks (a shorter content is padded to
// the old length), which a reader of the settings file skips as a blank line.
// Returns whether the new content is in place; when not, errno says why (EISDIR for a folder
// at `path`, EACCES for a file that may not be written, ENOENT for a missing folder, ENOSPC
// for a full disk, ...).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         LinkAtTarget link = LinkAtTarget::FollowOwn, mode_t newFileMode = 0666);

// Removes the temporary files that WriteFileAtomically names beside `target`, when they are
// regular files of this process's user whose process no longer runs (the process id is in the
// name), or that were last changed more than `age` ago: what a write killed before its rename
// leaves. Anything else stays.
void RemoveStaleTemporaries(const std::filesystem::path& target,
                            std::chrono::seconds age = std::chrono::minutes(1));

} // namespace kirumeo::settings

#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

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
// that is replaced keeps its mode, and its owner and group when the process may give them.
// When the directory takes no new file but the file itself may be written, the file is
// rewritten in place (truncated, written, flushed) instead. Returns whether the new content
// is in place.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         LinkAtTarget link = LinkAtTarget::FollowOwn);

// Removes the temporary files that WriteFileAtomically names beside `target`, when they are
// regular files of this process's user, last changed more than `age` ago: what a write killed
// before its rename leaves where the file system has no unnamed files. Anything else stays.
void RemoveStaleTemporaries(const std::filesystem::path& target,
                            std::chrono::seconds age = std::chrono::minutes(1));

} // namespace kirumeo::settings

#pragma once

#include <filesystem>
#include <string_view>

namespace kirumeo::files {

// Writes `bytes` to a temporary file in the same directory, flushes it to disk and renames it
// over `path`, so `path` ends up either with the old content whole or with the new content
// whole, never half-written. Returns whether the new content is in place.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace kirumeo::files

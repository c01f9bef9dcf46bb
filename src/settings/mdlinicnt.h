#pragma once

#include "settings/codepage.h"
#include "settings/profile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Reading and writing single values of a profile file, in the system's code page.
namespace kirumeo::mdlINICnt {

// `text` up to, not including, its first NUL; all of it when it has none.
std::u16string TrimAtNul(std::u16string_view text);

// The value of `key` in `section`, cut to at most `size` - 1 bytes of the code page (never
// inside a character) and up to a NUL; empty when the file, the section or the key is
// missing, the file cannot be read, or `size` is below 1. `size` counts the terminating NUL,
// as a read buffer of that many bytes would.
std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const std::filesystem::path& path, const codec::CodePage& codePage);

// The same over a file already in memory, so a run of reads sees one state of the file.
std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const profile::ProfileFile& file);

// Sets `key` in `section` to `value` and writes the whole file anew (atomically); a missing
// file is created. Returns false, leaving the file as it was, when the file cannot be read or
// written or a name cannot stand in it.
bool WriteIniValue(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                   const std::filesystem::path& path, const codec::CodePage& codePage);

} // namespace kirumeo::mdlINICnt

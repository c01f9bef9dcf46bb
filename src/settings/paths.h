#pragma once

#include <filesystem>
#include <string_view>

namespace kirumeo::files {

inline constexpr std::u16string_view kSettingsFileName = u"velgrin.ini";
inline constexpr std::u16string_view kPreviewPageFileName = u"temp.html";

// `fileName` in `directory`: the directory, then "/" unless it already ends with one (the root
// "/" does), then the name. An empty directory gives the bare name, in the current directory.
// File names are UTF-8 on disk.
std::filesystem::path FileBesideExecutable(std::u16string_view directory,
                                           std::u16string_view fileName);

// Whether a new file can be created in `directory` (and removed again): tried, not guessed
// from permission bits, so read-only mounts and root's rights count as they are.
bool IsDirectoryWritable(const std::filesystem::path& directory);

} // namespace kirumeo::files

namespace kirumeo::settings {

// The settings file in `directory` (the executable's, or the per-user fallback).
inline std::filesystem::path SettingsPath(std::u16string_view directory) {
    return files::FileBesideExecutable(directory, files::kSettingsFileName);
}

} // namespace kirumeo::settings

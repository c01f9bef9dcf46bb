#include "settings/mdlinicnt.h"

#include "settings/atomicfile.h"

#include <utility>

namespace kirumeo::mdlINICnt {

std::u16string TrimAtNul(std::u16string_view text) {
    return std::u16string(text.substr(0, text.find(u'\0')));
}

std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const profile::ProfileFile& file) {
    if (size < 1)
        return {};
    const auto value = file.Find(section, key);
    if (!value)
        return {};
    const codec::CodePage& codePage = file.codePage();
    const std::size_t length = codePage.CutLength(*value, static_cast<std::size_t>(size) - 1);
    return TrimAtNul(codePage.Decode(value->substr(0, length)));
}

std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const std::filesystem::path& path, const codec::CodePage& codePage) {
    profile::FileBytes file = profile::ReadFileBytes(path);
    if (file.status != profile::ReadStatus::Read)
        return {};
    return ReadIniValue(section, key, size, profile::ProfileFile(std::move(file.bytes), codePage));
}

bool WriteIniValue(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                   const std::filesystem::path& path, const codec::CodePage& codePage) {
    profile::FileBytes file = profile::ReadFileBytes(path);
    if (file.status == profile::ReadStatus::Unreadable)
        return false;
    profile::ProfileFile profile(std::move(file.bytes), codePage);
    return profile.Set(section, key, value) && files::WriteFileAtomically(path, profile.bytes());
}

} // namespace kirumeo::mdlINICnt

#pragma once

#include <filesystem>

namespace kirumeo::platform {

// The folders a run writes to, kept to the user's own before Qt starts. Qt, the browser engine,
// fontconfig, Mesa and D-Bus write below HOME and the XDG folders as the environment names
// them; root run with another user's HOME (or with a variable that names another user's folder)
// would write where that user can plant links. Each such variable is pointed into a private
// temporary folder (mode 0700) that this object removes when it goes; a variable that names a
// folder of the user's own stays as it is.
class OwnFolders final {
public:
    // Looks at the environment and changes it where it must; says so on standard error when
    // HOME is not the user's own.
    OwnFolders();
    ~OwnFolders();
    OwnFolders(const OwnFolders&) = delete;
    OwnFolders& operator=(const OwnFolders&) = delete;

    // The private folder, or empty when every folder was the user's own.
    const std::filesystem::path& privateFolder() const { return m_private; }

private:
    // The private folder, made on first use; empty when none could be made.
    const std::filesystem::path& Private();

    std::filesystem::path m_private;
};

} // namespace kirumeo::platform

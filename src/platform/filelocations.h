#pragma once

#include <QString>
#include <QtGlobal>
#include <filesystem>

namespace kirumeo::platform {

// A path from a file name as Qt gives it (a dialog's answer, a folder that Qt reports), in the
// file name encoding that QFile uses; and back.
std::filesystem::path PathFromText(const QString& fileName);
QString TextFromPath(const std::filesystem::path& path);

// The file `name` in `directory`: a separator goes between them unless the directory already
// ends with one (the root directory "/").
std::filesystem::path FileBeside(const QString& directory, const QString& name);

// Where the settings file and the preview page go for a program in `executableDir`, chosen
// once at start:
// - beside the program, for a build folder or an unpacked copy of its own: a folder that is
//   not an installed layout (settings::IsInstalledLayout), that the user owns and that nobody
//   else can write (settings::KeepsFilesBesideItself);
// - otherwise the settings in the per-user configuration folder (created with mode 0700 when
//   missing; when it is not the user's own, as for root run with another user's HOME, in a
//   private temporary folder for this run only), starting from a velgrin.ini that the
//   program's folder holds when there is no per-user file yet (a prepared copy, or one on a
//   read-only medium, never one that others could have put there); and the page in a
//   folder of the user's own that nobody else can write: the runtime folder, else the cache
//   folder, else a private temporary folder made now and removed with this object.
// Temporary files that a killed save left beside either file are removed.
class FileLocations final {
public:
    explicit FileLocations(const QString& executableDir);
    ~FileLocations();
    Q_DISABLE_COPY_MOVE(FileLocations)

    bool besideProgram() const { return m_besideProgram; }
    const std::filesystem::path& settingsPath() const { return m_settingsPath; }
    const std::filesystem::path& previewPagePath() const { return m_previewPagePath; }

private:
    std::filesystem::path ChoosePreviewPagePath(const QString& configFolder);
    // A private folder made on first use and removed with this object; empty when none could
    // be made.
    const std::filesystem::path& TemporaryFolder();

    bool m_besideProgram = false;
    std::filesystem::path m_settingsPath;
    std::filesystem::path m_previewPagePath;
    std::filesystem::path m_temporaryFolder; // made when needed; empty when none was
};

} // namespace kirumeo::platform

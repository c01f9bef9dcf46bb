#include "platform/filelocations.h"

#include "settings/atomicfile.h"
#include "settings/paths.h"
#include "settings/profile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace kirumeo::platform {
namespace {

namespace fs = std::filesystem;

const QString kSettingsFileName = QStringLiteral("velgrin.ini");
const QString kPreviewPageFileName = QStringLiteral("temp.html");
// The page's folder below the runtime folder, which other programs share.
const QString kRuntimeSubfolder = QStringLiteral("kirumeo");

// The per-user configuration folder, created with mode 0700 when it is missing; one that is
// there already keeps the mode the user gave it.
QString ConfigFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const fs::path path = PathFromText(config);
    std::error_code error;
    if (!fs::exists(path, error)) {
        fs::create_directories(path.parent_path(), error);
        mkdir(path.c_str(), 0700);
    }
    return config;
}

// A velgrin.ini in the program's folder becomes the per-user file's first content when there
// is no per-user file yet; saves go to the per-user file from then on.
void StartFrom(const fs::path& prepared, const fs::path& perUser) {
    struct stat st {};
    if (lstat(perUser.c_str(), &st) == 0 || errno != ENOENT || !settings::IsTrustedFile(prepared))
        return;
    settings::FileBytes file = settings::ReadFileBytes(prepared);
    if (file.status == settings::ReadStatus::Read)
        settings::WriteFileAtomically(perUser, file.bytes);
}

} // namespace

fs::path PathFromText(const QString& fileName) {
    return fs::path(QFile::encodeName(fileName).toStdString());
}

QString TextFromPath(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

fs::path FileBeside(const QString& directory, const QString& name) {
    return PathFromText(directory.endsWith(u'/') ? QString(directory + name)
                                                 : QString(directory + u'/' + name));
}

FileLocations::FileLocations(const QString& executableDir)
    : m_besideProgram(settings::KeepsFilesBesideItself(PathFromText(executableDir))) {
    if (m_besideProgram) {
        m_settingsPath = FileBeside(executableDir, kSettingsFileName);
        m_previewPagePath = FileBeside(executableDir, kPreviewPageFileName);
    } else {
        const QString config = ConfigFolder();
        m_settingsPath = FileBeside(config, kSettingsFileName);
        StartFrom(FileBeside(executableDir, kSettingsFileName), m_settingsPath);
        m_previewPagePath = ChoosePreviewPagePath(config);
    }
    settings::RemoveStaleTemporaries(m_settingsPath);
    settings::RemoveStaleTemporaries(m_previewPagePath);
}

FileLocations::~FileLocations() {
    if (!m_temporaryFolder.empty()) {
        std::error_code ignored;
        fs::remove_all(m_temporaryFolder, ignored);
    }
}

fs::path FileLocations::ChoosePreviewPagePath(const QString& configFolder) {
    // Qt gives the runtime folder only when it is the user's with mode 0700; it is checked
    // here all the same, with the folders above it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && settings::IsOwnFolder(PathFromText(runtime))) {
        const QString folder = QDir(runtime).filePath(kRuntimeSubfolder);
        if (settings::MakeOwnFolder(PathFromText(folder)))
            return FileBeside(folder, kPreviewPageFileName);
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty() && settings::MakeOwnFolder(PathFromText(cache)))
        return FileBeside(cache, kPreviewPageFileName);
    std::string pattern =
        PathFromText(QDir(QDir::tempPath()).filePath(QStringLiteral("kirumeo-XXXXXX"))).string();
    if (mkdtemp(pattern.data()) != nullptr) {
        m_temporaryFolder = pattern;
        return m_temporaryFolder / kPreviewPageFileName.toStdString();
    }
    // Nowhere else to go: the configuration folder is the user's too.
    return FileBeside(configFolder, kPreviewPageFileName);
}

} // namespace kirumeo::platform

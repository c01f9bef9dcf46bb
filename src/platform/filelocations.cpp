#include "platform/filelocations.h"

#include "settings/atomicfile.h"
#include "settings/paths.h"
#include "settings/profile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kirumeo::platform {
namespace {

namespace fs = std::filesystem;

const QString kSettingsFileName = QStringLiteral("velgrin.ini");
const QString kPreviewPageFileName = QStringLiteral("temp.html");
// The page's folder below the runtime folder, which other programs share.
const QString kRuntimeSubfolder = QStringLiteral("kirumeo");

// The per-user configuration folder, when it is the user's: reached through folders and links
// of the user's own or root's (settings::IsReachedThroughOwnFolders) and owned by the user, so
// that root run with another user's HOME never writes into that user's folders. Created with
// mode 0700 when it is missing; one that is there already keeps the mode the user gave it.
// Empty when there is none.
QString ConfigFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const fs::path path = PathFromText(config);
    if (config.isEmpty() || !settings::IsReachedThroughOwnFolders(path))
        return {};
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    if (lstat(path.c_str(), &st) != 0 || (S_ISLNK(st.st_mode) && st.st_uid != geteuid()) ||
        stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return {};
    return config;
}

// A velgrin.ini in the program's folder becomes the per-user file's first content when there
// is no per-user file yet; saves go to the per-user file from then on. It is read from the
// file that was checked (settings::OpenTrustedFile), and the copy is the user's alone (0600): a
// prepared file may hold what others should not read.
void StartFrom(const fs::path& prepared, const fs::path& perUser) {
    struct stat st {};
    if (lstat(perUser.c_str(), &st) == 0 || errno != ENOENT)
        return;
    const int fd = settings::OpenTrustedFile(prepared);
    if (fd < 0)
        return;
    // The descriptor's entry opens the same file again, whatever happens to its name.
    settings::FileBytes file = settings::ReadFileBytes("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    if (file.status == settings::ReadStatus::Read)
        settings::WriteFileAtomically(perUser, file.bytes, settings::LinkAtTarget::FollowOwn, 0600);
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
        QString config = ConfigFolder();
        if (config.isEmpty()) {
            // Nowhere of the user's own to keep them: the settings last for this run only.
            config = TextFromPath(TemporaryFolder());
            std::fprintf(
                stderr,
                "kirumeo: %s is not a folder of this user's own; the settings are kept "
                "in %s for this run only\n",
                qPrintable(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)),
                qPrintable(config));
        }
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
    // The session's runtime folder only when the session names one (an absolute path) and it
    // is the user's, with the folders above it. Not Qt's RuntimeLocation: without
    // XDG_RUNTIME_DIR that makes up a folder in /tmp and warns about it on every look-up.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && settings::IsOwnFolder(PathFromText(runtime))) {
        const QString folder = QDir(runtime).filePath(kRuntimeSubfolder);
        if (settings::MakeOwnFolder(PathFromText(folder)))
            return FileBeside(folder, kPreviewPageFileName);
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty() && settings::MakeOwnFolder(PathFromText(cache)))
        return FileBeside(cache, kPreviewPageFileName);
    const fs::path temporary = TemporaryFolder();
    if (!temporary.empty())
        return temporary / kPreviewPageFileName.toStdString();
    // Nowhere else to go: the configuration folder is the user's too.
    return FileBeside(configFolder, kPreviewPageFileName);
}

const fs::path& FileLocations::TemporaryFolder() {
    if (m_temporaryFolder.empty()) {
        std::string pattern =
            PathFromText(QDir(QDir::tempPath()).filePath(QStringLiteral("kirumeo-XXXXXX")))
                .string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_temporaryFolder = pattern;
    }
    return m_temporaryFolder;
}

} // namespace kirumeo::platform

#include "platform/pluginfolders.h"

#include "platform/filelocations.h"
#include "settings/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <filesystem>
#include <system_error>

namespace kirumeo::platform {

void UseTrustedPluginFolders() {
    // The program's folder as Qt names it: the executable's real path, links resolved.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
    if (error)
        return;
    const std::filesystem::path programFolder = executable.parent_path();
    if (settings::IsOwnFolder(programFolder))
        return;
    const QString programPath = TextFromPath(programFolder);

    if (QCoreApplication::instance() == nullptr) {
        // Qt remembers the paths it found before the application object existed and, when
        // that object is made, adds the program's folder again unless the paths it found held
        // it and the paths set left it out. So it is found once through QT_PLUGIN_PATH (the
        // user's own value is put back at once) and then removed.
        const bool hadEnvironment = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
        const QByteArray environment = qgetenv("QT_PLUGIN_PATH");
        QByteArray withProgram = QFile::encodeName(programPath);
        if (!environment.isEmpty())
            withProgram += ':' + environment;
        qputenv("QT_PLUGIN_PATH", withProgram);
        QStringList paths = QCoreApplication::libraryPaths();
        if (hadEnvironment)
            qputenv("QT_PLUGIN_PATH", environment);
        else
            qunsetenv("QT_PLUGIN_PATH");
        paths.removeAll(programPath);
        QCoreApplication::setLibraryPaths(paths);
        return;
    }
    QStringList paths = QCoreApplication::libraryPaths();
    if (paths.removeAll(programPath) > 0)
        QCoreApplication::setLibraryPaths(paths);
}

} // namespace kirumeo::platform

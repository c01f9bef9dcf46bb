// kirumeo: the desktop program. It takes no arguments of its own; the settings file is its
// whole configuration.

#include "platform/filelocations.h"
#include "platform/pluginfolders.h"
#include "platform/previewview.h"
#include "platform/qtsystemdialogs.h"
#include "platform/windowfont.h"
#include "settings/codepage.h"
#include "ui/application.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <memory>

int main(int argc, char** argv) {
    // The system code page is the locale's character set.
    std::setlocale(LC_CTYPE, "");

    // Before QApplication exists, for the browser view of the result window: no sandbox when
    // run as root. The view, the browser engine and the OpenGL context it shares with the
    // widgets come only when that window is first opened.
    kirumeo::platform::PrepareBrowserEngine();
    // Plugins only from folders nobody else can write, the platform plugin included.
    kirumeo::platform::UseTrustedPluginFolders();

    QApplication qtApp(argc, argv);
    kirumeo::platform::UseTrustedPluginFolders();
    // Names the per-user configuration, cache and runtime folders (used unless the program
    // keeps its files beside itself).
    QCoreApplication::setApplicationName(QStringLiteral("kirumeo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kirumeo"));
    QApplication::setWindowIcon(kirumeo::ui::Application::Icon());
    // Menus and message boxes in the windows' font.
    kirumeo::platform::window::UseInterfaceFontEverywhere();
    // The interface is Japanese whatever the locale, so the standard dialogs (colour, file,
    // message boxes) speak Japanese too when Qt's translation is installed.
    QTranslator qtTranslation;
    if (qtTranslation.load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslation);

    // Outlives the application object: a private folder made for the preview page goes with it,
    // after the result window has deleted the page.
    const kirumeo::platform::FileLocations locations(QCoreApplication::applicationDirPath());
    kirumeo::ui::Application app(
        locations.settingsPath(), std::make_unique<kirumeo::platform::QtSystemDialogs>(),
        kirumeo::settings::CodePage::System(), locations.previewPagePath());
    // Creating the main window loads the settings; closing it saves them and ends the program.
    app.mainWindow().show();
    return qtApp.exec();
}

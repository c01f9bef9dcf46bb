// The program's start for bench/startup, as src/main.cpp does it, with the settings file in
// the folder given as the one argument.
#include "platform/filelocations.h"
#include "platform/previewview.h"
#include "platform/qtsystemdialogs.h"
#include "platform/windowfont.h"
#include "settings/codepage.h"
#include "startupprobe.h"
#include "ui/application.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::setlocale(LC_CTYPE, "");
    kirumeo::platform::PrepareBrowserEngine();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kirumeo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kirumeo"));
    QApplication::setWindowIcon(kirumeo::ui::Application::Icon());
    kirumeo::platform::window::UseInterfaceFontEverywhere();
    QTranslator qtTranslation;
    if (qtTranslation.load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslation);
    const kirumeo::platform::FileLocations locations(QString::fromLocal8Bit(argv[1]));
    kirumeo::ui::Application program(locations.settingsPath(),
                                     std::make_unique<kirumeo::platform::QtSystemDialogs>(),
                                     kirumeo::settings::CodePage::System());
    return kirumeo::bench::ShowAndReport(program.mainWindow());
}

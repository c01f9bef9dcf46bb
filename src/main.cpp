// kirumeo: the desktop program. It takes no arguments of its own; the settings file is its
// whole configuration.

#include "platform/qtsystemdialogs.h"
#include "settings/codepage.h"
#include "ui/application.h"
#include "ui/frmmain.h"

#include <QApplication>
#include <clocale>
#include <memory>

int main(int argc, char** argv) {
    // The system code page is the locale's character set.
    std::setlocale(LC_CTYPE, "");

    // Set before QApplication exists, for the browser view of the result window: it shares
    // OpenGL contexts with the widgets. The browser engine itself starts only when that
    // window is first opened.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    QApplication qtApp(argc, argv);
    // Names the per-user configuration directory (used when the program's own directory
    // is not writable).
    QCoreApplication::setApplicationName(QStringLiteral("kirumeo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kirumeo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kirumeo"));
    QApplication::setWindowIcon(kirumeo::ui::Application::Icon());

    kirumeo::ui::Application app(
        kirumeo::ui::Application::ChooseSettingsPath(QCoreApplication::applicationDirPath()),
        std::make_unique<kirumeo::platform::QtSystemDialogs>(), kirumeo::codec::CodePage::System());
    // Creating the main window loads the settings; closing it saves them and ends the program.
    app.main().show();
    return qtApp.exec();
}

// Shows the main window, with the live strip on, and the options window beside it under Fusion
// with a dark palette, and stays until it is closed: the windows as a person with a dark
// desktop theme sees them, for a screenshot taken under Xvfb.
//
//   darkpalette_windows [QT-OPTION]...

#include "darkpalette.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "windowparts.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication qt(argc, argv);
    QPalette p = kirumeo::testing::DarkPalette();
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    QApplication::setPalette(p);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::filesystem::path settings(
        QFile::encodeName(dir.filePath(QStringLiteral("settings.ini"))).toStdString());
    kirumeo::ui::Application app(settings, std::make_unique<ScriptedDialogs>(),
                                 kirumeo::settings::CodePage("UTF-8"));
    kirumeo::ui::MainWindow& main = app.mainWindow();
    main.move(40, 40);
    main.show();
    colorEdits(main)[0]->setText(QStringLiteral("#FF4080"));
    colorEdits(main)[1]->setText(QStringLiteral("#40C0FF"));
    sourceEdit(main)->setText(QStringLiteral("こんにちは、世界！"));
    livePreviewAction(main)->trigger();
    previewDarkAction(main)->trigger();
    gradientOptionsAction(main)->trigger();
    return QApplication::exec();
}

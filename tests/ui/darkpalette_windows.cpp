// Shows the main window, with the live strip on, and the options window beside it under Fusion
// with a dark palette, and stays until it is closed: the windows as a person with a dark
// desktop theme sees them, for a screenshot taken under Xvfb.
//
//   darkpalette_windows [QT-OPTION]...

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
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(40, 40, 40));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Shadow, Qt::black);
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

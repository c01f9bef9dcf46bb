// Shows the result window on its 表示 tab with markup of one format, painted in its target's
// look, and stays until it is closed: for the screenshots of the documentation, taken under
// Xvfb.
//
//   result_look_window FORMAT MARKUP [QT-OPTION]...
//
// FORMAT is a format's word (minimessage, discord, ansi, irc, mfm, ...); "\n" in MARKUP
// separates lines, and "\e" stands for the escape character.

#include "core/vocabulary.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/resultwindow.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <optional>

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fputs("usage: result_look_window FORMAT MARKUP [QT-OPTION]...\n", stderr);
        return 2;
    }
    const std::optional<kirumeo::core::MarkupFormat> format =
        kirumeo::core::ParseMarkupFormat(args[1].toStdString());
    if (!format) {
        std::fputs("result_look_window: unknown format\n", stderr);
        return 2;
    }
    QString markup = args[2];
    markup.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    markup.replace(QStringLiteral("\\e"), QStringLiteral("\x1b"));

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    ScriptedDialogs dialogs;
    kirumeo::ui::ResultWindow window(
        dialogs, kirumeo::settings::CodePage("UTF-8"),
        std::filesystem::path(
            QFile::encodeName(dir.filePath(QStringLiteral("temp.html"))).toStdString()));
    window.setSourceText(markup);
    window.setMarkupFormat(*format);
    window.findChild<QTabBar*>(QStringLiteral("tabBar"))->setCurrentIndex(1);
    window.move(20, 20);
    window.showResult();
    return QApplication::exec();
}

// The application object: where the settings file goes, and the windows made on first
// reference and again after they were destroyed.

#include "guitestmain.h"
#include "scripteddialogs.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/preferencesdialog.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using kirumeo::ui::Application;

class TestApplication final : public QObject {
    Q_OBJECT

private slots:
    void fileBeside_data();
    void fileBeside();
    void settingsBesideAWritableProgram();
    void settingsInTheUserConfigurationOtherwise();
    void windowsAreMadeOnFirstReference();
};

void TestApplication::fileBeside_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("path");

    QTest::addRow("a folder") << u"/opt/kirumeo"_s << u"/opt/kirumeo/velgrin.ini"_s;
    QTest::addRow("the root, which ends with the separator") << u"/"_s << u"/velgrin.ini"_s;
    QTest::addRow("a folder given with its separator")
        << u"/opt/kirumeo/"_s << u"/opt/kirumeo/velgrin.ini"_s;
    // \u8A2D\u5B9A is 設定.
    QTest::addRow("a Japanese folder name")
        << u"/tmp/\u8A2D\u5B9A"_s << u"/tmp/\u8A2D\u5B9A/velgrin.ini"_s;
}

void TestApplication::fileBeside() {
    QFETCH(QString, directory);
    QFETCH(QString, path);
    QCOMPARE(Application::FileBeside(directory, u"velgrin.ini"_s),
             std::filesystem::path(path.toStdU16String()));
}

void TestApplication::settingsBesideAWritableProgram() {
    QTemporaryDir folder;
    QCOMPARE(Application::ChooseSettingsPath(folder.path()),
             std::filesystem::path(folder.filePath(u"velgrin.ini"_s).toStdU16String()));
}

void TestApplication::settingsInTheUserConfigurationOtherwise() {
    // The test mode keeps the user's real configuration folder out of it.
    QStandardPaths::setTestModeEnabled(true);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir(config).removeRecursively();

    // A folder that cannot be written (here: one that does not exist).
    const std::filesystem::path path = Application::ChooseSettingsPath(u"/nonexistent/kirumeo"_s);

    QCOMPARE(path, std::filesystem::path(QDir(config).filePath(u"velgrin.ini"_s).toStdU16String()));
    QVERIFY(QDir(config).exists());
    QDir(config).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}

void TestApplication::windowsAreMadeOnFirstReference() {
    QTemporaryDir folder;
    Application app(folder.filePath(u"velgrin.ini"_s).toStdU16String(),
                    std::make_unique<ScriptedDialogs>(), kirumeo::codec::CodePage("UTF-8"));
    QVERIFY(!app.hasMainWindow());
    QVERIFY(!app.hasPreferences());

    kirumeo::ui::MainWindow& first = app.mainWindow();
    QVERIFY(app.hasMainWindow());
    QCOMPARE(&app.mainWindow(), &first);
    kirumeo::ui::PreferencesDialog& pref = app.preferences();
    QCOMPARE(pref.parentWidget(), &first);
    QCOMPARE(&app.preferences(), &pref);

    // Closing destroys the main window, and the dialog it owns; the next reference makes a
    // new one, which starts from the file the first one saved.
    first.show();
    first.move(60, 45);
    QPointer<kirumeo::ui::MainWindow> closed = &first;
    first.close();
    QTRY_VERIFY(closed.isNull());
    QVERIFY(!app.hasMainWindow());
    QVERIFY(!app.hasPreferences());
    kirumeo::ui::MainWindow& second = app.mainWindow();
    QVERIFY(app.hasMainWindow());
    QCOMPARE(second.pos(), QPoint(60, 45));
}

KIRUMEO_GUI_TEST_MAIN(TestApplication)
#include "tst_application.moc"

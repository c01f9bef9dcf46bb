// The application object and where the program's files go: beside a program of its own,
// else in folders of the user's own; and the windows made on first reference and again after
// they were destroyed.

#include "guitestmain.h"
#include "platform/filelocations.h"
#include "platform/ownfolders.h"
#include "scripteddialogs.h"
#include "settings/atomicfile.h"
#include "settings/paths.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/preferencesdialog.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using kirumeo::platform::FileLocations;
using kirumeo::ui::Application;
namespace fs = std::filesystem;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString Text(const fs::path& path) {
    return kirumeo::platform::TextFromPath(path);
}

// Points an environment variable somewhere else for one test.
class ScopedEnv final {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    Q_DISABLE_COPY_MOVE(ScopedEnv)

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestApplication final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileBeside_data();
    void fileBeside();
    void fileLocations_data();
    void fileLocations();
    void pageAvoidsFoldersOthersCanChange();
    void pageFolderFollowsTheSession_data();
    void pageFolderFollowsTheSession();
    void preparedFileIsTheStartingPoint();
    void preparedFileOnlyWhereNobodyElseCouldPlantIt_data();
    void preparedFileOnlyWhereNobodyElseCouldPlantIt();
    void anotherUsersHomeIsNeverWrittenInto_data();
    void anotherUsersHomeIsNeverWrittenInto();
    void writesGoOnlyToTheUsersOwnFolders_data();
    void writesGoOnlyToTheUsersOwnFolders();
    void windowsAreMadeOnFirstReference();

private:
    QString m_config;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<ScopedEnv> m_runtimeEnv;
};

void TestApplication::init() {
    // The test mode keeps the user's real folders out of it; the runtime folder is the
    // test's own too.
    m_runtime = std::make_unique<QTemporaryDir>();
    m_runtimeEnv =
        std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    QStandardPaths::setTestModeEnabled(true);
    m_config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir(m_config).removeRecursively();
}

void TestApplication::cleanup() {
    QDir(m_config).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
    m_runtimeEnv.reset();
    m_runtime.reset();
}

void TestApplication::fileBeside_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QByteArray>("path"); // as the file system gets it

    QTest::addRow("a folder") << u"/opt/kirumeo"_s << "/opt/kirumeo/velgrin.ini"_ba;
    QTest::addRow("the root, which ends with the separator") << u"/"_s << "/velgrin.ini"_ba;
    QTest::addRow("a folder given with its separator")
        << u"/opt/kirumeo/"_s << "/opt/kirumeo/velgrin.ini"_ba;
    // \u8A2D\u5B9A is 設定, E8 A8 AD E5 AE 9A in UTF-8 on disk.
    QTest::addRow("a Japanese folder name")
        << u"/tmp/\u8A2D\u5B9A"_s << "/tmp/\xe8\xa8\xad\xe5\xae\x9a/velgrin.ini"_ba;
}

void TestApplication::fileBeside() {
    QFETCH(QString, directory);
    QFETCH(QByteArray, path);
    QCOMPARE(QByteArray::fromStdString(
                 kirumeo::platform::FileBeside(directory, u"velgrin.ini"_s).native()),
             path);
}

void TestApplication::fileLocations_data() {
    QTest::addColumn<QString>("folder"); // the program's, below a temporary folder
    QTest::addColumn<int>("mode");       // of the program's folder
    QTest::addColumn<bool>("installed"); // ../share/kirumeo beside it
    QTest::addColumn<bool>("foreign");   // given to another user (only as root)
    QTest::addColumn<bool>("beside");

    QTest::addRow("build folder") << u"build/bin"_s << 0755 << false << false << true;
    QTest::addRow("unpacked copy") << u"kirumeo"_s << 0700 << false << false << true;
    QTest::addRow("installed program") << u"usr/bin"_s << 0755 << true << false << false;
    QTest::addRow("writable by others") << u"kirumeo"_s << 0777 << false << false << false;
    QTest::addRow("sticky, writable by all") << u"kirumeo"_s << 01777 << false << false << false;
    QTest::addRow("writable by the group") << u"kirumeo"_s << 0775 << false << false << false;
    QTest::addRow("another user's folder") << u"kirumeo"_s << 0755 << false << true << false;
}

// Beside a program of its own; else the settings in the per-user configuration folder and
// the page in a folder of the user's own, never in the program's folder.
void TestApplication::fileLocations() {
    QFETCH(QString, folder);
    QFETCH(int, mode);
    QFETCH(bool, installed);
    QFETCH(bool, foreign);
    QFETCH(bool, beside);
    const passwd* nobody = getpwnam("nobody");
    if (foreign && (geteuid() != 0 || nobody == nullptr))
        QSKIP("a folder of another user's needs root to make");
    QTemporaryDir dir;
    const QString program = dir.filePath(folder);
    QVERIFY(QDir().mkpath(program));
    if (installed)
        QVERIFY(QDir().mkpath(dir.filePath(u"usr/share/kirumeo"_s)));
    QCOMPARE(chmod(QFile::encodeName(program).constData(), static_cast<mode_t>(mode)), 0);
    if (foreign)
        QCOMPARE(chown(QFile::encodeName(program).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    const FileLocations locations(program);
    QCOMPARE(locations.besideProgram(), beside);
    if (beside) {
        QCOMPARE(Text(locations.settingsPath()), QDir(program).filePath(u"velgrin.ini"_s));
        QCOMPARE(Text(locations.previewPagePath()), QDir(program).filePath(u"temp.html"_s));
        return;
    }
    QCOMPARE(Text(locations.settingsPath()), QDir(m_config).filePath(u"velgrin.ini"_s));
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(m_config).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0700u);
    const fs::path page = locations.previewPagePath();
    QCOMPARE(page.filename(), fs::path("temp.html"));
    QVERIFY(!Text(page).startsWith(dir.path()));
    QVERIFY(kirumeo::settings::IsOwnFolder(page.parent_path()));
}

// The runtime folder and the cache folder are used only when nobody else can change them;
// else the page goes to a private temporary folder, removed when the program ends.
void TestApplication::pageAvoidsFoldersOthersCanChange() {
    QTemporaryDir dir;
    const QString open = dir.filePath(u"open"_s);
    QVERIFY(QDir().mkpath(open + u"/runtime"_s));
    QVERIFY(QDir().mkpath(dir.filePath(u"tmp"_s)));
    QCOMPARE(chmod(QFile::encodeName(open + u"/runtime"_s).constData(), 0700), 0);
    // Qt takes a runtime folder of mode 0700; whoever may write the folder above may swap it.
    QCOMPARE(chmod(QFile::encodeName(open).constData(), 0777), 0);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(open + u"/runtime"_s));
    // The cache folder (in test mode below the home folder) in a folder that all may write.
    const ScopedEnv home("HOME", QFile::encodeName(open));
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(dir.filePath(u"tmp"_s)));
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).startsWith(open));

    fs::path folder;
    {
        const FileLocations locations(dir.filePath(u"missing"_s));
        const fs::path page = locations.previewPagePath();
        folder = page.parent_path();
        QCOMPARE(folder.parent_path(), kirumeo::platform::PathFromText(dir.filePath(u"tmp"_s)));
        QVERIFY(Text(folder.filename()).startsWith(u"kirumeo-"_s));
        struct stat st {};
        QCOMPARE(stat(folder.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0700u);
        QVERIFY(WriteAll(Text(page), "page"_ba));
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .removeRecursively();
    }
    QVERIFY(!fs::exists(folder));
}

// The page goes to the session's runtime folder when the session names one, else to the cache
// folder: never to a folder made up in /tmp, and without a warning about the runtime folder.
void TestApplication::pageFolderFollowsTheSession_data() {
    QTest::addColumn<QByteArray>("runtime"); // "-": unset; "@": the test's own folder
    QTest::addColumn<bool>("inRuntime");
    QTest::addRow("named") << "@"_ba << true;
    QTest::addRow("unset") << "-"_ba << false;
    QTest::addRow("empty") << ""_ba << false;
    QTest::addRow("relative") << "runtime"_ba << false;
}

void TestApplication::pageFolderFollowsTheSession() {
    QFETCH(QByteArray, runtime);
    QFETCH(bool, inRuntime);
    QTest::failOnWarning(QRegularExpression(u"XDG_RUNTIME_DIR"_s));
    QTemporaryDir dir;
    const QString own = dir.filePath(u"runtime"_s);
    QVERIFY(QDir().mkpath(own));
    QVERIFY(QDir().mkpath(dir.filePath(u"home"_s)));
    QCOMPARE(chmod(QFile::encodeName(own).constData(), 0700), 0);
    const ScopedEnv home("HOME", QFile::encodeName(dir.filePath(u"home"_s)));
    // Relative to the current folder, where a relative runtime folder would be.
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const ScopedEnv session("XDG_RUNTIME_DIR", runtime == "@" ? QFile::encodeName(own) : runtime);
    if (runtime == "-")
        qunsetenv("XDG_RUNTIME_DIR");

    const QString page = Text(FileLocations(dir.filePath(u"missing"_s)).previewPagePath());
    QVERIFY(QDir::setCurrent(cwd));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QCOMPARE(page, inRuntime ? QDir(own).filePath(u"kirumeo/temp.html"_s)
                             : QDir(cache).filePath(u"temp.html"_s));
    QVERIFY(page.startsWith(dir.path()));
}

// A program folder that cannot be written (here: an installed program's) may hold a prepared
// velgrin.ini: it becomes the per-user file's first content, header and all, and once there
// is a per-user file it is left alone. One that others could have planted is never read.
void TestApplication::preparedFileIsTheStartingPoint() {
    QTemporaryDir dir;
    const QString program = dir.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(dir.filePath(u"usr/share/kirumeo"_s)));
    const QByteArray prepared = "'prepared\r\n[PREF]\r\nclrbarshow=0\r\n"_ba;
    QVERIFY(WriteAll(QDir(program).filePath(u"velgrin.ini"_s), prepared));

    {
        const FileLocations locations(program);
        QCOMPARE(ReadAll(Text(locations.settingsPath())), prepared);
    }
    QVERIFY(WriteAll(QDir(program).filePath(u"velgrin.ini"_s), "[PREF]\r\nclrbarshow=1\r\n"_ba));
    {
        const FileLocations locations(program);
        QCOMPARE(ReadAll(Text(locations.settingsPath())), prepared);
    }

    QDir(m_config).removeRecursively();
    QCOMPARE(chmod(QFile::encodeName(QFileInfo(program).path()).constData(), 0777), 0);
    {
        const FileLocations locations(program);
        QVERIFY(!fs::exists(locations.settingsPath()));
    }
}

void TestApplication::preparedFileOnlyWhereNobodyElseCouldPlantIt_data() {
    QTest::addColumn<int>("folderMode");       // of the program's folder
    QTest::addColumn<QString>("what");         // at velgrin.ini: "file", "own link", "foreign link"
    QTest::addColumn<int>("targetFolderMode"); // of the folder of the file a link names
    QTest::addColumn<bool>("copied");

    QTest::addRow("a file in a closed folder") << 0755 << u"file"_s << 0 << true;
    QTest::addRow("the user's link to a file in a closed folder")
        << 0755 << u"own link"_s << 0700 << true;
    // Another user links velgrin.ini in a shared folder to a file only root may read: root,
    // starting with no per-user file, must not copy it where that user can read it.
    QTest::addRow("another user's link in a sticky folder to a root-only file")
        << 01777 << u"foreign link"_s << 0700 << false;
    QTest::addRow("another user's link in a closed folder")
        << 0755 << u"foreign link"_s << 0700 << false;
    QTest::addRow("a file in a sticky folder") << 01777 << u"file"_s << 0 << false;
    QTest::addRow("a file in a folder the group may write") << 02775 << u"file"_s << 0 << false;
    QTest::addRow("the user's link to a file in a folder the group may write")
        << 0755 << u"own link"_s << 02775 << false;
}

// A velgrin.ini in the program's folder is the starting point of the per-user file only when
// nobody but the user and root could have put it there or changed it, through a link or in
// the folder; the copy is the user's alone (0600), in a folder of the user's alone (0700).
void TestApplication::preparedFileOnlyWhereNobodyElseCouldPlantIt() {
    QFETCH(int, folderMode);
    QFETCH(QString, what);
    QFETCH(int, targetFolderMode);
    QFETCH(bool, copied);
    const passwd* nobody = getpwnam("nobody");
    if (what == u"foreign link"_s && (geteuid() != 0 || nobody == nullptr))
        QSKIP("a link of another user's needs root to make");
    QTemporaryDir dir;
    // An installed layout, so the files never go beside the program.
    const QString program = dir.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(dir.filePath(u"usr/share/kirumeo"_s)));
    const QByteArray secret = "[PREF]\r\notrdefstr=secret of root's\r\n"_ba;
    const QString prepared = QDir(program).filePath(u"velgrin.ini"_s);
    if (what == u"file"_s) {
        QVERIFY(WriteAll(prepared, secret));
    } else {
        const QString folder = dir.filePath(u"target"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteAll(folder + u"/secret.ini"_s, secret));
        QCOMPARE(chmod(QFile::encodeName(folder + u"/secret.ini"_s).constData(), 0600), 0);
        QCOMPARE(
            chmod(QFile::encodeName(folder).constData(), static_cast<mode_t>(targetFolderMode)), 0);
        QVERIFY(QFile::link(folder + u"/secret.ini"_s, prepared));
        if (what == u"foreign link"_s)
            QCOMPARE(
                lchown(QFile::encodeName(prepared).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    QCOMPARE(chmod(QFile::encodeName(program).constData(), static_cast<mode_t>(folderMode)), 0);

    const FileLocations locations(program);
    QVERIFY(!locations.besideProgram());
    if (!copied) {
        QVERIFY(!fs::exists(locations.settingsPath()));
        return;
    }
    QCOMPARE(ReadAll(Text(locations.settingsPath())), secret);
    struct stat st {};
    QCOMPARE(stat(locations.settingsPath().c_str(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
    QCOMPARE(stat(locations.settingsPath().parent_path().c_str(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0700u);
}

void TestApplication::anotherUsersHomeIsNeverWrittenInto_data() {
    QTest::addColumn<bool>("linked"); // the configuration folder a link of that user's
    QTest::addRow("nothing there yet") << false;
    QTest::addRow("a link to a folder of root's") << true;
}

// Root run with another user's HOME keeps the settings and the page out of that user's
// folders: it makes nothing there and writes through no link of that user's; the settings
// then last for the run, in a private folder.
void TestApplication::anotherUsersHomeIsNeverWrittenInto() {
    QFETCH(bool, linked);
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr)
        QSKIP("another user's home folder needs root to make");
    QTemporaryDir dir;
    QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString home = dir.filePath(u"home"_s);
    const QString target = dir.filePath(u"target"_s);
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(target));
    QCOMPARE(chmod(QFile::encodeName(target).constData(), 0700), 0);
    if (linked) {
        // Where the test mode puts the configuration folder below HOME.
        QVERIFY(QDir().mkpath(home + u"/.qttest/config"_s));
        QVERIFY(QFile::link(target, home + u"/.qttest/config/kirumeo"_s));
    }
    // All of it is that user's.
    QCOMPARE(lchown(QFile::encodeName(home).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    for (const auto& entry :
         fs::recursive_directory_iterator(kirumeo::platform::PathFromText(home)))
        QCOMPARE(lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    const ScopedEnv homeEnv("HOME", QFile::encodeName(home));
    const auto contents = [&home, &target] {
        QStringList found;
        for (const QString& folder : {home, target}) {
            for (const auto& entry :
                 fs::recursive_directory_iterator(kirumeo::platform::PathFromText(folder)))
                found.append(Text(entry.path()));
        }
        found.sort();
        return found;
    };
    const QStringList before = contents();

    {
        const FileLocations locations(dir.filePath(u"missing"_s));
        const fs::path settings = locations.settingsPath();
        QVERIFY(!Text(settings).startsWith(home));
        QVERIFY(kirumeo::settings::WriteFileAtomically(settings, "[PREF]\r\n"));
        QVERIFY(kirumeo::settings::IsOwnFolder(settings.parent_path()));
        QVERIFY(!Text(locations.previewPagePath()).startsWith(home));
        QCOMPARE(contents(), before);
    }
    QCOMPARE(contents(), before);
}

void TestApplication::writesGoOnlyToTheUsersOwnFolders_data() {
    QTest::addColumn<bool>("othersHome");  // HOME is another user's
    QTest::addColumn<bool>("othersCache"); // XDG_CACHE_HOME names another user's folder
    QTest::addColumn<bool>("othersBelow"); // ~/.config is another user's, in an own home
    QTest::addColumn<bool>("busGiven");    // DBUS_SESSION_BUS_ADDRESS is set
    QTest::addRow("all the user's own, no bus") << false << false << false << false;
    QTest::addRow("all the user's own, a bus") << false << false << false << true;
    QTest::addRow("another user's cache folder") << false << true << false << true;
    QTest::addRow("another user's folder below an own home") << false << false << true << true;
    QTest::addRow("another user's home, a bus") << true << false << false << true;
}

// Before Qt starts, every folder that the program or what it starts would write to is made
// the user's own: a variable naming another user's folder, or standing for one below another
// user's home, is pointed into a private folder (0700) that goes when the run ends; the own
// ones stay; the session bus is never started on demand, and another user's home never gets
// its bus either.
void TestApplication::writesGoOnlyToTheUsersOwnFolders() {
    QFETCH(bool, othersHome);
    QFETCH(bool, othersCache);
    QFETCH(bool, othersBelow);
    QFETCH(bool, busGiven);
    const passwd* nobody = getpwnam("nobody");
    if ((othersHome || othersCache || othersBelow) && (geteuid() != 0 || nobody == nullptr))
        QSKIP("another user's folder needs root to make");
    QTemporaryDir dir;
    QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString home = dir.filePath(u"home"_s);
    const QString cache = dir.filePath(u"cache"_s);
    QVERIFY(QDir().mkpath(home + u"/.config"_s));
    QVERIFY(QDir().mkpath(cache));
    const auto give = [nobody](const QString& path) {
        return lchown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
    };
    if (othersHome)
        QVERIFY(give(home) && give(home + u"/.config"_s));
    if (othersCache)
        QVERIFY(give(cache));
    if (othersBelow)
        QVERIFY(give(home + u"/.config"_s));

    const char* const names[] = {"HOME",          "XDG_CONFIG_HOME",         "XDG_CACHE_HOME",
                                 "XDG_DATA_HOME", "XDG_STATE_HOME",          "XDG_RUNTIME_DIR",
                                 "TMPDIR",        "DBUS_SESSION_BUS_ADDRESS"};
    std::vector<std::optional<QByteArray>> kept;
    for (const char* name : names)
        kept.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                       : std::nullopt);
    for (const char* name : names)
        qunsetenv(name);
    qputenv("HOME", QFile::encodeName(home));
    if (othersCache)
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    if (busGiven)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");

    QString privateFolder;
    {
        const kirumeo::platform::OwnFolders folders;
        privateFolder = Text(folders.privateFolder());
        const auto inPrivate = [&privateFolder](const char* name) {
            return !privateFolder.isEmpty() &&
                   QFile::decodeName(qgetenv(name)).startsWith(privateFolder + u'/');
        };
        QCOMPARE(inPrivate("HOME"), othersHome);
        QCOMPARE(inPrivate("XDG_CACHE_HOME"), othersHome || othersCache);
        QCOMPARE(inPrivate("XDG_CONFIG_HOME"), othersHome || othersBelow);
        QCOMPARE(inPrivate("XDG_DATA_HOME"), othersHome);
        if (!othersHome)
            QCOMPARE(QFile::decodeName(qgetenv("HOME")), home);
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), busGiven && !othersHome
                                                          ? QByteArray("unix:path=/nonexistent/bus")
                                                          : QByteArray("disabled:"));
        if (!privateFolder.isEmpty()) {
            QVERIFY(kirumeo::settings::IsOwnFolder(folders.privateFolder()));
            const char* moved = othersHome    ? "HOME"
                                : othersCache ? "XDG_CACHE_HOME"
                                              : "XDG_CONFIG_HOME";
            QVERIFY(kirumeo::settings::IsOwnFolder(
                kirumeo::platform::PathFromText(QFile::decodeName(qgetenv(moved)))));
        }
    }
    if (!privateFolder.isEmpty())
        QVERIFY(!QFileInfo::exists(privateFolder));

    for (std::size_t k = 0; k < std::size(names); ++k) {
        if (kept[k])
            qputenv(names[k], *kept[k]);
        else
            qunsetenv(names[k]);
    }
}

void TestApplication::windowsAreMadeOnFirstReference() {
    QTemporaryDir folder;
    Application app(folder.filePath(u"velgrin.ini"_s).toStdU16String(),
                    std::make_unique<ScriptedDialogs>(), kirumeo::settings::CodePage("UTF-8"));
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

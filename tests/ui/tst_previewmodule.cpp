// The browser view as the program gets it: from kirumeo-preview.so, loaded at run time. This
// test links no part of the browser engine; it sees the view only as a widget.
#include "platform/previewview.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/resultwindow.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QOpenGLContext>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <sys/stat.h>

using kirumeo::platform::LoadPreviewModule;
using kirumeo::platform::PreviewViewFactory;

namespace {

constexpr int kLoadTimeout = 60000;

const QString kBuiltModule = QStringLiteral(KIRUMEO_PREVIEW_MODULE);
// A library whose code, when it runs, writes to the file KIRUMEO_PLANTED_MARKER names.
const QString kPlantedLibrary = QStringLiteral(KIRUMEO_PLANTED_LIBRARY);

bool CopyWithMode(const QString& from, const QString& to, QFile::Permissions mode) {
    return QFile::copy(from, to) && QFile::setPermissions(to, mode);
}

constexpr QFile::Permissions kReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther; // 0755

// A factory that makes nothing, as a module that fails inside would.
kirumeo::platform::PreviewView* MakesNothing(const QString&, const QByteArray&, QWidget*) {
    return nullptr;
}

} // namespace

class TestPreviewModule final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The preview scheme is registered by the module, after the application started; the
        // engine would say so if that were too late for it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("register.*scheme|scheme.*register"),
                                                QRegularExpression::CaseInsensitiveOption));
    }

    void cleanup() { kirumeo::platform::UsePreviewViewFactory(nullptr); }

    // (First: no module has been loaded yet.) The application starts without the OpenGL
    // context that the browser engine shares with the widgets: making it loads the OpenGL
    // driver, tens of milliseconds before the first frame, for a view that may never open.
    void startsWithoutSharedOpenGLContext() {
        QVERIFY(QOpenGLContext::globalShareContext() == nullptr);
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    }

    void candidates_data() {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QString>("installed");
        QTest::addRow("build folder")
            << QStringLiteral("/home/u/kirumeo/build/bin")
            << QStringLiteral("/home/u/kirumeo/build/bin/kirumeo-preview.so")
            << QStringLiteral("/home/u/kirumeo/build/lib/kirumeo/kirumeo-preview.so");
        QTest::addRow("installed program")
            << QStringLiteral("/usr/bin") << QStringLiteral("/usr/bin/kirumeo-preview.so")
            << QStringLiteral("/usr/lib/kirumeo/kirumeo-preview.so");
        // "/.." is "/" again.
        QTest::addRow("root folder") << QStringLiteral("/") << QStringLiteral("/kirumeo-preview.so")
                                     << QStringLiteral("/lib/kirumeo/kirumeo-preview.so");
    }

    // Beside the program first (a build or a portable copy), then the install's library
    // folder; every candidate is the module's file.
    void candidates() {
        QFETCH(QString, programDir);
        QFETCH(QString, beside);
        QFETCH(QString, installed);
        QStringList candidates = kirumeo::platform::PreviewModuleCandidates(programDir);
        QVERIFY(!candidates.isEmpty());
        QCOMPARE(candidates.first(), beside);
        QVERIFY2(candidates.contains(installed), qPrintable(candidates.join(u' ')));
        for (const QString& path : candidates)
            QVERIFY(path.endsWith(QStringLiteral("/kirumeo-preview.so")));
        QCOMPARE(candidates.removeDuplicates(), 0);
    }

    void refusedModules_data() {
        QTest::addColumn<QString>("what");
        QTest::addRow("missing file") << QStringLiteral("missing");
        QTest::addRow("not a library") << QStringLiteral("garbage");
        QTest::addRow("a library without the entry point") << QStringLiteral("other library");
        QTest::addRow("others may write the file") << QStringLiteral("group writable");
        QTest::addRow("anybody may write the folder") << QStringLiteral("open folder");
        QTest::addRow("the group may write the folder") << QStringLiteral("group folder");
        QTest::addRow("a link to the module") << QStringLiteral("link");
    }

    // A module that is missing, broken, foreign or could have been planted gives no factory
    // and a reason; nothing crashes.
    void refusedModules() {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("kirumeo-preview.so"));
        if (what == QStringLiteral("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(4096, '\x7f')) == 4096);
            file.close();
            QVERIFY(QFile::setPermissions(path, kReadable));
        } else if (what == QStringLiteral("other library")) {
            const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                   QStringLiteral("/platforms/libqoffscreen.so");
            QVERIFY(CopyWithMode(plugin, path, kReadable));
        } else if (what == QStringLiteral("group writable")) {
            QVERIFY(CopyWithMode(kBuiltModule, path, kReadable | QFile::WriteGroup));
        } else if (what == QStringLiteral("open folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("open")));
            const QString open = dir.filePath(QStringLiteral("open"));
            QVERIFY(QFile::setPermissions(open, QFile::ReadUser | QFile::WriteUser |
                                                    QFile::ExeUser | QFile::ReadOther |
                                                    QFile::WriteOther | QFile::ExeOther));
            path = open + QStringLiteral("/kirumeo-preview.so");
            QVERIFY(CopyWithMode(kBuiltModule, path, kReadable));
        } else if (what == QStringLiteral("group folder")) {
            // A folder of the user's that a group shares (2775): any member could plant there.
            const QString shared = dir.filePath(QStringLiteral("shared"));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("shared")));
            QCOMPARE(chmod(QFile::encodeName(shared).constData(), 02775), 0);
            path = shared + QStringLiteral("/kirumeo-preview.so");
            QVERIFY(CopyWithMode(kBuiltModule, path, kReadable));
        } else if (what == QStringLiteral("link")) {
            QVERIFY(QFile::link(kBuiltModule, path));
        }
        QString error;
        QVERIFY(LoadPreviewModule(path, &error) == nullptr);
        QVERIFY(!error.isEmpty());
    }

    // Only the module's own file is loaded: a file planted where a loader might look first
    // (the CPU-specific subfolders beside the module) never runs, and the module still loads.
    void plantedFilesBesideTheModuleNeverRun() {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("marker"));
        qputenv("KIRUMEO_PLANTED_MARKER", QFile::encodeName(marker));
        const QString module = dir.filePath(QStringLiteral("kirumeo-preview.so"));
        QVERIFY(CopyWithMode(kBuiltModule, module, kReadable));
        for (const QString& folder :
             {QStringLiteral("haswell"), QStringLiteral("glibc-hwcaps/x86-64-v3"),
              QStringLiteral("x86_64"), QStringLiteral("tls")}) {
            QVERIFY(QDir(dir.path()).mkpath(folder));
            QVERIFY(CopyWithMode(kPlantedLibrary,
                                 dir.filePath(folder + QStringLiteral("/kirumeo-preview.so")),
                                 kReadable));
        }
        QString error;
        const PreviewViewFactory factory = LoadPreviewModule(module, &error);
        qunsetenv("KIRUMEO_PLANTED_MARKER");
        QVERIFY2(!QFile::exists(marker), "a planted file was loaded in place of the module");
        QVERIFY2(factory != nullptr, qPrintable(error));
    }

    // The built module, and a copy of it in a folder of the user's own, make a browser view
    // that loads the page.
    void moduleMakesBrowserView_data() {
        QTest::addColumn<bool>("copied");
        QTest::addRow("built module") << false;
        QTest::addRow("portable copy") << true;
    }

    void moduleMakesBrowserView() {
        QFETCH(bool, copied);
        QTemporaryDir dir;
        QString module = kBuiltModule;
        if (copied) {
            module = dir.filePath(QStringLiteral("kirumeo-preview.so"));
            QVERIFY(CopyWithMode(kBuiltModule, module, kReadable));
        }
        QString error;
        const PreviewViewFactory factory = LoadPreviewModule(module, &error);
        QVERIFY2(factory != nullptr, qPrintable(error));
        // The engine found the context it shares with the widgets already made.
        QVERIFY(QOpenGLContext::globalShareContext() != nullptr);
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        kirumeo::platform::UsePreviewViewFactory(factory);

        ScriptedDialogs dialogs;
        const QString page = dir.filePath(QStringLiteral("temp.html"));
        kirumeo::ui::ResultWindow window(
            dialogs, kirumeo::settings::CodePage("CP932"),
            std::filesystem::path(QFile::encodeName(page).toStdString()));
        QWidget* view = previewView(window)->widget();
        QVERIFY(view->inherits("QWebEngineView"));
        window.showResult();
        window.setSourceText(
            QStringLiteral("<body style=\"background:#00FF00\"><p>module</p></body>"));
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        QTest::mouseClick(tabBar(window), Qt::LeftButton, {}, tabBar(window)->tabRect(1).center());
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(loaded.constFirst().constFirst().toBool(), true);
        // And the page reaches the screen: the view's own pixels take the page's background.
        const auto viewCentre = [view] {
            const QImage shot = view->grab().toImage();
            return shot.isNull() ? QColor() : shot.pixelColor(shot.rect().center());
        };
        QTRY_COMPARE_WITH_TIMEOUT(viewCentre(), QColor(0, 255, 0), kLoadTimeout);
    }

    // Without a view from the module, the preview tab shows a short message, and the window
    // works as ever: the page file is written, the source tab edits and copies.
    void windowWithoutModule() {
        kirumeo::platform::UsePreviewViewFactory(&MakesNothing);
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        const QString page = dir.filePath(QStringLiteral("temp.html"));
        kirumeo::ui::ResultWindow window(
            dialogs, kirumeo::settings::CodePage("CP932"),
            std::filesystem::path(QFile::encodeName(page).toStdString()));
        auto* message = qobject_cast<QLabel*>(previewView(window)->widget());
        QVERIFY(message != nullptr);
        QCOMPARE(message->text(), kirumeo::platform::PreviewUnavailableText());
        window.showResult();
        window.setSourceText(QStringLiteral("abc"));

        QTest::mouseClick(tabBar(window), Qt::LeftButton, {}, tabBar(window)->tabRect(1).center());
        QCOMPARE(tabBar(window)->currentIndex(), 1);
        QVERIFY(message->isVisible());
        QVERIFY(QFile::exists(page));
        window.loadPreviewPage();

        QTest::mouseClick(tabBar(window), Qt::LeftButton, {}, tabBar(window)->tabRect(0).center());
        QVERIFY(sourceView(window)->isVisible());
        QVERIFY(!message->isVisible());
        copyAllAction(window)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QVERIFY(dialogs.messageCalls.empty());
    }
};

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QApplication::setAttribute(Qt::AA_Use96Dpi);
    kirumeo::platform::PrepareBrowserEngine();
    QApplication app(argc, argv);
    TestPreviewModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewmodule.moc"

// The browser view as the program gets it: from kirumeo-preview.so, loaded at run time. This
// test links no part of the browser engine; it sees the view only as a widget.
#include "platform/previewview.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/resultwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

using kirumeo::platform::LoadPreviewModule;
using kirumeo::platform::PreviewViewFactory;

namespace {

constexpr int kLoadTimeout = 60000;

const QString kBuiltModule = QStringLiteral(KIRUMEO_PREVIEW_MODULE);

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
        }
        QString error;
        QVERIFY(LoadPreviewModule(path, &error) == nullptr);
        QVERIFY(!error.isEmpty());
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
        kirumeo::platform::UsePreviewViewFactory(factory);

        ScriptedDialogs dialogs;
        const QString page = dir.filePath(QStringLiteral("temp.html"));
        kirumeo::ui::ResultWindow window(
            dialogs, kirumeo::settings::CodePage("CP932"),
            std::filesystem::path(QFile::encodeName(page).toStdString()));
        QWidget* view = window.previewView->widget();
        QVERIFY(view->inherits("QWebEngineView"));
        window.showResult();
        window.setSourceText(QStringLiteral("<p>module</p>"));
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        QTest::mouseClick(window.tabBar, Qt::LeftButton, {}, window.tabBar->tabRect(1).center());
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(loaded.constFirst().constFirst().toBool(), true);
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
        auto* message = qobject_cast<QLabel*>(window.previewView->widget());
        QVERIFY(message != nullptr);
        QCOMPARE(message->text(), kirumeo::platform::PreviewUnavailableText());
        window.showResult();
        window.setSourceText(QStringLiteral("abc"));

        QTest::mouseClick(window.tabBar, Qt::LeftButton, {}, window.tabBar->tabRect(1).center());
        QCOMPARE(window.tabBar->currentIndex(), 1);
        QVERIFY(message->isVisible());
        QVERIFY(QFile::exists(page));
        window.loadPreviewPage();

        QTest::mouseClick(window.tabBar, Qt::LeftButton, {}, window.tabBar->tabRect(0).center());
        QVERIFY(window.sourceView->isVisible());
        QVERIFY(!message->isVisible());
        window.copyAllAction->trigger();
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

#include "browserreadback.h"
#include "guitestmain.h"
#include "platform/twips.h"
#include "preview/webpreviewview.h"
#include "readback.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/resultwindow.h"
#include "windowparts.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <memory>

using kirumeo::settings::CodePage;
using kirumeo::ui::ResultWindow;

namespace {

constexpr int kLoadTimeout = 60000;

// "<HTML><HEAD><TITLE>プレビュー</TITLE></HEAD>" CR LF in CP932 and in UTF-8.
const QByteArray kHeadCp932 = QByteArrayLiteral(
    "<HTML><HEAD><TITLE>\x83\x76\x83\x8c\x83\x72\x83\x85\x81\x5b</TITLE></HEAD>\r\n");
const QByteArray kHeadUtf8 =
    QByteArrayLiteral("<HTML><HEAD><TITLE>\xe3\x83\x97\xe3\x83\xac\xe3"
                      "\x83\x93\xe3\x83\xa5\xe3\x83\xbc</TITLE></HEAD>\r\n");

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// One result window on a page file in its own temporary folder.
struct Fixture {
    explicit Fixture(const char* codePage = "CP932",
                     const QString& pageName = QStringLiteral("temp.html"))
        : pagePath(dir.filePath(pageName)),
          window(
              new ResultWindow(dialogs, CodePage(codePage),
                               std::filesystem::path(QFile::encodeName(pagePath).toStdString()))) {}
    ~Fixture() { delete window; }
    Q_DISABLE_COPY_MOVE(Fixture)

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QString pagePath;
    QPointer<ResultWindow> window;
};

bool ShowAndActivate(ResultWindow& window) {
    window.showResult();
    return QTest::qWaitForWindowActive(&window);
}

// `start` and then as many letters and hyphens as make the CP932 preview page of the text
// exactly as long as the engine takes in one piece: "data:text/html;charset=Shift_JIS," and
// the page's bytes percent-encoded, 2 MiB in all. Letters and hyphens are not encoded, one
// byte each; the hyphens let the lines wrap, as the spaces of markup do.
QString TextFillingOnePiece(const QString& start) {
    const QByteArray prefix = QByteArrayLiteral("data:text/html;charset=Shift_JIS,");
    const QByteArray page =
        kHeadCp932 + "<BODY>\r\n\r\n" +
        QByteArray::fromStdString(CodePage("CP932").Encode(start.toStdU16String())) +
        "\r\n\r\n</BODY></HTML>\r\n";
    const qsizetype fill = 2 * 1024 * 1024 - prefix.size() - page.toPercentEncoding().size();
    return start + QStringLiteral("abcdefghi-").repeated(fill / 10) + QString(fill % 10, u'a');
}

// Clicks tab `index` (0: source, 1: preview) as the user does.
void ClickTab(ResultWindow& window, int index) {
    QTest::mouseClick(tabBar(window), Qt::LeftButton, {}, tabBar(window)->tabRect(index).center());
}

// Selects the preview tab and waits until the page has loaded.
bool ShowPreview(ResultWindow& window) {
    QSignalSpy loaded(WebView(window), &QWebEngineView::loadFinished);
    ClickTab(window, 1);
    if (tabBar(window)->currentIndex() != 1 || !loaded.wait(kLoadTimeout))
        return false;
    return loaded.constFirst().constFirst().toBool();
}

void ClickToolButton(ResultWindow& window, QAction* action) {
    QWidget* button = toolbar(window)->widgetForAction(action);
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Ways to run a command of the source-only group.
enum class Trigger {
    MenuSave,
    KeySave,
    ToolSave,
    MenuCopy,
    KeyCopy,
    ToolCopy,
    MenuCopyAll,
    ToolCopyAll
};
enum class Effect { OpensSaveDialog, CopiesSelection, CopiesAll };

void Run(ResultWindow& window, Trigger trigger) {
    switch (trigger) {
    case Trigger::MenuSave:
        saveAction(window)->trigger();
        break;
    case Trigger::KeySave:
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        break;
    case Trigger::ToolSave:
        ClickToolButton(window, saveAction(window));
        break;
    case Trigger::MenuCopy:
        copyAction(window)->trigger();
        break;
    case Trigger::KeyCopy:
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        break;
    case Trigger::ToolCopy:
        ClickToolButton(window, copyAction(window));
        break;
    case Trigger::MenuCopyAll:
        copyAllAction(window)->trigger();
        break;
    case Trigger::ToolCopyAll:
        ClickToolButton(window, copyAllAction(window));
        break;
    }
}

// A loopback listener that counts the connections made to it.
class CountingListener {
public:
    CountingListener() {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_count;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int count() {
        QCoreApplication::processEvents();
        return m_count;
    }

private:
    QTcpServer m_server;
    int m_count = 0;
};

} // namespace

Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Effect)

class TestResultWindow final : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // A page outliving its browser profile would leave the engine in a broken state.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Release of profile requested")));
        // The preview scheme is registered with the first view, after the application has
        // started; the engine would warn if that were too late for it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("register.*scheme|scheme.*register"),
                                                QRegularExpression::CaseInsensitiveOption));
    }

    void creationState() {
        Fixture f;
        ResultWindow& w = *f.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("結果"));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool)); // a tool window: no task-bar entry
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w.parentWidget() == nullptr);
        QVERIFY(!w.isVisible());

        QCOMPARE(tabBar(w)->count(), 2);
        QCOMPARE(tabBar(w)->tabText(0), QStringLiteral("ソース"));
        QCOMPARE(tabBar(w)->tabText(1), QStringLiteral("表示"));
        QCOMPARE(tabBar(w)->tabToolTip(0), QStringLiteral("出力結果のソースを表示します"));
        QCOMPARE(tabBar(w)->tabToolTip(1), QStringLiteral("プレビューを表示します"));
        QCOMPARE(tabBar(w)->currentIndex(), 0);

        QVERIFY(sourceView(w)->isVisibleTo(&w));
        QVERIFY(!previewView(w)->widget()->isVisibleTo(&w));
        QVERIFY(sourceView(w)->toPlainText().isEmpty());
        QVERIFY(!sourceView(w)->isReadOnly());
        QCOMPARE(sourceView(w)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(sourceView(w)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(sourceView(w)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        QCOMPARE(fileMenu(w)->title(), QStringLiteral("ファイル(&F)"));
        QCOMPARE(editMenu(w)->title(), QStringLiteral("編集(&E)"));
        QCOMPARE(fileMenu(w)->actions().size(), 3);
        QCOMPARE(fileMenu(w)->actions()[0], saveAction(w));
        QVERIFY(fileMenu(w)->actions()[1]->isSeparator());
        QCOMPARE(fileMenu(w)->actions()[2], exitAction(w));
        QCOMPARE(editMenu(w)->actions(), (QList<QAction*>{copyAction(w), copyAllAction(w)}));
        QCOMPARE(saveAction(w)->text(), QStringLiteral("ソースの保存(&S)"));
        QCOMPARE(saveAction(w)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(exitAction(w)->text(), QStringLiteral("閉じる(&C)"));
        QVERIFY(exitAction(w)->shortcut().isEmpty());
        QCOMPARE(copyAction(w)->text(), QStringLiteral("コピー(&C)"));
        QCOMPARE(copyAction(w)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(copyAllAction(w)->text(), QStringLiteral("すべてコピー(&A)"));
        QVERIFY(copyAllAction(w)->shortcut().isEmpty());
        for (QAction* item : {saveAction(w), exitAction(w), copyAction(w), copyAllAction(w)})
            QVERIFY(item->isEnabled());
    }

    void toolbarButtons() {
        Fixture f;
        ResultWindow& w = *f.window;
        QCOMPARE(toolbar(w)->actions().size(), 7);
        QCOMPARE(toolbar(w)->iconSize(), QSize(16, 16));
        QCOMPARE(toolbar(w)->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Separators before the save, the copy and the close buttons; each button is the
        // action of its menu item.
        const struct {
            QAction* action;
            const char* key;
            const char16_t* tooltip;
        } buttons[] = {
            {nullptr, nullptr, nullptr},
            {saveAction(w), "SAVE", u"ソースの保存"},
            {nullptr, nullptr, nullptr},
            {copyAction(w), "COPY", u"コピー"},
            {copyAllAction(w), "COPYALL", u"すべてコピー"},
            {nullptr, nullptr, nullptr},
            {exitAction(w), "EXIT", u"閉じる"},
        };
        const QList<QAction*> actions = toolbar(w)->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const auto& b = buttons[i];
            QAction* action = actions[i];
            QCOMPARE(action->isSeparator(), b.key == nullptr);
            if (b.key == nullptr)
                continue;
            QCOMPARE(action, b.action);
            QCOMPARE(action->objectName(), QString::fromLatin1(b.key));
            QCOMPARE(action->toolTip(), QString::fromUtf16(b.tooltip));
            QVERIFY(!action->isIconVisibleInMenu());
            // Offscreen there is no icon theme: the picture is our own drawing.
            QCOMPARE(action->icon().pixmap(16, 16).size(), QSize(16, 16));
            auto* button = qobject_cast<QToolButton*>(toolbar(w)->widgetForAction(action));
            QVERIFY(button != nullptr);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        }
    }

    void centredAtCreation() {
        Fixture f;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint offset = f.window->frameGeometry().center() - screen.center();
        QVERIFY2(
            qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
            qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void tabSwitching() {
        Fixture f;
        ResultWindow& w = *f.window;
        QVERIFY(ShowAndActivate(w));
        w.setSourceText(QStringLiteral("one"));

        QVERIFY(ShowPreview(w));
        QVERIFY(!sourceView(w)->isVisible());
        QVERIFY(previewView(w)->widget()->isVisible());
        QVERIFY(ReadFile(f.pagePath).contains("\r\none\r\n"));
        QCOMPARE(RenderedText(WebView(w)->page()).trimmed(), QStringLiteral("one"));
        QVERIFY(exitAction(w)->isEnabled());

        // Edits made in the source view reach the preview on its next selection.
        ClickTab(w, 0);
        QVERIFY(sourceView(w)->isVisible());
        QVERIFY(!previewView(w)->widget()->isVisible());
        sourceView(w)->moveCursor(QTextCursor::End);
        QTest::keyClicks(sourceView(w), QStringLiteral(" two"));
        QVERIFY(ShowPreview(w));
        QVERIFY(ReadFile(f.pagePath).contains("\r\none two\r\n"));
        QCOMPARE(RenderedText(WebView(w)->page()).trimmed(), QStringLiteral("one two"));
    }

    void sourceOnlyGroup_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<Effect>("effect");
        QTest::addRow("menu Save source") << Trigger::MenuSave << Effect::OpensSaveDialog;
        QTest::addRow("Ctrl+S") << Trigger::KeySave << Effect::OpensSaveDialog;
        QTest::addRow("toolbar Save source") << Trigger::ToolSave << Effect::OpensSaveDialog;
        QTest::addRow("menu Copy") << Trigger::MenuCopy << Effect::CopiesSelection;
        QTest::addRow("Ctrl+C") << Trigger::KeyCopy << Effect::CopiesSelection;
        QTest::addRow("toolbar Copy") << Trigger::ToolCopy << Effect::CopiesSelection;
        QTest::addRow("menu Copy all") << Trigger::MenuCopyAll << Effect::CopiesAll;
        QTest::addRow("toolbar Copy all") << Trigger::ToolCopyAll << Effect::CopiesAll;
    }

    // Each command of the group runs on the source tab and cannot be run on the preview tab,
    // by menu, shortcut or toolbar alike; back on the source tab it runs again.
    void sourceOnlyGroup() {
        QFETCH(Trigger, trigger);
        QFETCH(Effect, effect);
        Fixture f;
        ResultWindow& w = *f.window;
        QVERIFY(ShowAndActivate(w));
        w.setSourceText(QStringLiteral("abc"));
        QTextCursor cursor = sourceView(w)->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(2, QTextCursor::KeepAnchor); // "b"
        sourceView(w)->setTextCursor(cursor);
        sourceView(w)->setFocus();

        // Runs the command and tells whether it had its effect. Only a run that may open the
        // save dialog gets an answer for it; any other dialog fails the test.
        const auto runs = [&](bool mayOpenDialog) {
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            const std::size_t dialogsBefore = f.dialogs.saveCalls.size();
            if (effect == Effect::OpensSaveDialog && mayOpenDialog)
                f.dialogs.queueSaveFile(std::nullopt);
            Run(w, trigger);
            switch (effect) {
            case Effect::OpensSaveDialog:
                return f.dialogs.saveCalls.size() == dialogsBefore + 1;
            case Effect::CopiesSelection:
                return ClipboardText() == QStringLiteral("b");
            case Effect::CopiesAll:
                return ClipboardText() == QStringLiteral("abc");
            }
            return false;
        };

        QVERIFY(runs(true));

        QVERIFY(ShowPreview(w));
        for (QAction* action : {saveAction(w), copyAction(w), copyAllAction(w)}) {
            QVERIFY(!action->isEnabled());
            QVERIFY(!toolbar(w)->widgetForAction(action)->isEnabled());
        }
        QVERIFY(!runs(false));
        QCOMPARE(ClipboardText(), QStringLiteral("before"));

        ClickTab(w, 0);
        sourceView(w)->setFocus();
        QVERIFY(runs(true));
    }

    void closeHides_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("how");
        for (int tab : {0, 1}) {
            const char* tabName = tab == 0 ? "source" : "preview";
            for (const char* how : {"menu", "toolbar", "Escape"})
                QTest::addRow("%s on %s tab", how, tabName) << tab << QString::fromLatin1(how);
        }
    }

    // Close and Escape hide the window and keep it whole: text, tab and page file stay.
    void closeHides() {
        QFETCH(int, tab);
        QFETCH(QString, how);
        Fixture f;
        ResultWindow& w = *f.window;
        QVERIFY(ShowAndActivate(w));
        w.setSourceText(QStringLiteral("kept"));
        if (tab == 1)
            QVERIFY(ShowPreview(w));
        else
            w.writePreviewPage();
        const QByteArray page = ReadFile(f.pagePath);

        if (how == QStringLiteral("menu"))
            exitAction(w)->trigger();
        else if (how == QStringLiteral("toolbar"))
            ClickToolButton(w, exitAction(w));
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w,
                            Qt::Key_Escape);

        QVERIFY(f.window != nullptr);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.sourceText(), QStringLiteral("kept"));
        QCOMPARE(tabBar(w)->currentIndex(), tab);
        QCOMPARE(ReadFile(f.pagePath), page);

        // Shown again, it is on the same tab, with the group as that tab left it.
        w.showResult();
        QCOMPARE(tabBar(w)->currentIndex(), tab);
        QCOMPARE(copyAction(w)->isEnabled(), tab == 0);
    }

    void destructionDeletesPage_data() {
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<bool>("pageWritten");
        QTest::addRow("close box, page written") << true << true;
        QTest::addRow("close box, no page") << true << false;
        QTest::addRow("main window shutdown, page written") << false << true;
        QTest::addRow("main window shutdown, no page") << false << false;
    }

    void destructionDeletesPage() {
        QFETCH(bool, byCloseBox);
        QFETCH(bool, pageWritten);
        Fixture f;
        f.window->showResult();
        if (pageWritten)
            f.window->writePreviewPage();
        QCOMPARE(QFile::exists(f.pagePath), pageWritten);

        if (byCloseBox) {
            QVERIFY(f.window->close());
            QTRY_VERIFY(f.window == nullptr);
        } else {
            delete f.window;
        }
        QVERIFY(!QFile::exists(f.pagePath));
        QVERIFY(f.dialogs.messageCalls.empty());
    }

    void previewFileBytes_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray tail = QByteArrayLiteral("\r\n\r\n</BODY></HTML>\r\n");
        const QByteArray body = QByteArrayLiteral("<BODY>\r\n\r\n");
        // Six lines: the head, <BODY>, three empty lines, </BODY></HTML>.
        QTest::addRow("empty") << QByteArray("CP932") << QString() << kHeadCp932 + body + tail;
        QTest::addRow("abc") << QByteArray("CP932") << QStringLiteral("abc")
                             << kHeadCp932 + body + "abc" + tail;
        // The editor holds lines; they are written with CR LF between them.
        QTest::addRow("line breaks") << QByteArray("CP932") << QStringLiteral("a\nb\r\nc\n")
                                     << kHeadCp932 + body + "a\r\nb\r\nc\r\n" + tail;
        QTest::addRow("markup characters unescaped")
            << QByteArray("CP932") << QStringLiteral("<FONT color=\"#FF0000\">&amp;<</FONT>")
            << kHeadCp932 + body + "<FONT color=\"#FF0000\">&amp;<</FONT>" + tail;
        QTest::addRow("tab and no-break space kept")
            << QByteArray("UTF-8") << QStringLiteral("a\tb\u00a0c")
            << kHeadUtf8 + body +
                   "a\tb\xc2\xa0"
                   "c" +
                   tail;
        QTest::addRow("Japanese in CP932")
            << QByteArray("CP932") << QStringLiteral("～あ①")
            << kHeadCp932 + body + "\x81\x60\x82\xa0\x87\x40" + tail; // ～ あ ①
        QTest::addRow("outside CP932 as character references")
            << QByteArray("CP932") << QStringLiteral("a😀한")
            << kHeadCp932 + body + "a&#128512;&#54620;" + tail;
        QTest::addRow("UTF-8") << QByteArray("UTF-8") << QStringLiteral("～😀")
                               << kHeadUtf8 + body + "\xef\xbd\x9e\xf0\x9f\x98\x80" + tail;
    }

    void previewFileBytes() {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        Fixture f(codePage.constData());
        f.window->setSourceText(text);
        f.window->writePreviewPage();
        QCOMPARE(ReadFile(f.pagePath), expected);

        // Each write replaces the file whole.
        f.window->setSourceText(QString());
        f.window->writePreviewPage();
        QCOMPARE(ReadFile(f.pagePath), (codePage == "CP932" ? kHeadCp932 : kHeadUtf8) +
                                           "<BODY>\r\n\r\n\r\n\r\n</BODY></HTML>\r\n");
    }

    void previewDirectoryNotWritable() {
        Fixture f("CP932", QStringLiteral("missing/temp.html"));
        ResultWindow& w = *f.window;
        QVERIFY(ShowAndActivate(w));
        w.setSourceText(QStringLiteral("still here"));
        w.writePreviewPage();
        QVERIFY(!QFile::exists(f.pagePath));
        ClickTab(w, 1);
        QCOMPARE(tabBar(w)->currentIndex(), 1);
        ClickTab(w, 0);
        QCOMPARE(w.sourceText(), QStringLiteral("still here"));
        QVERIFY(f.dialogs.messageCalls.empty());
    }

    void renderedText_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rendered");
        QTest::addRow("wave dash, kana, circled digit")
            << QByteArray("CP932") << QStringLiteral("～あ①") << QStringLiteral("～あ①");
        // Undeclared, these three bytes pass for Latin text; declared, they are kana.
        QTest::addRow("half-width kana alone")
            << QByteArray("CP932") << QStringLiteral("ｱｲｳ") << QStringLiteral("ｱｲｳ");
        QTest::addRow("long text")
            << QByteArray("CP932")
            << QStringLiteral("<FONT color=\"#0000FF\">日本語～</FONT>").repeated(3000)
            << QStringLiteral("日本語～").repeated(3000);
        QTest::addRow("outside CP932")
            << QByteArray("CP932") << QStringLiteral("😀한") << QStringLiteral("😀한");
        QTest::addRow("UTF-8 page")
            << QByteArray("UTF-8") << QStringLiteral("～あｱ😀") << QStringLiteral("～あｱ😀");
        // The engine takes a page in one piece as a data: address of at most 2 MiB, its bytes
        // percent-encoded; a longer page goes another way. Both ways keep the charset.
        const QString atLimit = TextFillingOnePiece(QStringLiteral("ｱ～①"));
        QTest::addRow("page at the one-piece limit") << QByteArray("CP932") << atLimit << atLimit;
        QTest::addRow("page one byte over that limit")
            << QByteArray("CP932") << atLimit + u'a' << atLimit + u'a';
    }

    void renderedText() {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        QFETCH(QString, rendered);
        Fixture f(codePage.constData());
        QVERIFY(ShowAndActivate(*f.window));
        f.window->setSourceText(text);
        QVERIFY(ShowPreview(*f.window));
        QCOMPARE(RenderedText(WebView(*f.window)->page()).trimmed(), rendered);
    }

    void remoteRequestsBlocked_data() {
        QTest::addColumn<QString>("markup");
        QTest::addRow("image") << QStringLiteral("<img src=\"%1/a.png\">");
        QTest::addRow("image set") << QStringLiteral("<img srcset=\"%1/b.png 2x\">");
        QTest::addRow("style sheet")
            << QStringLiteral("<link rel=\"stylesheet\" href=\"%1/a.css\">");
        QTest::addRow("style import")
            << QStringLiteral("<style>@import url(\"%1/b.css\");</style>");
        QTest::addRow("style background")
            << QStringLiteral("<FONT style=\"background-image:url(%1/c.png)\">x</FONT>");
        QTest::addRow("web font") << QStringLiteral(
            "<style>@font-face{font-family:r;src:url(%1/f.woff)}</style><p "
            "style=\"font-family:r\">x</p>");
        QTest::addRow("table background")
            << QStringLiteral("<table background=\"%1/t.png\"><tr><td>x</td></tr></table>");
        QTest::addRow("frame") << QStringLiteral("<iframe src=\"%1/f.html\"></iframe>");
        QTest::addRow("script file") << QStringLiteral("<script src=\"%1/s.js\"></script>");
        QTest::addRow("inline script")
            << QStringLiteral("<script>new Image().src = \"%1/js.png\";</script>");
        QTest::addRow("event handler")
            << QStringLiteral("<img src=\"data:,\" onerror=\"new Image().src='%1/e.png'\">");
        QTest::addRow("preconnect") << QStringLiteral("<link rel=\"preconnect\" href=\"%1\">");
        QTest::addRow("prefetch") << QStringLiteral("<link rel=\"prefetch\" href=\"%1/p\">");
        QTest::addRow("video") << QStringLiteral("<video src=\"%1/v.mp4\" autoplay></video>");
        QTest::addRow("object") << QStringLiteral("<object data=\"%1/o.bin\"></object>");
        QTest::addRow("refresh") << QStringLiteral(
            "<meta http-equiv=\"refresh\" content=\"0; url=%1/r\">");
    }

    // Markup pasted into the text or the extra attributes never reaches the network.
    void remoteRequestsBlocked() {
        QFETCH(QString, markup);
        CountingListener listener;
        Fixture f;
        QVERIFY(ShowAndActivate(*f.window));
        f.window->setSourceText(QStringLiteral("<p>shown</p>") + markup.arg(listener.url()));
        QVERIFY(ShowPreview(*f.window));
        QCOMPARE(RenderedText(WebView(*f.window)->page()).contains(QStringLiteral("shown")), true);
        // A second load of the page lets anything the first one started come through.
        QSignalSpy loaded(WebView(*f.window), &QWebEngineView::loadFinished);
        f.window->loadPreviewPage();
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(listener.count(), 0);
    }

    // The listener of the test above does see a browser that is not guarded.
    void listenerSeesUnguardedBrowser() {
        CountingListener listener;
        QWebEngineProfile profile;
        {
            QWebEnginePage page(&profile);
            QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
            page.setHtml(QStringLiteral("<img src=\"%1/a.png\">").arg(listener.url()),
                         QUrl(listener.url() + u'/'));
            QVERIFY(loaded.wait(kLoadTimeout));
            QTRY_VERIFY_WITH_TIMEOUT(listener.count() > 0, kLoadTimeout);
        }
    }

    void otherLocalFilesNotServed() {
        Fixture f;
        const QString secret = f.dir.filePath(QStringLiteral("secret.txt"));
        WriteFile(secret, "secret words");
        QVERIFY(ShowAndActivate(*f.window));
        f.window->setSourceText(
            QStringLiteral("<p>shown</p><iframe src=\"%1\"></iframe><iframe src=\"%2\"></iframe>")
                .arg(QUrl::fromLocalFile(secret).toString(),
                     kirumeo::preview::PreviewUrl(secret).toString()));
        QVERIFY(ShowPreview(*f.window));
        // Opening the secret file directly in the view is refused too.
        QSignalSpy loaded(WebView(*f.window), &QWebEngineView::loadFinished);
        previewView(*f.window)->navigate(secret);
        QVERIFY(loaded.wait(kLoadTimeout));
        QVERIFY(!RenderedText(WebView(*f.window)->page()).contains(QStringLiteral("secret words")));
    }

    void copy_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QString>("clipboard");
        const QString abcdef = QStringLiteral("abcdef");
        for (const auto& [how, trigger] :
             {std::pair{"menu", Trigger::MenuCopy}, std::pair{"Ctrl+C", Trigger::KeyCopy},
              std::pair{"toolbar", Trigger::ToolCopy}}) {
            QTest::addRow("selection, %s", how)
                << abcdef << 1 << 4 << trigger << QStringLiteral("bcd");
            // The clipboard is emptied first, so an empty selection leaves it empty.
            QTest::addRow("nothing selected, %s", how) << abcdef << 2 << 2 << trigger << QString();
        }
        QTest::addRow("selection over a line break")
            << QStringLiteral("ab\ncd") << 1 << 4 << Trigger::MenuCopy << QStringLiteral("b\nc");
        QTest::addRow("selection keeps no-break space")
            << QStringLiteral("a\u00a0b") << 0 << 3 << Trigger::MenuCopy
            << QStringLiteral("a\u00a0b");
        for (const auto& [how, trigger] : {std::pair{"menu", Trigger::MenuCopyAll},
                                           std::pair{"toolbar", Trigger::ToolCopyAll}}) {
            QTest::addRow("all, whatever is selected, %s", how)
                << QStringLiteral("ab\ncd") << 0 << 1 << trigger << QStringLiteral("ab\ncd");
            QTest::addRow("all of an empty text, %s", how)
                << QString() << 0 << 0 << trigger << QString();
        }
    }

    void copy() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Trigger, trigger);
        QFETCH(QString, clipboard);
        Fixture f;
        ResultWindow& w = *f.window;
        QVERIFY(ShowAndActivate(w));
        w.setSourceText(text);
        QTextCursor cursor = sourceView(w)->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        sourceView(w)->setTextCursor(cursor);
        sourceView(w)->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        Run(w, trigger);
        QCOMPARE(ClipboardText(), clipboard);
    }

    void copyWithFocusOutsideTheText() {
        Fixture f;
        ResultWindow& w = *f.window;
        QVERIFY(ShowAndActivate(w));
        w.setSourceText(QStringLiteral("abc"));
        sourceView(w)->selectAll();
        tabBar(w)->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ClickToolButton(w, copyAction(w));
        QCOMPARE(ClipboardText(), QString());
    }

    void layout_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("viewHeight"); // -1: as before
        // 360 twips = 24 pixels of band.
        QTest::addRow("design size") << QSize(413, 269) << 245;
        QTest::addRow("larger") << QSize(700, 500) << 476;
        QTest::addRow("client exactly the band") << QSize(300, 24) << 0;
        QTest::addRow("client lower than the band") << QSize(300, 10) << -1;
    }

    void layout() {
        QFETCH(QSize, client);
        QFETCH(int, viewHeight);
        Fixture f;
        ResultWindow& w = *f.window;
        w.showResult();
        QWidget* area = w.centralWidget();
        w.resize(w.size() - area->size() + QSize(500, 300));
        QTRY_COMPARE(area->size(), QSize(500, 300));
        QCOMPARE(sourceView(w)->size(), QSize(500, 276));

        w.setMinimumSize(0, 0);
        w.resize(w.size() - area->size() + client);
        QTRY_COMPARE(area->size(), client);
        const int expectedHeight = viewHeight < 0 ? 276 : viewHeight;
        for (QWidget* view : {static_cast<QWidget*>(sourceView(w)), previewView(w)->widget()}) {
            QCOMPARE(view->pos(), QPoint(0, 24));
            QCOMPARE(view->size(), QSize(client.width(), expectedHeight));
        }
    }

    void saveRequest() {
        Fixture f;
        f.dialogs.queueSaveFile(std::nullopt);
        saveAction(*f.window)->trigger();
        QCOMPARE(f.dialogs.saveCalls.size(), std::size_t{1});
        const kirumeo::platform::SaveFileDialogOptions& options = f.dialogs.saveCalls.front();
        QCOMPARE(options.title, QStringLiteral("結果を保存"));
        QCOMPARE(ScriptedDialogs::FilterPieces(options.filters),
                 (QStringList{QStringLiteral("テキストファイル(*.txt)"), QStringLiteral("*.txt"),
                              QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")}));
        QCOMPARE(options.selectedFilter, -1); // filter index 0: the first filter
        QVERIFY(options.defaultSuffix.isEmpty());
        QVERIFY(options.initialDir.isEmpty());
        QVERIFY(options.overwritePrompt);
        QVERIFY(options.pathMustExist);
        // Cancelled: nothing written, nothing shown.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList());
        QVERIFY(f.dialogs.messageCalls.empty());
    }

    void savedBytes_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::addRow("empty") << QByteArray("CP932") << QString() << QByteArray("\r\n");
        QTest::addRow("abc") << QByteArray("CP932") << QStringLiteral("abc")
                             << QByteArray("abc\r\n");
        QTest::addRow("ends with a line break already")
            << QByteArray("CP932") << QStringLiteral("abc\r\n") << QByteArray("abc\r\n\r\n");
        QTest::addRow("lines") << QByteArray("CP932") << QStringLiteral("a\nb")
                               << QByteArray("a\r\nb\r\n");
        QTest::addRow("Japanese in CP932")
            << QByteArray("CP932") << QStringLiteral("<FONT color=\"#FF0000\">あ</FONT>～")
            << QByteArray("<FONT color=\"#FF0000\">\x82\xa0</FONT>\x81\x60\r\n"); // あ ～
        QTest::addRow("outside CP932")
            << QByteArray("CP932") << QStringLiteral("😀") << QByteArray("&#128512;\r\n");
        QTest::addRow("UTF-8") << QByteArray("UTF-8") << QStringLiteral("あ")
                               << QByteArray("\xe3\x81\x82\r\n");
    }

    // The file gets the text plus CR LF; an existing longer file is replaced whole.
    void savedBytes() {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        Fixture f(codePage.constData());
        const QString target = f.dir.filePath(QStringLiteral("out"));
        WriteFile(target, QByteArray(200, 'x'));
        f.window->setSourceText(text);
        f.dialogs.queueSaveFile(target);
        saveAction(*f.window)->trigger();
        QCOMPARE(ReadFile(target), expected);
        QVERIFY(f.dialogs.messageCalls.empty());
    }

    void saveFailureIsReported_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::addRow("read-only file")
            << QStringLiteral("readonly.txt") << QStringLiteral("書き込みが許可されていません。");
        QTest::addRow("missing folder") << QStringLiteral("missing/out.txt")
                                        << QStringLiteral("保存先のフォルダが見つかりません。");
        QTest::addRow("a folder") << QStringLiteral("folder")
                                  << QStringLiteral("同じ名前のフォルダがあります。");
        // The folder is there; it only takes no files of ours: not a missing folder.
        QTest::addRow("a folder that takes no files")
            << QStringLiteral("/proc/kirumeo-out.txt")
            << QStringLiteral("このフォルダには新しいファイルを作れません。");
    }

    // A failed write leaves the file as it was and the window as it was, and a box names the
    // file and the reason.
    void saveFailureIsReported() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        Fixture f;
        ResultWindow& w = *f.window;
        const QString readOnly = f.dir.filePath(QStringLiteral("readonly.txt"));
        WriteFile(readOnly, "old content");
        QVERIFY(QFile::setPermissions(readOnly,
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(ShowAndActivate(w));
        w.setSourceText(QStringLiteral("new content"));

        const QString path = target.startsWith(u'/') ? target : f.dir.filePath(target);
        f.dialogs.queueSaveFile(path);
        saveAction(w)->trigger();

        QCOMPARE(ReadFile(readOnly), QByteArray("old content"));
        QVERIFY(QFileInfo(f.dir.filePath(QStringLiteral("folder"))).isDir());
        QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(
            QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("folder"), QStringLiteral("readonly.txt")}));
        QCOMPARE(f.dialogs.messageCalls.size(), std::size_t{1});
        const auto& box = f.dialogs.messageCalls.front();
        QCOMPARE(box.text, QStringLiteral("「") + path +
                               QStringLiteral("」を保存できませんでした。\n") + reason);
        QCOMPARE(box.title, QStringLiteral("保存できません"));
        QCOMPARE(box.icon, kirumeo::platform::MessageIcon::Warning);
        QVERIFY(w.isVisible());
        QCOMPARE(w.sourceText(), QStringLiteral("new content"));
        QCOMPARE(tabBar(w)->currentIndex(), 0);
        QVERIFY(saveAction(w)->isEnabled());
    }
};

KIRUMEO_BROWSER_TEST_MAIN(TestResultWindow)

#include "tst_resultwindow.moc"

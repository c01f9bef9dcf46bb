#include "applicationfixture.h"
#include "browserreadback.h"
#include "guitestmain.h"
#include "platform/checkbox.h"
#include "platform/filelocations.h"
#include "platform/previewview.h"
#include "preview/webpreviewview.h"
#include "readback.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/preferencesdialog.h"
#include "ui/resultwindow.h"
#include "whenevents.h"
#include "windowparts.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using kirumeo::ui::Application;
using kirumeo::ui::MainWindow;
using kirumeo::ui::ResultWindow;

namespace {

constexpr int kLoadTimeout = 60000;

const QString kConfirmation = QStringLiteral("クリップボードへ出力しました。\r\n"
                                             "このままテキストに「貼り付け」をしてください。");

// The application object with its main window started and shown, on a fresh settings file in
// its own folder, under CP932; the result window's page lies beside it.
struct Fixture {
    Fixture() : dialogs(fixture.dialogs()), app(fixture.start()), main(app.mainWindow()) {
        main.show();
    }

    ApplicationFixture fixture{"CP932"};
    ScriptedDialogs& dialogs;
    Application& app;
    MainWindow& main;
    const QString pagePath = fixture.pagePath();
};

void ClickOutput(MainWindow& main) {
    QTest::mouseClick(outputButton(main), Qt::LeftButton);
}

// A preview view that only counts the pages it is told to load.
class CountingPreview final : public QLabel, public kirumeo::platform::PreviewView {
public:
    explicit CountingPreview(QWidget* parent) : QLabel(parent) {}
    QWidget* widget() override { return this; }
    void navigate(const QString&) override { ++loads; }
    static inline int loads = 0;
};

kirumeo::platform::PreviewView* MakeCountingPreview(const QString&, const QByteArray&,
                                                    QWidget* parent) {
    return new CountingPreview(parent);
}

} // namespace

class TestOutput final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Closing the main window in a test must not end the test run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }

    void output_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("outClip");  // toClipboardCheck
        QTest::addColumn<int>("valSize");  // omitSizeCheck
        QTest::addColumn<QString>("size"); // sizeEdit
        QTest::addColumn<bool>("face");    // the list on its second entry, not "(指定無し)"
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("colour"); // both colour fields
        QTest::addColumn<int>("hideResultDialog");
        QTest::addColumn<int>("clearSource");
        // %1 stands for the face entry's text.
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("toClipboard");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("cleared");

        const QString ab = QStringLiteral("ab");
        const QString white = QStringLiteral("#FFFFFF");
        const QString abMarkup =
            QStringLiteral("<FONT size=\"3\"><FONT color=\"#FFFFFF\">a</FONT><FONT "
                           "color=\"#FFFFFF\">b</FONT></FONT>");
        const QString three = QStringLiteral("3");
        // What a first start shows, with the text ab.
        QTest::addRow("first start") << ab << 1 << 0 << three << false << QString() << white << 0
                                     << 1 << abMarkup << true << true << true;
        QTest::addRow("empty text")
            << QString() << 1 << 0 << three << false << QString() << white << 0 << 1
            << QStringLiteral("<FONT size=\"3\"></FONT>") << true << true << true;
        QTest::addRow("message suppressed") << ab << 1 << 0 << three << false << QString() << white
                                            << 1 << 1 << abMarkup << true << false << true;
        QTest::addRow("any other value suppresses the message")
            << ab << 1 << 0 << three << false << QString() << white << -1 << 1 << abMarkup << true
            << false << true;
        QTest::addRow("result window, no message whatever the setting")
            << ab << 0 << 0 << three << false << QString() << white << 0 << 1 << abMarkup << false
            << false << true;
        QTest::addRow("grayed output box goes to the result window")
            << ab << 2 << 0 << three << false << QString() << white << 0 << 0 << abMarkup << false
            << false << false;
        QTest::addRow("text kept, clipboard")
            << ab << 1 << 0 << three << false << QString() << white << 1 << 0 << abMarkup << true
            << false << false;
        QTest::addRow("text kept for any other value")
            << ab << 1 << 0 << three << false << QString() << white << 1 << 2 << abMarkup << true
            << false << false;
        QTest::addRow("size left out when checked")
            << QStringLiteral("a") << 1 << 1 << QStringLiteral("5") << false << QString() << white
            << 1 << 0 << QStringLiteral("<FONT color=\"#FFFFFF\">a</FONT>") << true << false
            << false;
        QTest::addRow("size left out when grayed")
            << QStringLiteral("a") << 1 << 2 << QStringLiteral("5") << false << QString() << white
            << 1 << 0 << QStringLiteral("<FONT color=\"#FFFFFF\">a</FONT>") << true << false
            << false;
        QTest::addRow("empty size field")
            << QStringLiteral("a") << 1 << 0 << QString() << false << QString() << white << 1 << 0
            << QStringLiteral("<FONT size=\"\"><FONT color=\"#FFFFFF\">a</FONT></FONT>") << true
            << false << false;
        QTest::addRow("face and extra attributes")
            << QStringLiteral("a") << 1 << 0 << three << true << QStringLiteral("class=\"x\"")
            << white << 1 << 0
            << QStringLiteral("<FONT size=\"3\" face=\"%1\" class=\"x\"><FONT "
                              "color=\"#FFFFFF\">a</FONT></FONT>")
            << true << false << false;
        // Six digits alone are the colour the swatch shows, not "F8000" with its first digit
        // dropped.
        QTest::addRow("colour without #")
            << QStringLiteral("a") << 1 << 0 << three << false << QString()
            << QStringLiteral("FF8000") << 1 << 0
            << QStringLiteral("<FONT size=\"3\"><FONT color=\"#FF8000\">a</FONT></FONT>") << true
            << false << false;
        // Nothing is escaped.
        QTest::addRow("markup characters unescaped")
            << QStringLiteral("<&") << 0 << 1 << three << false << QString()
            << QStringLiteral("#FF0000") << 0 << 0
            << QStringLiteral("<FONT color=\"#FF0000\"><</FONT><FONT color=\"#FF0000\">&</FONT>")
            << false << false << false;
    }

    void output() {
        QFETCH(QString, text);
        QFETCH(int, outClip);
        QFETCH(int, valSize);
        QFETCH(QString, size);
        QFETCH(bool, face);
        QFETCH(QString, extra);
        QFETCH(QString, colour);
        QFETCH(int, hideResultDialog);
        QFETCH(int, clearSource);
        QFETCH(QString, markup);
        QFETCH(bool, toClipboard);
        QFETCH(bool, message);
        QFETCH(bool, cleared);
        Fixture f;
        MainWindow& w = f.main;
        QVERIFY(toClipboardCheck(w)->setValue(static_cast<std::int16_t>(outClip)));
        QVERIFY(omitSizeCheck(w)->setValue(static_cast<std::int16_t>(valSize)));
        sizeEdit(w)->setText(size);
        QVERIFY(faceCombo(w)->count() > 1);
        faceCombo(w)->setCurrentIndex(face ? 1 : 0);
        extraAttributesEdit(w)->setText(extra);
        colorEdits(w)[0]->setText(colour);
        colorEdits(w)[1]->setText(colour);
        sourceEdit(w)->setText(text);
        f.app.settings().hideClipboardMessage = static_cast<std::int16_t>(hideResultDialog);
        f.app.settings().clearSourceAfterOutput = static_cast<std::int16_t>(clearSource);
        const QString expected = face ? markup.arg(faceCombo(w)->itemText(1)) : markup;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // While the message is open, the markup is on the clipboard and the text not yet gone.
        QString clipboardDuringMessage;
        QString sourceDuringMessage;
        f.dialogs.onMessage([&] {
            clipboardDuringMessage = ClipboardText();
            sourceDuringMessage = sourceEdit(w)->text();
        });
        ClickOutput(w);

        QCOMPARE(f.dialogs.messageCalls.size(), std::size_t{message ? 1u : 0u});
        if (message) {
            QCOMPARE(f.dialogs.messageCalls[0].text, kConfirmation);
            QCOMPARE(f.dialogs.messageCalls[0].title, QStringLiteral("完了"));
            QCOMPARE(f.dialogs.messageCalls[0].icon, kirumeo::platform::MessageIcon::Information);
            QCOMPARE(clipboardDuringMessage, expected);
            QCOMPARE(sourceDuringMessage, text);
        }
        if (toClipboard) {
            QCOMPARE(ClipboardText(), expected);
            QVERIFY(!f.app.hasResultWindow());
        } else {
            QCOMPARE(ClipboardText(), QStringLiteral("before"));
            QVERIFY(f.app.hasResultWindow());
            ResultWindow& result = f.app.resultWindow();
            QVERIFY(result.isVisible());
            QVERIFY(result.parentWidget() == nullptr);
            QCOMPARE(result.sourceText(), expected);
            QVERIFY(ReadFile(f.pagePath).contains(expected.toUtf8()));
        }
        QCOMPARE(sourceEdit(w)->text(), cleared ? QString() : text);
    }

    // The face field takes a name typed by hand, as browsers know fonts this machine lacks.
    void typedFace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("markup");
        const QString plain =
            QStringLiteral("<FONT size=\"3\"><FONT color=\"#FFFFFF\">a</FONT></FONT>");
        QTest::addRow("a font not installed here")
            << QStringLiteral("\u30e1\u30a4\u30ea\u30aa") // メイリオ
            << QStringLiteral("<FONT size=\"3\" face=\"\u30e1\u30a4\u30ea\u30aa\"><FONT "
                              "color=\"#FFFFFF\">a</FONT></FONT>");
        QTest::addRow("blanks around a name")
            << QStringLiteral("  Noto Sans ")
            << QStringLiteral("<FONT size=\"3\" face=\"Noto Sans\"><FONT "
                              "color=\"#FFFFFF\">a</FONT></FONT>");
        QTest::addRow("blanks only") << QStringLiteral("   ") << plain;
        QTest::addRow("the no-face entry typed")
            << QStringLiteral("(\u6307\u5B9A\u7121\u3057)") << plain;
    }

    void typedFace() {
        QFETCH(QString, typed);
        QFETCH(QString, markup);
        Fixture f;
        MainWindow& w = f.main;
        f.app.settings().hideClipboardMessage = 1;
        faceCombo(w)->lineEdit()->selectAll();
        QTest::keyClick(faceCombo(w)->lineEdit(), Qt::Key_Delete);
        // As an input method commits it (the test's key events are Latin-1 only).
        faceCombo(w)->lineEdit()->insert(typed);
        sourceEdit(w)->setText(QStringLiteral("a"));
        ClickOutput(w);
        QCOMPARE(ClipboardText(), markup);
    }

    void outputTriggers_data() {
        QTest::addColumn<QString>("how");
        QTest::addRow("click") << QStringLiteral("click");
        QTest::addRow("Enter in the text field") << QStringLiteral("Enter");
        QTest::addRow("Alt+O") << QStringLiteral("Alt+O");
    }

    void outputTriggers() {
        QFETCH(QString, how);
        Fixture f;
        MainWindow& w = f.main;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        f.app.settings().hideClipboardMessage = 1;
        sourceEdit(w)->setText(QStringLiteral("x"));
        sourceEdit(w)->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        if (how == QStringLiteral("click"))
            ClickOutput(w);
        else if (how == QStringLiteral("Enter"))
            QTest::keyClick(sourceEdit(w), Qt::Key_Return);
        else
            QTest::keyClick(&w, Qt::Key_O, Qt::AltModifier);
        // An access key presses the button the way a click looks: down, then up a moment later.
        QTRY_VERIFY(ClipboardText().contains(QStringLiteral(">x</FONT>")));
    }

    void sourceEditHoldsAtMost32766Units() {
        Fixture f;
        sourceEdit(f.main)->setText(QString(40000, u'a'));
        QCOMPARE(sourceEdit(f.main)->text().size(), 32766);
    }

    // The browser engine starts with the result window, not with the program.
    void noBrowserBeforeTheResultWindow() {
        Fixture f;
        const auto views = [] {
            int count = 0;
            for (QWidget* widget : QApplication::allWidgets())
                count += qobject_cast<QWebEngineView*>(widget) != nullptr;
            return count;
        };
        QCOMPARE(views(), 0);
        QVERIFY(toClipboardCheck(f.main)->setValue(0));
        sourceEdit(f.main)->setText(QStringLiteral("a"));
        ClickOutput(f.main);
        QCOMPARE(views(), 1);
    }

    // Delivered while the window is open on its preview tab, new markup is rendered at once,
    // and the window stays on that tab.
    void secondDeliveryOnPreviewTab() {
        Fixture f;
        MainWindow& w = f.main;
        QVERIFY(toClipboardCheck(w)->setValue(0));
        sourceEdit(w)->setText(QStringLiteral("first"));
        ClickOutput(w);
        ResultWindow& result = f.app.resultWindow();
        QSignalSpy loaded(WebView(result), &QWebEngineView::loadFinished);
        QTest::mouseClick(tabBar(result), Qt::LeftButton, {}, tabBar(result)->tabRect(1).center());
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kLoadTimeout);
        QVERIFY(RenderedText(WebView(result)->page()).contains(QStringLiteral("first")));

        loaded.clear();
        sourceEdit(w)->setText(QStringLiteral("second"));
        ClickOutput(w);
        QCOMPARE(&f.app.resultWindow(), &result);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), kLoadTimeout);
        QCOMPARE(RenderedText(WebView(result)->page()).trimmed(), QStringLiteral("second"));
        QCOMPARE(tabBar(result)->currentIndex(), 1);
        QVERIFY(!copyAction(result)->isEnabled());
        QCOMPARE(result.sourceText(),
                 QStringLiteral("<FONT size=\"3\"><FONT color=\"#FFFFFF\">s</FONT><FONT "
                                "color=\"#FFFFFF\">e</FONT><FONT color=\"#FFFFFF\">c</"
                                "FONT><FONT color=\"#FFFFFF\">o</FONT><FONT "
                                "color=\"#FFFFFF\">n</FONT><FONT "
                                "color=\"#FFFFFF\">d</FONT></FONT>"));
    }

    // The close box destroys the window; the next delivery makes a new one, on the source tab.
    void deliveryAfterCloseBox() {
        Fixture f;
        MainWindow& w = f.main;
        QVERIFY(toClipboardCheck(w)->setValue(0));
        sourceEdit(w)->setText(QStringLiteral("a"));
        ClickOutput(w);
        QPointer<ResultWindow> first = &f.app.resultWindow();
        tabBar(*first)->setCurrentIndex(1);
        QVERIFY(QFile::exists(f.pagePath));
        QVERIFY(first->close());
        QTRY_VERIFY(first.isNull());
        QVERIFY(!f.app.hasResultWindow());
        QVERIFY(!QFile::exists(f.pagePath));

        sourceEdit(w)->setText(QStringLiteral("b"));
        ClickOutput(w);
        QVERIFY(f.app.hasResultWindow());
        ResultWindow& second = f.app.resultWindow();
        QVERIFY(second.isVisible());
        QCOMPARE(tabBar(second)->currentIndex(), 0);
        QVERIFY(second.sourceText().contains(QStringLiteral(">b</FONT>")));
        QVERIFY(QFile::exists(f.pagePath));
    }

    // White text, as a first start gives it, is invisible on the preview's white page: the
    // preview says so, and only then.
    void previewTellsOfWhiteOnWhite_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("notice");
        QTest::addRow("white, as at a first start") << u"#FFFFFF"_s << u"#FFFFFF"_s << true;
        // #EEEEEE: luminance 0.855, contrast (1.05 / 0.905) = 1.16 : 1.
        QTest::addRow("pale grey and white") << u"#EEEEEE"_s << u"#FFFFFF"_s << true;
        // #BBBBBB: luminance 0.497, contrast 1.92 : 1, seen well enough.
        QTest::addRow("one end mid grey") << u"#BBBBBB"_s << u"#FFFFFF"_s << false;
        QTest::addRow("red to blue") << u"#FF0000"_s << u"#0000FF"_s << false;
    }

    void previewTellsOfWhiteOnWhite() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, notice);
        Fixture f;
        MainWindow& w = f.main;
        QVERIFY(toClipboardCheck(w)->setValue(0));
        colorEdits(w)[0]->setText(first);
        colorEdits(w)[1]->setText(last);
        sourceEdit(w)->setText(u"ab"_s);
        ClickOutput(w);
        ResultWindow& result = f.app.resultWindow();
        const auto* label = result.findChild<QLabel*>(u"lowContrastNotice"_s);
        QVERIFY(label != nullptr);
        QVERIFY(!label->isVisible()); // the source tab shows
        tabBar(result)->setCurrentIndex(1);
        QCOMPARE(label->isVisible(), notice);
        tabBar(result)->setCurrentIndex(0);
        QVERIFY(!label->isVisible());
    }

    void previewPagePlace_data() {
        QTest::addColumn<QString>("folder"); // below a temporary folder; %1 stands for it
        QTest::addColumn<bool>("beside");
        QTest::addRow("writable program folder") << QStringLiteral("%1") << true;
        QTest::addRow("folder given with its separator") << QStringLiteral("%1/") << true;
        QTest::addRow("folder that cannot be written") << QStringLiteral("%1/missing") << false;
    }

    // Beside the program when a file can be made there, else in a folder of the user's own.
    void previewPagePlace() {
        QFETCH(QString, folder);
        QFETCH(bool, beside);
        QTemporaryDir dir;
        const QString programDir = folder.arg(dir.path());
        const kirumeo::platform::FileLocations locations(programDir);
        const QString page =
            QFile::decodeName(QByteArray::fromStdString(locations.previewPagePath().native()));
        QCOMPARE(QFileInfo(page).fileName(), QStringLiteral("temp.html"));
        if (beside) {
            QCOMPARE(page, dir.filePath(QStringLiteral("temp.html")));
        } else {
            QVERIFY(!page.startsWith(dir.path()));
            QVERIFY(QFileInfo(QFileInfo(page).path()).isDir());
        }
    }

    // The preferences' 「クリップボードに HTML 形式も入れる」: when checked, one clipboard entry
    // holds the markup as plain text and as HTML; unchecked, as plain text alone.
    void htmlOnTheClipboard_data() {
        QTest::addColumn<bool>("check");
        QTest::addColumn<QStringList>("formats");
        QTest::addRow("off") << false << QStringList{QStringLiteral("text/plain")};
        QTest::addRow("on") << true
                            << QStringList{QStringLiteral("text/html"),
                                           QStringLiteral("text/plain")};
    }

    void htmlOnTheClipboard() {
        QFETCH(bool, check);
        QFETCH(QStringList, formats);
        Fixture f;
        MainWindow& w = f.main;
        f.app.settings().hideClipboardMessage = 1;
        bool answered = false;
        const EventStep answering = WhenEventsRun(
            [] { return QApplication::activeModalWidget() != nullptr; },
            [&] {
                auto* pref = qobject_cast<kirumeo::ui::PreferencesDialog*>(
                    QApplication::activeModalWidget());
                QVERIFY(pref != nullptr);
                QCOMPARE(htmlClipboardCheck(*pref)->text(),
                         QStringLiteral("クリップボードに HTML 形式も入れる(&H)"));
                QCOMPARE(htmlClipboardCheck(*pref)->value(), 0);
                if (check)
                    QTest::mouseClick(htmlClipboardCheck(*pref), Qt::LeftButton, {},
                                      QPoint(6, htmlClipboardCheck(*pref)->height() / 2));
                answered = true;
                QTest::mouseClick(okButton(*pref), Qt::LeftButton);
            });
        preferencesAction(w)->trigger();
        QVERIFY(answered);
        QCOMPARE(f.app.settings().clipboardHtml, check);

        sourceEdit(w)->setText(QStringLiteral("ab"));
        ClickOutput(w);
        const QString markup =
            QStringLiteral("<FONT size=\"3\"><FONT color=\"#FFFFFF\">a</FONT><FONT "
                           "color=\"#FFFFFF\">b</FONT></FONT>");
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QStringList got = data->formats();
        got.sort();
        QCOMPARE(got, formats);
        QCOMPARE(data->text(), markup);
        if (check)
            QCOMPARE(data->html(), markup);
    }

    // Only HTML goes on the clipboard as HTML: a rich editor would paste BBCode or MiniMessage
    // offered as text/html as literal text.
    void htmlOnlyForHtmlFormats_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("html");
        using kirumeo::core::MarkupFormat;
        QTest::addRow("font") << int(MarkupFormat::Font) << true;
        QTest::addRow("span") << int(MarkupFormat::Span) << true;
        QTest::addRow("bbcode") << int(MarkupFormat::Bbcode) << false;
        QTest::addRow("minimessage") << int(MarkupFormat::MiniMessage) << false;
    }

    void htmlOnlyForHtmlFormats() {
        QFETCH(int, format);
        QFETCH(bool, html);
        Fixture f;
        f.app.settings().hideClipboardMessage = 1;
        f.app.settings().clipboardHtml = true;
        f.app.settings().gradient.options.format = static_cast<kirumeo::core::MarkupFormat>(format);
        sourceEdit(f.main)->setText(QStringLiteral("ab"));
        ClickOutput(f.main);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data != nullptr);
        QCOMPARE(data->hasHtml(), html);
        QVERIFY(data->text().contains(u'b'));
        if (html)
            QCOMPARE(data->html(), data->text());
    }

    // A stop between the two colours, as a settings file gives it, in span markup through the
    // real clipboard; and the result window's preview tab, which only HTML can use.
    void gradientOptionsInTheOutput_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("preview");
        QTest::addRow("span") << QStringLiteral("span")
                              << QStringLiteral("<span style=\"color:#FF0000\">a</span><span "
                                                "style=\"color:#00FF00\">b</span><span "
                                                "style=\"color:#0000FF\">c</span>")
                              << true;
        QTest::addRow("font") << QStringLiteral("font")
                              << QStringLiteral("<FONT color=\"#FF0000\">a</FONT><FONT "
                                                "color=\"#00FF00\">b</FONT><FONT "
                                                "color=\"#0000FF\">c</FONT>")
                              << true;
        QTest::addRow("bbcode") << QStringLiteral("bbcode")
                                << QStringLiteral("[color=#FF0000]a[/color][color=#00FF00]b[/"
                                                  "color][color=#0000FF]c[/color]")
                                << false;
        QTest::addRow("minimessage") << QStringLiteral("minimessage")
                                     << QStringLiteral("<#FF0000>a<#00FF00>b<#0000FF>c") << false;
        QTest::addRow("json") << QStringLiteral("json")
                              << QStringLiteral("[\"\",{\"text\":\"a\",\"color\":\"#FF0000\"},"
                                                "{\"text\":\"b\",\"color\":\"#00FF00\"},"
                                                "{\"text\":\"c\",\"color\":\"#0000FF\"}]")
                              << false;
    }

    void gradientOptionsInTheOutput() {
        QFETCH(QString, format);
        QFETCH(QString, markup);
        QFETCH(bool, preview);
        QTemporaryDir dir;
        {
            QFile ini(dir.filePath(QStringLiteral("velgrin.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            const QByteArray text =
                "[FORM]\r\nnotvaluesize=1\r\n[PREF]\r\nclrbarshow=1\r\n"
                "resdlghide=1\r\nresclear=0\r\nclipboardhtml=1\r\n[GRADIENT]\r\n"
                "midstops=#00FF00\r\nspace=srgb\r\nformat=" +
                format.toLatin1() + "\r\n";
            QVERIFY(ini.write(text) == text.size());
        }
        Application app(
            std::filesystem::path(
                QFile::encodeName(dir.filePath(QStringLiteral("velgrin.ini"))).toStdString()),
            std::make_unique<ScriptedDialogs>(), kirumeo::settings::CodePage("CP932"));
        MainWindow& w = app.mainWindow();
        w.show();
        colorEdits(w)[0]->setText(QStringLiteral("#FF0000"));
        colorEdits(w)[1]->setText(QStringLiteral("#0000FF"));
        sourceEdit(w)->setText(QStringLiteral("abc"));
        ClickOutput(w);
        QCOMPARE(ClipboardText(), markup);
        // HTML goes on the clipboard only for the HTML formats.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->hasHtml(), preview);

        // Into the result window, left on its preview tab by an earlier HTML delivery.
        QVERIFY(toClipboardCheck(w)->setValue(0));
        const auto html = app.settings().gradient.options.format;
        app.settings().gradient.options.format = kirumeo::core::MarkupFormat::Font;
        ClickOutput(w);
        ResultWindow& result = app.resultWindow();
        tabBar(result)->setCurrentIndex(1);
        app.settings().gradient.options.format = html;
        ClickOutput(w);
        QCOMPARE(result.sourceText(), markup);
        QVERIFY(tabBar(result)->isTabEnabled(1));
        QCOMPARE(tabBar(result)->currentIndex(), preview ? 1 : 0);
        QCOMPARE(copyAction(result)->isEnabled(), !preview);
        QCOMPARE(tabBar(result)->tabToolTip(1),
                 preview ? QStringLiteral("プレビューを表示します")
                         : QStringLiteral("出力先での見え方を表示します"));
    }

    void pageOnlyForHtml_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("page");
        QTest::addRow("font") << static_cast<int>(kirumeo::core::MarkupFormat::Font) << true;
        QTest::addRow("span") << static_cast<int>(kirumeo::core::MarkupFormat::Span) << true;
        QTest::addRow("bbcode") << static_cast<int>(kirumeo::core::MarkupFormat::Bbcode) << false;
        QTest::addRow("minimessage")
            << static_cast<int>(kirumeo::core::MarkupFormat::MiniMessage) << false;
        QTest::addRow("ansi") << static_cast<int>(kirumeo::core::MarkupFormat::Ansi) << false;
    }

    // Markup that is not HTML is never shown as a page: the result window writes no page
    // file for it and loads nothing into its hidden view, whichever tab is chosen.
    void pageOnlyForHtml() {
        QFETCH(int, format);
        QFETCH(bool, page);
        kirumeo::platform::UsePreviewViewFactory(&MakeCountingPreview);
        struct Restore {
            ~Restore() {
                kirumeo::platform::UsePreviewViewFactory(&kirumeo::preview::CreateWebPreviewView);
            }
        } restore;
        CountingPreview::loads = 0;
        Fixture f;
        f.app.settings().gradient.options.format = static_cast<kirumeo::core::MarkupFormat>(format);
        QVERIFY(toClipboardCheck(f.main)->setValue(0));
        sourceEdit(f.main)->setText(QStringLiteral("abc"));
        ClickOutput(f.main);
        ResultWindow& result = f.app.resultWindow();
        QVERIFY(result.isVisible());
        QCOMPARE(QFile::exists(f.pagePath), page);
        QCOMPARE(CountingPreview::loads > 0, page);
        QTest::mouseClick(tabBar(result), Qt::LeftButton, {}, tabBar(result)->tabRect(1).center());
        QCOMPARE(QFile::exists(f.pagePath), page);
        QCOMPARE(CountingPreview::loads > 0, page);
    }

    // A § in a format a Minecraft client reads is refused with a message naming its place,
    // nothing is delivered, and the text stays for the user to change; other formats write it.
    void sectionSignRefusedForMinecraftFormats_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("refused");
        using kirumeo::core::MarkupFormat;
        QTest::addRow("section-x") << static_cast<int>(MarkupFormat::SectionX) << true;
        QTest::addRow("json") << static_cast<int>(MarkupFormat::Json) << true;
        QTest::addRow("minimessage") << static_cast<int>(MarkupFormat::MiniMessage) << true;
        QTest::addRow("span") << static_cast<int>(MarkupFormat::Span) << false;
    }

    void sectionSignRefusedForMinecraftFormats() {
        QFETCH(int, format);
        QFETCH(bool, refused);
        Fixture f;
        f.app.settings().gradient.options.format = static_cast<kirumeo::core::MarkupFormat>(format);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // U+1F600 counts as one character.
        const QString text = QStringLiteral("\U0001F600a\u00A7k");
        sourceEdit(f.main)->setText(text);
        ClickOutput(f.main);
        if (!refused) {
            QVERIFY(ClipboardText().contains(QStringLiteral("\u00A7")));
            return;
        }
        QCOMPARE(sourceEdit(f.main)->text(), text);
        QCOMPARE(ClipboardText(), QStringLiteral("before"));
        QCOMPARE(f.dialogs.messageCalls.size(), std::size_t{1});
        QCOMPARE(
            f.dialogs.messageCalls.back().text,
            QStringLiteral("3 文字目に「§」があります。Minecraft はこの文字を書式コードの始まり"
                           "として読むため、この形式では文字として出せません。\r\n"
                           "「§」を消すか、別の形式を選ぶか、グラデーションの詳細の"
                           "「「§」の代わりに」に書く文字を入れてください。"));
        QCOMPARE(f.dialogs.messageCalls.back().icon, kirumeo::platform::MessageIcon::Warning);
        // With a text to write instead, the markup goes out with that text in the §'s place.
        f.app.settings().gradient.options.sectionSign = u"<S>";
        ClickOutput(f.main);
        QCOMPARE(f.dialogs.messageCalls.back().text, kConfirmation);
        QVERIFY2(ClipboardText().contains(QStringLiteral("<S>")) ||
                     ClipboardText().contains(QStringLiteral("\\<S>")),
                 qPrintable(ClipboardText()));
    }

    // Closing the main window destroys the result window, which deletes its page.
    void shutdownDestroysResult() {
        Fixture f;
        QVERIFY(toClipboardCheck(f.main)->setValue(0));
        ClickOutput(f.main);
        QPointer<ResultWindow> result = &f.app.resultWindow();
        QVERIFY(QFile::exists(f.pagePath));
        QPointer<MainWindow> main = &f.main;
        QVERIFY(main->close());
        QVERIFY(result.isNull());
        QVERIFY(!QFile::exists(f.pagePath));
        QTRY_VERIFY(main.isNull());
    }
};

KIRUMEO_BROWSER_TEST_MAIN(TestOutput)

#include "tst_output.moc"

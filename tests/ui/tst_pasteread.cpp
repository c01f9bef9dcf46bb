// The options window's 貼り付けて読み込む: markup on the real clipboard read back into the
// main window's text and colours and the options, as a user pastes what another tool (or this
// one) wrote.

#include "applicationfixture.h"
#include "guitestmain.h"
#include "scripteddialogs.h"
#include "ui/application.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/mainwindow.h"
#include "userinput.h"
#include "windowparts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using kirumeo::core::ColorSpace;
using kirumeo::core::MarkupFormat;

namespace {

struct Windows {
    Windows() {
        dialogs = &files.dialogs();
        app = &files.start();
        main = &app->mainWindow();
        main->show();
        app->settings().hideClipboardMessage = 1;
        app->settings().clearSourceAfterOutput = 0;
        gradientOptionsAction(*main)->trigger();
        dialog = &app->gradientOptions();
    }

    // What Output puts on the clipboard now.
    QString output() {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(outputButton(*main), Qt::LeftButton);
        return QGuiApplication::clipboard()->text();
    }

    void pasteAndRead(const QString& markup) {
        QGuiApplication::clipboard()->setText(markup);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pasteReadButton")),
                          Qt::LeftButton);
    }

    QCheckBox* check(const char* name) const {
        return dialog->findChild<QCheckBox*>(QString::fromLatin1(name));
    }

    ApplicationFixture files;
    ScriptedDialogs* dialogs = nullptr;
    kirumeo::ui::Application* app = nullptr;
    kirumeo::ui::MainWindow* main = nullptr;
    kirumeo::ui::GradientOptionsDialog* dialog = nullptr;
};

} // namespace

class TestPasteRead : public QObject {
    Q_OBJECT
private slots:
    // A gradient this program wrote, pasted back after the fields were changed, gives back the
    // text and every colour, middle ones included: the same Output as before.
    void gradientComesBack_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("midStop");
        QTest::addRow("amp-hex, two colours") << static_cast<int>(MarkupFormat::AmpHex) << false;
        QTest::addRow("minimessage, a middle colour")
            << static_cast<int>(MarkupFormat::MiniMessage) << true;
        QTest::addRow("span, a middle colour") << static_cast<int>(MarkupFormat::Span) << true;
        QTest::addRow("json") << static_cast<int>(MarkupFormat::Json) << false;
    }
    void gradientComesBack() {
        QFETCH(int, format);
        QFETCH(bool, midStop);
        Windows w;
        Choose(spaceCombo(*w.dialog), static_cast<int>(ColorSpace::Srgb));
        Choose(formatCombo(*w.dialog), format);
        sourceEdit(*w.main)->setText(QStringLiteral("Hello, gradient world"));
        colorEdits(*w.main)[0]->setText(QStringLiteral("#D02030"));
        colorEdits(*w.main)[1]->setText(QStringLiteral("#1060C0"));
        if (midStop)
            QTest::mouseClick(addStopButton(*w.dialog), Qt::LeftButton);
        const QString made = w.output();
        QVERIFY(made.contains(u'H'));

        sourceEdit(*w.main)->setText(QStringLiteral("something else"));
        colorEdits(*w.main)[0]->setText(QStringLiteral("#000000"));
        colorEdits(*w.main)[1]->setText(QStringLiteral("#FFFFFF"));
        w.pasteAndRead(made);

        QCOMPARE(sourceEdit(*w.main)->text(), QStringLiteral("Hello, gradient world"));
        QCOMPARE(colorEdits(*w.main)[0]->text(), QStringLiteral("#D02030"));
        QCOMPARE(colorEdits(*w.main)[1]->text(), QStringLiteral("#1060C0"));
        QCOMPARE(w.output(), made);
        QVERIFY(w.dialogs->messageCalls.empty());
    }

    // Three colours of a line made by hand come back as three stops, in srgb where the window
    // had the classic space, which takes two colours only.
    void middleColoursComeBack() {
        Windows w;
        Choose(formatCombo(*w.dialog), static_cast<int>(MarkupFormat::MiniMessage));
        const QString made = QStringLiteral("<#FF0000>a<#00FF00>b<#0000FF>c");
        w.pasteAndRead(made);
        QCOMPARE(spaceCombo(*w.dialog)->currentData().toInt(), static_cast<int>(ColorSpace::Srgb));
        QCOMPARE(w.output(), made);
    }

    // Markup of another tool: its styles become the window's, and what the reader could not
    // read stays in the text, with the window saying where.
    void keptTextAndStylesAreSaid() {
        Windows w;
        Choose(formatCombo(*w.dialog), static_cast<int>(MarkupFormat::MiniMessage));
        w.pasteAndRead(QStringLiteral("<bold><#FF0000>ab<wobble><#0000FF>cd"));
        QCOMPARE(sourceEdit(*w.main)->text(), QStringLiteral("ab<wobble>cd"));
        QVERIFY(w.check("boldCheck")->isChecked());
        QVERIFY(!w.check("italicCheck")->isChecked());
        QCOMPARE(w.dialogs->messageCalls.size(), std::size_t{1});
        const QString said = w.dialogs->messageCalls.back().text;
        QVERIFY2(said.contains(QStringLiteral("1 行目")) &&
                     said.contains(QStringLiteral("18 文字目（an unknown MiniMessage tag）")),
                 qPrintable(said));
    }

    // Of several lines the first with colours is read, and the window says the rest were left.
    // A clipboard without text changes nothing and says so.
    void linesAndEmptyClipboard() {
        Windows w;
        w.pasteAndRead(QStringLiteral("plain first\n&#FF0000a&#00FF00b\nthird"));
        QCOMPARE(sourceEdit(*w.main)->text(), QStringLiteral("ab"));
        QCOMPARE(colorEdits(*w.main)[0]->text(), QStringLiteral("#FF0000"));
        QCOMPARE(colorEdits(*w.main)[1]->text(), QStringLiteral("#00FF00"));
        QVERIFY(w.dialogs->messageCalls.back().text.contains(QStringLiteral("2 行目だけ")));

        w.pasteAndRead(QStringLiteral("\n\n"));
        QCOMPARE(sourceEdit(*w.main)->text(), QStringLiteral("ab"));
        QCOMPARE(w.dialogs->messageCalls.back().icon, kirumeo::platform::MessageIcon::Warning);
    }
};

KIRUMEO_GUI_TEST_MAIN(TestPasteRead)

#include "tst_pasteread.moc"

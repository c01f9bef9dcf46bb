// The gradient options dialog driven as a user would: its stop list, presets, space, format,
// unit and switches, each seen in what Output puts on the real clipboard, the length line, and
// the way back to the classic behaviour.

#include "core/presets.h"
#include "guitestmain.h"
#include "platform/checkbox.h"
#include "platform/colorswatch.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "settings/gradientsettings.h"
#include "ui/application.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using kirumeo::core::ColorSpace;
using kirumeo::core::ColorStop;
using kirumeo::core::MarkupFormat;
using kirumeo::core::TextUnit;
using kirumeo::settings::GradientSettings;
using kirumeo::ui::Application;
using kirumeo::ui::GradientOptionsDialog;
using kirumeo::ui::MainWindow;

namespace {

// ColorValue is red + 256 green + 65536 blue.
constexpr kirumeo::core::ColorValue kGreen = 0x00FF00;

// The application with its main window shown and the options dialog opened from the menu.
struct Fixture {
    Fixture() {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        app = std::make_unique<Application>(
            dir.filePath(QStringLiteral("velgrin.ini")).toStdU16String(), std::move(scripted),
            kirumeo::settings::CodePage("UTF-8"));
        main = &app->mainWindow();
        main->show();
        app->settings().hideClipboardMessage = 1;
        app->settings().clearSourceAfterOutput = 0;
        main->gradientOptionsAction->trigger();
        dialog = &app->gradientOptions();
    }

    // What Output puts on the clipboard now.
    QString output() {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(main->outputButton, Qt::LeftButton);
        return QGuiApplication::clipboard()->text();
    }

    QTemporaryDir dir;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<Application> app;
    MainWindow* main = nullptr;
    GradientOptionsDialog* dialog = nullptr;
};

void Retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void Choose(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// On the box itself: a check box stretched by the layout takes clicks only on its box and text.
void Click(QCheckBox* check) {
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

QString Codes(std::span<const ColorStop> stops) {
    return QString::fromStdU16String(kirumeo::settings::FormatMidStops(stops));
}

} // namespace

class TestGradientOptionsDialog final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

    void isModelessWithoutOkOrCancel() {
        Fixture f;
        QVERIFY(f.dialog->isVisible());
        QVERIFY(!f.dialog->isModal());
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("グラデーションの詳細"));
        for (const QPushButton* button : f.dialog->findChildren<QPushButton*>())
            QVERIFY2(button->text() != QStringLiteral("OK") &&
                         button->text() != QStringLiteral("キャンセル"),
                     qPrintable(button->text()));
        // The main window stays usable beside it: Output runs while it is open.
        f.main->sourceEdit->insert(QStringLiteral("a"));
        QVERIFY(f.output().endsWith(QStringLiteral(">a</FONT></FONT>")));
        // Every switch says what it does.
        for (const QWidget* control : {static_cast<QWidget*>(f.dialog->skipSpacesCheck),
                                       static_cast<QWidget*>(f.dialog->mergeCheck),
                                       static_cast<QWidget*>(f.dialog->escapeCheck),
                                       static_cast<QWidget*>(f.dialog->spaceCombo),
                                       static_cast<QWidget*>(f.dialog->formatCombo),
                                       static_cast<QWidget*>(f.dialog->unitCombo)})
            QVERIFY(!control->toolTip().isEmpty());
    }

    void optionsChangeTheOutput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("stops"); // added in the dialog, in order
        QTest::addColumn<int>("space");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("skipSpaces");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("omitSize");
        QTest::addColumn<QString>("markup");
        const auto classic = static_cast<int>(ColorSpace::Classic);
        const auto font = static_cast<int>(MarkupFormat::Font);
        const auto codeUnit = static_cast<int>(TextUnit::CodeUnit);
        const QString red = QStringLiteral("#FF0000");
        const QString blue = QStringLiteral("#0000FF");
        // The classic rule for ab: a at f = 1/2, floor(127.5) = 127 = 7F.
        QTest::addRow("untouched")
            << QStringLiteral("ab") << red << blue << QStringList() << classic << font << codeUnit
            << false << false << false << false
            << QStringLiteral("<FONT size=\"3\"><FONT color=\"#7F007F\">a</FONT><FONT "
                              "color=\"#0000FF\">b</FONT></FONT>");
        // A stop in the middle mixes in srgb while the space is left on classic.
        QTest::addRow("three stops as span")
            << QStringLiteral("abc") << red << blue << QStringList{QStringLiteral("#00FF00")}
            << classic << static_cast<int>(MarkupFormat::Span) << codeUnit << false << false
            << false << true
            << QStringLiteral("<span style=\"color:#FF0000\">a</span><span "
                              "style=\"color:#00FF00\">b</span><span "
                              "style=\"color:#0000FF\">c</span>");
        // srgb halfway: 127.5 rounds half up to 128 = 80.
        QTest::addRow("srgb") << QStringLiteral("abc") << red << blue << QStringList()
                              << static_cast<int>(ColorSpace::Srgb) << font << codeUnit << false
                              << false << false << true
                              << QStringLiteral(
                                     "<FONT color=\"#FF0000\">a</FONT><FONT color=\"#800080\">b</"
                                     "FONT><FONT color=\"#0000FF\">c</FONT>");
        // Linear light halfway: 0.5 encodes to 0.73536, x 255 = 187.5 -> 188 = BC.
        QTest::addRow("linear") << QStringLiteral("abc") << red << blue << QStringList()
                                << static_cast<int>(ColorSpace::Linear) << font << codeUnit << false
                                << false << false << true
                                << QStringLiteral(
                                       "<FONT color=\"#FF0000\">a</FONT><FONT color=\"#BC00BC\">b</"
                                       "FONT><FONT color=\"#0000FF\">c</FONT>");
        QTest::addRow("bbcode")
            << QStringLiteral("ab") << red << blue << QStringList() << classic
            << static_cast<int>(MarkupFormat::Bbcode) << codeUnit << false << false << false
            << false
            << QStringLiteral("[size=3][color=#7F007F]a[/color][color=#0000FF]b[/color][/size]");
        QTest::addRow("minimessage")
            << QStringLiteral("ab") << red << blue << QStringList() << classic
            << static_cast<int>(MarkupFormat::MiniMessage) << codeUnit << false << false << false
            << false << QStringLiteral("<#7F007F>a<#0000FF>b");
        // The blank takes no colour and is not counted: a and b are 1 and 2 of 2.
        QTest::addRow("spaces bare")
            << QStringLiteral("a b") << red << blue << QStringList() << classic << font << codeUnit
            << true << false << false << false
            << QStringLiteral("<FONT size=\"3\"><FONT color=\"#7F007F\">a</FONT> <FONT "
                              "color=\"#0000FF\">b</FONT></FONT>");
        QTest::addRow("merged")
            << QStringLiteral("aab") << red << red << QStringList() << classic << font << codeUnit
            << false << true << false << false
            << QStringLiteral("<FONT size=\"3\"><FONT color=\"#FF0000\">aab</FONT></FONT>");
        QTest::addRow("escaped") << QStringLiteral("<&") << red << red << QStringList() << classic
                                 << font << codeUnit << false << false << true << true
                                 << QStringLiteral("<FONT color=\"#FF0000\">&lt;</FONT><FONT "
                                                   "color=\"#FF0000\">&amp;</FONT>");
        // か and the combining sound mark (U+3099): two code units, one grapheme.
        const QString ga = QStringLiteral("\u304B\u3099");
        QTest::addRow("code units") << ga << red << blue << QStringList() << classic << font
                                    << codeUnit << false << false << false << true
                                    << (QStringLiteral("<FONT color=\"#7F007F\">\u304B</FONT><FONT "
                                                       "color=\"#0000FF\">\u3099</FONT>"));
        QTest::addRow("graphemes")
            << ga << red << blue << QStringList() << classic << font
            << static_cast<int>(TextUnit::Grapheme) << false << false << false << true
            << (QStringLiteral("<FONT color=\"#0000FF\">") + ga + QStringLiteral("</FONT>"));
    }

    void optionsChangeTheOutput() {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, stops);
        QFETCH(int, space);
        QFETCH(int, format);
        QFETCH(int, unit);
        QFETCH(bool, skipSpaces);
        QFETCH(bool, merge);
        QFETCH(bool, escape);
        QFETCH(bool, omitSize);
        QFETCH(QString, markup);
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        Retype(w.colorEdits[0], first);
        Retype(w.colorEdits[1], last);
        for (const QString& stop : stops) {
            Click(d.addStopButton);
            Retype(d.stopRows.back().colorEdit, stop);
        }
        Choose(d.spaceCombo, space);
        Choose(d.formatCombo, format);
        Choose(d.unitCombo, unit);
        for (const auto& [check, on] :
             {std::pair{d.skipSpacesCheck, skipSpaces}, std::pair{d.mergeCheck, merge},
              std::pair{d.escapeCheck, escape}})
            if (on)
                Click(check);
        if (omitSize)
            QVERIFY(w.omitSizeCheck->setValue(1));
        w.sourceEdit->insert(text);
        QCOMPARE(f.output(), markup);
    }

    void stopListEditing() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        const auto stops = [&f] { return f.app->settings().gradient.midStops(); };
        Retype(w.colorEdits[0], QStringLiteral("#FF0000"));
        Retype(w.colorEdits[1], QStringLiteral("#0000FF"));
        QCOMPARE(d.firstCodeLabel->text(), QStringLiteral("#FF0000"));
        QCOMPARE(d.lastSwatch->color(), 0xFF0000); // blue as a ColorValue

        // A new stop starts halfway between its neighbours: 127.5 rounds to 128 = 80.
        Click(d.addStopButton);
        QCOMPARE(d.stopRows.size(), std::size_t{1});
        QCOMPARE(d.stopRows[0].colorEdit->text(), QStringLiteral("#800080"));
        QCOMPARE(Codes(stops()), QStringLiteral("#800080"));

        // The field follows the main window's rules: lower case accepted, at most 7 typed.
        Retype(d.stopRows[0].colorEdit, QStringLiteral("#00ff00ff"));
        QCOMPARE(d.stopRows[0].colorEdit->text(), QStringLiteral("#00ff00"));
        QCOMPARE(d.stopRows[0].swatch->color(), kGreen);
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00"));
        // A text the swatch does not follow still gives the stop the field's colour, as Output
        // reads the main window's fields: "#0" loses its "#", and 0 by the pair rule is black.
        Retype(d.stopRows[0].colorEdit, QStringLiteral("#0"));
        QCOMPARE(d.stopRows[0].swatch->color(), kGreen);
        QCOMPARE(Codes(stops()), QStringLiteral("#000000"));
        Retype(d.stopRows[0].colorEdit, QStringLiteral("00FF00"));

        // Halfway between green and blue: 0, 128, 128.
        Click(d.addStopButton);
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00,#008080"));
        QVERIFY(!d.stopRows[0].upButton->isEnabled());
        QVERIFY(!d.stopRows[1].downButton->isEnabled());

        // Positions: typed in percent, at most 100, empty for evenly placed.
        QTest::keyClicks(d.stopRows[1].positionEdit, QStringLiteral("150"));
        QCOMPARE(d.stopRows[1].positionEdit->text(), QStringLiteral("15"));
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00,#008080@15%"));
        QVERIFY(!d.stopProblemLabel->isVisible());
        QTest::keyClicks(d.stopRows[0].positionEdit, QStringLiteral("62.5"));
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@62.5%,#008080@15%"));
        // 15% after 62.5% goes back: said, and the builder raises it.
        QVERIFY(d.stopProblemLabel->isVisible());

        // Moving a stop takes its position with it.
        Click(d.stopRows[1].upButton);
        QCOMPARE(Codes(stops()), QStringLiteral("#008080@15%,#00FF00@62.5%"));
        QCOMPARE(d.stopRows[0].positionEdit->text(), QStringLiteral("15"));
        QVERIFY(!d.stopProblemLabel->isVisible());
        Click(d.stopRows[0].downButton);
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@62.5%,#008080@15%"));
        d.stopRows[1].positionEdit->clear();
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@62.5%,#008080"));

        Click(d.stopRows[0].removeButton);
        QCOMPARE(Codes(stops()), QStringLiteral("#008080"));
        QCOMPARE(d.stopRows.size(), std::size_t{1});

        // Get opens the colour dialog on the swatch with the sixteen custom colours and keeps
        // what OK gave.
        std::array<kirumeo::core::ColorValue, 16> custom{};
        custom.fill(0x123456);
        f.dialogs->queueColor({true, 0x00FFFF, custom}); // yellow, #FFFF00
        Click(d.stopRows[0].pickButton);
        QCOMPARE(f.dialogs->colorCalls.size(), std::size_t{1});
        QCOMPARE(f.dialogs->colorCalls[0].color, 0x808000); // #008080
        QCOMPARE(d.stopRows[0].colorEdit->text(), QStringLiteral("#FFFF00"));
        QCOMPARE(Codes(stops()), QStringLiteral("#FFFF00"));
        QCOMPARE(f.app->settings().customColors, custom);

        // Sixteen colours in all: the first, fourteen between, the last.
        while (d.addStopButton->isEnabled())
            Click(d.addStopButton);
        QCOMPARE(stops().size(), kirumeo::settings::kMaxMidStops);

        // The swap exchanges the main window's two fields as they stand.
        Retype(w.colorEdits[0], QStringLiteral("abc"));
        Click(d.swapButton);
        QCOMPARE(w.colorEdits[0]->text(), QStringLiteral("#0000FF"));
        QCOMPARE(w.colorEdits[1]->text(), QStringLiteral("abc"));
        QCOMPARE(d.firstCodeLabel->text(), QStringLiteral("#0000FF"));
    }

    void presets_data() {
        QTest::addColumn<int>("entry");
        int entry = 1;
        for (const auto& preset : kirumeo::core::GradientPresets())
            QTest::addRow("%s", std::string(preset.name).c_str()) << entry++;
    }

    // A preset fills the first and last colour, the stops between and the space.
    void presets() {
        QFETCH(int, entry);
        Fixture f;
        GradientOptionsDialog& d = *f.dialog;
        const auto& preset = kirumeo::core::GradientPresets()[static_cast<std::size_t>(entry - 1)];
        QCOMPARE(
            d.presetCombo->itemText(entry),
            QString::fromLatin1(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
        d.presetCombo->setCurrentIndex(entry);
        emit d.presetCombo->activated(entry);

        const std::vector<ColorStop> all(preset.stops.begin(), preset.stops.end());
        const QStringList codes = Codes(all).split(u',');
        QCOMPARE(f.main->colorEdits[0]->text(), codes.front());
        QCOMPARE(f.main->colorEdits[1]->text(), codes.back());
        QStringList between;
        for (const auto& row : d.stopRows)
            between << row.colorEdit->text();
        QCOMPARE(between, codes.mid(1, codes.size() - 2));
        QCOMPARE(f.app->settings().gradient.options.space, preset.space);
        QCOMPARE(d.spaceCombo->currentData().toInt(), static_cast<int>(preset.space));
        QCOMPARE(d.presetCombo->currentIndex(), 0);
    }

    void lengthLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("markup"); // whose characters the line counts
        QTest::addRow("empty") << QString() << false << QStringLiteral("<FONT size=\"3\"></FONT>");
        QTest::addRow("classic") << QStringLiteral("ab") << false
                                 << QStringLiteral(
                                        "<FONT size=\"3\"><FONT color=\"#FFFFFF\">a</FONT><FONT "
                                        "color=\"#FFFFFF\">b</FONT></FONT>");
        QTest::addRow("merged") << QStringLiteral("ab") << true
                                << QStringLiteral(
                                       "<FONT size=\"3\"><FONT color=\"#FFFFFF\">ab</FONT></FONT>");
        // 😀 (U+1F600) is two code units and one character.
        QTest::addRow("above U+FFFF")
            << QStringLiteral("\U0001F600") << false
            << QStringLiteral("<FONT size=\"3\"><FONT color=\"#FFFFFF\">\U0001F600</FONT></FONT>");
    }

    void lengthLine() {
        QFETCH(QString, text);
        QFETCH(bool, merge);
        QFETCH(QString, markup);
        Fixture f;
        if (merge)
            Click(f.dialog->mergeCheck);
        f.main->sourceEdit->insert(text);
        const auto characters = markup.toUcs4().size();
        QCOMPARE(f.dialog->lengthLabel->text(),
                 QStringLiteral("出力の長さ: %1 文字").arg(characters));
        QCOMPARE(f.output(), markup);
        // Any change shows at once: one more letter adds one element of the classic markup.
        QTest::keyClicks(f.main->sourceEdit, QStringLiteral("z"));
        const qsizetype more =
            merge ? 1 : QStringLiteral("<FONT color=\"#FFFFFF\">z</FONT>").size();
        QCOMPARE(f.dialog->lengthLabel->text(),
                 QStringLiteral("出力の長さ: %1 文字").arg(characters + more));
    }

    void resetBringsBackTheClassicBehaviour() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        w.livePreviewAction->trigger();
        Click(d.addStopButton);
        Click(d.addStopButton);
        Choose(d.spaceCombo, static_cast<int>(ColorSpace::Oklab));
        Choose(d.formatCombo, static_cast<int>(MarkupFormat::Bbcode));
        Choose(d.unitCombo, static_cast<int>(TextUnit::Grapheme));
        for (QCheckBox* check : {d.skipSpacesCheck, d.mergeCheck, d.escapeCheck})
            Click(check);
        Retype(w.colorEdits[0], QStringLiteral("#FF0000"));
        w.sourceEdit->insert(QStringLiteral("a b"));

        Click(d.resetButton);
        // The ends stay the main window's colours; what the window shows stays as it is.
        GradientSettings expected;
        expected.options.stops.front().color = 0x0000FF;
        QCOMPARE(f.app->settings().gradient, expected);
        QVERIFY(f.app->settings().livePreview);
        QVERIFY(d.stopRows.empty());
        QCOMPARE(d.spaceCombo->currentData().toInt(), static_cast<int>(ColorSpace::Classic));
        QCOMPARE(d.formatCombo->currentData().toInt(), static_cast<int>(MarkupFormat::Font));
        QCOMPARE(d.unitCombo->currentData().toInt(), static_cast<int>(TextUnit::CodeUnit));
        for (const QCheckBox* check : {d.skipSpacesCheck, d.mergeCheck, d.escapeCheck})
            QVERIFY(!check->isChecked());
        // The classic rule for three characters from #FF0000 to #FFFFFF: f = 1/3 and 2/3 in
        // single precision, floor(85.000001) = 85 = 55, floor(170.00001) = 170 = AA.
        QCOMPARE(
            f.output(),
            QStringLiteral("<FONT size=\"3\"><FONT color=\"#FF5555\">a</FONT><FONT "
                           "color=\"#FFAAAA\"> </FONT><FONT color=\"#FFFFFF\">b</FONT></FONT>"));
    }
};

KIRUMEO_GUI_TEST_MAIN(TestGradientOptionsDialog)

#include "tst_gradientoptionsdialog.moc"

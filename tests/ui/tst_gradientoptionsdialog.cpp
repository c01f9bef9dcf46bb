// The gradient options dialog driven as a user would: its stop list, presets, space, format,
// unit and switches, each seen in what Output puts on the real clipboard, the length line, and
// the way back to the classic behaviour.

#include "applicationfixture.h"
#include "core/animation.h"
#include "core/colorspace.h"
#include "core/gradient.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "guitestmain.h"
#include "platform/checkbox.h"
#include "platform/colorswatch.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "settings/gradientsettings.h"
#include "ui/application.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/mainwindow.h"
#include "ui/outputcommand.h"
#include "userinput.h"
#include "windowparts.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <type_traits>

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
    // `settingsFile`: the settings file's content to start from; empty for none.
    explicit Fixture(const QByteArray& settingsFile = {}) {
        if (!settingsFile.isEmpty()) {
            QFile file(files.settingsPath());
            if (!file.open(QIODevice::WriteOnly) || file.write(settingsFile) != settingsFile.size())
                qFatal("cannot write the settings file");
        }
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

    ApplicationFixture files;
    ScriptedDialogs* dialogs = nullptr;
    Application* app = nullptr;
    MainWindow* main = nullptr;
    GradientOptionsDialog* dialog = nullptr;
};

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// On the box itself: a check box stretched by the layout takes clicks only on its box and text.
void Click(QCheckBox* check) {
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// The length line for `characters`, with a comma every three digits as a person reads it.
QString Length(qsizetype characters) {
    QString digits = QString::number(characters);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return QStringLiteral("出力の長さ: タグを含めて %1 文字").arg(digits);
}

// The height a control needs to show what it holds: a list its own fixed height, a wrapped
// line its height at its width, anything else its smallest useful height.
int Needed(const QWidget& w) {
    if (qobject_cast<const QAbstractScrollArea*>(&w) != nullptr)
        return w.minimumHeight();
    if (w.hasHeightForWidth())
        return w.heightForWidth(w.width());
    return w.minimumSizeHint().height();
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
        sourceEdit(*f.main)->insert(QStringLiteral("a"));
        QVERIFY(f.output().endsWith(QStringLiteral(">a</FONT></FONT>")));
        // Every switch says what it does.
        for (const QWidget* control : {static_cast<QWidget*>(skipSpacesCheck(*f.dialog)),
                                       static_cast<QWidget*>(mergeCheck(*f.dialog)),
                                       static_cast<QWidget*>(escapeCheck(*f.dialog)),
                                       static_cast<QWidget*>(spaceCombo(*f.dialog)),
                                       static_cast<QWidget*>(formatCombo(*f.dialog)),
                                       static_cast<QWidget*>(unitCombo(*f.dialog))})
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
        Retype(colorEdits(w)[0], first);
        Retype(colorEdits(w)[1], last);
        for (const QString& stop : stops) {
            Click(addStopButton(d));
            Retype(stopRows(d).back().colorEdit, stop);
        }
        Choose(spaceCombo(d), space);
        Choose(formatCombo(d), format);
        Choose(unitCombo(d), unit);
        for (const auto& [check, on] :
             {std::pair{skipSpacesCheck(d), skipSpaces}, std::pair{mergeCheck(d), merge},
              std::pair{escapeCheck(d), escape}})
            if (on)
                Click(check);
        if (omitSize)
            QVERIFY(omitSizeCheck(w)->setValue(1));
        sourceEdit(w)->insert(text);
        QCOMPARE(f.output(), markup);
    }

    void stopListEditing() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        const auto stops = [&f] { return f.app->settings().gradient.midStops(); };
        Retype(colorEdits(w)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(w)[1], QStringLiteral("#0000FF"));
        QCOMPARE(firstCodeLabel(d)->text(), QStringLiteral("#FF0000"));
        QCOMPARE(lastSwatch(d)->color(), 0xFF0000); // blue as a ColorValue

        // A new stop starts halfway between its neighbours: 127.5 rounds to 128 = 80.
        Click(addStopButton(d));
        QCOMPARE(stopRows(d).size(), std::size_t{1});
        QCOMPARE(stopRows(d)[0].colorEdit->text(), QStringLiteral("#800080"));
        QCOMPARE(Codes(stops()), QStringLiteral("#800080"));

        // The field follows the main window's rules: lower case accepted, at most 7 typed.
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("#00ff00ff"));
        QCOMPARE(stopRows(d)[0].colorEdit->text(), QStringLiteral("#00ff00"));
        QCOMPARE(stopRows(d)[0].swatch->color(), kGreen);
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00"));
        // A text the swatch does not follow still gives the stop the field's colour, as Output
        // reads the main window's fields: "#0" loses its "#", and 0 by the pair rule is black.
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("#0"));
        QCOMPARE(stopRows(d)[0].swatch->color(), kGreen);
        QCOMPARE(Codes(stops()), QStringLiteral("#000000"));
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("00FF00"));
        // "#RGB" is a full colour in a stop, as on the command line: no mark, #00FF00.
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("#0F0"));
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00"));
        QCOMPARE(stopRows(d)[0].swatch->color(), kGreen);
        QVERIFY(!stopRows(d)[0]
                     .colorEdit->findChild<QWidget*>(QStringLiteral("colorFieldMark"))
                     ->isVisible());

        // Halfway between green and blue: 0, 128, 128, at 75%; the green keeps its 50%.
        Click(addStopButton(d));
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@50%,#008080@75%"));
        QVERIFY(!stopRows(d)[0].upButton->isEnabled());
        QVERIFY(!stopRows(d)[1].downButton->isEnabled());

        // Positions: typed in percent, at most 100, empty for evenly placed.
        Retype(stopRows(d)[1].positionEdit, QStringLiteral("150"));
        QCOMPARE(stopRows(d)[1].positionEdit->text(), QStringLiteral("15"));
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@50%,#008080@15%"));
        QVERIFY(stopProblemLabel(d)->isVisible());
        stopRows(d)[0].positionEdit->clear();
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00,#008080@15%"));
        QVERIFY(!stopProblemLabel(d)->isVisible());
        QTest::keyClicks(stopRows(d)[0].positionEdit, QStringLiteral("62.5"));
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@62.5%,#008080@15%"));
        // 15% after 62.5% goes back: said, and the builder raises it.
        QVERIFY(stopProblemLabel(d)->isVisible());

        // Moving a stop takes its position with it.
        Click(stopRows(d)[1].upButton);
        QCOMPARE(Codes(stops()), QStringLiteral("#008080@15%,#00FF00@62.5%"));
        QCOMPARE(stopRows(d)[0].positionEdit->text(), QStringLiteral("15"));
        QVERIFY(!stopProblemLabel(d)->isVisible());
        Click(stopRows(d)[0].downButton);
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@62.5%,#008080@15%"));
        stopRows(d)[1].positionEdit->clear();
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@62.5%,#008080"));

        Click(stopRows(d)[0].removeButton);
        QCOMPARE(Codes(stops()), QStringLiteral("#008080"));
        QCOMPARE(stopRows(d).size(), std::size_t{1});

        // Get opens the colour dialog on the swatch with the sixteen custom colours and keeps
        // what OK gave.
        std::array<kirumeo::core::ColorValue, 16> custom{};
        custom.fill(0x123456);
        f.dialogs->queueColor({true, 0x00FFFF, custom}); // yellow, #FFFF00
        Click(stopRows(d)[0].pickButton);
        QCOMPARE(f.dialogs->colorCalls.size(), std::size_t{1});
        QCOMPARE(f.dialogs->colorCalls[0].color, 0x808000); // #008080
        QCOMPARE(stopRows(d)[0].colorEdit->text(), QStringLiteral("#FFFF00"));
        QCOMPARE(Codes(stops()), QStringLiteral("#FFFF00"));
        QCOMPARE(f.app->settings().customColors, custom);

        // Sixteen colours in all: the first, fourteen between, the last.
        while (addStopButton(d)->isEnabled())
            Click(addStopButton(d));
        QCOMPARE(stops().size(), kirumeo::settings::kMaxMidStops);

        // The swap exchanges the main window's two fields as they stand.
        Retype(colorEdits(w)[0], QStringLiteral("abc"));
        Click(swapButton(d));
        QCOMPARE(colorEdits(w)[0]->text(), QStringLiteral("#0000FF"));
        QCOMPARE(colorEdits(w)[1]->text(), QStringLiteral("abc"));
        QCOMPARE(firstCodeLabel(d)->text(), QStringLiteral("#0000FF"));
    }

    void presets_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("title");
        const char16_t* const titles[] = {u"虹", u"夕焼け",   u"海",      u"森",
                                          u"炎", u"パステル", u"モノクロ"};
        QCOMPARE(kirumeo::core::GradientPresets().size(), std::size(titles));
        int entry = 0;
        for (const auto& preset : kirumeo::core::GradientPresets()) {
            QTest::addRow("%s", std::string(preset.name).c_str())
                << entry << QString::fromUtf16(titles[entry]);
            ++entry;
        }
    }

    // A preset fills the first and last colour, the stops between and the space; its entry
    // shows a Japanese name and a picture of the gradient, and stays shown once chosen.
    void presets() {
        QFETCH(int, entry);
        QFETCH(QString, title);
        Fixture f;
        GradientOptionsDialog& d = *f.dialog;
        const auto& preset = kirumeo::core::GradientPresets()[static_cast<std::size_t>(entry)];
        QCOMPARE(presetCombo(d)->currentIndex(), -1);
        QCOMPARE(presetCombo(d)->placeholderText(), QStringLiteral("（選んで適用）"));
        QCOMPARE(presetCombo(d)->itemText(entry), title);
        const QImage picture =
            presetCombo(d)->itemIcon(entry).pixmap(presetCombo(d)->iconSize()).toImage();
        QVERIFY(!picture.isNull());
        // Inside its grey edge the picture starts near the first colour and ends near the last
        // (one column of 48 in: a rainbow's hue has moved 360 / 47 degrees, green up to 33).
        const auto near = [&](int x, kirumeo::core::ColorValue expected) {
            const QColor got = picture.pixelColor(x, picture.height() / 2);
            return std::abs(got.red() - kirumeo::core::RedOf(expected)) < 40 &&
                   std::abs(got.green() - kirumeo::core::GreenOf(expected)) < 40 &&
                   std::abs(got.blue() - kirumeo::core::BlueOf(expected)) < 40;
        };
        QVERIFY(near(1, preset.stops.front().color));
        QVERIFY(near(picture.width() - 2, preset.stops.back().color));

        presetCombo(d)->setCurrentIndex(entry);
        emit presetCombo(d)->activated(entry);
        const std::vector<ColorStop> all(preset.stops.begin(), preset.stops.end());
        const QStringList codes = Codes(all).split(u',');
        QCOMPARE(colorEdits(*f.main)[0]->text(), codes.front());
        QCOMPARE(colorEdits(*f.main)[1]->text(), codes.back());
        QStringList between;
        for (const auto& row : stopRows(d))
            between << row.colorEdit->text();
        QCOMPARE(between, codes.mid(1, codes.size() - 2));
        QCOMPARE(f.app->settings().gradient.options.space, preset.space);
        QCOMPARE(spaceCombo(d)->currentData().toInt(), static_cast<int>(preset.space));
        QCOMPARE(presetCombo(d)->currentIndex(), entry);

        // Once the colours or the space are no longer the preset's, the list stops naming it.
        Retype(colorEdits(*f.main)[0], QStringLiteral("#123456"));
        QCOMPARE(presetCombo(d)->currentIndex(), -1);
        presetCombo(d)->setCurrentIndex(entry);
        emit presetCombo(d)->activated(entry);
        QCOMPARE(presetCombo(d)->currentIndex(), entry);
        Choose(spaceCombo(d), static_cast<int>(preset.space == ColorSpace::Hsl ? ColorSpace::Srgb
                                                                               : ColorSpace::Hsl));
        QCOMPARE(presetCombo(d)->currentIndex(), -1);
    }

    // Keys on the closed list only move through it; Enter applies the preset shown; Ctrl+Z
    // brings back what the last preset or reversal replaced, one step at a time.
    void presetsApplyOnlyOnAChoiceAndUndo() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        Retype(colorEdits(w)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(w)[1], QStringLiteral("#0000FF"));
        Click(addStopButton(d));
        const GradientSettings before = f.app->settings().gradient;
        QComboBox* presets = presetCombo(d);
        presets->setFocus();
        QTest::keyClick(presets, Qt::Key_Down);
        QTest::keyClick(presets, Qt::Key_Down);
        QCOMPARE(presets->currentIndex(), 1);
        QTest::keyClick(presets, Qt::Key_End);
        QTest::keyClick(presets, Qt::Key_Up);
        const int shown = presets->currentIndex();
        QCOMPARE(shown, presets->count() - 2);
        QCOMPARE(f.app->settings().gradient, before);
        QCOMPARE(colorEdits(w)[0]->text(), QStringLiteral("#FF0000"));

        QTest::keyClick(presets, Qt::Key_Return);
        const auto& preset = kirumeo::core::GradientPresets()[static_cast<std::size_t>(shown)];
        QCOMPARE(f.app->settings().gradient.options.space, preset.space);
        QCOMPARE(colorEdits(w)[0]->text(), QString::fromStdU16String(kirumeo::core::ColorToHtmlCode(
                                               preset.stops.front().color, 1)));
        const GradientSettings afterPreset = f.app->settings().gradient;
        const QString presetFirst = colorEdits(w)[0]->text();

        // The reversal, then two undos: the preset's gradient, then the one before it. The
        // shortcut belongs to the window, so it takes keys while active.
        Click(swapButton(d));
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(f.app->settings().gradient != afterPreset);
        presets->setFocus();
        QTest::keyClick(presets, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.app->settings().gradient, afterPreset);
        QCOMPARE(colorEdits(w)[0]->text(), presetFirst);
        QTest::keyClick(presets, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.app->settings().gradient, before);
        QCOMPARE(colorEdits(w)[0]->text(), QStringLiteral("#FF0000"));
        QCOMPARE(colorEdits(w)[1]->text(), QStringLiteral("#0000FF"));
        QCOMPARE(stopRows(d).size(), std::size_t{1});
        // Nothing left to take back: nothing changes.
        QTest::keyClick(presets, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.app->settings().gradient, before);
    }

    // The reversal turns the whole list end to end: colours in the opposite order and a stop
    // at p% at (100 - p)%, so the markup of a text is the markup of the reversed text reversed.
    void reversalMirrorsTheWholeList() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        const auto stops = [&f] { return f.app->settings().gradient.midStops(); };
        Retype(colorEdits(w)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(w)[1], QStringLiteral("#0000FF"));
        Click(addStopButton(d));
        Click(addStopButton(d));
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("#00FF00"));
        Retype(stopRows(d)[0].positionEdit, QStringLiteral("20"));
        Retype(stopRows(d)[1].colorEdit, QStringLiteral("#FFFF00"));
        stopRows(d)[1].positionEdit->clear();
        QCOMPARE(Codes(stops()), QStringLiteral("#00FF00@20%,#FFFF00"));
        Choose(spaceCombo(d), static_cast<int>(ColorSpace::Srgb));
        sourceEdit(w)->insert(QStringLiteral("abcdefghijk"));
        const QString forward = f.output();

        Click(swapButton(d));
        QCOMPARE(colorEdits(w)[0]->text(), QStringLiteral("#0000FF"));
        QCOMPARE(colorEdits(w)[1]->text(), QStringLiteral("#FF0000"));
        QCOMPARE(Codes(stops()), QStringLiteral("#FFFF00,#00FF00@80%"));
        QCOMPARE(stopRows(d)[1].positionEdit->text(), QStringLiteral("80"));
        sourceEdit(w)->setText(QStringLiteral("kjihgfedcba"));
        // Each element of the reversed output holds the letter the forward one held at the
        // mirrored place, in the same colour up to one step where a channel falls on an exact
        // half (127.5 rounds up from either end).
        static const QRegularExpression kElement(
            QStringLiteral("<FONT color=\"#([0-9A-F]{6})\">(.)</FONT>"));
        std::vector<std::pair<QString, unsigned>> forwardUnits;
        std::vector<std::pair<QString, unsigned>> reversedUnits;
        for (const auto& match : kElement.globalMatch(forward))
            forwardUnits.emplace_back(match.captured(2), match.captured(1).toUInt(nullptr, 16));
        for (const auto& match : kElement.globalMatch(f.output()))
            reversedUnits.emplace(reversedUnits.begin(), match.captured(2),
                                  match.captured(1).toUInt(nullptr, 16));
        QCOMPARE(forwardUnits.size(), std::size_t{11});
        QCOMPARE(reversedUnits.size(), forwardUnits.size());
        for (std::size_t i = 0; i < forwardUnits.size(); ++i) {
            QCOMPARE(reversedUnits[i].first, forwardUnits[i].first);
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((forwardUnits[i].second >> shift) & 0xFF);
                const int b = static_cast<int>((reversedUnits[i].second >> shift) & 0xFF);
                QVERIFY2(std::abs(a - b) <= 1, qPrintable(forwardUnits[i].first));
            }
        }
    }

    // 「おまかせ」 puts in the gradient its shown seed makes, so a user can get it back, in
    // OKLCH as the command line's --random draws it; Ctrl+Z brings back what it replaced.
    void randomGradientShowsItsSeedAndUndoes() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        Retype(colorEdits(w)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(w)[1], QStringLiteral("#0000FF"));
        const GradientSettings before = f.app->settings().gradient;
        QVERIFY(!seedLabel(d)->isVisible());
        static const QRegularExpression kSeed(QStringLiteral("^\\S+: ([0-9]+)$"));
        for (int round = 0; round < 2; ++round) {
            Click(randomButton(d));
            QVERIFY(seedLabel(d)->isVisible());
            const auto match = kSeed.match(seedLabel(d)->text());
            QVERIFY2(match.hasMatch(), qPrintable(seedLabel(d)->text()));
            // On the strip's white background.
            const auto stops = kirumeo::core::RandomGradient(match.captured(1).toULongLong(),
                                                             kirumeo::core::Rgb(255, 255, 255));
            const auto code = [](const ColorStop& stop) {
                return QString::fromStdU16String(kirumeo::core::ColorToHtmlCode(stop.color, 1));
            };
            QCOMPARE(colorEdits(w)[0]->text(), code(stops.front()));
            QCOMPARE(colorEdits(w)[1]->text(), code(stops.back()));
            QCOMPARE(Codes(f.app->settings().gradient.midStops()),
                     Codes(std::span<const ColorStop>(stops).subspan(1, stops.size() - 2)));
            QCOMPARE(f.app->settings().gradient.options.space, ColorSpace::Oklch);
        }
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        presetCombo(d)->setFocus();
        QTest::keyClick(presetCombo(d), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(f.app->settings().gradient != before);
        QTest::keyClick(presetCombo(d), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.app->settings().gradient, before);
        QCOMPARE(colorEdits(w)[0]->text(), QStringLiteral("#FF0000"));
        QCOMPARE(colorEdits(w)[1]->text(), QStringLiteral("#0000FF"));
    }

    void newStopGoesIntoTheWidestGap_data() {
        QTest::addColumn<QString>("before"); // the stops between #000000 and #FFFFFF
        QTest::addColumn<QString>("after");
        // All evenly placed: the gaps are equal, the last is taken, halfway from #808080 to
        // #FFFFFF: (128 + 255) / 2 = 191.5, rounded 192 = C0, at 75%. Left evenly, the grey
        // would move from 50% to 33%: both are pinned where they are.
        QTest::addRow("even") << QStringLiteral("#808080")
                              << QStringLiteral("#808080@50%,#C0C0C0@75%");
        // The first colour between the ends lies evenly where it was put: no position.
        QTest::addRow("none") << QString() << QStringLiteral("#808080");
        // At 10% and 30%, the gap 30 .. 100 is widest: its middle at 65% takes the colour there,
        // halfway from #202020 to #FFFFFF: (32 + 255) / 2 = 143.5, 144 = 90.
        QTest::addRow("pinned") << QStringLiteral("#101010@10%,#202020@30%")
                                << QStringLiteral("#101010@10%,#202020@30%,#909090@65%");
        // The widest gap first: 0 .. 60 before a stop at 60% and one at 80%. Halfway from
        // #000000 to #606060 is 48 = 30, at 30%.
        QTest::addRow("first gap") << QStringLiteral("#606060@60%,#A0A0A0@80%")
                                   << QStringLiteral("#303030@30%,#606060@60%,#A0A0A0@80%");
    }

    // Each new colour goes into the middle of the widest gap with the gradient's colour there,
    // so eight new colours are eight different ones.
    void newStopGoesIntoTheWidestGap() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Fixture f(QByteArrayLiteral("[PREF]\r\nclrbarshow=1\r\n[GRADIENT]\r\nmidstops=") +
                  before.toLatin1() + QByteArrayLiteral("\r\n"));
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        Retype(colorEdits(w)[0], QStringLiteral("#000000"));
        Retype(colorEdits(w)[1], QStringLiteral("#FFFFFF"));
        QCOMPARE(Codes(f.app->settings().gradient.midStops()), before);
        Click(addStopButton(d));
        QCOMPARE(Codes(f.app->settings().gradient.midStops()), after);

        // From no colour between, eight more: each one new.
        Click(resetButton(d));
        QStringList added;
        for (int i = 0; i < 8; ++i)
            Click(addStopButton(d));
        for (const auto& row : stopRows(d))
            added << row.colorEdit->text();
        added.removeDuplicates();
        QCOMPARE(added.size(), 8);
    }

    void addingColoursKeepsTheGradient_data() {
        QTest::addColumn<QByteArray>("stops"); // between #FF0000 and #0000FF
        QTest::addColumn<QByteArray>("space");
        // Per channel. A new colour rounds to whole bytes (at most 1 off), and a colour mixed
        // from a rounded one is as much off again: 2. The OKLCH middle of red and blue lies
        // outside sRGB and is clipped into it, so the colours mixed from it bend a little
        // more: 4.
        QTest::addColumn<int>("tolerance");
        QTest::addRow("srgb ends") << QByteArray() << QByteArrayLiteral("srgb") << 2;
        QTest::addRow("oklch ends") << QByteArray() << QByteArrayLiteral("oklch") << 4;
        QTest::addRow("three evenly, srgb")
            << QByteArrayLiteral("#FFFF00,#00FF00,#00FFFF") << QByteArrayLiteral("srgb") << 2;
        QTest::addRow("pinned and evenly, oklab")
            << QByteArrayLiteral("#FFFF00@20%,#00FF00") << QByteArrayLiteral("oklab") << 2;
    }

    // Four new colours, each the colour the gradient had at its place: every unit of a
    // 101-unit text keeps its colour within the rounding of the new colours.
    void addingColoursKeepsTheGradient() {
        QFETCH(QByteArray, stops);
        QFETCH(QByteArray, space);
        QFETCH(int, tolerance);
        QByteArray ini = "[PREF]\r\nclrbarshow=1\r\n[GRADIENT]\r\nmidstops=" + stops + "\r\n";
        if (!space.isEmpty())
            ini += "space=" + space + "\r\n";
        Fixture f(ini);
        Retype(colorEdits(*f.main)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(*f.main)[1], QStringLiteral("#0000FF"));
        const std::u16string text(101, u'x');
        const auto colours = [&] {
            std::vector<kirumeo::core::ColorValue> out;
            for (const auto& unit : kirumeo::core::GradientUnits(
                     text, kirumeo::ui::windowGradientOptions(f.app->settings())))
                out.push_back(unit.color.value_or(-1));
            return out;
        };
        const std::vector<kirumeo::core::ColorValue> before = colours();
        for (int add = 1; add <= 4; ++add) {
            Click(addStopButton(*f.dialog));
            const std::vector<kirumeo::core::ColorValue> after = colours();
            QCOMPARE(after.size(), before.size());
            for (std::size_t i = 0; i < before.size(); ++i) {
                const auto channel = [](kirumeo::core::ColorValue c, int k) {
                    return (c >> (8 * k)) & 0xFF;
                };
                for (int k = 0; k < 3; ++k)
                    QVERIFY2(std::abs(channel(after[i], k) - channel(before[i], k)) <= tolerance,
                             qPrintable(QStringLiteral("after %1 adds, unit %2: %3 was %4 (%5)")
                                            .arg(add)
                                            .arg(i)
                                            .arg(after[i], 6, 16, QLatin1Char('0'))
                                            .arg(before[i], 6, 16, QLatin1Char('0'))
                                            .arg(Codes(f.app->settings().gradient.midStops()))));
            }
        }
        QCOMPARE(f.app->settings().gradient.midStops().size(),
                 stops.count(',') + 4 + (stops.isEmpty() ? 0 : 1));
    }

    // The red line about positions out of order takes room of its own: the rows above and
    // below it keep theirs, drawn over nothing, in the font the window has and in a large one.
    void outOfOrderWarningOverlapsNothing_data() {
        QTest::addColumn<int>("pixelSize"); // 0: the window's own font
        QTest::addRow("own font") << 0;
        QTest::addRow("large font") << 26;
    }

    void outOfOrderWarningOverlapsNothing() {
        QFETCH(int, pixelSize);
        Fixture f;
        GradientOptionsDialog& d = *f.dialog;
        if (pixelSize > 0) {
            QFont large = d.font();
            large.setPixelSize(pixelSize);
            d.setFont(large);
        }
        for (int i = 0; i < 3; ++i)
            Click(addStopButton(d));
        QApplication::processEvents();
        Retype(stopRows(d)[2].positionEdit, QStringLiteral("10"));
        QVERIFY(stopProblemLabel(d)->isVisible());
        QApplication::processEvents();
        // Within the window's scrolled controls, where a large font may run past its bottom.
        const QWidget* controls = Child<QScrollArea>(d, "optionsScrollArea")->widget();
        const auto place = [controls](const QWidget* w) {
            return QRect(w->mapTo(controls, QPoint()), w->size());
        };
        const std::pair<const char*, const QWidget*> parts[] = {
            {"first colour", firstSwatch(d)->parentWidget()},
            {"middle colours", stopsArea(d)},
            {"last colour", lastSwatch(d)->parentWidget()},
            {"add button", addStopButton(d)},
            {"warning", stopProblemLabel(d)},
            {"preset list", presetCombo(d)},
        };
        for (std::size_t a = 0; a < std::size(parts); ++a) {
            const QRect at = place(parts[a].second);
            QVERIFY2(at.height() >= Needed(*parts[a].second), parts[a].first);
            QVERIFY2(controls->rect().contains(at), parts[a].first);
            for (std::size_t b = a + 1; b < std::size(parts); ++b)
                QVERIFY2(!at.intersects(place(parts[b].second)),
                         qPrintable(QStringLiteral("%1 over %2")
                                        .arg(QLatin1String(parts[a].first),
                                             QLatin1String(parts[b].first))));
        }
        // Each middle row keeps the height it asks for.
        for (const auto& row : stopRows(d))
            QVERIFY(row.row->height() >= row.row->sizeHint().height());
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
        // 40 letters of 29 characters each and the outer 22: 1,182 with a comma.
        QTest::addRow("thousands")
            << QString(40, u'a') << false
            << (QStringLiteral("<FONT size=\"3\">") +
                QStringLiteral("<FONT color=\"#FFFFFF\">a</FONT>").repeated(40) +
                QStringLiteral("</FONT>"));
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
            Click(mergeCheck(*f.dialog));
        sourceEdit(*f.main)->insert(text);
        const auto characters = markup.toUcs4().size();
        QCOMPARE(lengthLabel(*f.dialog)->text(), Length(characters));
        QCOMPARE(f.output(), markup);
        // Any change shows at once: one more letter adds one element of the classic markup.
        QTest::keyClicks(sourceEdit(*f.main), QStringLiteral("z"));
        const qsizetype more =
            merge ? 1 : QStringLiteral("<FONT color=\"#FFFFFF\">z</FONT>").size();
        QCOMPARE(lengthLabel(*f.dialog)->text(), Length(characters + more));
    }

    // With a limit chosen the length line is a meter in UTF-16 code units, the length Output
    // copies as the clipboard holds it (an emoji counts two), red once over; none brings the
    // classic line back in its own colours.
    void lengthMeterAgainstALimit() {
        Fixture f;
        GradientOptionsDialog& d = *f.dialog;
        QLabel* meter = lengthLabel(d);
        const QColor within = meter->palette().color(QPalette::WindowText);
        sourceEdit(*f.main)->insert(QStringLiteral("ab\U0001F600"));
        const QString classic = meter->text();
        const auto meterText = [](qsizetype units, int limit) {
            return QStringLiteral("出力の長さ: %1 / %2").arg(units).arg(limit);
        };
        Choose(limitCombo(d), 256);
        QCOMPARE(f.app->settings().gradient.lengthLimit, 256);
        const qsizetype shortUnits = f.output().size();
        QVERIFY(shortUnits < 256);
        QCOMPARE(meter->text(), meterText(shortUnits, 256));
        QCOMPARE(meter->palette().color(QPalette::WindowText), within);

        QTest::keyClicks(sourceEdit(*f.main), QStringLiteral("cdefghij"));
        const qsizetype longUnits = f.output().size();
        QVERIFY(longUnits > 256);
        QCOMPARE(meter->text(), meterText(longUnits, 256));
        QVERIFY(meter->palette().color(QPalette::WindowText) != within);
        Choose(limitCombo(d), 2000);
        QCOMPARE(meter->text(), QStringLiteral("出力の長さ: %1 / 2,000").arg(longUnits));
        QCOMPARE(meter->palette().color(QPalette::WindowText), within);

        for (int k = 0; k < 8; ++k)
            QTest::keyClick(sourceEdit(*f.main), Qt::Key_Backspace);
        Choose(limitCombo(d), 0);
        QCOMPARE(meter->text(), classic);
        QCOMPARE(meter->palette().color(QPalette::WindowText), within);
    }

    // The window's own 出力 runs the main window's command; Enter anywhere but on another
    // button presses it.
    // アニメーション: Output writes every frame of the moving gradient, one a line or as a YAML
    // list, each the still gradient of that frame's turned stops; 再生 plays them in the live
    // strip and stops again; the choice is kept in the settings file.
    void animationWritesAndPlaysTheFrames() {
        Fixture f;
        GradientOptionsDialog& d = *f.dialog;
        livePreviewAction(*f.main)->trigger();
        Retype(colorEdits(*f.main)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(*f.main)[1], QStringLiteral("#0000FF"));
        Retype(sourceEdit(*f.main), QStringLiteral("Kirumeo"));
        auto* frames = Child<QSpinBox>(d, "framesSpin");
        auto* play = Child<QPushButton>(d, "playButton");
        QVERIFY(!play->isEnabled());
        const QString still = f.output();
        frames->setValue(4);
        QVERIFY(play->isEnabled());
        // Each frame as the builder writes its turned stops alone: the loop red, blue, red,
        // turned by k / 4 (the classic rule mixes in sRGB here).
        const kirumeo::core::GradientOptions options =
            kirumeo::settings::BuilderOptions(f.app->settings().gradient);
        QStringList expected;
        for (int k = 0; k < 4; ++k) {
            kirumeo::core::GradientOptions frame = options;
            frame.space = kirumeo::core::ColorSpace::Srgb;
            frame.stops = kirumeo::core::TurnedLoopStops(options, k / 4.0);
            expected << QString::fromStdU16String(
                kirumeo::core::BuildGradient(u"Kirumeo", frame, f.main->outerAttributes()));
        }
        QCOMPARE(f.output(), expected.join(u'\n'));
        Child<QComboBox>(d, "framesFormCombo")->setCurrentIndex(1);
        QString yaml;
        for (QString frame : expected) // in YAML's double quotes, " escaped
            yaml += QStringLiteral("  - \"") + frame.replace(u'"', QStringLiteral("\\\"")) +
                    QStringLiteral("\"\n");
        yaml.chop(1);
        QCOMPARE(f.output(), yaml);

        // Played, the strip's first letter takes the frames' colours in turn.
        const auto firstColour = [&] {
            return livePreviewStrip(*f.main)->units().front().color.value_or(-1);
        };
        const auto stillColour = firstColour();
        Click(play);
        QVERIFY(play->isChecked());
        QSet<int> seen{stillColour};
        QTRY_VERIFY_WITH_TIMEOUT((seen.insert(firstColour()), seen.size() >= 3), 10000);
        Click(play);
        QVERIFY(!play->isChecked());
        QCOMPARE(firstColour(), stillColour);

        frames->setValue(0);
        QVERIFY(!play->isEnabled());
        QCOMPARE(f.output(), still);
    }

    // The frame count, the form and the motion come back at the next start.
    void animationIsKeptForTheNextStart() {
        QByteArray saved;
        {
            Fixture f;
            Child<QSpinBox>(*f.dialog, "framesSpin")->setValue(12);
            Child<QComboBox>(*f.dialog, "framesFormCombo")->setCurrentIndex(1);
            Child<QComboBox>(*f.dialog, "motionCombo")->setCurrentIndex(1);
            f.main->close();
            QFile file(f.files.settingsPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            saved = file.readAll();
        }
        QVERIFY2(saved.contains("frames=12\r\n") && saved.contains("framesas=yaml\r\n") &&
                     saved.contains("sweep=1\r\n"),
                 saved.constData());
        Fixture again(saved);
        QCOMPARE(again.app->settings().gradient.frames, 12U);
        QCOMPARE(again.app->settings().gradient.frameList, kirumeo::core::FrameList::Yaml);
        QCOMPARE(again.app->settings().gradient.motion, kirumeo::core::FrameMotion::Sweep);
        QCOMPARE(Child<QSpinBox>(*again.dialog, "framesSpin")->value(), 12);
    }

    void ownOutputButtonAndEnter() {
        Fixture f;
        GradientOptionsDialog& d = *f.dialog;
        QCOMPARE(optionsOutputButton(d)->text(), QStringLiteral("出力(&O)"));
        QVERIFY(optionsOutputButton(d)->isDefault());
        sourceEdit(*f.main)->insert(QStringLiteral("ab"));
        const QString expected = f.output();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(optionsOutputButton(d), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        for (QWidget* focus :
             {static_cast<QWidget*>(spaceCombo(d)), static_cast<QWidget*>(mergeCheck(d))}) {
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        }
    }

    void placeBeside_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("mainAfter");
        QTest::addColumn<QRect>("options");
        // The available area is 0 .. 1279 x 0 .. 999, the gap 8 pixels, the smallest options
        // window 200 x 240.
        QTest::addRow("right") << QRect(100, 50, 400, 300) << QSize(300, 500) << QPoint(100, 50)
                               << QRect(508, 50, 300, 500); // 100 + 400 + 8
        QTest::addRow("right edge exactly")
            << QRect(100, 50, 400, 300) << QSize(772, 500) << QPoint(100, 50)
            << QRect(508, 50, 772, 500); // 508 + 772 = 1280
        QTest::addRow("left when the right has no room")
            << QRect(800, 50, 400, 300) << QSize(300, 500) << QPoint(800, 50)
            << QRect(492, 50, 300, 500); // 800 - 8 - 300
        // 700 + 8 + 400 fits 1280 once the main window moves: left to 1280 - 400 - 8 - 700 =
        // 172 (128 pixels) or right to 400 + 8 = 408 (108): the smaller move.
        QTest::addRow("neither side: main window moved right")
            << QRect(300, 50, 700, 300) << QSize(400, 500) << QPoint(408, 50)
            << QRect(0, 50, 400, 500);
        // From 200: 28 pixels left against 208 right.
        QTest::addRow("neither side: main window moved left")
            << QRect(200, 50, 700, 300) << QSize(400, 500) << QPoint(172, 50)
            << QRect(880, 50, 400, 500); // 172 + 700 + 8
        QTest::addRow("raised to fit above the bottom")
            << QRect(100, 700, 400, 300) << QSize(300, 500) << QPoint(100, 700)
            << QRect(508, 500, 300, 500); // 1000 - 500
        QTest::addRow("taller than the screen: at its top, as tall as the screen")
            << QRect(100, 700, 400, 300) << QSize(300, 1200) << QPoint(100, 700)
            << QRect(508, 0, 300, 1000);
        QTest::addRow("main window above the screen")
            << QRect(100, -40, 400, 300) << QSize(300, 500) << QPoint(100, -40)
            << QRect(508, 0, 300, 500);
        // 700 + 8 + 600 > 1280: below, 50 + 300 + 8 = 358.
        QTest::addRow("one above the other") << QRect(300, 50, 700, 300) << QSize(600, 500)
                                             << QPoint(300, 50) << QRect(300, 358, 600, 500);
        // The main window raised to 1000 - 500 - 8 - 300 = 192.
        QTest::addRow("one above the other, main window raised")
            << QRect(300, 400, 700, 300) << QSize(600, 500) << QPoint(300, 192)
            << QRect(300, 500, 600, 500);
        // Below a 700-pixel main window 1000 - 700 - 8 = 292 are left: at least 240.
        QTest::addRow("below, shorter than it would like")
            << QRect(300, 50, 900, 700) << QSize(600, 500) << QPoint(300, 0)
            << QRect(300, 708, 600, 292);
        // 192 below is too little: the main window to the left edge and the options in the
        // column right of it, 1280 - 900 - 8 = 372 wide.
        QTest::addRow("too small for both: a narrow column")
            << QRect(300, 50, 900, 800) << QSize(600, 500) << QPoint(0, 50)
            << QRect(908, 0, 372, 500);
    }

    void placeBeside() {
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QPoint, mainAfter);
        QFETCH(QRect, options);
        const GradientOptionsDialog::Placement place = GradientOptionsDialog::PlaceBeside(
            main, size, QSize(200, 240), QRect(0, 0, 1280, 1000));
        QCOMPARE(place.main, mainAfter);
        QCOMPARE(place.options, options);
        QVERIFY(!QRect(mainAfter, main.size()).intersects(place.options));
    }

    // It opens beside the main window, over none of it; where it was moved to comes back in the
    // next run from [FORM] options_top and options_left, in twips as the main window's place.
    void opensBesideAndComesBackWhereItWasLeft() {
        QByteArray saved;
        {
            Fixture f;
            const QRect main = f.main->frameGeometry();
            const QRect options = f.dialog->frameGeometry();
            QVERIFY2(!main.intersects(options), qPrintable(QStringLiteral("%1,%2 %3,%4")
                                                               .arg(options.x())
                                                               .arg(options.y())
                                                               .arg(main.right())
                                                               .arg(main.top())));
            QVERIFY(f.main->screen()->availableGeometry().contains(options.topLeft()));
            f.dialog->move(40, 60); // 600 and 900 twips
            f.main->close();
            QFile file(f.files.settingsPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            saved = file.readAll();
        }
        QVERIFY2(saved.contains("options_top=900\r\noptions_left=600\r\n"), saved.constData());
        Fixture again(saved);
        QCOMPARE(again.dialog->pos(), QPoint(40, 60));
    }

    // Sixteen colours in a large font (the test screen is 800 pixels high, as a 1600-pixel
    // one at 2x): the rows scroll, and the window keeps inside the screen with every control
    // below the list in reach.
    void manyColoursScrollInsideTheScreen() {
        Fixture f;
        GradientOptionsDialog& d = *f.dialog;
        QFont large = d.font();
        large.setPixelSize(26);
        d.setFont(large);
        const int oneRowHeight = [&] {
            Click(addStopButton(d));
            return d.height();
        }();
        while (addStopButton(d)->isEnabled())
            Click(addStopButton(d));
        QCOMPARE(stopRows(d).size(), kirumeo::settings::kMaxMidStops);
        const QRect available = f.main->screen()->availableGeometry();
        QVERIFY2(d.frameGeometry().height() <= available.height(),
                 qPrintable(QString::number(d.frameGeometry().height())));
        QVERIFY(d.height() >= oneRowHeight);
        QVERIFY(stopsArea(d)->height() >= stopRows(d).front().row->height());
        QVERIFY(stopsArea(d)->verticalScrollBar()->maximum() > 0);
        // The bottom row always in view; the rest where the window's own scrolling reaches.
        for (const QWidget* below :
             {static_cast<QWidget*>(resetButton(d)), static_cast<QWidget*>(optionsOutputButton(d))})
            QVERIFY(d.rect().contains(QRect(below->mapTo(&d, QPoint()), below->size())));
        auto* scroll = Child<QScrollArea>(d, "optionsScrollArea");
        QVERIFY(scroll->widget()->rect().contains(
            QRect(lengthLabel(d)->mapTo(scroll->widget(), QPoint()), lengthLabel(d)->size())));
        scroll->ensureWidgetVisible(lengthLabel(d));
        const int top = lengthLabel(d)->mapTo(scroll->viewport(), QPoint()).y();
        QVERIFY(top >= 0 && top + lengthLabel(d)->height() <= scroll->viewport()->height());
        // The last row comes into view when its field takes the focus.
        stopRows(d).back().colorEdit->setFocus();
        stopsArea(d)->ensureWidgetVisible(stopRows(d).back().colorEdit);
        QVERIFY(stopsArea(d)->verticalScrollBar()->value() > 0);
    }

    // A screen reader names every control; each tooltip is rich text, which Qt wraps.
    void everyControlIsNamedAndTooltipsWrap() {
        Fixture f;
        Click(addStopButton(*f.dialog));
        QStringList unnamed;
        std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(f.dialog)};
        while (!pending.empty()) {
            QAccessibleInterface* node = pending.back();
            pending.pop_back();
            const bool interactive = !node->actionInterface()
                                         ? node->role() == QAccessible::EditableText
                                         : !node->actionInterface()->actionNames().isEmpty();
            if (interactive && node->text(QAccessible::Name).isEmpty())
                unnamed << QStringLiteral("%1 (%2)")
                               .arg(node->object()->objectName())
                               .arg(node->role());
            for (int i = 0; i < node->childCount(); ++i)
                pending.push_back(node->child(i));
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
        for (const QWidget* control : f.dialog->findChildren<QWidget*>())
            if (!control->toolTip().isEmpty())
                QVERIFY2(Qt::mightBeRichText(control->toolTip()), qPrintable(control->toolTip()));
        // A long one is cut into whole lines of at most 72 columns (a Japanese character is two)
        // that together give the text back, "&" and "<" escaped.
        const QString tip = escapeCheck(*f.dialog)->toolTip();
        static const QRegularExpression kLines(
            QStringLiteral("^<qt><p style=\"white-space:pre\">(.*)</p></qt>$"));
        const QRegularExpressionMatch lineMatch = kLines.match(tip);
        QVERIFY2(lineMatch.hasMatch(), qPrintable(tip));
        QString joined;
        int lines = 0;
        for (QString line : lineMatch.captured(1).split(QStringLiteral("<br>"))) {
            line.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            int columns = 0;
            for (const QChar c : line)
                columns += c.unicode() >= 0x1100 ? 2 : 1;
            QVERIFY2(columns <= 72, qPrintable(line));
            joined += line;
            ++lines;
        }
        QVERIFY(lines >= 2);
        QCOMPARE(joined.remove(u' '),
                 QStringLiteral("&<>\"を&amp;などの文字参照に変えて、そのまま文字として表示される"
                                "ようにします（FONTとspanのときだけ）"));
    }

    // Every format of the window in its list; the template's fields only with the template;
    // the style boxes only where the format can write the style, each seen in the output.
    void formatsTemplateAndStyles() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        const auto child = [&d](auto* type, const char* name) {
            return d.findChild<std::remove_pointer_t<decltype(type)>*>(QString::fromLatin1(name));
        };
        QComboBox* formats = formatCombo(d);
        QCOMPARE(formats->count(), static_cast<int>(std::size(kirumeo::settings::kWindowFormats)));
        for (const MarkupFormat format : kirumeo::settings::kWindowFormats)
            QVERIFY(formats->findData(static_cast<int>(format)) >= 0);
        QWidget* templateBox = child(static_cast<QWidget*>(nullptr), "templateBox");
        QLineEdit* templateEdit = child(static_cast<QLineEdit*>(nullptr), "templateEdit");
        QLineEdit* prefixEdit = child(static_cast<QLineEdit*>(nullptr), "prefixEdit");
        QLabel* problem = child(static_cast<QLabel*>(nullptr), "templateProblemLabel");
        QCheckBox* bold = child(static_cast<QCheckBox*>(nullptr), "boldCheck");
        QCheckBox* obfuscated = child(static_cast<QCheckBox*>(nullptr), "obfuscatedCheck");
        QCheckBox* accessible = child(static_cast<QCheckBox*>(nullptr), "accessibleCheck");
        QVERIFY(templateBox && templateEdit && prefixEdit && problem && bold && obfuscated &&
                accessible);
        QVERIFY(templateBox->isHidden());
        QVERIFY(bold->isEnabled() && !obfuscated->isEnabled() && accessible->isEnabled());

        Retype(colorEdits(w)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(w)[1], QStringLiteral("#0000FF"));
        sourceEdit(w)->setText(QStringLiteral("ab"));
        Choose(formats, static_cast<int>(MarkupFormat::Template));
        QVERIFY(!templateBox->isHidden());
        QVERIFY(obfuscated->isEnabled() && !accessible->isEnabled());
        Retype(templateEdit, QStringLiteral("{x}{c}"));
        QVERIFY(!problem->isHidden());
        QVERIFY(problem->text().contains(QStringLiteral("{x}")));
        Retype(templateEdit, QStringLiteral("{{#{HEX}}}{styles}{c}"));
        QVERIFY(problem->isHidden());
        Retype(prefixEdit, QStringLiteral("/nick "));
        Click(bold);
        // The classic rule for two characters from red to blue: #7F007F, #0000FF.
        QCOMPARE(f.output(), QStringLiteral("/nick {#7F007F}&la{#0000FF}&lb"));

        // Styles and the label in span; the template's texts stay for later.
        Choose(formats, static_cast<int>(MarkupFormat::Span));
        QVERIFY(templateBox->isHidden() && !obfuscated->isEnabled());
        Click(accessible);
        QCOMPARE(
            f.output(),
            QStringLiteral("<span style=\"font-size:medium;font-weight:bold\">"
                           "<span style=\"position:absolute;width:1px;height:1px;margin:-1px;"
                           "padding:0;border:0;overflow:hidden;clip:rect(0,0,0,0);clip-path:"
                           "inset(50%);white-space:nowrap\">ab</span>"
                           "<span style=\"color:#7F007F\" aria-hidden=\"true\">a</span>"
                           "<span style=\"color:#0000FF\" aria-hidden=\"true\">b</span></span>"));
        const kirumeo::core::GradientOptions& g = f.app->settings().gradient.options;
        QCOMPARE(g.unitTemplate, std::u16string(u"{{#{HEX}}}{styles}{c}"));
        QCOMPARE(g.prefix, std::u16string(u"/nick "));
        QVERIFY(g.accessible);
        QCOMPARE(g.styles, kirumeo::core::Bit(kirumeo::core::TextStyle::Bold));

        // What stands for a § where a Minecraft client reads the markup, and only there.
        QLineEdit* sectionSign = child(static_cast<QLineEdit*>(nullptr), "sectionSignEdit");
        QVERIFY(!sectionSign->isEnabled());
        Choose(formats, static_cast<int>(MarkupFormat::MiniMessage));
        QVERIFY(sectionSign->isEnabled());
        Retype(sectionSign, QStringLiteral("<S>"));
        QCOMPARE(g.sectionSign, std::optional<std::u16string>(u"<S>"));
        Retype(sectionSign, QString());
        QCOMPARE(g.sectionSign, std::nullopt); // empty: none, and a § is refused
        Retype(sectionSign, QStringLiteral("S"));

        Click(resetButton(d));
        QVERIFY(!bold->isChecked() && !accessible->isChecked() && templateEdit->text().isEmpty());
        QVERIFY(sectionSign->text().isEmpty() && !g.sectionSign);
    }

    void resetBringsBackTheClassicBehaviour() {
        Fixture f;
        MainWindow& w = *f.main;
        GradientOptionsDialog& d = *f.dialog;
        livePreviewAction(w)->trigger();
        Click(addStopButton(d));
        Click(addStopButton(d));
        Choose(spaceCombo(d), static_cast<int>(ColorSpace::Oklab));
        Choose(formatCombo(d), static_cast<int>(MarkupFormat::Bbcode));
        Choose(unitCombo(d), static_cast<int>(TextUnit::Grapheme));
        for (QCheckBox* check : {skipSpacesCheck(d), mergeCheck(d), escapeCheck(d)})
            Click(check);
        Retype(colorEdits(w)[0], QStringLiteral("#FF0000"));
        sourceEdit(w)->insert(QStringLiteral("a b"));

        Click(resetButton(d));
        // The ends stay the main window's colours; what the window shows stays as it is.
        GradientSettings expected;
        expected.options.stops.front().color = 0x0000FF;
        QCOMPARE(f.app->settings().gradient, expected);
        QVERIFY(f.app->settings().livePreview);
        QVERIFY(stopRows(d).empty());
        QCOMPARE(spaceCombo(d)->currentData().toInt(), static_cast<int>(ColorSpace::Classic));
        QCOMPARE(formatCombo(d)->currentData().toInt(), static_cast<int>(MarkupFormat::Font));
        QCOMPARE(unitCombo(d)->currentData().toInt(), static_cast<int>(TextUnit::CodeUnit));
        for (const QCheckBox* check : {skipSpacesCheck(d), mergeCheck(d), escapeCheck(d)})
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

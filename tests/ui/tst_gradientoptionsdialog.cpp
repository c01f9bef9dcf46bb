// The gradient options dialog driven as a user would: its stop list, presets, space, format,
// unit and switches, each seen in what Output puts on the real clipboard, the length line, and
// the way back to the classic behaviour.

#include "core/markupformat.h"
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
#include "windowparts.h"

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
    Fixture() {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        app = std::make_unique<Application>(
            dir.filePath(QStringLiteral("velgrin.ini")).toStdU16String(), std::move(scripted),
            kirumeo::codec::CodePage("UTF-8"));
        main = &app->mainWindow();
        main->show();
        app->settings().HideResultDialog = 1;
        app->settings().ClearSourceAfterOutput = 0;
        gradientOptionsAction(*main)->trigger();
        dialog = &app->gradientOptions();
    }

    // What Output puts on the clipboard now.
    QString output() {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(outputButton(*main), Qt::LeftButton);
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

QString Codes(const std::vector<ColorStop>& stops) {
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
        const std::vector<ColorStop>& stops = f.app->settings().Gradient.midStops;
        Retype(colorEdits(w)[0], QStringLiteral("#FF0000"));
        Retype(colorEdits(w)[1], QStringLiteral("#0000FF"));
        QCOMPARE(firstCodeLabel(d)->text(), QStringLiteral("#FF0000"));
        QCOMPARE(lastSwatch(d)->color(), 0xFF0000); // blue as a ColorValue

        // A new stop starts halfway between its neighbours: 127.5 rounds to 128 = 80.
        Click(addStopButton(d));
        QCOMPARE(stopRows(d).size(), std::size_t{1});
        QCOMPARE(stopRows(d)[0].colorEdit->text(), QStringLiteral("#800080"));
        QCOMPARE(Codes(stops), QStringLiteral("#800080"));

        // The field follows the main window's rules: lower case accepted, at most 7 typed.
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("#00ff00ff"));
        QCOMPARE(stopRows(d)[0].colorEdit->text(), QStringLiteral("#00ff00"));
        QCOMPARE(stopRows(d)[0].swatch->color(), kGreen);
        QCOMPARE(Codes(stops), QStringLiteral("#00FF00"));
        // A text the swatch does not follow still gives the stop the field's colour, as Output
        // reads the main window's fields: "#0" loses its "#", and 0 by the pair rule is black.
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("#0"));
        QCOMPARE(stopRows(d)[0].swatch->color(), kGreen);
        QCOMPARE(Codes(stops), QStringLiteral("#000000"));
        Retype(stopRows(d)[0].colorEdit, QStringLiteral("00FF00"));

        // Halfway between green and blue: 0, 128, 128.
        Click(addStopButton(d));
        QCOMPARE(Codes(stops), QStringLiteral("#00FF00,#008080"));
        QVERIFY(!stopRows(d)[0].upButton->isEnabled());
        QVERIFY(!stopRows(d)[1].downButton->isEnabled());

        // Positions: typed in percent, at most 100, empty for evenly placed.
        QTest::keyClicks(stopRows(d)[1].positionEdit, QStringLiteral("150"));
        QCOMPARE(stopRows(d)[1].positionEdit->text(), QStringLiteral("15"));
        QCOMPARE(Codes(stops), QStringLiteral("#00FF00,#008080@15%"));
        QVERIFY(!stopProblemLabel(d)->isVisible());
        QTest::keyClicks(stopRows(d)[0].positionEdit, QStringLiteral("62.5"));
        QCOMPARE(Codes(stops), QStringLiteral("#00FF00@62.5%,#008080@15%"));
        // 15% after 62.5% goes back: said, and the builder raises it.
        QVERIFY(stopProblemLabel(d)->isVisible());

        // Moving a stop takes its position with it.
        Click(stopRows(d)[1].upButton);
        QCOMPARE(Codes(stops), QStringLiteral("#008080@15%,#00FF00@62.5%"));
        QCOMPARE(stopRows(d)[0].positionEdit->text(), QStringLiteral("15"));
        QVERIFY(!stopProblemLabel(d)->isVisible());
        Click(stopRows(d)[0].downButton);
        QCOMPARE(Codes(stops), QStringLiteral("#00FF00@62.5%,#008080@15%"));
        stopRows(d)[1].positionEdit->clear();
        QCOMPARE(Codes(stops), QStringLiteral("#00FF00@62.5%,#008080"));

        Click(stopRows(d)[0].removeButton);
        QCOMPARE(Codes(stops), QStringLiteral("#008080"));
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
        QCOMPARE(Codes(stops), QStringLiteral("#FFFF00"));
        QCOMPARE(f.app->settings().CustomColors, custom);

        // Sixteen colours in all: the first, fourteen between, the last.
        while (addStopButton(d)->isEnabled())
            Click(addStopButton(d));
        QCOMPARE(stops.size(), kirumeo::settings::kMaxMidStops);

        // The swap exchanges the main window's two fields as they stand.
        Retype(colorEdits(w)[0], QStringLiteral("abc"));
        Click(swapButton(d));
        QCOMPARE(colorEdits(w)[0]->text(), QStringLiteral("#0000FF"));
        QCOMPARE(colorEdits(w)[1]->text(), QStringLiteral("abc"));
        QCOMPARE(firstCodeLabel(d)->text(), QStringLiteral("#0000FF"));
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
            presetCombo(d)->itemText(entry),
            QString::fromLatin1(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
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
        QCOMPARE(f.app->settings().Gradient.space, preset.space);
        QCOMPARE(spaceCombo(d)->currentData().toInt(), static_cast<int>(preset.space));
        QCOMPARE(presetCombo(d)->currentIndex(), 0);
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
            Click(mergeCheck(*f.dialog));
        sourceEdit(*f.main)->insert(text);
        const auto characters = markup.toUcs4().size();
        QCOMPARE(lengthLabel(*f.dialog)->text(),
                 QStringLiteral("出力の長さ: %1 文字").arg(characters));
        QCOMPARE(f.output(), markup);
        // Any change shows at once: one more letter adds one element of the classic markup.
        QTest::keyClicks(sourceEdit(*f.main), QStringLiteral("z"));
        const qsizetype more =
            merge ? 1 : QStringLiteral("<FONT color=\"#FFFFFF\">z</FONT>").size();
        QCOMPARE(lengthLabel(*f.dialog)->text(),
                 QStringLiteral("出力の長さ: %1 文字").arg(characters + more));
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
            QStringLiteral("<span style=\"font-size:medium;font-weight:bold\" aria-label=\"ab\">"
                           "<span style=\"color:#7F007F\" aria-hidden=\"true\">a</span>"
                           "<span style=\"color:#0000FF\" aria-hidden=\"true\">b</span></span>"));
        const GradientSettings& g = f.app->settings().Gradient;
        QCOMPARE(g.unitTemplate, std::u16string(u"{{#{HEX}}}{styles}{c}"));
        QCOMPARE(g.prefix, std::u16string(u"/nick "));
        QVERIFY(g.accessible);
        QCOMPARE(g.styles, kirumeo::core::Bit(kirumeo::core::TextStyle::Bold));

        Click(resetButton(d));
        QVERIFY(!bold->isChecked() && !accessible->isChecked() && templateEdit->text().isEmpty());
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
        GradientSettings expected;
        expected.livePreview = true; // what the window shows stays as it is
        QCOMPARE(f.app->settings().Gradient, expected);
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

// The main window, driven as a user drives it: the first start, the layout, the size field
// with its key filter and spin control, the size exclusion, the default button, the menu,
// start-up from a settings file and the shutdown that writes it back.

#include "applicationfixture.h"
#include "guitestmain.h"
#include "platform/checkbox.h"
#include "platform/colorswatch.h"
#include "platform/etchedframe.h"
#include "platform/fontlist.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"
#include "platform/updowncontrol.h"
#include "platform/windowplacement.h"
#include "scripteddialogs.h"
#include "settings/gradientsettings.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/preferencesdialog.h"
#include "whenevents.h"
#include "windowparts.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using kirumeo::platform::twips::Rect;
using kirumeo::ui::Application;
using kirumeo::ui::MainWindow;
using kirumeo::ui::PreferencesDialog;

class TestMainWindow final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStart();
    void controlsLieWhereTheyBelong();
    void framesHoldTheirControls_data();
    void framesHoldTheirControls();
    void tabOrder();
    void sizeKeyFilter_data();
    void sizeKeyFilter();
    void sizeFieldTakesNothingElse();
    void spinArrowsFollowTheField();
    void sizeExclusion_data();
    void sizeExclusion();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
    void menuOpensThePreferences_data();
    void menuOpensThePreferences();
    void preferencesOkReachesTheMainWindow();
    void startUpFromASettingsFile_data();
    void startUpFromASettingsFile();
    void startUpRewritesABrokenFile();
    void shutdownWritesTheFinalState_data();
    void shutdownWritesTheFinalState();
    void fieldsAcrossARestart_data();
    void fieldsAcrossARestart();

private:
    QString SettingsFile() const { return m_fixture->settingsPath(); }
    void WriteSettingsFile(const QByteArray& content) const;
    QString StoredValue(const QString& key) const;
    // Starts the program's windows over the settings file in the test's folder.
    MainWindow& Start();
    MainWindow& StartShown();
    // Runs `answer` on the preferences dialog that `open` shows, then closes it with Cancel.
    void AnswerModal(const std::function<void()>& open,
                     std::function<void(PreferencesDialog&)> answer);

    std::unique_ptr<ApplicationFixture> m_fixture;
    ScriptedDialogs* m_dialogs = nullptr;
    Application* m_app = nullptr; // once started
};

void TestMainWindow::init() {
    m_fixture = std::make_unique<ApplicationFixture>();
    m_dialogs = &m_fixture->dialogs();
}

void TestMainWindow::cleanup() {
    m_app = nullptr;
    m_dialogs = nullptr;
    m_fixture.reset();
}

void TestMainWindow::WriteSettingsFile(const QByteArray& content) const {
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QString TestMainWindow::StoredValue(const QString& key) const {
    QFile file(SettingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return u"(no file)"_s;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith(QByteArray(key.toLatin1() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return u"(no key)"_s;
}

MainWindow& TestMainWindow::Start() {
    m_app = &m_fixture->start();
    return m_app->mainWindow();
}

MainWindow& TestMainWindow::StartShown() {
    MainWindow& main = Start();
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main))
        qWarning("the main window did not become active");
    return main;
}

void TestMainWindow::AnswerModal(const std::function<void()>& open,
                                 std::function<void(PreferencesDialog&)> answer) {
    const EventStep answering = WhenModalOpens<PreferencesDialog>(std::move(answer));
    open();
    QVERIFY2(answering.done(), "no modal preferences dialog");
}

void TestMainWindow::firstStart() {
    MainWindow& main = Start();

    QCOMPARE(main.windowTitle(), u"Kirumeo"_s);
    QCOMPARE(main.centralWidget()->size(), QSize(348, 292)); // 5220 x 4380 twips
    QCOMPARE(main.minimumSize(), main.maximumSize());
    QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(main.windowFlags() & Qt::WindowMinimizeButtonHint);

    for (std::size_t i = 0; i < 2; ++i) {
        QCOMPARE(colorEdits(main)[i]->text(), u"#FFFFFF"_s);
        QCOMPARE(colorEdits(main)[i]->maxLength(), 7);
        QCOMPARE(swatches(main)[i]->color(), kirumeo::core::kWhite);
        QCOMPARE(pickButtons(main)[i]->text(), u"Get"_s);
    }
    QCOMPARE(sizeEdit(main)->text(), u"3"_s);
    QCOMPARE(sizeEdit(main)->maxLength(), 1);
    QVERIFY(sizeEdit(main)->alignment() & Qt::AlignRight);
    QVERIFY(sizeEdit(main)->isEnabled());
    QCOMPARE(main.sizeSpin()->position(), 3);
    QCOMPARE(omitSizeCheck(main)->value(), 0);
    QCOMPARE(toClipboardCheck(main)->value(), 1);
    QCOMPARE(extraAttributesEdit(main)->text(), QString());
    QCOMPARE(sourceEdit(main)->text(), QString());
    QVERIFY(outputButton(main)->isDefault());
    QCOMPARE(outputButton(main)->text(), u"\u51FA\u529B(&O)"_s); // 出力(&O)

    // The face list: "(指定無し)" selected, then every installed face once, in order.
    QCOMPARE(faceCombo(main)->currentIndex(), 0);
    QCOMPARE(faceCombo(main)->itemText(0), u"(\u6307\u5B9A\u7121\u3057)"_s); // (指定無し)
    // A face may be typed too (pages name fonts that are not installed here).
    QVERIFY(faceCombo(main)->isEditable());
    QStringList faces;
    for (int i = 1; i < faceCombo(main)->count(); ++i)
        faces << faceCombo(main)->itemText(i);
    QCOMPARE(faces, kirumeo::platform::InstalledFontFaces());

    const QColor blue(0, 0, 255);
    QCOMPARE(firstColorLabel(main)->palette().color(QPalette::WindowText), blue);
    QCOMPARE(lastColorLabel(main)->palette().color(QPalette::WindowText), blue);

    // The menu: 表示(&V) with グラデーションの詳細(&G)..., ライブプレビュー(&L) (off),
    // プレビューの背景を黒に(&K) (off), a line, 設定(&P), a line, バージョン情報(&V), a line,
    // 閉じる(&X).
    QCOMPARE(viewMenu(main)->title(), u"\u8868\u793A(&V)"_s);
    const QList<QAction*> items = viewMenu(main)->actions();
    QCOMPARE(items.size(), 9);
    QCOMPARE(items[0]->text(),
             u"\u30B0\u30E9\u30C7\u30FC\u30B7\u30E7\u30F3\u306E\u8A73\u7D30(&G)..."_s);
    QCOMPARE(items[1]->text(), u"\u30E9\u30A4\u30D6\u30D7\u30EC\u30D3\u30E5\u30FC(&L)"_s);
    QVERIFY(items[1]->isCheckable() && !items[1]->isChecked());
    QCOMPARE(items[2]->text(),
             u"\u30D7\u30EC\u30D3\u30E5\u30FC\u306E\u80CC\u666F\u3092\u9ED2\u306B(&K)"_s);
    QVERIFY(items[2]->isCheckable() && !items[2]->isChecked());
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4]->text(), u"\u8A2D\u5B9A(&P)"_s);
    QVERIFY(items[5]->isSeparator());
    QCOMPARE(items[6]->text(), u"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831(&V)"_s);
    QVERIFY(items[7]->isSeparator());
    QCOMPARE(items[8]->text(), u"\u9589\u3058\u308B(&X)"_s);

    // No file yet: the defaults were written and taken.
    QVERIFY(QFile::exists(SettingsFile()));
    QCOMPARE(StoredValue(u"clrbarshow"_s), u"1"_s);
    const kirumeo::settings::Settings& settings = m_app->settings();
    QCOMPARE(settings.showColorSliders, 1);
    QCOMPARE(settings.smoothColorSliders, 1);
    QCOMPARE(settings.hideClipboardMessage, 0);
    QCOMPARE(settings.clearSourceAfterOutput, 1);
    // The system places the window: no position was given.
    QVERIFY(!main.testAttribute(Qt::WA_Moved));
}

void TestMainWindow::controlsLieWhereTheyBelong() {
    MainWindow& main = Start();
    const QWidget* client = main.centralWidget();
    struct Place {
        const QWidget* control;
        const QWidget* container;
        QRect twips;
    };
    const Place places[] = {
        {colorGroup(main), client, {120, 120, 5055, 1575}},
        {firstColorLabel(main), colorGroup(main), {120, 360, 1455, 255}},
        {swatches(main)[0], colorGroup(main), {240, 720, 495, 255}},
        {pickButtons(main)[0], colorGroup(main), {240, 1080, 615, 255}},
        {colorEdits(main)[0], colorGroup(main), {840, 720, 1215, 270}},
        {lastColorLabel(main), colorGroup(main), {2640, 360, 1455, 255}},
        {swatches(main)[1], colorGroup(main), {2760, 720, 495, 255}},
        {pickButtons(main)[1], colorGroup(main), {2760, 1080, 615, 255}},
        {colorEdits(main)[1], colorGroup(main), {3360, 720, 1215, 270}},
        {separatorShadow(main), colorGroup(main), {2400, 240, 15, 1080}},
        {separatorHighlight(main), colorGroup(main), {2420, 240, 15, 1080}},
        {fontGroup(main), client, {120, 1800, 5055, 1455}},
        {sizeLabel(main), fontGroup(main), {120, 240, 1095, 255}},
        {omitSizeCheck(main), fontGroup(main), {1920, 240, 2655, 255}},
        {faceLabel(main), fontGroup(main), {120, 600, 1575, 255}},
        {faceCombo(main), fontGroup(main), {1440, 600, 2295, 300}},
        {extraAttributesLabel(main), fontGroup(main), {120, 960, 855, 255}},
        {extraAttributesEdit(main), fontGroup(main), {1200, 960, 3615, 270}},
        {sourceLabel(main), client, {120, 3360, 2055, 255}},
        {sourceEdit(main), client, {120, 3600, 5055, 270}},
        {outputButton(main), client, {3720, 3960, 1455, 375}},
        {toClipboardCheck(main), client, {1320, 4040, 2295, 255}},
    };
    for (const Place& place : places) {
        QCOMPARE(place.control->parentWidget(), place.container);
        const QRect& t = place.twips;
        QCOMPARE(place.control->geometry(), Rect(t.x(), t.y(), t.width(), t.height()));
    }
    // The size field (1200, 240; 615 x 270 twips = 80, 16; 41 x 18 pixels) gives its right
    // 18 pixels to the spin control, which lies in the same frame.
    QCOMPARE(sizeEdit(main)->geometry(), QRect(80, 16, 41 - 18, 18));
    QCOMPARE(main.sizeSpin()->geometry(), QRect(80 + 41 - 18, 16, 18, 18));
    QCOMPARE(main.sizeSpin()->parentWidget(), fontGroup(main));
    // The separator: the inactive title bar's colour, then its text's (Dark, then Light).
    QCOMPARE(separatorShadow(main)->grab().toImage().pixel(0, 10),
             main.palette().color(QPalette::Dark).rgb());
    QCOMPARE(separatorHighlight(main)->grab().toImage().pixel(0, 10),
             main.palette().color(QPalette::Light).rgb());
}

void TestMainWindow::framesHoldTheirControls_data() {
    QTest::addColumn<bool>("fontFrame");                           // false: the colour frame
    QTest::addRow("\u8272\u306E\u8A2D\u5B9A") << false;            // 色の設定
    QTest::addRow("<FONT>\u30BF\u30B0\u306E\u8A2D\u5B9A") << true; // <FONT>タグの設定
}

void TestMainWindow::framesHoldTheirControls() {
    QFETCH(bool, fontFrame);
    MainWindow& main = Start();
    QGroupBox* frame = fontFrame ? fontGroup(main) : colorGroup(main);
    using kirumeo::platform::EtchedFrameStyle;

    // The border runs through the middle of the caption line (13 pixels high in the 9-point
    // interface font: its top line at 6).
    const QRect border = EtchedFrameStyle::BorderRect(*frame);
    QCOMPARE(border, frame->rect().adjusted(0, QFontMetrics(frame->font()).height() / 2, 0, 0));
    const int width = EtchedFrameStyle::kBorderWidth;
    const QRect inside = border.adjusted(width, width, -width, -width);
    const QList<QWidget*> children = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QVERIFY(children.size() >= 8);
    for (const QWidget* child : children) {
        QVERIFY2(inside.contains(child->geometry()), child->metaObject()->className());
        // The children keep the application's style; only the frame draws differently.
        QCOMPARE(child->style(), QApplication::style());
    }

    // What the frame itself draws (its border and caption, without the controls): the border
    // lies where the style says, and nothing of it under a control.
    QImage drawn(frame->size(), QImage::Format_RGB32);
    frame->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRgb background = frame->palette().color(QPalette::Window).rgb();
    QVERIFY(drawn.pixel(border.center().x(), border.top()) != background);
    QVERIFY(drawn.pixel(border.left(), border.center().y()) != background);
    QVERIFY(drawn.pixel(border.right(), border.center().y()) != background);
    QVERIFY(drawn.pixel(border.center().x(), border.bottom()) != background);
    for (const QWidget* child : children) {
        const QRect place = child->geometry();
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                if (drawn.pixel(x, y) != background)
                    QFAIL(qPrintable(u"the frame draws at (%1, %2) under a %3"_s.arg(x).arg(y).arg(
                        QString::fromLatin1(child->metaObject()->className()))));
            }
        }
    }
}

void TestMainWindow::tabOrder() {
    MainWindow& main = StartShown();
    const QWidget* const expected[] = {
        swatches(main)[0],         pickButtons(main)[0], colorEdits(main)[0],
        swatches(main)[1],         pickButtons(main)[1], colorEdits(main)[1],
        extraAttributesEdit(main), sizeEdit(main),       omitSizeCheck(main),
        sourceEdit(main),          outputButton(main),   toClipboardCheck(main),
        faceCombo(main),           swatches(main)[0]};
    QCOMPARE(QApplication::focusWidget(), expected[0]);
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected[i]);
    }
}

void TestMainWindow::sizeKeyFilter_data() {
    QTest::addColumn<QString>("start"); // the field's text, all of it selected
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("text");

    auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        QTestEventList events;
        for (const auto& [key, modifiers] : list)
            events.addKeyClick(key, modifiers);
        return events;
    };
    auto typed = [](const char* text) {
        QTestEventList events;
        for (const char* c = text; *c != 0; ++c)
            events.addKeyClick(*c);
        return events;
    };

    QTest::addRow("digit 1") << QString() << typed("1") << u"1"_s;
    QTest::addRow("digit 7") << QString() << typed("7") << u"7"_s;
    QTest::addRow("digit 5 over a selected 3") << u"3"_s << typed("5") << u"5"_s;
    QTest::addRow("keypad 4") << QString() << keys({{Qt::Key_4, Qt::KeypadModifier}}) << u"4"_s;
    QTest::addRow("digit 0") << QString() << typed("0") << QString();
    QTest::addRow("digit 8") << QString() << typed("8") << QString();
    QTest::addRow("digit 9") << QString() << typed("9") << QString();
    QTest::addRow("a letter") << QString() << typed("a") << QString();
    QTest::addRow("a space") << QString() << typed(" ") << QString();
    QTest::addRow("a minus sign") << QString() << typed("-") << QString();
    QTest::addRow("shifted 1 types !")
        << QString() << keys({{Qt::Key_Exclam, Qt::ShiftModifier}}) << QString();
    QTest::addRow("Alt with a digit")
        << QString() << keys({{Qt::Key_5, Qt::AltModifier}}) << QString();
    QTest::addRow("only the first digit fits") << QString() << typed("34") << u"3"_s;
    QTest::addRow("Backspace deletes") << u"3"_s << keys({{Qt::Key_Backspace, {}}}) << QString();
    QTest::addRow("Backspace, then a digit")
        << u"3"_s << keys({{Qt::Key_Backspace, {}}, {Qt::Key_6, {}}}) << u"6"_s;
    // Keys that type no character still move and delete.
    QTest::addRow("Home, then Delete")
        << u"3"_s << keys({{Qt::Key_Home, {}}, {Qt::Key_Delete, {}}}) << QString();
    QTest::addRow("Ctrl+Backspace types DEL")
        << u"3"_s << keys({{Qt::Key_Backspace, Qt::ControlModifier}}) << u"3"_s;
    // The clipboard holds "5" (see below); cut, copy, paste and undo do nothing here.
    QTest::addRow("Ctrl+V") << QString() << keys({{Qt::Key_V, Qt::ControlModifier}}) << QString();
    QTest::addRow("Shift+Insert") << QString() << keys({{Qt::Key_Insert, Qt::ShiftModifier}})
                                  << QString();
    QTest::addRow("Ctrl+X") << u"3"_s << keys({{Qt::Key_X, Qt::ControlModifier}}) << u"3"_s;
    QTest::addRow("Shift+Delete") << u"3"_s << keys({{Qt::Key_Delete, Qt::ShiftModifier}})
                                  << u"3"_s;
    QTest::addRow("Ctrl+C") << u"3"_s << keys({{Qt::Key_C, Qt::ControlModifier}}) << u"3"_s;
    QTest::addRow("Ctrl+Z after Backspace")
        << u"3"_s << keys({{Qt::Key_Backspace, {}}, {Qt::Key_Z, Qt::ControlModifier}}) << QString();
    QTest::addRow("Ctrl+Y after Backspace")
        << u"3"_s << keys({{Qt::Key_Backspace, {}}, {Qt::Key_Y, Qt::ControlModifier}}) << QString();
}

void TestMainWindow::sizeKeyFilter() {
    QFETCH(QString, start);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, text);

    MainWindow& main = StartShown();
    QApplication::clipboard()->setText(u"5"_s);
    sizeEdit(main)->setText(start);
    sizeEdit(main)->setFocus();
    sizeEdit(main)->selectAll();

    keys.simulate(sizeEdit(main));

    QCOMPARE(sizeEdit(main)->text(), text);
    // Nothing was cut or copied either.
    QCOMPARE(QApplication::clipboard()->text(), u"5"_s);
}

void TestMainWindow::sizeFieldTakesNothingElse() {
    MainWindow& main = StartShown();
    sizeEdit(main)->clear();
    sizeEdit(main)->setFocus();

    // An input method's committed text ("5", as a Japanese input method gives it).
    QInputMethodEvent commit;
    commit.setCommitString(u"5"_s);
    QApplication::sendEvent(sizeEdit(main), &commit);
    QCOMPARE(sizeEdit(main)->text(), QString());

    // Text dropped onto the field.
    QMimeData dropped;
    dropped.setText(u"6"_s);
    const QPointF centre = QRectF(sizeEdit(main)->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(sizeEdit(main), &enter);
    QDropEvent drop(centre, Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(sizeEdit(main), &drop);
    QCOMPARE(sizeEdit(main)->text(), QString());
    QVERIFY(!sizeEdit(main)->acceptDrops());
    QCOMPARE(sizeEdit(main)->contextMenuPolicy(), Qt::PreventContextMenu);
}

void TestMainWindow::spinArrowsFollowTheField() {
    MainWindow& main = StartShown();
    kirumeo::platform::UpDownControl* spin = main.sizeSpin();
    auto click = [](QToolButton* arrow, int times) {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(arrow, Qt::LeftButton);
    };

    click(spin->upButton(), 6);
    QCOMPARE(sizeEdit(main)->text(), u"7"_s);
    click(spin->downButton(), 9);
    QCOMPARE(sizeEdit(main)->text(), u"1"_s);

    // A digit typed into the field is where the next step starts.
    sizeEdit(main)->setFocus();
    QTest::keyClick(sizeEdit(main), Qt::Key_Backspace);
    QTest::keyClick(sizeEdit(main), Qt::Key_5);
    click(spin->upButton(), 1);
    QCOMPARE(sizeEdit(main)->text(), u"6"_s);

    // Emptied, the field starts from the last position (6).
    QTest::keyClick(sizeEdit(main), Qt::Key_Backspace);
    click(spin->downButton(), 1);
    QCOMPARE(sizeEdit(main)->text(), u"5"_s);
}

void TestMainWindow::sizeExclusion_data() {
    QTest::addColumn<QString>("steps"); // c: a click; 0, 1, 2, 5: the settings store sets it
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fieldEnabled");

    QTest::addRow("clicked once") << u"c"_s << 1 << false;
    QTest::addRow("clicked twice") << u"cc"_s << 0 << true;
    QTest::addRow("set checked") << u"1"_s << 1 << false;
    QTest::addRow("set checked, then unchecked") << u"10"_s << 0 << true;
    // Grayed changes nothing, whichever state the field had.
    QTest::addRow("grayed from unchecked") << u"2"_s << 2 << true;
    QTest::addRow("grayed from checked") << u"12"_s << 2 << false;
    QTest::addRow("clicked out of grayed") << u"12c"_s << 1 << false;
    // A state beyond 0, 1 and 2 is refused.
    QTest::addRow("5 refused") << u"15"_s << 1 << false;
}

void TestMainWindow::sizeExclusion() {
    QFETCH(QString, steps);
    QFETCH(int, state);
    QFETCH(bool, fieldEnabled);

    MainWindow& main = StartShown();
    sizeEdit(main)->setText(u"6"_s);
    for (QChar step : steps) {
        if (step == u'c') {
            QTest::mouseClick(omitSizeCheck(main), Qt::LeftButton, {},
                              QPoint(6, omitSizeCheck(main)->height() / 2));
        } else {
            const auto value = static_cast<std::int16_t>(step.digitValue());
            QCOMPARE(main.setOmitSizeState(value), value <= 2);
        }
    }

    QCOMPARE(main.omitSizeState(), state);
    QCOMPARE(sizeEdit(main)->isEnabled(), fieldEnabled);
    // Only the field's enabled state: its text and the spin control stay.
    QCOMPARE(sizeEdit(main)->text(), u"6"_s);
    QVERIFY(main.sizeSpin()->isEnabled());
    QVERIFY(faceCombo(main)->isEnabled());
    QVERIFY(extraAttributesEdit(main)->isEnabled());
}

void TestMainWindow::enterPressesTheDefaultButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("outputs"); // presses of outputButton
    QTest::addColumn<int>("gets");    // presses of pickButtons(0)

    QTest::addRow("Enter in the input field") << u"src"_s << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::addRow("keypad Enter in the input field")
        << u"src"_s << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << 0;
    QTest::addRow("Enter in a colour field") << u"color"_s << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::addRow("Enter in the size field") << u"size"_s << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::addRow("Enter on a check box") << u"clip"_s << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::addRow("Enter on the face list") << u"face"_s << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::addRow("Enter on a colour swatch") << u"swatch"_s << int(Qt::Key_Return) << 0 << 1 << 0;
    QTest::addRow("Enter on another button presses that one")
        << u"get"_s << int(Qt::Key_Return) << 0 << 0 << 1;
    QTest::addRow("Alt+O from the input field")
        << u"src"_s << int(Qt::Key_O) << int(Qt::AltModifier) << 1 << 0;
    QTest::addRow("Alt+O from another button")
        << u"get"_s << int(Qt::Key_O) << int(Qt::AltModifier) << 1 << 0;
}

void TestMainWindow::enterPressesTheDefaultButton() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, outputs);
    QFETCH(int, gets);

    MainWindow& main = StartShown();
    const std::map<QString, QWidget*> focusable = {
        {u"src"_s, sourceEdit(main)},     {u"color"_s, colorEdits(main)[1]},
        {u"size"_s, sizeEdit(main)},      {u"clip"_s, toClipboardCheck(main)},
        {u"face"_s, faceCombo(main)},     {u"get"_s, pickButtons(main)[0]},
        {u"swatch"_s, swatches(main)[0]},
    };
    QWidget* target = focusable.at(focus);
    target->setFocus();
    QSignalSpy output(outputButton(main), &QPushButton::clicked);
    QSignalSpy get(pickButtons(main)[0], &QPushButton::clicked);
    // Get opens the colour dialog; the user cancels it.
    for (int i = 0; i < gets; ++i)
        m_dialogs->queueColor({false, 0, {}});

    QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));

    // An access key presses its button with a short animation.
    QTRY_COMPARE(output.count(), outputs);
    QCOMPARE(get.count(), gets);
    QCOMPARE(m_dialogs->colorCalls.size(), static_cast<std::size_t>(gets));
}

void TestMainWindow::menuOpensThePreferences_data() {
    QTest::addColumn<bool>("versionItem");
    QTest::addColumn<int>("tab");

    QTest::addRow("設定(&P) opens the preferences page") << false << 1;
    QTest::addRow("バージョン情報(&V) opens the version page") << true << 2;
}

void TestMainWindow::menuOpensThePreferences() {
    QFETCH(bool, versionItem);
    QFETCH(int, tab);

    MainWindow& main = StartShown();
    AnswerModal([&] { (versionItem ? aboutAction(main) : preferencesAction(main))->trigger(); },
                [&](PreferencesDialog& pref) {
                    QVERIFY(pref.isModal());
                    QCOMPARE(pref.parentWidget(), &main);
                    QCOMPARE(pageTabs(pref)->selectedIndex(), tab);
                    QCOMPARE(preferencesPage(pref)->isVisible(), tab == 1);
                    QCOMPARE(versionPage(pref)->isVisible(), tab == 2);
                });
    // Closed, the dialog is gone: the next showing makes a fresh one.
    QVERIFY(!m_app->hasPreferences());
}

void TestMainWindow::preferencesOkReachesTheMainWindow() {
    MainWindow& main = StartShown();
    QTest::keyClicks(extraAttributesEdit(main), u"typed"_s);

    // Each showing reads the settings afresh: the second sees what the first stored.
    AnswerModal([&] { preferencesAction(main)->trigger(); },
                [&](PreferencesDialog& pref) {
                    QCOMPARE(clearAfterOutputCheck(pref)->value(), 1);
                    QTest::mouseClick(clearAfterOutputCheck(pref), Qt::LeftButton, {},
                                      QPoint(6, clearAfterOutputCheck(pref)->height() / 2));
                    QTest::keyClicks(extraDefaultEdit(pref), u"style=\"a\""_s);
                    QTest::mouseClick(okButton(pref), Qt::LeftButton);
                });
    QCOMPARE(extraAttributesEdit(main)->text(), u"style=\"a\""_s);
    QCOMPARE(m_app->settings().clearSourceAfterOutput, 0);

    AnswerModal([&] { preferencesAction(main)->trigger(); },
                [&](PreferencesDialog& pref) {
                    QCOMPARE(clearAfterOutputCheck(pref)->value(), 0);
                    QCOMPARE(extraDefaultEdit(pref)->text(), u"style=\"a\""_s);
                });
    // The settings file is written only at exit.
    QCOMPARE(StoredValue(u"resclear"_s), u"1"_s);
}

void TestMainWindow::startUpFromASettingsFile_data() {
    QTest::addColumn<QByteArray>("form"); // the [FORM] section's lines
    QTest::addColumn<QPoint>(
        "position"); // expected outer position in pixels; (-1, -1): any visible
    QTest::addColumn<int>("outClip");
    QTest::addColumn<int>("valueSize");
    QTest::addColumn<bool>("sizeEnabled");

    // 1500 twips = 100 pixels, 3000 twips = 200 pixels.
    QTest::addRow("position and both boxes")
        << QByteArray("main_top=1500\r\nmain_left=3000\r\noutclip=0\r\nnotvaluesize=1\r\n")
        << QPoint(200, 100) << 0 << 1 << false;
    QTest::addRow("notvaluesize 0") << QByteArray("main_top=0\r\nmain_left=0\r\nnotvaluesize=0\r\n")
                                    << QPoint(0, 0) << 1 << 0 << true;
    QTest::addRow("grayed size box leaves the field enabled")
        << QByteArray("main_top=750\r\nmain_left=750\r\noutclip=2\r\nnotvaluesize=2\r\n")
        << QPoint(50, 50) << 2 << 2 << true;
    // Refused states keep the starting ones.
    QTest::addRow("states beyond 2")
        << QByteArray("main_top=750\r\nmain_left=750\r\noutclip=5\r\nnotvaluesize=10\r\n")
        << QPoint(50, 50) << 1 << 0 << true;
    // Stored where no screen is (a screen removed, a hand-edited file): still opens in sight.
    QTest::addRow("far right and down")
        << QByteArray("main_top=99999\r\nmain_left=99999\r\n") << QPoint(-1, -1) << 1 << 0 << true;
    QTest::addRow("far up and left")
        << QByteArray("main_top=-9999\r\nmain_left=-9999\r\n") << QPoint(-1, -1) << 1 << 0 << true;
}

void TestMainWindow::startUpFromASettingsFile() {
    QFETCH(QByteArray, form);
    QFETCH(QPoint, position);
    QFETCH(int, outClip);
    QFETCH(int, valueSize);
    QFETCH(bool, sizeEnabled);

    WriteSettingsFile("[FORM]\r\n" + form +
                      "[PREF]\r\nclrbarshow=0\r\nbarsmooth=1\r\nresdlghide=1\r\nresclear=0\r\n"
                      "otrdefstr=class=\"big\"\r\ncol3=255\r\n");
    MainWindow& main = StartShown();

    if (position == QPoint(-1, -1))
        QVERIFY(kirumeo::platform::window::IsReachable(main.frameGeometry()));
    else
        QCOMPARE(main.pos(), position);
    QCOMPARE(main.toClipboardState(), outClip);
    QCOMPARE(main.omitSizeState(), valueSize);
    QCOMPARE(sizeEdit(main)->isEnabled(), sizeEnabled);
    QCOMPARE(extraAttributesEdit(main)->text(), u"class=\"big\""_s);
    const kirumeo::settings::Settings& settings = m_app->settings();
    QCOMPARE(settings.showColorSliders, 0);
    QCOMPARE(settings.hideClipboardMessage, 1);
    QCOMPARE(settings.clearSourceAfterOutput, 0);
    QCOMPARE(settings.customColors[3], 255);
}

void TestMainWindow::startUpRewritesABrokenFile() {
    // No readable first value: the whole file is replaced by the defaults.
    WriteSettingsFile("[FORM]\r\nmain_top=1500\r\nnotvaluesize=1\r\n[PREF]\r\nclrbarshow=x\r\n");
    MainWindow& main = Start();

    QCOMPARE(StoredValue(u"clrbarshow"_s), u"1"_s);
    QCOMPARE(StoredValue(u"notvaluesize"_s), u"0"_s);
    // Nothing of the broken file was taken: the window keeps its starting states.
    QCOMPARE(main.omitSizeState(), 0);
    QVERIFY(sizeEdit(main)->isEnabled());
    QVERIFY(!main.testAttribute(Qt::WA_Moved));
    QCOMPARE(m_app->settings().showColorSliders, 1);
}

void TestMainWindow::shutdownWritesTheFinalState_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::addRow("menu item 閉じる(&X)") << true;
    QTest::addRow("close box") << false;
}

void TestMainWindow::shutdownWritesTheFinalState() {
    QFETCH(bool, byMenu);

    WriteSettingsFile("[FORM]\r\nmain_top=1500\r\nmain_left=1500\r\noutclip=1\r\nnotvaluesize=0\r\n"
                      "[PREF]\r\nclrbarshow=1\r\n");
    MainWindow& main = StartShown();
    QPointer<MainWindow> window = &main;
    // The user moves the window and turns both boxes over.
    main.move(120, 80);
    QTest::mouseClick(toClipboardCheck(main), Qt::LeftButton, {},
                      QPoint(6, toClipboardCheck(main)->height() / 2));
    QTest::mouseClick(omitSizeCheck(main), Qt::LeftButton, {},
                      QPoint(6, omitSizeCheck(main)->height() / 2));
    m_app->settings().extraAttributesDefault = u"id=\"x\"";

    if (byMenu)
        closeAction(main)->trigger();
    else
        QVERIFY(main.close());

    // 80 pixels = 1200 twips, 120 pixels = 1800 twips.
    QCOMPARE(StoredValue(u"main_top"_s), u"1200"_s);
    QCOMPARE(StoredValue(u"main_left"_s), u"1800"_s);
    QCOMPARE(StoredValue(u"outclip"_s), u"0"_s);
    QCOMPARE(StoredValue(u"notvaluesize"_s), u"1"_s);
    QCOMPARE(StoredValue(u"otrdefstr"_s), u"id=\"x\""_s);
    // The window goes, and with it the spin control; nothing of the program stays open.
    QTRY_VERIFY(window.isNull());
    QVERIFY(!m_app->hasMainWindow());
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().begin(),
                         QApplication::topLevelWidgets().end(),
                         [](const QWidget* w) { return w->isVisible(); }));
}

void TestMainWindow::fieldsAcrossARestart_data() {
    QTest::addColumn<bool>("keep");            // 「色とサイズを次回も使う」
    QTest::addColumn<bool>("midStops");        // a stop between the ends
    QTest::addColumn<QStringList>("restored"); // first colour, last colour, size, face
    QTest::addColumn<bool>("fieldKeysLost");   // the kept fields' own keys taken out of the file
    const QStringList typed{u"#FF0000"_s, u"F00"_s, u"5"_s, u"Noto Sans"_s};
    const QStringList start{u"#FFFFFF"_s, u"#FFFFFF"_s, u"3"_s, u"(\u6307\u5B9A\u7121\u3057)"_s};
    // The original's start: nothing of the fields is kept.
    QTest::addRow("classic") << false << false << start << false;
    // Not kept, the colours do not come back beside mid stops either: the ends start white.
    QTest::addRow("mid stops, not kept") << false << true << start << false;
    // Kept, every field comes back as it was typed.
    QTest::addRow("kept fields") << true << false << typed << false;
    QTest::addRow("kept fields beside mid stops") << true << true << typed << false;
    // Kept, with the fields' own keys lost: the ends saved with the stops they frame, as the
    // colour codes they stood for ("F00" is #000000 by the field rule: the first character
    // goes, "00" is red 0, the rest missing).
    QTest::addRow("kept, ends from the mid stops")
        << true << true << QStringList{u"#FF0000"_s, u"#000000"_s, u"3"_s, start[3]} << true;
}

void TestMainWindow::fieldsAcrossARestart() {
    QFETCH(bool, keep);
    QFETCH(bool, midStops);
    QFETCH(QStringList, restored);
    QFETCH(bool, fieldKeysLost);

    MainWindow& main = Start();
    colorEdits(main)[0]->setText(u"#FF0000"_s);
    colorEdits(main)[1]->setText(u"F00"_s);
    sizeEdit(main)->setText(u"5"_s);
    faceCombo(main)->setCurrentText(u"Noto Sans"_s);
    if (midStops)
        m_app->settings().gradient.setMidStops(
            std::vector<kirumeo::core::ColorStop>{{0x00FF00, std::nullopt}});
    m_app->settings().keepColorsAndSize = keep;
    QVERIFY(main.close());
    QCOMPARE(StoredValue(u"firstcolor"_s), keep ? u"#FF0000"_s : u"(no key)"_s);
    QCOMPARE(StoredValue(u"first"_s), midStops ? u"#FF0000"_s : u"(no key)"_s);

    // A fresh program over the same file.
    QFile file(SettingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray saved = file.readAll();
    if (fieldKeysLost) {
        QList<QByteArray> lines = saved.split('\n');
        lines.removeIf([](const QByteArray& line) {
            return line.startsWith("firstcolor=") || line.startsWith("lastcolor=") ||
                   line.startsWith("size=") || line.startsWith("face=");
        });
        saved = lines.join('\n');
    }
    cleanup();
    init();
    WriteSettingsFile(saved);
    MainWindow& again = Start();
    QCOMPARE((QStringList{colorEdits(again)[0]->text(), colorEdits(again)[1]->text(),
                          sizeEdit(again)->text(), faceCombo(again)->currentText()}),
             restored);
    const std::vector<kirumeo::core::ColorStop>& stops = m_app->settings().gradient.options.stops;
    QCOMPARE(stops.size(), midStops ? std::size_t{3} : std::size_t{2});
    // The gradient's ends are the fields' colours.
    QCOMPARE(stops.front().color, kirumeo::settings::ColorOfField(restored[0].toStdU16String()));
    QCOMPARE(stops.back().color, kirumeo::settings::ColorOfField(restored[1].toStdU16String()));
}

KIRUMEO_GUI_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

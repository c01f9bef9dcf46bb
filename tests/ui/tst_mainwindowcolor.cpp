// The colour entries and the fine-tuning bar as the main window wires them: the real MainWindow
// and application object, the colour dialog answered by the scripted double.

#include "applicationfixture.h"
#include "guitestmain.h"
#include "platform/colorswatch.h"
#include "scripteddialogs.h"
#include "ui/application.h"
#include "ui/colorsliderpopup.h"
#include "ui/mainwindow.h"
#include "whenevents.h"
#include "windowparts.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using kirumeo::core::ColorValue;
using kirumeo::ui::Application;
using kirumeo::ui::ColorSliderPopup;
using kirumeo::ui::MainWindow;

class TestMainWindowColor final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void getAndDoubleClick_data();
    void getAndDoubleClick();
    void rightPressOpensTheBar_data();
    void rightPressOpensTheBar();
    void barGoesWithTheMainWindow_data();
    void barGoesWithTheMainWindow();

private:
    MainWindow& Start();

    std::unique_ptr<ApplicationFixture> m_fixture;
    ScriptedDialogs* m_dialogs = nullptr;
    Application* m_app = nullptr; // once started
};

void TestMainWindowColor::init() {
    m_fixture = std::make_unique<ApplicationFixture>();
    m_dialogs = &m_fixture->dialogs();
}

void TestMainWindowColor::cleanup() {
    m_app = nullptr;
    m_dialogs = nullptr;
    m_fixture.reset();
}

MainWindow& TestMainWindowColor::Start() {
    m_app = &m_fixture->start();
    MainWindow& main = m_app->mainWindow();
    m_app->settings().showColorSliders = 1;
    m_app->settings().smoothColorSliders = 0;
    main.move(150, 120);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main))
        qWarning("the main window did not become active");
    return main;
}

void TestMainWindowColor::getAndDoubleClick_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("byDoubleClick");
    for (int index : {0, 1}) {
        QTest::addRow("Get %d", index) << index << false;
        QTest::addRow("double-click %d", index) << index << true;
    }
}

void TestMainWindowColor::getAndDoubleClick() {
    QFETCH(int, index);
    QFETCH(bool, byDoubleClick);
    MainWindow& main = Start();
    colorEdits(main)[index]->setText(QStringLiteral("ff8000"));
    std::array<ColorValue, 16> edited{};
    edited[15] = 0x123456;
    // Red 0xAB, green 0xCD, blue 0xEF.
    m_dialogs->queueColor({true, 0xAB + 256 * 0xCD + 65536 * 0xEF, edited});
    if (byDoubleClick)
        QTest::mouseDClick(swatches(main)[index], Qt::LeftButton);
    else
        QTest::mouseClick(pickButtons(main)[index], Qt::LeftButton);

    QCOMPARE(m_dialogs->colorCalls.size(), std::size_t{1});
    QCOMPARE(m_dialogs->colorCalls[0].color, 33023); // the swatch: ff8000
    QCOMPARE(colorEdits(main)[index]->text(), QStringLiteral("#ABCDEF"));
    QCOMPARE(swatches(main)[index]->color(), 0xAB + 256 * 0xCD + 65536 * 0xEF);
    QVERIFY(m_app->settings().customColors == edited);
    QCOMPARE(colorEdits(main)[1 - index]->text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(swatches(main)[1 - index]->color(), kirumeo::core::kWhite);
    QVERIFY(!m_app->hasColorSliders());
}

void TestMainWindowColor::rightPressOpensTheBar_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed"); // typed into the field before the press
    // The six digits alone stand for the same orange as with "#": the swatch and the sliders
    // agree, and loading the sliders writes the field in the "#" form.
    for (int index : {0, 1}) {
        QTest::addRow("swatch %d, #FF8000", index) << index << QStringLiteral("#FF8000");
        QTest::addRow("swatch %d, FF8000", index) << index << QStringLiteral("FF8000");
    }
}

void TestMainWindowColor::rightPressOpensTheBar() {
    QFETCH(int, index);
    QFETCH(QString, typed);
    MainWindow& main = Start();
    colorEdits(main)[index]->clear();
    QTest::keyClicks(colorEdits(main)[index], typed);
    QCOMPARE(swatches(main)[index]->color(), 255 + 256 * 128);
    QTest::mousePress(swatches(main)[index], Qt::LeftButton);
    QTest::mouseRelease(swatches(main)[index], Qt::LeftButton);
    QVERIFY(!m_app->hasColorSliders());

    // No dialog either: the double fails the test on one nobody scripted.
    QTest::mousePress(swatches(main)[index], Qt::RightButton);
    QTest::mouseRelease(swatches(main)[index], Qt::RightButton);
    QVERIFY(m_dialogs->colorCalls.empty());
    QVERIFY(m_app->hasColorSliders());
    ColorSliderPopup& bar = m_app->colorSliders();
    QVERIFY(bar.isVisible());
    QVERIFY(bar.parentWidget() == nullptr); // not owned by the main window
    QCOMPARE(bar.fieldIndex, index);
    QCOMPARE(bar.size(), QSize(81, 113));
    // Beside the swatch: the main window's frame less its client area (the menu bar here),
    // plus its position, the swatch's place in the colour frame, the field's height and the
    // swatch's width.
    const QRect outer = main.frameGeometry();
    const QWidget* client = main.centralWidget();
    const QPoint expected(outer.width() - client->width() + outer.x() + swatches(main)[index]->x() +
                              swatches(main)[index]->width(),
                          outer.height() - client->height() + outer.y() +
                              swatches(main)[index]->y() + colorEdits(main)[index]->height());
    QCOMPARE(bar.pos(), expected);

    QCOMPARE(sliders(bar)[0]->value(), -255);
    QCOMPARE(sliders(bar)[1]->value(), -128);
    QCOMPARE(colorEdits(main)[index]->text(), QStringLiteral("#FF8000"));

    // The sliders edit this entry's field, and its swatch follows.
    QScrollBar* blue = sliders(bar)[2];
    QCOMPARE(blue->value(), 0);
    QTest::keyClick(blue, Qt::Key_Up); // one step towards the top: more blue
    QCOMPARE(colorEdits(main)[index]->text(), QStringLiteral("#FF8001"));
    QCOMPARE(swatches(main)[index]->color(), 33023 + 65536);
    QCOMPARE(colorEdits(main)[1 - index]->text(), QStringLiteral("#FFFFFF"));

    // A click on the main window hides the bar.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTRY_VERIFY(!bar.isVisible());
}

void TestMainWindowColor::barGoesWithTheMainWindow_data() {
    QTest::addColumn<bool>("duringUnrolling");
    QTest::addRow("shown") << false;
    QTest::addRow("while it unrolls") << true;
}

void TestMainWindowColor::barGoesWithTheMainWindow() {
    QFETCH(bool, duringUnrolling);
    MainWindow& main = Start();
    m_app->settings().smoothColorSliders = duringUnrolling ? 1 : 0;
    QPointer<MainWindow> alive(&main);
    QPointer<ColorSliderPopup> bar;
    bool closed = false;
    const auto close = [&] {
        bar = &m_app->colorSliders();
        closed = true;
        main.close();
    };
    const EventStep closing = WhenEventsRun(
        [&] {
            return duringUnrolling && m_app->hasColorSliders() &&
                   m_app->colorSliders().height() >= 20;
        },
        close);
    QTest::mousePress(swatches(main)[0], Qt::RightButton);
    if (alive)
        QTest::mouseRelease(swatches(main)[0], Qt::RightButton);
    if (!duringUnrolling)
        close();
    QVERIFY(closed);
    QTRY_VERIFY(bar.isNull());
    QVERIFY(!m_app->hasColorSliders());
    QTRY_VERIFY(!m_app->hasMainWindow());
}

KIRUMEO_GUI_TEST_MAIN(TestMainWindowColor)
#include "tst_mainwindowcolor.moc"

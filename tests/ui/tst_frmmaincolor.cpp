// The colour entries and the fine-tuning bar as the main window wires them: the real frmMain
// and application object, the colour dialog answered by the scripted double.

#include "guitestmain.h"
#include "platform/colorswatch.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/application.h"
#include "ui/frmmain.h"
#include "ui/frmsbform.h"
#include "whenevents.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using kirumeo::core::ColorValue;
using kirumeo::ui::Application;
using kirumeo::ui::frmMain;
using kirumeo::ui::frmSbform;

namespace {} // namespace

// Checks how the main window's two colour entries work with the colour dialog and the fine-tuning
// bar. Each test calls Start, which builds a full application on a settings file in a temporary
// directory, then drives the real widgets with mouse and key events and reads the results back
// from fields, swatches, settings and the recorded dialog calls. Qt Test runs init and cleanup
// around every data row, so no window or setting carries over to the next.
class TestFrmMainColor final : public QObject {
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
    frmMain& Start();

    std::unique_ptr<QTemporaryDir> m_dir;
    // Borrowed pointer: m_app takes the dialogs over in Start, so use this only after Start and
    // before cleanup resets m_app.
    ScriptedDialogs* m_dialogs = nullptr;
    std::unique_ptr<Application> m_app;
};

void TestFrmMainColor::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFrmMainColor::cleanup() {
    // The application goes first because its settings path lies inside the directory that the next
    // line removes.
    m_app.reset();
    m_dir.reset();
}

// Returns a reference into m_app, valid only while the application keeps its main window. QVERIFY
// cannot be used here, since its bare return does not fit a function that returns a value; a
// window that stays inactive therefore only gives a warning.
frmMain& TestFrmMainColor::Start() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Taken before the move below, which leaves the local pointer empty.
    m_dialogs = dialogs.get();
    m_app = std::make_unique<Application>(
        m_dir->filePath(QStringLiteral("velgrin.ini")).toStdU16String(), std::move(dialogs),
        kirumeo::codec::CodePage("UTF-8"));
    frmMain& main = m_app->main();
    m_app->settings().ShowColorBar = 1;
    // Smooth unrolling is off by default here, so a test that needs it must set it after Start and
    // before the press.
    m_app->settings().SmoothColorBar = 0;
    main.move(150, 120);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main))
        qWarning("the main window did not become active");
    return main;
}

// Four rows: each entry is reached once by its button and once by double-clicking its swatch, with
// the same results expected.
void TestFrmMainColor::getAndDoubleClick_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("byDoubleClick");
    for (int index : {0, 1}) {
        QTest::addRow("Get %d", index) << index << false;
        QTest::addRow("double-click %d", index) << index << true;
    }
}

void TestFrmMainColor::getAndDoubleClick() {
    QFETCH(int, index);
    QFETCH(bool, byDoubleClick);
    frmMain& main = Start();
    // Lower case without the number sign, yet the swatch must follow: 255 + 256 * 128 + 65536 * 0
    // = 33023, the colour the dialog is later opened with.
    main.txtColor[index]->setText(QStringLiteral("ff8000"));
    std::array<ColorValue, 16> edited{};
    // Only the last slot differs from zero, so the comparison with CustomColors also covers the
    // end of the array.
    edited[15] = 0x123456;
    // Red 0xAB, green 0xCD, blue 0xEF.
    m_dialogs->queueColor({true, 0xAB + 256 * 0xCD + 65536 * 0xEF, edited});
    if (byDoubleClick)
        QTest::mouseDClick(main.picColor[index], Qt::LeftButton);
    else
        QTest::mouseClick(main.cmdGetColor[index], Qt::LeftButton);

    QCOMPARE(m_dialogs->colorCalls.size(), std::size_t{1});
    QCOMPARE(m_dialogs->colorCalls[0].color, 33023); // the swatch: ff8000
    QCOMPARE(m_dialogs->colorCalls[0].flags, 3);
    QCOMPARE(main.txtColor[index]->text(), QStringLiteral("#ABCDEF"));
    QCOMPARE(main.picColor[index]->color(), 0xAB + 256 * 0xCD + 65536 * 0xEF);
    QVERIFY(m_app->settings().CustomColors == edited);
    // With two entries, 1 - index is the other one, which must keep its white.
    QCOMPARE(main.txtColor[1 - index]->text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(main.picColor[1 - index]->color(), kirumeo::core::kWhite);
    QVERIFY(!m_app->hasSbform());
}

void TestFrmMainColor::rightPressOpensTheBar_data() {
    QTest::addColumn<int>("index");
    QTest::addRow("swatch 0") << 0;
    QTest::addRow("swatch 1") << 1;
}

void TestFrmMainColor::rightPressOpensTheBar() {
    QFETCH(int, index);
    frmMain& main = Start();
    main.txtColor[index]->setText(QStringLiteral("#FF8000"));
    // A left press and release must not open the bar, which shows that the right button is what
    // does it below.
    QTest::mousePress(main.picColor[index], Qt::LeftButton);
    QTest::mouseRelease(main.picColor[index], Qt::LeftButton);
    QVERIFY(!m_app->hasSbform());

    // No dialog either: the double fails the test on one nobody scripted.
    QTest::mousePress(main.picColor[index], Qt::RightButton);
    QTest::mouseRelease(main.picColor[index], Qt::RightButton);
    QVERIFY(m_dialogs->colorCalls.empty());
    QVERIFY(m_app->hasSbform());
    frmSbform& bar = m_app->sbform();
    QVERIFY(bar.isVisible());
    QVERIFY(bar.parentWidget() == nullptr); // not owned by the main window
    QCOMPARE(bar.colIndex, index);
    QCOMPARE(bar.size(), QSize(81, 113));
    // Beside the swatch: the main window's frame less its client area (the menu bar here),
    // plus its position, the swatch's place in the colour frame, the field's height and the
    // swatch's width.
    const QRect outer = main.frameGeometry();
    const QWidget* client = main.centralWidget();
    // For example, a frame 8 wider than the client area at x 150, with a swatch at x 100 and 20
    // wide, gives 8 + 150 + 100 + 20 = 278.
    const QPoint expected(outer.width() - client->width() + outer.x() + main.picColor[index]->x() +
                              main.picColor[index]->width(),
                          outer.height() - client->height() + outer.y() +
                              main.picColor[index]->y() + main.txtColor[index]->height());
    QCOMPARE(bar.pos(), expected);

    // The sliders edit this entry's field, and its swatch follows.
    QScrollBar* blue = bar.vsbColor[2];
    QCOMPARE(blue->value(), 0);
    QTest::keyClick(blue, Qt::Key_Up); // one step towards the top: more blue
    QCOMPARE(main.txtColor[index]->text(), QStringLiteral("#FF8001"));
    // Blue is the high byte of the colour value, so one step of blue adds 65536, while in the
    // field's text it is the last digit pair.
    QCOMPARE(main.picColor[index]->color(), 33023 + 65536);
    QCOMPARE(main.txtColor[1 - index]->text(), QStringLiteral("#FFFFFF"));

    // A click on the main window hides the bar.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTRY_VERIFY(!bar.isVisible());
}

void TestFrmMainColor::barGoesWithTheMainWindow_data() {
    QTest::addColumn<bool>("duringUnrolling");
    QTest::addRow("shown") << false;
    QTest::addRow("while it unrolls") << true;
}

// Closing the main window must take the bar and then the window itself down, even when the close
// arrives while the bar is still unrolling.
void TestFrmMainColor::barGoesWithTheMainWindow() {
    QFETCH(bool, duringUnrolling);
    frmMain& main = Start();
    m_app->settings().SmoothColorBar = duringUnrolling ? 1 : 0;
    // Closing can destroy the window, so this guarded pointer, not the reference, tells whether
    // main may still be used.
    QPointer<frmMain> alive(&main);
    QPointer<frmSbform> bar;
    bool closed = false;
    // The bar is noted before the close, since afterwards there may be none left to ask for.
    const auto close = [&] {
        bar = &m_app->sbform();
        closed = true;
        main.close();
    };
    // Must be set up before the press that starts the unrolling. hasSbform is tested first so that
    // the height is read only from an existing bar; 20 is well short of the full 113, which
    // catches it partway.
    if (duringUnrolling)
        WhenEventsRun([&] { return m_app->hasSbform() && m_app->sbform().height() >= 20; }, close);
    QTest::mousePress(main.picColor[0], Qt::RightButton);
    if (alive)
        QTest::mouseRelease(main.picColor[0], Qt::RightButton);
    if (!duringUnrolling)
        close();
    // Without this flag, a condition that never came true would leave bar null and let the next
    // check pass for nothing.
    QVERIFY(closed);
    // Retried because the deletion may need further turns of the event loop.
    QTRY_VERIFY(bar.isNull());
    QVERIFY(!m_app->hasSbform());
    QTRY_VERIFY(!m_app->hasMain());
}

KIRUMEO_GUI_TEST_MAIN(TestFrmMainColor)
#include "tst_frmmaincolor.moc"

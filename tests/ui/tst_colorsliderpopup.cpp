// The colour fine-tuning bar: opened by a right press on a swatch, loading its sliders from the
// field, writing every slider change back, unrolling, and hiding when it loses the activation.

#include "guitestmain.h"
#include "platform/colorswatch.h"
#include "platform/twips.h"
#include "scripteddialogs.h"
#include "settings/settings.h"
#include "ui/colorentry.h"
#include "ui/colorsliderpopup.h"
#include "whenevents.h"
#include "windowparts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <memory>

using kirumeo::core::ColorValue;
using kirumeo::platform::ColorSwatch;
using kirumeo::settings::Settings;
using kirumeo::ui::ColorSliderPopup;
namespace twips = kirumeo::platform::twips;

namespace {

// The colour frame of the main window as the bar meets it: a window with a menu bar, the
// client area below it, the frame at (120, 120) and both entries inside it; a right press on
// a swatch runs the opening, as in the main window.
struct MainWindow {
    QMainWindow window;
    QWidget* client = new QWidget;
    QGroupBox* colorGroup = new QGroupBox(client);
    std::array<QLineEdit*, 2> colorEdits{};
    std::array<ColorSwatch*, 2> swatches{};
    std::array<QPushButton*, 2> pickButtons{};
    Settings settings;
    ScriptedDialogs dialogs;
    std::array<std::unique_ptr<kirumeo::ui::ColorEntry>, 2> entries;
    std::unique_ptr<ColorSliderPopup> bar;
    int created = 0;

    MainWindow() {
        settings.showColorSliders = 1;
        window.menuBar()->addMenu(QStringLiteral("&View"));
        window.setCentralWidget(client);
        client->setFixedSize(twips::Size(5220, 4380));
        colorGroup->setGeometry(twips::Rect(120, 120, 5055, 1575));
        for (int i = 0; i < 2; ++i) {
            const int left = i == 0 ? 240 : 2760;
            swatches[i] = new ColorSwatch(colorGroup);
            swatches[i]->setGeometry(twips::Rect(left, 720, 495, 255));
            pickButtons[i] = new QPushButton(QStringLiteral("Get"), colorGroup);
            pickButtons[i]->setGeometry(twips::Rect(left, 1080, 615, 255));
            colorEdits[i] = new QLineEdit(QStringLiteral("#FFFFFF"), colorGroup);
            colorEdits[i]->setGeometry(twips::Rect(left + 600, 720, 1215, 270));
            entries[i] = std::make_unique<kirumeo::ui::ColorEntry>(
                colorEdits[i], swatches[i], pickButtons[i], &window, settings, dialogs);
            QObject::connect(swatches[i], &ColorSwatch::mousePressed, &window,
                             [this, i](Qt::MouseButton button) {
                                 kirumeo::ui::openColorSliders(
                                     button, static_cast<std::int16_t>(i), settings, *client,
                                     *swatches[i], *colorEdits[i], [this]() -> ColorSliderPopup& {
                                         if (!bar) {
                                             ++created;
                                             bar = std::make_unique<ColorSliderPopup>(colorEdits);
                                         }
                                         return *bar;
                                     });
                             });
        }
        window.move(200, 150);
        window.show();
    }

    // A click on the main window: it becomes the active window, so the bar hides.
    void clickElsewhere() {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(!bar->isVisible());
    }

    void rightPress(int index) {
        QTest::mousePress(swatches[index], Qt::RightButton);
        QTest::mouseRelease(swatches[index], Qt::RightButton);
    }

    // Where the bar must stand beside swatch `index`, in pixels: the outer size less the
    // client size, plus the window's position, plus the swatch's position inside the frame,
    // plus the field's height (270 twips = 18 px, one more than the swatch's 255 = 17) for the
    // top, the swatch's width (495 twips = 33 px) for the left.
    QPoint expectedBarPosition(int index) const {
        const QRect outer = window.frameGeometry();
        const int swatchLeft = index == 0 ? 16 : 184; // 240 or 2760 twips
        return {outer.width() - client->width() + outer.x() + swatchLeft + 33,
                outer.height() - client->height() + outer.y() + 48 + 18}; // 720 twips = 48 px
    }
};

QStringList Texts(const QSignalSpy& spy) {
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}

std::array<int, 3> Values(const ColorSliderPopup& bar) {
    return {sliders(bar)[0]->value(), sliders(bar)[1]->value(), sliders(bar)[2]->value()};
}

// Records the size of every resize of a widget.
class SizeRecorder final : public QObject {
public:
    explicit SizeRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<QSize> sizes;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            sizes << static_cast<QResizeEvent*>(event)->size();
        return false;
    }
};

QRect SubControl(QScrollBar* bar, QStyle::SubControl control) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
}

} // namespace

Q_DECLARE_METATYPE(QStyle::SubControl)

class TestColorSliderPopup final : public QObject {
    Q_OBJECT
private slots:
    void opening_data();
    void opening();
    void loading_data();
    void loading();
    void sliderSteps_data();
    void sliderSteps();
    void dragReportsOnRelease();
    void sizing_data();
    void sizing();
    void secondOpeningDuringUnrollWins();
    void destroyedDuringUnroll();
    void hidesOnDeactivation();
    void frameLines();
};

void TestColorSliderPopup::opening_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("showColorBar");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("opens");

    QTest::addRow("left press") << Qt::LeftButton << 1 << 0 << false;
    QTest::addRow("middle press") << Qt::MiddleButton << 1 << 1 << false;
    QTest::addRow("right press, bar switched off") << Qt::RightButton << 0 << 0 << false;
    QTest::addRow("right press on swatch 0") << Qt::RightButton << 1 << 0 << true;
    QTest::addRow("right press on swatch 1") << Qt::RightButton << 1 << 1 << true;
    QTest::addRow("any nonzero switches it on") << Qt::RightButton << -1 << 1 << true;
}

void TestColorSliderPopup::opening() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, showColorBar);
    QFETCH(int, index);
    QFETCH(bool, opens);
    MainWindow m;
    m.settings.showColorSliders = static_cast<std::int16_t>(showColorBar);
    QTest::mousePress(m.swatches[index], button);
    QTest::mouseRelease(m.swatches[index], button);

    // The colour dialog never opens (the double fails on one nobody scripted).
    QVERIFY(m.dialogs.colorCalls.empty());
    if (!opens) {
        QCOMPARE(m.created, 0);
        return;
    }
    QCOMPARE(m.created, 1);
    QVERIFY(m.bar->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    QCOMPARE(m.bar->fieldIndex, index);
    QCOMPARE(m.bar->pos(), m.expectedBarPosition(index));
    QCOMPARE(m.bar->size(), QSize(81, 113)); // 1215 x 1695 twips
    QVERIFY(m.bar->isWindow());
    QVERIFY(m.bar->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(m.bar->windowType(), Qt::Tool); // not in the task bar

    // Opening again reuses the one popup.
    m.rightPress(1 - index);
    QCOMPARE(m.created, 1);
    QCOMPARE(m.bar->fieldIndex, 1 - index);
    QCOMPARE(m.bar->pos(), m.expectedBarPosition(1 - index));
}

void TestColorSliderPopup::loading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("values");    // red, green, blue bar values
    QTest::addColumn<QStringList>("rewrites"); // the field's texts while loading
    QTest::addColumn<ColorValue>("swatch");    // the swatch after loading

    // A fresh bar stands at 0, 0, 0 (black); each bar whose value changes rewrites the field
    // from the bars as they stand at that moment.
    QTest::addRow("#FF8000") << QStringLiteral("#FF8000") << QList<int>{-255, -128, 0}
                             << QStringList{QStringLiteral("#FF0000"), QStringLiteral("#FF8000")}
                             << 255 + 256 * 128;
    QTest::addRow("#FFFFFF rewrites three times")
        << QStringLiteral("#FFFFFF") << QList<int>{-255, -255, -255}
        << QStringList{QStringLiteral("#FF0000"), QStringLiteral("#FFFF00"),
                       QStringLiteral("#FFFFFF")}
        << 16777215;
    // Exactly six hexadecimal digits stand for themselves, as the swatch shows them: FF, 80, 00.
    QTest::addRow("six digits") << QStringLiteral("FF8000") << QList<int>{-255, -128, 0}
                                << QStringList{QStringLiteral("#FF0000"), QStringLiteral("#FF8000")}
                                << 255 + 256 * 128;
    QTest::addRow("six digits, lower case")
        << QStringLiteral("0a0b0c") << QList<int>{-10, -11, -12}
        << QStringList{QStringLiteral("#0A0000"), QStringLiteral("#0A0B00"),
                       QStringLiteral("#0A0B0C")}
        << 10 + 256 * 11 + 65536 * 12;
    // Not six digits: the first character is dropped whatever it is. Positions 2, 4, 6 of
    // "FF800" are "F8", "00" and nothing; of "FF800G" (a letter past F) "F8", "00", "G" (0).
    QTest::addRow("five digits") << QStringLiteral("FF800") << QList<int>{-248, 0, 0}
                                 << QStringList{QStringLiteral("#F80000")} << 248;
    QTest::addRow("six characters, not all digits")
        << QStringLiteral("FF800G") << QList<int>{-248, 0, 0}
        << QStringList{QStringLiteral("#F80000")} << 248;
    QTest::addRow("short text: missing pairs are 0")
        << QStringLiteral("#FF") << QList<int>{-255, 0, 0} << QStringList{QStringLiteral("#FF0000")}
        << 255;
    // "12" is 18, " 4" is 0 (a blank ends the reading), "-6" is 0 (so does a minus).
    QTest::addRow("blank and minus") << QStringLiteral("#12 4-6") << QList<int>{-18, 0, 0}
                                     << QStringList{QStringLiteral("#120000")} << 18;
    QTest::addRow("full-width letters read as 0")
        << QString::fromUtf16(u"#\uFF21\uFF223456") << QList<int>{0, -52, -86}
        << QStringList{QStringLiteral("#003400"), QStringLiteral("#003456")}
        << 256 * 0x34 + 65536 * 0x56;
    QTest::addRow("bars already there: nothing rewritten")
        << QString() << QList<int>{0, 0, 0} << QStringList{} << 16777215;
}

void TestColorSliderPopup::loading() {
    QFETCH(QString, text);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, rewrites);
    QFETCH(ColorValue, swatch);
    MainWindow m;
    m.colorEdits[1]->setText(text);
    QSignalSpy spy(m.colorEdits[1], &QLineEdit::textChanged);
    m.rightPress(1);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));

    const std::array<int, 3> loaded = Values(*m.bar);
    QCOMPARE(QList<int>(loaded.begin(), loaded.end()), values);
    QCOMPARE(Texts(spy), rewrites);
    QCOMPARE(m.swatches[1]->color(), swatch);
    QCOMPARE(m.colorEdits[0]->text(), QStringLiteral("#FFFFFF"));
}

void TestColorSliderPopup::sliderSteps_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QStyle::SubControl>("click");
    QTest::addColumn<QString>("expected"); // the field after the click, loaded from #FF8000

    QTest::addRow("red arrow down")
        << 0 << 0 << QStyle::SC_ScrollBarAddLine << QStringLiteral("#FE8000");
    QTest::addRow("green arrow up")
        << 1 << 1 << QStyle::SC_ScrollBarSubLine << QStringLiteral("#FF8100");
    QTest::addRow("green trough below")
        << 0 << 1 << QStyle::SC_ScrollBarAddPage << QStringLiteral("#FF7B00"); // 128 - 5 = 123
    QTest::addRow("blue trough above")
        << 1 << 2 << QStyle::SC_ScrollBarSubPage << QStringLiteral("#FF8005");
    QTest::addRow("red arrow up at the top")
        << 0 << 0 << QStyle::SC_ScrollBarSubLine << QStringLiteral("#FF8000");
    QTest::addRow("blue arrow down at the bottom")
        << 1 << 2 << QStyle::SC_ScrollBarAddLine << QStringLiteral("#FF8000");
}

void TestColorSliderPopup::sliderSteps() {
    QFETCH(int, index);
    QFETCH(int, bar);
    QFETCH(QStyle::SubControl, click);
    QFETCH(QString, expected);
    MainWindow m;
    m.colorEdits[index]->setText(QStringLiteral("#FF8000"));
    m.colorEdits[1 - index]->setText(QStringLiteral("#123456"));
    m.rightPress(index);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    QCOMPARE(m.colorEdits[index]->text(), QStringLiteral("#FF8000"));

    QSignalSpy spy(m.colorEdits[index], &QLineEdit::textChanged);
    QScrollBar* scrollBar = sliders(*m.bar)[static_cast<std::size_t>(bar)];
    const QRect area = SubControl(scrollBar, click);
    QVERIFY(!area.isEmpty());
    QTest::mouseClick(scrollBar, Qt::LeftButton, {}, area.center());
    QCOMPARE(m.colorEdits[index]->text(), expected);
    QCOMPARE(spy.size(), expected == QStringLiteral("#FF8000") ? 0 : 1);
    QCOMPARE(m.colorEdits[1 - index]->text(), QStringLiteral("#123456"));
    QCOMPARE(m.swatches[index]->color(),
             kirumeo::core::HexToColor(expected.sliced(1).toStdU16String()));
}

void TestColorSliderPopup::dragReportsOnRelease() {
    MainWindow m;
    m.colorEdits[0]->setText(QStringLiteral("#FF8000"));
    m.rightPress(0);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    QSignalSpy spy(m.colorEdits[0], &QLineEdit::textChanged);
    QScrollBar* green = sliders(*m.bar)[1];
    const QPoint thumb = SubControl(green, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(green, Qt::LeftButton, {}, thumb);
    for (int dy = 5; dy <= 20; dy += 5)
        QTest::mouseMove(green, thumb - QPoint(0, dy));
    QVERIFY(green->isSliderDown());
    QCOMPARE(spy.size(), 0);
    QTest::mouseRelease(green, Qt::LeftButton, {}, thumb - QPoint(0, 20));
    QCOMPARE(spy.size(), 1);
    QVERIFY(green->value() < -128); // dragged up: more green
    QCOMPARE(m.colorEdits[0]->text(), u'#' + QString::fromStdU16String(kirumeo::core::ColorToHex(
                                                 255 + 256 * -green->value())));
}

void TestColorSliderPopup::sizing_data() {
    QTest::addColumn<int>("smoothColorBar");
    QTest::addRow("0: at once") << 0;
    QTest::addRow("1: unrolled") << 1;
    QTest::addRow("2: at once") << 2;
    QTest::addRow("-1: at once") << -1;
}

void TestColorSliderPopup::sizing() {
    QFETCH(int, smoothColorBar);
    MainWindow m;
    m.settings.smoothColorSliders = static_cast<std::int16_t>(smoothColorBar);
    m.rightPress(0); // creates the bar
    SizeRecorder recorder(m.bar.get());
    m.clickElsewhere();
    m.rightPress(1);
    QCOMPARE(m.bar->size(), QSize(81, 113));

    if (smoothColorBar != 1) {
        QVERIFY(recorder.sizes.isEmpty());
        return;
    }
    // Step k (0 to 33) sets the width to min(50 k, 1215) twips, then the height to 50 k; then
    // the height goes to 1695. A zero size stays one pixel, so the window stays on screen.
    QList<QSize> expected;
    QSize size(81, 113);
    const auto set = [&](QSize next) {
        next = next.expandedTo(QSize(1, 1));
        if (next != size)
            expected << next;
        size = next;
    };
    for (int k = 0; k < 34; ++k) {
        set({twips::ToPixels(std::min(50 * k, 1215)), size.height()});
        set({size.width(), twips::ToPixels(50 * k)});
    }
    set({size.width(), twips::ToPixels(1695)});
    QCOMPARE(recorder.sizes, expected);
    QCOMPARE(expected.size(), 34 * 2 - 8 + 1); // from step 26 on the width stays at 1215
}

void TestColorSliderPopup::secondOpeningDuringUnrollWins() {
    MainWindow m;
    m.settings.smoothColorSliders = 1;
    m.colorEdits[1]->setText(QStringLiteral("#102030"));
    m.rightPress(0);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    m.clickElsewhere();

    // Half-way through the unrolling, the user right-presses the other swatch.
    bool pressed = false;
    const EventStep pressing = WhenEventsRun([&] { return m.bar->height() >= 40; },
                                             [&] {
                                                 QVERIFY(m.bar->height() < 113);
                                                 pressed = true;
                                                 m.rightPress(1);
                                             });
    m.rightPress(0);
    QVERIFY(pressed);
    QCOMPARE(m.bar->fieldIndex, 1);
    QVERIFY(m.bar->isVisible());
    QCOMPARE(m.bar->size(), QSize(81, 113));
    QCOMPARE(m.bar->pos(), m.expectedBarPosition(1));
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    const std::array<int, 3> loaded = Values(*m.bar);
    QCOMPARE(loaded, (std::array<int, 3>{-0x10, -0x20, -0x30}));
    QCOMPARE(m.colorEdits[1]->text(), QStringLiteral("#102030"));
}

void TestColorSliderPopup::destroyedDuringUnroll() {
    // The main window may go (and take the bar with it) while the unrolling processes events.
    MainWindow m;
    m.settings.smoothColorSliders = 1;
    m.rightPress(0);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    m.clickElsewhere();
    bool destroyed = false;
    const EventStep destroying = WhenEventsRun([&] { return m.bar->height() >= 20; },
                                               [&] {
                                                   destroyed = true;
                                                   m.bar.reset();
                                               });
    m.rightPress(0);
    QVERIFY(destroyed);
    QVERIFY(!m.bar);
}

void TestColorSliderPopup::hidesOnDeactivation() {
    MainWindow m;
    m.colorEdits[0]->setText(QStringLiteral("#FF8000"));
    m.rightPress(1);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    // Opened again while still shown: it must still hide on a click elsewhere.
    m.rightPress(0);
    QCOMPARE(m.bar->fieldIndex, 0);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    sliders(*m.bar)[2]->setValue(-0x40);
    QCOMPARE(m.colorEdits[0]->text(), QStringLiteral("#FF8040"));

    m.clickElsewhere();
    QCOMPARE(m.colorEdits[0]->text(), QStringLiteral("#FF8040"));
    QCOMPARE(sliders(*m.bar)[2]->value(), -0x40);

    // The next opening reloads the sliders from the field it then edits.
    m.colorEdits[0]->setText(QStringLiteral("#010203"));
    m.rightPress(0);
    QVERIFY(QTest::qWaitForWindowActive(m.bar.get()));
    const std::array<int, 3> loaded = Values(*m.bar);
    QCOMPARE(loaded, (std::array<int, 3>{-1, -2, -3}));
}

void TestColorSliderPopup::frameLines() {
    QLineEdit field;
    ColorSliderPopup bar({&field, &field});
    QPalette palette = bar.palette();
    const QColor inactiveCaptionText(1, 2, 3);
    const QColor activeCaption(10, 20, 30);
    const QColor inactiveCaption(100, 110, 120);
    palette.setColor(QPalette::Light, inactiveCaptionText);
    palette.setColor(QPalette::Highlight, activeCaption);
    palette.setColor(QPalette::Dark, inactiveCaption);
    bar.setPalette(palette);
    const QImage image = bar.grab().toImage();
    QCOMPARE(image.size(), QSize(81, 113));
    QCOMPARE(image.pixelColor(0, 50), inactiveCaptionText); // left edge
    QCOMPARE(image.pixelColor(40, 0), inactiveCaptionText); // top edge
    QCOMPARE(image.pixelColor(80, 50), activeCaption);      // right edge, 1200 twips
    QCOMPARE(image.pixelColor(40, 112), inactiveCaption);   // bottom edge, 1680 twips
}

KIRUMEO_GUI_TEST_MAIN(TestColorSliderPopup)
#include "tst_colorsliderpopup.moc"

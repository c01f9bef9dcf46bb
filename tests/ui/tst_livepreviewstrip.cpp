// The live preview strip as the main window shows it: switched on and off from the menu, its
// colours read back from a grab of the widget, its background switched by a click, and a line
// of the longest length the input field takes.

#include "applicationfixture.h"
#include "guitestmain.h"
#include "platform/checkbox.h"
#include "ui/application.h"
#include "ui/livepreviewstrip.h"
#include "ui/mainwindow.h"
#include "windowparts.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using kirumeo::ui::Application;
using kirumeo::ui::LivePreviewStrip;
using kirumeo::ui::MainWindow;

namespace {

// ■ (U+25A0): a solid square, so the middle of each unit is drawn in its colour alone, without
// the blending of a glyph's edges.
const QChar kSquare(0x25A0);

// The application with its main window shown, on a settings file in its own folder.
struct Fixture {
    // `settingsFile`: the settings file's content to start from; empty for none.
    explicit Fixture(const QByteArray& settingsFile = {}) {
        if (!settingsFile.isEmpty()) {
            QFile file(files.settingsPath());
            if (!file.open(QIODevice::WriteOnly) || file.write(settingsFile) != settingsFile.size())
                qFatal("cannot write the settings file");
        }
        app = &files.start();
        main = &app->mainWindow();
        main->show();
    }

    ApplicationFixture files;
    Application* app = nullptr;
    MainWindow* main = nullptr;
};

QRgb PixelAtCentre(const QImage& image, const QRect& rect) {
    return image.pixel(rect.center());
}

} // namespace

class TestLivePreviewStrip final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

    // The window grows by the strip's band and shrinks back to its design size; the switch is
    // kept in the settings.
    void switchedFromTheMenu() {
        Fixture f;
        MainWindow& w = *f.main;
        const QSize before = w.size();
        QVERIFY(!livePreviewStrip(w)->isVisible());

        livePreviewAction(w)->trigger();
        QVERIFY(livePreviewAction(w)->isChecked());
        QVERIFY(livePreviewStrip(w)->isVisible());
        const int band = livePreviewStrip(w)->height();
        QVERIFY(band > 0);
        QTRY_COMPARE(w.size(), before + QSize(0, band));
        QCOMPARE(livePreviewStrip(w)->geometry().top(), 292); // 4380 twips, below the controls
        QCOMPARE(livePreviewStrip(w)->width(), w.centralWidget()->width());
        QVERIFY(f.app->settings().livePreview);

        livePreviewAction(w)->trigger();
        QVERIFY(!livePreviewStrip(w)->isVisible());
        QTRY_COMPARE(w.size(), before);
        QCOMPARE(w.centralWidget()->size(), QSize(348, 292));
        QVERIFY(!f.app->settings().livePreview);
    }

    // Started with livepreview=1 and previewdark=1, the strip shows at once on black.
    void startsAsTheSettingsSay() {
        Fixture f("[PREF]\r\nclrbarshow=1\r\n[GRADIENT]\r\nlivepreview=1\r\npreviewdark=1\r\n");
        QVERIFY(livePreviewAction(*f.main)->isChecked());
        QVERIFY(livePreviewStrip(*f.main)->isVisible());
        QVERIFY(livePreviewStrip(*f.main)->isDark());
    }

    void firstAndLastUnitColours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("midstops"); // as the settings file writes them
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("firstColour");
        QTest::addColumn<QColor>("lastColour");
        const QString three(3, kSquare);
        // The classic rule: the first of 3 units is already one step on, f = 1/3 in single
        // precision = 0.33333334: red floor(255 - 255 f) = floor(169.99999) = 169,
        // blue floor(255 f) = floor(85.000001) = 85: #A90055, as the markup has it.
        QTest::addRow("classic on white")
            << three << QStringLiteral("#FF0000") << QStringLiteral("#0000FF") << QString() << false
            << QColor(0xA9, 0x00, 0x55) << QColor(0x00, 0x00, 0xFF);
        QTest::addRow("classic on black")
            << three << QStringLiteral("#FF0000") << QStringLiteral("#0000FF") << QString() << true
            << QColor(0xA9, 0x00, 0x55) << QColor(0x00, 0x00, 0xFF);
        // With stops the first unit takes the first stop and the last unit the last one.
        QTest::addRow("three stops")
            << three << QStringLiteral("#FF0000") << QStringLiteral("#0000FF")
            << QStringLiteral("#00FF00") << false << QColor(0xFF, 0x00, 0x00)
            << QColor(0x00, 0x00, 0xFF);
        // Six digits without "#" are read as the main window reads them.
        QTest::addRow("fields without #")
            << QString(2, kSquare) << QStringLiteral("00FF00") << QStringLiteral("FFFF00")
            << QStringLiteral("#000000") << true << QColor(0x00, 0xFF, 0x00)
            << QColor(0xFF, 0xFF, 0x00);
    }

    void firstAndLastUnitColours() {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, midstops);
        QFETCH(bool, dark);
        QFETCH(QColor, firstColour);
        QFETCH(QColor, lastColour);
        Fixture f(QByteArray("[PREF]\r\nclrbarshow=1\r\n[GRADIENT]\r\nmidstops=") +
                  midstops.toLatin1() + QByteArray("\r\nlivepreview=1\r\n"));
        MainWindow& w = *f.main;
        LivePreviewStrip& strip = *livePreviewStrip(w);
        if (strip.isDark() != dark)
            QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.boxRect().center());
        QCOMPARE(strip.isDark(), dark);
        QCOMPARE(f.app->settings().previewDark, dark);
        colorEdits(w)[0]->selectAll();
        QTest::keyClicks(colorEdits(w)[0], first);
        colorEdits(w)[1]->selectAll();
        QTest::keyClicks(colorEdits(w)[1], last);
        // QTest types Latin-1 only: the squares come in as an input method would give them.
        sourceEdit(w)->insert(text);

        QCOMPARE(strip.units().size(), static_cast<std::size_t>(text.size()));
        const QImage image = strip.grab().toImage();
        const QRect firstRect = strip.unitRect(0);
        const QRect lastRect = strip.unitRect(strip.units().size() - 1);
        QVERIFY(!firstRect.isEmpty() && !lastRect.isEmpty());
        QCOMPARE(QColor(PixelAtCentre(image, firstRect)), firstColour);
        QCOMPARE(QColor(PixelAtCentre(image, lastRect)), lastColour);
        // The box around the text shows the background.
        const QRect box = strip.boxRect();
        QCOMPARE(QColor(image.pixel(box.right() - 3, box.top() + 3)),
                 dark ? QColor(Qt::black) : QColor(Qt::white));
    }

    // The size field gives the text its size: a larger HTML size draws wider units.
    void sizeFieldSetsTheTextSize() {
        Fixture f;
        MainWindow& w = *f.main;
        livePreviewAction(w)->trigger();
        sourceEdit(w)->insert(QString(kSquare));
        const auto width = [&] { return livePreviewStrip(w)->unitRect(0).width(); };
        sizeEdit(w)->setText(QStringLiteral("1"));
        const int small = width();
        sizeEdit(w)->setText(QStringLiteral("7"));
        const int large = width();
        QVERIFY2(large > 2 * small, qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));
        // Leaving the size out draws the browser's default, size 3.
        QVERIFY(omitSizeCheck(w)->setValue(1));
        const int omitted = width();
        sizeEdit(w)->setText(QStringLiteral("3"));
        QVERIFY(omitSizeCheck(w)->setValue(0));
        QCOMPARE(width(), omitted);
    }

    // The longest line: the view follows the cursor, and the last unit, drawn at the end, takes
    // exactly the last colour while the first is out of view.
    void longestLine() {
        Fixture f;
        MainWindow& w = *f.main;
        livePreviewAction(w)->trigger();
        colorEdits(w)[0]->setText(QStringLiteral("#FF0000"));
        colorEdits(w)[1]->setText(QStringLiteral("#0000FF"));
        sourceEdit(w)->setText(QString(32766, kSquare));
        sourceEdit(w)->setFocus();
        QTest::keyClick(sourceEdit(w), Qt::Key_End);
        LivePreviewStrip& strip = *livePreviewStrip(w);
        QCOMPARE(strip.units().size(), std::size_t{32766});
        QVERIFY(strip.unitRect(0).isEmpty());
        const QRect lastRect = strip.unitRect(32765);
        QVERIFY(!lastRect.isEmpty());
        QVERIFY(strip.boxRect().contains(lastRect));
        QCOMPARE(QColor(PixelAtCentre(strip.grab().toImage(), lastRect)), QColor(0, 0, 255));

        // One more key press at the end is drawn as well (the field is full: the text stays).
        QTest::keyClick(sourceEdit(w), Qt::Key_Backspace);
        QCOMPARE(strip.units().size(), std::size_t{32765});
        QVERIFY(!strip.unitRect(32764).isEmpty());

        // Home brings the beginning back: the first unit, red one step on, f = 1/32765.
        QTest::keyClick(sourceEdit(w), Qt::Key_Home);
        const QRect firstRect = strip.unitRect(0);
        QVERIFY(!firstRect.isEmpty());
        QVERIFY(strip.unitRect(32764).isEmpty());
        QCOMPARE(QColor(PixelAtCentre(strip.grab().toImage(), firstRect)), QColor(254, 0, 0));
    }

    // In code units a cluster of several units is still drawn as a browser draws the markup:
    // one piece, in the colour of its first unit, so no part of it takes a later unit's colour.
    void clustersAreDrawnWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("pieces");
        // ■ and U+0301 (combining acute): two units, one cluster.
        QTest::addRow("combining mark") << QStringLiteral("\u25A0\u0301") << 2 << 1;
        // か and U+309A (combining semi-voiced mark).
        QTest::addRow("kana with its mark") << QStringLiteral("\u304B\u309A") << 2 << 1;
        // The family of three (man, woman, girl): three surrogate pairs, each one unit (a pair
        // is never split), joined by two U+200D: five units.
        QTest::addRow("family") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 5
                                << 1;
        QTest::addRow("two squares") << QString(2, kSquare) << 2 << 2;
    }

    void clustersAreDrawnWhole() {
        QFETCH(QString, text);
        QFETCH(int, units);
        QFETCH(int, pieces);
        Fixture f;
        MainWindow& w = *f.main;
        livePreviewAction(w)->trigger();
        colorEdits(w)[0]->setText(QStringLiteral("#FF0000"));
        colorEdits(w)[1]->setText(QStringLiteral("#0000FF"));
        sourceEdit(w)->insert(text);
        LivePreviewStrip& strip = *livePreviewStrip(w);
        QCOMPARE(strip.units().size(), static_cast<std::size_t>(units));
        QCOMPARE(strip.pieceCount(), static_cast<std::size_t>(pieces));
        if (pieces != 1)
            return;
        // Every unit of the cluster lies in the one piece.
        QCOMPARE(strip.unitRect(static_cast<std::size_t>(units - 1)), strip.unitRect(0));
        // No pixel is drawn in the last unit's blue: the whole cluster is red.
        const QImage image = strip.grab().toImage();
        const QRect box = strip.boxRect().adjusted(2, 2, -2, -2);
        int bluish = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                bluish += c.blue() > c.red() + 64 && c.blue() > c.green() + 64 ? 1 : 0;
            }
        QCOMPARE(bluish, 0);
    }

    // A text wider than the box gets a bar of its whole gradient along the box's foot, first
    // colour at the left, last at the right, with a frame around the part in view that follows
    // the cursor. A text that fits gets none.
    void wholeGradientBarOnALongText() {
        Fixture f;
        MainWindow& w = *f.main;
        livePreviewAction(w)->trigger();
        colorEdits(w)[0]->setText(QStringLiteral("#FF0000"));
        colorEdits(w)[1]->setText(QStringLiteral("#0000FF"));
        LivePreviewStrip& strip = *livePreviewStrip(w);
        sourceEdit(w)->insert(QString(3, kSquare));
        QVERIFY(strip.overviewRect().isEmpty());
        QVERIFY(strip.viewMarkerRect().isEmpty());

        sourceEdit(w)->setText(QString(400, kSquare));
        sourceEdit(w)->setFocus();
        QTest::keyClick(sourceEdit(w), Qt::Key_Home);
        const QRect bar = strip.overviewRect();
        QVERIFY(!bar.isEmpty());
        QVERIFY(strip.boxRect().contains(bar));
        // Below the text: no unit in view reaches into it.
        QVERIFY(!strip.unitRect(0).intersects(bar));
        const QImage image = strip.grab().toImage();
        const QColor left = image.pixelColor(bar.left() + 2, bar.center().y());
        const QColor right = image.pixelColor(bar.right() - 2, bar.center().y());
        QVERIFY2(left.red() > 240 && left.blue() < 16, qPrintable(left.name()));
        QVERIFY2(right.blue() > 240 && right.red() < 16, qPrintable(right.name()));

        // At the beginning the frame is at the bar's left end and covers only a part of it.
        const QRect atHome = strip.viewMarkerRect();
        QVERIFY(atHome.left() <= bar.left() + 1);
        QVERIFY(atHome.width() < bar.width() / 2);
        QTest::keyClick(sourceEdit(w), Qt::Key_End);
        const QRect atEnd = strip.viewMarkerRect();
        QVERIFY(atEnd.right() >= bar.right() - 2);
        QCOMPARE(atEnd.width() > 0, true);
    }
};

KIRUMEO_GUI_TEST_MAIN(TestLivePreviewStrip)

#include "tst_livepreviewstrip.moc"

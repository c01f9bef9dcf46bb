#include "guitestmain.h"
#include "platform/previewview.h"
#include "preview/webpreviewview.h"
#include "scripteddialogs.h"
#include "settings/codepage.h"
#include "ui/resultwindow.h"
#include "ui/targetpreview.h"

#include <QFontDatabase>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using kirumeo::core::MarkupFormat;
using kirumeo::ui::TargetPreview;

namespace {

// The pixels of exactly `rgb` (0xRRGGBB) inside `rect` of `image`.
int CountPixels(const QImage& image, const QRect& rect, QRgb rgb) {
    int count = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFU) == (rgb & 0xFFFFFFU))
                ++count;
    return count;
}

QImage Grab(TargetPreview& preview) {
    return preview.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A glyph's rectangle with the row and column after it, where its shadow falls.
QRect WithShadow(QRect rect) {
    return rect.adjusted(0, 0, 1, 1);
}

} // namespace

class TestTargetPreview : public QObject {
    Q_OBJECT
private slots:
    // Under each character its own colour, its shadow a quarter of it one pixel down and
    // right, and beside it the 16-colour client's nearest colour with that colour's shadow;
    // the box is the chat's half-black over the scene. The expected values are worked by hand.
    void chatColoursShadowAndLegacyFallback() {
        TargetPreview preview;
        preview.resize(640, 240);
        preview.show();
        // Full blocks fill their cells, so every colour has solid pixels to find.
        preview.setMarkup(
            QStringLiteral("<#FF0000>\u2588<#00FF00>\u2588<#3060C0>\u2588<reset>\u2588"),
            MarkupFormat::MiniMessage);
        QCOMPARE(preview.panels().size(), std::size_t{2});
        // The pixel face of the program's resources is there to draw the chat.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Pixelify Sans")));
        const QImage image = Grab(preview);
        struct Unit {
            std::size_t unit;
            QRgb color, shadow, legacy, legacyShadow;
        };
        const Unit units[] = {
            {0, 0xFF0000, 0x3F0000, 0xAA0000, 0x2A0000},
            {1, 0x00FF00, 0x003F00, 0x00AA00, 0x002A00},
            {2, 0x3060C0, 0x0C1830, 0x5555FF, 0x15153F},
        };
        for (const Unit& u : units) {
            const QRect modern = WithShadow(preview.unitRect(0, 0, u.unit));
            const QRect legacy = WithShadow(preview.unitRect(1, 0, u.unit));
            QVERIFY2(!modern.isEmpty() && !legacy.isEmpty(), "every unit is laid out");
            QVERIFY2(CountPixels(image, modern, u.color) > 20, qPrintable(QString::number(u.unit)));
            QVERIFY2(CountPixels(image, modern, u.shadow) > 0, qPrintable(QString::number(u.unit)));
            QVERIFY2(CountPixels(image, legacy, u.legacy) > 20,
                     qPrintable(QString::number(u.unit)));
            QVERIFY2(CountPixels(image, legacy, u.legacyShadow) > 0,
                     qPrintable(QString::number(u.unit)));
            // The hex colour never shows on the old client, nor the old one on the new.
            QCOMPARE(CountPixels(image, legacy, u.color), 0);
            QCOMPARE(CountPixels(image, modern, u.legacy), 0);
        }
        // Text without a colour is the chat's white; the box is black at half over the sky.
        QVERIFY(CountPixels(image, preview.unitRect(0, 0, 3), 0xFFFFFF) > 20);
        const QRect box = preview.boxRect(0);
        QCOMPARE(image.pixel(box.left() + 1, box.top() + 1) & 0xFFFFFFU, 0x3C537FU);
    }

    // Each look's box and the colour of text without a code, and a coloured unit as read.
    void looksOfTheOtherTargets_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QList<uint>>("boxes"); // per panel
        QTest::addColumn<QList<uint>>("plain"); // unit 1's colour per panel
        QTest::addColumn<uint>("colored");      // unit 0's colour on every panel
        const QString block = QStringLiteral("\u2588");
        QTest::addRow("discord") << static_cast<int>(MarkupFormat::Discord)
                                 << QStringLiteral("\x1b[31m") + block + QStringLiteral("\x1b[0m") +
                                        block
                                 << QList<uint>{0x2B2D31} << QList<uint>{0xDBDEE1} << 0xDC322FU;
        QTest::addRow("terminal") << static_cast<int>(MarkupFormat::Ansi)
                                  << QStringLiteral("\x1b[38;2;18;52;86m") + block +
                                         QStringLiteral("\x1b[0m") + block
                                  << QList<uint>{0x000000, 0xFFFFFF}
                                  << QList<uint>{0xE5E5E5, 0x000000} << 0x123456U;
        QTest::addRow("irc") << static_cast<int>(MarkupFormat::Irc)
                             << QStringLiteral("\x03") + QStringLiteral("04") + block +
                                    QStringLiteral("\x0f") + block
                             << QList<uint>{0xFFFFFF} << QList<uint>{0x000000} << 0xFF0000U;
        QTest::addRow("misskey") << static_cast<int>(MarkupFormat::Mfm)
                                 << QStringLiteral("$[fg.color=ABCDEF ") + block +
                                        QStringLiteral("]") + block
                                 << QList<uint>{0xFFFFFF} << QList<uint>{0x5F5F5F} << 0xABCDEFU;
    }
    void looksOfTheOtherTargets() {
        QFETCH(int, format);
        QFETCH(QString, markup);
        QFETCH(QList<uint>, boxes);
        QFETCH(QList<uint>, plain);
        QFETCH(uint, colored);
        TargetPreview preview;
        preview.resize(640, 200);
        preview.show();
        preview.setMarkup(markup, static_cast<MarkupFormat>(format));
        QCOMPARE(preview.panels().size(), static_cast<std::size_t>(boxes.size()));
        const QImage image = Grab(preview);
        for (int p = 0; p < boxes.size(); ++p) {
            const QRect box = preview.boxRect(p);
            QCOMPARE(image.pixel(box.left() + 1, box.top() + 1) & 0xFFFFFFU, boxes[p]);
            QVERIFY(CountPixels(image, preview.unitRect(p, 0, 0), colored) > 20);
            QVERIFY(CountPixels(image, preview.unitRect(p, 0, 1), plain[p]) > 20);
        }
    }

    // Obfuscated text changes its glyphs from frame to frame; the text beside it stays.
    void obfuscatedGlyphsChange() {
        TargetPreview preview;
        preview.resize(640, 200);
        preview.show();
        preview.setMarkup(QStringLiteral("&f&kabcdefgh&r&fstill"), MarkupFormat::AmpHex);
        QRect obfuscated;
        for (std::size_t unit = 0; unit < 8; ++unit)
            obfuscated |= preview.unitRect(0, 0, unit);
        QRect still;
        for (std::size_t unit = 8; unit < 13; ++unit)
            still |= preview.unitRect(0, 0, unit);
        const QImage before = Grab(preview);
        bool changed = false;
        for (int frame = 0; frame < 4 && !changed; ++frame) {
            preview.advanceObfuscation();
            const QImage after = Grab(preview);
            changed = before.copy(obfuscated) != after.copy(obfuscated);
            QCOMPARE(before.copy(still), after.copy(still));
        }
        QVERIFY(changed);
    }

    // A word that does not fit its row goes down whole when the row has a blank before it; a
    // word longer than a row breaks where it must.
    void wrapsAtBlanks() {
        TargetPreview preview;
        preview.resize(160, 300);
        preview.show();
        preview.setMarkup(QStringLiteral("ab cdefghijklmnopqrstuvwxyzabcdefghijklmnop"),
                          MarkupFormat::Ansi);
        const QRect first = preview.unitRect(0, 0, 0);
        const QRect word = preview.unitRect(0, 0, 3);
        QCOMPARE(word.left(), first.left());
        QVERIFY(word.top() > first.top());
        const QRect last = preview.unitRect(0, 0, 42);
        QVERIFY(last.top() > word.top());
    }

    // Markup is text: a tag the reader keeps as text is painted as its characters, and a
    // million characters of markup are painted only up to the preview's bound.
    void keptTextAndBound() {
        TargetPreview preview;
        preview.resize(640, 200);
        preview.show();
        preview.setMarkup(QStringLiteral("<bogus>x"), MarkupFormat::MiniMessage);
        QVERIFY(!preview.unitRect(0, 0, 7).isEmpty()); // "<bogus>" is 7 characters, then x
        preview.setMarkup(QString(1'000'000, QLatin1Char('a')), MarkupFormat::MiniMessage);
        QVERIFY(!preview.unitRect(0, 0, kirumeo::core::kMaxPreviewUnits - 1).isEmpty());
        QVERIFY(preview.unitRect(0, 0, kirumeo::core::kMaxPreviewUnits).isEmpty());
    }

    // The result window's preview tab shows every format: the painted view for those that
    // are not HTML, the browser for HTML.
    void resultWindowShowsTheTargetLook() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        kirumeo::ui::ResultWindow window(
            dialogs, kirumeo::settings::CodePage("UTF-8"),
            std::filesystem::path(
                QFile::encodeName(dir.filePath(QStringLiteral("temp.html"))).toStdString()));
        window.show();
        window.setSourceText(QStringLiteral("<#FF0000>\u2588"));
        window.setMarkupFormat(MarkupFormat::MiniMessage);
        auto* tabs = window.findChild<QTabBar*>(QStringLiteral("tabBar"));
        QVERIFY(tabs->isTabEnabled(1));
        tabs->setCurrentIndex(1);
        QVERIFY(window.targetPreview()->isVisible());
        QVERIFY(!window.previewView()->widget()->isVisible());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("temp.html"))));
        const QImage image = Grab(*window.targetPreview());
        QVERIFY(CountPixels(image, window.targetPreview()->unitRect(0, 0, 0), 0xFF0000) > 20);
        tabs->setCurrentIndex(0);
        QVERIFY(!window.targetPreview()->isVisible());
    }
};

KIRUMEO_BROWSER_TEST_MAIN(TestTargetPreview)

#include "tst_targetpreview.moc"

// The real colour dialog behind the dialog service: it opens on the colour passed in, shows the
// caller's sixteen custom colours, lets the user change them, and hands colour and custom
// colours back only on OK.

#include "guitestmain.h"
#include "platform/qtsystemdialogs.h"
#include "whenevents.h"

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using kirumeo::core::ColorValue;
using kirumeo::platform::FromQColor;
using kirumeo::platform::QtSystemDialogs;
using kirumeo::platform::ToQColor;

namespace {

std::array<ColorValue, 16> NumberedColors(ColorValue first) {
    std::array<ColorValue, 16> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = first + 65536 * static_cast<ColorValue>(i);
    return colors;
}

// The first pixel of `color` in `image`, row by row; (-1, -1) when there is none.
QPoint FirstPixel(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return {x, y};
    return {-1, -1};
}

QPushButton* AddToCustomButton(QColorDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().contains(QStringLiteral("Custom")))
            return button;
    return nullptr;
}

} // namespace

class TestQtColorDialog final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void confirmOrCancel_data();
    void confirmOrCancel();

private:
    QTemporaryDir m_qtConfig;
};

void TestQtColorDialog::initTestCase() {
    // Qt's colour dialog also keeps its custom colours in Qt's own user configuration; keep
    // that out of the home folder of whoever runs the tests.
    QVERIFY(m_qtConfig.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_qtConfig.path());
}

void TestQtColorDialog::confirmOrCancel_data() {
    QTest::addColumn<bool>("ok");
    QTest::addRow("OK") << true;
    QTest::addRow("Cancel") << false;
}

void TestQtColorDialog::confirmOrCancel() {
    QFETCH(bool, ok);
    QWidget owner;
    owner.show();
    QtSystemDialogs dialogs;
    const ColorValue start = 0x12 + 256 * 0x34 + 65536 * 0x56;
    const ColorValue picked = 0xC0 + 256 * 0x10 + 65536 * 0x20;
    const std::array<ColorValue, 16> before = NumberedColors(7);
    std::array<ColorValue, 16> customColors = before;
    ColorValue color = start;

    bool seen = false;
    QPoint well0; // where entry 0 shows
    const EventStep answering = WhenModalOpens<QColorDialog>([&](QColorDialog& dialog) {
        seen = true;
        QCOMPARE(dialog.parentWidget(), &owner);
        QCOMPARE(dialog.currentColor(), ToQColor(start));
        // The sixteen are shown in two rows of eight: 0 to 7 on top, 8 to 15 below.
        const QImage shown = dialog.grab().toImage();
        std::array<QPoint, 16> at{};
        for (std::size_t i = 0; i < at.size(); ++i) {
            at[i] = FirstPixel(shown, ToQColor(before[i]));
            QVERIFY2(at[i].x() >= 0, qPrintable(QStringLiteral("custom colour %1").arg(i)));
        }
        for (std::size_t i = 1; i < 8; ++i) {
            QCOMPARE(at[i].y(), at[0].y());
            QVERIFY(at[i].x() > at[i - 1].x());
        }
        for (std::size_t i = 8; i < 16; ++i) {
            QCOMPARE(at[i].x(), at[i - 8].x());
            QVERIFY(at[i].y() > at[0].y());
        }
        // The user picks a colour and adds it to the custom colours (the first well, entry 0).
        dialog.setCurrentColor(ToQColor(picked));
        QPushButton* add = AddToCustomButton(dialog);
        QVERIFY(add != nullptr);
        QTest::mouseClick(add, Qt::LeftButton);
        well0 = at[0];
        QCOMPARE(dialog.grab().toImage().pixelColor(well0), ToQColor(picked));
        if (ok)
            dialog.accept();
        else
            dialog.reject();
    });
    const bool result = dialogs.chooseColor(&owner, color, customColors);
    QVERIFY(seen);
    QCOMPARE(result, ok);
    std::array<ColorValue, 16> expected = before;
    if (ok)
        expected[0] = picked;
    QVERIFY(customColors == expected);
    QCOMPARE(color, ok ? picked : start);

    // The next dialog shows the caller's sixteen again, not what a cancelled one left behind.
    bool seenAgain = false;
    const EventStep answeringAgain = WhenModalOpens<QColorDialog>([&](QColorDialog& dialog) {
        seenAgain = true;
        QCOMPARE(dialog.grab().toImage().pixelColor(well0), ToQColor(expected[0]));
        dialog.reject();
    });
    QVERIFY(!dialogs.chooseColor(&owner, color, customColors));
    QVERIFY(seenAgain);
}

KIRUMEO_GUI_TEST_MAIN(TestQtColorDialog)
#include "tst_qtcolordialog.moc"

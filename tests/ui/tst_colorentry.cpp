// The colour entry: the swatch follows its field, and the Get command picks a colour in the
// colour dialog (answered by the scripted double).

#include "core/colorcode.h"
#include "guitestmain.h"
#include "platform/colorswatch.h"
#include "scripteddialogs.h"
#include "settings/settings.h"
#include "ui/colorentry.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <memory>

using kirumeo::core::ColorValue;
using kirumeo::platform::ColorSwatch;
using kirumeo::settings::Settings;
using kirumeo::ui::ColorEntry;

namespace {

constexpr ColorValue kOrange = 33023;       // red 255 + 256 * green 128
constexpr ColorValue kUntouched = 0x563412; // #123456: red 0x12, green 0x34, blue 0x56

std::array<ColorValue, 16> NumberedColors(ColorValue first) {
    std::array<ColorValue, 16> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = first + static_cast<ColorValue>(i);
    return colors;
}

// Two entries side by side, as the main window holds them.
struct Entries {
    QWidget owner;
    std::array<QLineEdit*, 2> colorEdits{};
    std::array<ColorSwatch*, 2> swatches{};
    std::array<QPushButton*, 2> pickButtons{};
    Settings settings;
    ScriptedDialogs dialogs;
    std::array<std::unique_ptr<ColorEntry>, 2> entries;

    Entries() {
        settings.customColors = NumberedColors(1000);
        for (int i = 0; i < 2; ++i) {
            colorEdits[i] = new QLineEdit(QStringLiteral("#FFFFFF"), &owner);
            swatches[i] = new ColorSwatch(&owner);
            pickButtons[i] = new QPushButton(QStringLiteral("Get"), &owner);
            colorEdits[i]->move(100, 30 * i);
            swatches[i]->setGeometry(10, 30 * i, 33, 17);
            pickButtons[i]->move(250, 30 * i);
            entries[i] = std::make_unique<ColorEntry>(colorEdits[i], swatches[i], pickButtons[i],
                                                      &owner, settings, dialogs);
        }
        owner.resize(400, 80);
        owner.show();
    }
};

} // namespace

class TestColorEntry final : public QObject {
    Q_OBJECT
private slots:
    void fieldForms_data();
    void fieldForms();
    void typedText();
    void getCommand_data();
    void getCommand();
    void otherClicksOpenNoDialog_data();
    void otherClicksOpenNoDialog();
    void fieldsNotAColourCodeAreMarked_data();
    void fieldsNotAColourCodeAreMarked();
};

void TestColorEntry::fieldForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ColorValue>("expected"); // -1: the swatch keeps kUntouched

    QTest::addRow("seven characters with #") << QStringLiteral("#FF8000") << kOrange;
    QTest::addRow("six characters") << QStringLiteral("FF8000") << kOrange;
    QTest::addRow("lower case, seven") << QStringLiteral("#ff8000") << kOrange;
    QTest::addRow("lower case, six") << QStringLiteral("ff8000") << kOrange;
    QTest::addRow("# and six letters G is black") << QStringLiteral("#GGGGGG") << 0;
    // "F " is 15 (the blank ends the reading), "8-" is 8, "00" is 0: 15 + 256 * 8.
    QTest::addRow("blank and minus end a pair") << QStringLiteral("#F 8-00") << 15 + 256 * 8;
    // "-1" is 0, "FF" 255, "00" 0.
    QTest::addRow("six starting with a minus") << QStringLiteral("-1FF00") << 256 * 255;
    QTest::addRow("six starting with #") << QStringLiteral("#FFFFF") << -1;
    QTest::addRow("seven not starting with #") << QStringLiteral("FF8000A") << -1;
    QTest::addRow("five characters") << QStringLiteral("FF800") << -1;
    QTest::addRow("empty") << QString() << -1;
    // Lengths count UTF-16 code units: U+FF26 (full-width F) is one, U+1F600 two.
    QTest::addRow("full-width digits count one each")
        << QString::fromUtf16(u"#\uFF26\uFF268000") << 256 * 128;
    QTest::addRow("surrogate pair counts two")
        << QString::fromUtf16(u"#\U0001F6008000") << 256 * 128;
    QTest::addRow("three surrogate pairs are six")
        << QString::fromUtf16(u"\U0001F600\U0001F600\U0001F600") << 0;
    QTest::addRow("a surrogate pair too many") << QString::fromUtf16(u"#\U0001F600808000") << -1;
}

void TestColorEntry::fieldForms() {
    QFETCH(QString, text);
    QFETCH(ColorValue, expected);
    Entries e;
    e.colorEdits[0]->setText(QStringLiteral("#123456"));
    QCOMPARE(e.swatches[0]->color(), kUntouched);

    e.colorEdits[0]->setText(text);
    QCOMPARE(e.swatches[0]->color(), expected == -1 ? kUntouched : expected);
    QCOMPARE(e.swatches[1]->color(), kirumeo::core::kWhite);
}

void TestColorEntry::typedText() {
    // The swatch follows keystrokes, not only the end of an edit.
    Entries e;
    e.colorEdits[1]->setFocus();
    e.colorEdits[1]->selectAll();
    QTest::keyClicks(e.colorEdits[1], QStringLiteral("00ff0"));
    QCOMPARE(e.swatches[1]->color(), kirumeo::core::kWhite);
    QTest::keyClick(e.colorEdits[1], Qt::Key_0);
    QCOMPARE(e.swatches[1]->color(), 256 * 255);
}

void TestColorEntry::getCommand_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<QStringList>("fieldTexts"); // typed into the field in this order
    QTest::addColumn<ColorValue>("start");       // the colour the dialog must open on
    QTest::addColumn<bool>("ok");

    const QStringList orange{QStringLiteral("#FF8000")};
    QTest::addRow("OK by Get") << 0 << false << orange << kOrange << true;
    QTest::addRow("OK by double-click, index 1") << 1 << true << orange << kOrange << true;
    QTest::addRow("Cancel by Get") << 0 << false << orange << kOrange << false;
    QTest::addRow("Cancel by double-click, index 1") << 1 << true << orange << kOrange << false;
    QTest::addRow("lower-case six-character form normalised")
        << 0 << false << QStringList{QStringLiteral("ff8000")} << kOrange << true;
    // The field then holds no accepted form: the dialog opens on its last accepted colour.
    QTest::addRow("starts from the swatch, not the field")
        << 1 << false << QStringList{QStringLiteral("#FF8000"), QStringLiteral("#00")} << kOrange
        << true;
}

void TestColorEntry::getCommand() {
    QFETCH(int, index);
    QFETCH(bool, byDoubleClick);
    QFETCH(QStringList, fieldTexts);
    QFETCH(ColorValue, start);
    QFETCH(bool, ok);
    Entries e;
    const int other = 1 - index;
    e.colorEdits[other]->setText(QStringLiteral("#123456"));
    for (const QString& text : fieldTexts)
        e.colorEdits[index]->setText(text);
    const QString fieldBefore = e.colorEdits[index]->text();
    const std::array<ColorValue, 16> before = e.settings.customColors;
    const std::array<ColorValue, 16> edited = NumberedColors(5000);

    // Red 0xFC, green 0x0B, blue 0x0A.
    const ColorValue chosen = 0xFC + 256 * 0x0B + 65536 * 0x0A;
    e.dialogs.queueColor({ok, chosen, edited});
    if (byDoubleClick)
        QTest::mouseDClick(e.swatches[index], Qt::LeftButton);
    else
        QTest::mouseClick(e.pickButtons[index], Qt::LeftButton);

    QCOMPARE(e.dialogs.colorCalls.size(), std::size_t{1});
    QCOMPARE(e.dialogs.colorCalls[0].color, start);
    QVERIFY(e.dialogs.colorCalls[0].customColors == before);
    if (ok) {
        QCOMPARE(e.swatches[index]->color(), chosen);
        QCOMPARE(e.colorEdits[index]->text(), QStringLiteral("#FC0B0A"));
        QVERIFY(e.settings.customColors == edited);
    } else {
        QCOMPARE(e.swatches[index]->color(), start);
        QCOMPARE(e.colorEdits[index]->text(), fieldBefore);
        QVERIFY(e.settings.customColors == before);
    }
    QCOMPARE(e.colorEdits[other]->text(), QStringLiteral("#123456"));
    QCOMPARE(e.swatches[other]->color(), kUntouched);

    // The next dialog shows the sixteen that were kept: the edits after OK, the earlier
    // ones after Cancel.
    e.dialogs.queueColor({false, 0, NumberedColors(9000)});
    e.entries[index]->getColor();
    QCOMPARE(e.dialogs.colorCalls.size(), std::size_t{2});
    QVERIFY(e.dialogs.colorCalls[1].customColors == (ok ? edited : before));
}

void TestColorEntry::otherClicksOpenNoDialog_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");

    QTest::addRow("left single click") << Qt::LeftButton << false;
    QTest::addRow("right press") << Qt::RightButton << false;
    QTest::addRow("right double-click") << Qt::RightButton << true;
    QTest::addRow("middle double-click") << Qt::MiddleButton << true;
}

void TestColorEntry::otherClicksOpenNoDialog() {
    // The double fails the test on any dialog nobody scripted.
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, doubleClick);
    Entries e;
    for (ColorSwatch* swatch : e.swatches) {
        if (doubleClick)
            QTest::mouseDClick(swatch, button);
        else if (button == Qt::RightButton)
            QTest::mousePress(swatch, button);
        else
            QTest::mouseClick(swatch, button);
    }
    QVERIFY(e.dialogs.colorCalls.empty());
}

KIRUMEO_GUI_TEST_MAIN(TestColorEntry)
#include "tst_colorentry.moc"

void TestColorEntry::fieldsNotAColourCodeAreMarked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shortForm"); // "#RGB" taken, as in the options window's stops
    QTest::addColumn<QString>("used");   // the colour the text stands for; empty: not marked
    QTest::addColumn<QString>("kept");   // the swatch's colour when it does not follow; empty
    const QString white = QStringLiteral("#FFFFFF"); // the swatch's colour from the start
    QTest::addRow("full code") << QStringLiteral("#FF8000") << false << QString() << QString();
    QTest::addRow("six digits") << QStringLiteral("ff8000") << false << QString() << QString();
    // The colours the classic markup gives these texts (its element's color attribute); the
    // swatch stays on the colour it last read.
    QTest::addRow("three digits") << QStringLiteral("#F00") << false << QStringLiteral("#F00000")
                                  << white;
    QTest::addRow("four digits") << QStringLiteral("#FF40") << false << QStringLiteral("#FF4000")
                                 << white;
    QTest::addRow("a colour name")
        << QStringLiteral("red") << false << QStringLiteral("#ED0000") << white;
    QTest::addRow("three without #")
        << QStringLiteral("F00") << false << QStringLiteral("#000000") << white;
    // Seven characters with "#": the swatch follows, by the pair rule.
    QTest::addRow("not hexadecimal")
        << QStringLiteral("#GG0000") << false << QStringLiteral("#000000") << QString();
    QTest::addRow("empty") << QString() << false << QStringLiteral("#000000") << white;
    QTest::addRow("three digits in a stop")
        << QStringLiteral("#F80") << true << QString() << QString();
    QTest::addRow("name in a stop")
        << QStringLiteral("red") << true << QStringLiteral("#ED0000") << white;
}

// The field rule stays; a text that is no full colour code gets a red edge over the field and
// a tooltip naming the colour it will be taken as, and loses both once it is one.
void TestColorEntry::fieldsNotAColourCodeAreMarked() {
    QFETCH(QString, text);
    QFETCH(bool, shortForm);
    QFETCH(QString, used);
    QFETCH(QString, kept);
    Entries e;
    e.entries[0]->setShortFormAccepted(shortForm);
    QLineEdit* field = e.colorEdits[0];
    field->setToolTip(QStringLiteral("own tip"));
    field->setText(text);
    const auto* mark = field->findChild<QWidget*>(QStringLiteral("colorFieldMark"));
    QVERIFY(mark != nullptr);
    QCOMPARE(mark->isVisible(), !used.isEmpty());
    if (used.isEmpty()) {
        QCOMPARE(field->toolTip(), QStringLiteral("own tip"));
    } else {
        QVERIFY(Qt::mightBeRichText(field->toolTip()));
        QString shown = field->toolTip();
        shown.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        const QString expected =
            kept.isEmpty()
                ? QStringLiteral("#RRGGBB の形で入力してください（今は %1 として使います）")
                      .arg(used)
                : QStringLiteral("#RRGGBB の形で入力してください（今は %1 として使います。"
                                 "見本は最後に読めた色 %2 のままです）")
                      .arg(used, kept);
        QVERIFY2(shown.contains(expected), qPrintable(field->toolTip()));
        QCOMPARE(kirumeo::core::ColorToHtmlCode(e.swatches[0]->color(), 1),
                 (kept.isEmpty() ? used : kept).toStdU16String());
        // The edge is red on the light test palette: the field's corner pixel is.
        const QImage image = field->grab().toImage();
        const QColor corner = image.pixelColor(1, field->height() / 2);
        QVERIFY2(corner.red() > 150 && corner.green() < 60 && corner.blue() < 60,
                 qPrintable(corner.name()));
    }
    // A full code takes the mark away and brings the field's own tooltip back.
    field->setText(QStringLiteral("#123456"));
    QVERIFY(!mark->isVisible());
    QCOMPARE(field->toolTip(), QStringLiteral("own tip"));
    if (shortForm) {
        field->setText(QStringLiteral("#F80"));
        QCOMPARE(e.swatches[0]->color(), kOrange + 256 * 8); // #FF8800
    }
}

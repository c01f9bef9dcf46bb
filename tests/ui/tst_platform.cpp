// The platform's controls and helpers: the spin control, the check box with its three states,
// the font-face order and the reachability of a window position.

#include "guitestmain.h"
#include "platform/checkbox.h"
#include "platform/colorswatch.h"
#include "platform/fontlist.h"
#include "platform/qtsystemdialogs.h"
#include "platform/updowncontrol.h"
#include "platform/windowfont.h"
#include "platform/windowplacement.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using kirumeo::platform::UpDownControl;

class TestPlatform final : public QObject {
    Q_OBJECT

private slots:
    void spinControlSitsAtTheBuddysRightEdge();
    void spinArrowsStep_data();
    void spinArrowsStep();
    void checkBoxStates_data();
    void checkBoxStates();
    void checkBoxRefusesOtherValues_data();
    void checkBoxRefusesOtherValues();
    void swatchEdgeShowsOnEverySide_data();
    void swatchEdgeShowsOnEverySide();
    void fontFacesSortByTheLocale_data();
    void fontFacesSortByTheLocale();
    void genericFamilies_data();
    void genericFamilies();
    void installedFacesAreListedOnce();
    void menusAndMessageBoxesTakeTheInterfaceFont();
    void reachablePositions_data();
    void reachablePositions();
};

void TestPlatform::spinControlSitsAtTheBuddysRightEdge() {
    QWidget frame;
    auto* buddy = new QLineEdit(u"3"_s, &frame);
    buddy->setGeometry(80, 16, 41, 18);
    auto* spin = new UpDownControl(buddy, 1, 7, 3);

    // The buddy gives up the control's 18 pixels; together they cover the buddy's old place.
    QCOMPARE(buddy->geometry(), QRect(80, 16, 41 - 18, 18));
    QCOMPARE(spin->geometry(), QRect(80 + 41 - 18, 16, 18, 18));
    QCOMPARE(spin->parentWidget(), &frame);
    QCOMPARE(spin->position(), 3);
    QCOMPARE(buddy->text(), u"3"_s);
}

void TestPlatform::spinArrowsStep_data() {
    QTest::addColumn<QString>("typed");  // typed into the buddy before the clicks
    QTest::addColumn<QString>("clicks"); // u: up arrow, d: down arrow
    QTest::addColumn<QString>("text");   // the buddy's text afterwards
    QTest::addColumn<int>("position");

    QTest::addRow("up stops at 7") << u"3"_s << u"uuuuuu"_s << u"7"_s << 7;
    QTest::addRow("down stops at 1") << u"3"_s << u"dddd"_s << u"1"_s << 1;
    QTest::addRow("back and forth") << u"3"_s << u"uudud"_s << u"4"_s << 4;
    // The step starts from the typed digit, not from the control's last position (3).
    QTest::addRow("from a typed digit up") << u"6"_s << u"u"_s << u"7"_s << 7;
    QTest::addRow("from a typed digit down") << u"6"_s << u"d"_s << u"5"_s << 5;
    QTest::addRow("typed 7 stays at 7") << u"7"_s << u"u"_s << u"7"_s << 7;
    // Nothing usable in the field: the last position (3) is the start.
    QTest::addRow("empty field") << QString() << u"u"_s << u"4"_s << 4;
    QTest::addRow("number out of range") << u"9"_s << u"d"_s << u"2"_s << 2;
    QTest::addRow("not a number") << u"x"_s << u"u"_s << u"4"_s << 4;
}

void TestPlatform::spinArrowsStep() {
    QFETCH(QString, typed);
    QFETCH(QString, clicks);
    QFETCH(QString, text);
    QFETCH(int, position);

    QWidget frame;
    auto* buddy = new QLineEdit(u"3"_s, &frame);
    buddy->setGeometry(80, 16, 41, 18);
    auto* spin = new UpDownControl(buddy, 1, 7, 3);
    frame.show();
    buddy->clear();
    QTest::keyClicks(buddy, typed);

    for (QChar click : clicks)
        QTest::mouseClick(click == u'u' ? spin->upButton() : spin->downButton(), Qt::LeftButton);

    QCOMPARE(buddy->text(), text);
    QCOMPARE(spin->position(), position);
}

void TestPlatform::checkBoxStates_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("changes"); // valueChanged signals from the clicks

    QTest::addRow("unchecked, one click") << 0 << 1 << 1 << 1;
    QTest::addRow("checked, one click") << 1 << 1 << 0 << 1;
    QTest::addRow("checked, two clicks") << 1 << 2 << 1 << 2;
    // A grayed box is never reached by clicks: it turns checked, then toggles.
    QTest::addRow("grayed, one click") << 2 << 1 << 1 << 1;
    QTest::addRow("grayed, two clicks") << 2 << 2 << 0 << 2;
    QTest::addRow("grayed, three clicks") << 2 << 3 << 1 << 3;
}

void TestPlatform::checkBoxStates() {
    QFETCH(int, start);
    QFETCH(int, clicks);
    QFETCH(int, value);
    QFETCH(int, changes);

    QWidget window;
    auto* box = new kirumeo::platform::CheckBox(u"box"_s, &window);
    box->resize(box->sizeHint());
    window.show();
    QVERIFY(box->setValue(static_cast<std::int16_t>(start)));
    QCOMPARE(box->value(), start);
    QSignalSpy spy(box, &kirumeo::platform::CheckBox::valueChanged);

    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));

    QCOMPARE(box->value(), value);
    QCOMPARE(spy.count(), changes);
    QCOMPARE(spy.constLast().at(0).value<std::int16_t>(), value);
}

void TestPlatform::checkBoxRefusesOtherValues_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("changes");

    QTest::addRow("3 refused") << 1 << 3 << false << 0;
    QTest::addRow("-1 refused") << 0 << -1 << false << 0;
    QTest::addRow("10 refused") << 2 << 10 << false << 0;
    QTest::addRow("same value, no change") << 1 << 1 << true << 0;
    QTest::addRow("grayed from code") << 0 << 2 << true << 1;
}

void TestPlatform::checkBoxRefusesOtherValues() {
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(bool, taken);
    QFETCH(int, changes);

    kirumeo::platform::CheckBox box(u"box"_s);
    box.setValue(static_cast<std::int16_t>(start));
    QSignalSpy spy(&box, &kirumeo::platform::CheckBox::valueChanged);

    QCOMPARE(box.setValue(static_cast<std::int16_t>(set)), taken);
    QCOMPARE(box.value(), taken ? set : start);
    QCOMPARE(spy.count(), changes);
}

void TestPlatform::swatchEdgeShowsOnEverySide_data() {
    QTest::addColumn<QColor>("fill");
    const QPalette palette = QApplication::palette();
    QTest::addRow("white") << QColor(Qt::white);
    QTest::addRow("black") << QColor(Qt::black);
    QTest::addRow("orange") << QColor(255, 128, 0);
    // The colours the edge itself is drawn in, and the window's own.
    for (const auto& [name, role] :
         {std::pair{"window", QPalette::Window}, std::pair{"light", QPalette::Light},
          std::pair{"dark", QPalette::Dark}, std::pair{"shadow", QPalette::Shadow}})
        QTest::addRow("the palette's %s", name) << palette.color(role);
}

void TestPlatform::swatchEdgeShowsOnEverySide() {
    QFETCH(QColor, fill);
    QWidget window;
    auto* swatch = new kirumeo::platform::ColorSwatch(&window);
    swatch->setGeometry(10, 10, 33, 17); // 495 x 255 twips
    swatch->setColor(kirumeo::platform::FromQColor(fill));
    const QImage image = swatch->grab().toImage();
    const QColor background = window.palette().color(QPalette::Window);
    QCOMPARE(image.pixelColor(16, 8).rgb(), fill.rgb());

    // Two colours stand apart when a channel differs by at least an eighth of its range.
    const auto apart = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) >= 32 || std::abs(a.green() - b.green()) >= 32 ||
               std::abs(a.blue() - b.blue()) >= 32;
    };
    // The two edge pixels at the middle of each side, from the outside in: some line of the
    // edge stands out against the window and some against the colour.
    struct Side {
        const char* name;
        QPoint outer;
        QPoint inward;
    };
    const Side sides[] = {{"top", {16, 0}, {0, 1}},
                          {"left", {0, 8}, {1, 0}},
                          {"bottom", {16, 16}, {0, -1}},
                          {"right", {32, 8}, {-1, 0}}};
    for (const Side& side : sides) {
        const QColor edge[2] = {image.pixelColor(side.outer),
                                image.pixelColor(side.outer + side.inward)};
        QVERIFY2(apart(edge[0], background) || apart(edge[1], background), side.name);
        QVERIFY2(apart(edge[0], fill) || apart(edge[1], fill), side.name);
    }
}

void TestPlatform::fontFacesSortByTheLocale_data() {
    QTest::addColumn<QStringList>("faces");
    QTest::addColumn<QStringList>("sorted");

    QTest::addRow("letters without regard to case")
        << QStringList{u"b"_s, u"C"_s, u"A"_s} << QStringList{u"A"_s, u"b"_s, u"C"_s};
    QTest::addRow("punctuation and digits before letters")
        << QStringList{u"Sans"_s, u"1Font"_s, u"(Bracket)"_s}
        << QStringList{u"(Bracket)"_s, u"1Font"_s, u"Sans"_s};
    // \u3042 is あ, \u540D\u524D is 名前: Latin letters, then kana, then kanji.
    QTest::addRow("Japanese after Latin") << QStringList{u"\u540D\u524D"_s, u"\u3042"_s, u"Zeta"_s}
                                          << QStringList{u"Zeta"_s, u"\u3042"_s, u"\u540D\u524D"_s};
    QTest::addRow("odd names are entries like any other")
        << QStringList{u"@Vertical"_s, QString(), u"name  with  spaces"_s, u"a"_s}
        << QStringList{QString(), u"@Vertical"_s, u"a"_s, u"name  with  spaces"_s};
    QTest::addRow("equal names stay")
        << QStringList{u"b"_s, u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s, u"b"_s};
}

void TestPlatform::fontFacesSortByTheLocale() {
    QFETCH(QStringList, faces);
    QFETCH(QStringList, sorted);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QCOMPARE(kirumeo::platform::SortFontFaces(faces, japanese), sorted);
}

void TestPlatform::genericFamilies_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("generic");

    // The names Qt lists on fontconfig, and the others fontconfig defines, in any case.
    QTest::addRow("Serif") << u"Serif"_s << true;
    QTest::addRow("Sans Serif") << u"Sans Serif"_s << true;
    QTest::addRow("Monospace") << u"Monospace"_s << true;
    QTest::addRow("sans-serif") << u"sans-serif"_s << true;
    QTest::addRow("Sans") << u"Sans"_s << true;
    QTest::addRow("Mono") << u"Mono"_s << true;
    QTest::addRow("System-ui") << u"System-ui"_s << true;
    QTest::addRow("CURSIVE in capitals") << u"CURSIVE"_s << true;
    QTest::addRow("emoji") << u"emoji"_s << true;
    // Typefaces whose names contain a generic word are typefaces.
    QTest::addRow("DejaVu Sans") << u"DejaVu Sans"_s << false;
    QTest::addRow("DejaVu Sans Mono") << u"DejaVu Sans Mono"_s << false;
    QTest::addRow("Noto Serif CJK JP") << u"Noto Serif CJK JP"_s << false;
    QTest::addRow("Sans Serif Pro") << u"Sans Serif Pro"_s << false;
    QTest::addRow("SansSerif without the blank") << u"SansSerif"_s << false;
    QTest::addRow("empty") << QString() << false;
}

void TestPlatform::genericFamilies() {
    QFETCH(QString, family);
    QFETCH(bool, generic);
    QCOMPARE(kirumeo::platform::IsGenericFamily(family), generic);
}

void TestPlatform::installedFacesAreListedOnce() {
    const QStringList faces = kirumeo::platform::InstalledFontFaces();
    QVERIFY(!faces.isEmpty());
    QCOMPARE(QSet<QString>(faces.begin(), faces.end()).size(), faces.size());
    // Family names only: a family that several foundries make ("C059 [UKWN]" beside
    // "C059 [URW]") is listed once, as a page names it.
    QStringList expected;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family) || kirumeo::platform::IsGenericFamily(family))
            continue;
        const QString name = family.section(u" ["_s, 0, 0);
        QVERIFY2(faces.contains(name), qPrintable(name));
        if (!expected.contains(name))
            expected << name;
    }
    QCOMPARE(faces.size(), expected.size());
    for (const QString& face : faces)
        QVERIFY2(!face.contains(u'['), qPrintable(face));
    // Qt on fontconfig always lists these three, which are no installed font.
    for (const QString& alias : {u"Serif"_s, u"Sans Serif"_s, u"Monospace"_s})
        QVERIFY2(!faces.contains(alias), qPrintable(alias));
    // Every face listed is a font of that name: asking for it gives that family (with the
    // foundry tag Qt may add).
    for (const QString& face : faces)
        QCOMPARE(QFontInfo(QFont(face)).family().section(u" ["_s, 0, 0), face);
}

void TestPlatform::menusAndMessageBoxesTakeTheInterfaceFont() {
    const QFont desktopFont = QApplication::font();
    const QFont interfaceFont = kirumeo::platform::window::InterfaceFont(9);
    kirumeo::platform::window::UseInterfaceFontEverywhere();

    // The face actually drawn, not only the names asked for.
    const QString face = QFontInfo(interfaceFont).family();
    QMenu menu;
    menu.addAction(u"\u8A2D\u5B9A(&P)"_s); // 設定(&P)
    QMessageBox box(QMessageBox::Information, u"Kirumeo"_s, u"\u8A2D\u5B9A"_s);
    for (const QWidget* widget :
         {static_cast<const QWidget*>(&menu), static_cast<const QWidget*>(&box)}) {
        QCOMPARE(QFontInfo(widget->font()).family(), face);
        QCOMPARE(widget->font().pointSizeF(), 9.0);
    }
    // Asked for again, the interface font is the same, its families not doubled.
    QCOMPARE(kirumeo::platform::window::InterfaceFont(9).families(), interfaceFont.families());
    QApplication::setFont(desktopFont);
}

void TestPlatform::reachablePositions_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("reachable");

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(360, 330);
    const QPoint at = screen.topLeft();
    QTest::addRow("inside") << QRect(at + QPoint(100, 100), size) << true;
    QTest::addRow("top-left corner") << QRect(at, size) << true;
    // 50 pixels of the top edge still on the screen, at its right or left side.
    QTest::addRow("mostly off to the right")
        << QRect(QPoint(screen.right() + 1 - 50, at.y() + 100), size) << true;
    QTest::addRow("mostly off to the left")
        << QRect(QPoint(at.x() - size.width() + 50, at.y() + 100), size) << true;
    // Only 30 pixels: too little to grab.
    QTest::addRow("off to the right")
        << QRect(QPoint(screen.right() + 1 - 30, at.y() + 100), size) << false;
    QTest::addRow("below the bottom")
        << QRect(QPoint(at.x() + 100, screen.bottom() + 1 - 10), size) << false;
    // The body shows, but the title bar is above the screen.
    QTest::addRow("title above the top") << QRect(at + QPoint(100, -20), size) << false;
    QTest::addRow("far away") << QRect(QPoint(20000, 20000), size) << false;
    QTest::addRow("far negative") << QRect(QPoint(-9999, -9999), size) << false;
}

void TestPlatform::reachablePositions() {
    QFETCH(QRect, frame);
    QFETCH(bool, reachable);
    QCOMPARE(kirumeo::platform::window::IsReachable(frame), reachable);
}

KIRUMEO_GUI_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"

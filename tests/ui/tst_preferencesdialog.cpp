// The preferences and version dialog, driven as a user drives it: opening values, OK, Cancel
// and the close box, the colour bar's hint, the pages, the links.

#include "guitestmain.h"
#include "platform/checkbox.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"
#include "scripteddialogs.h"
#include "ui/preferencesdialog.h"
#include "windowparts.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using kirumeo::platform::twips::Rect;
using kirumeo::settings::Settings;
using kirumeo::ui::PreferencesDialog;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

struct Flags {
    std::int16_t showColorBar, smoothColorBar, hideResultDialog, clearSourceAfterOutput;
};

Settings MakeSettings(Flags flags, const QString& otherDefault = QString()) {
    Settings settings;
    settings.showColorSliders = flags.showColorBar;
    settings.smoothColorSliders = flags.smoothColorBar;
    settings.hideClipboardMessage = flags.hideResultDialog;
    settings.clearSourceAfterOutput = flags.clearSourceAfterOutput;
    settings.extraAttributesDefault = otherDefault.toStdU16String();
    return settings;
}

QColor TextColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

void Click(kirumeo::platform::CheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

Q_DECLARE_METATYPE(Flags)

class TestPreferencesDialog final : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void opensOnThePreferencesPage();
    void controlsLieWhereTheyBelong();
    void opensWithTheStoredValues_data();
    void opensWithTheStoredValues();
    void colourBarSwitchesTheSmoothness();
    void endingTheShowing_data();
    void endingTheShowing();
    void keysThatEndTheShowing_data();
    void keysThatEndTheShowing();
    void tabsSwitchThePages();
    void linkHover_data();
    void linkHover();
    void linkClicks_data();
    void linkClicks();
    void readmeLinkOpensTheGuide();

private:
    // Opens a dialog over `m_settings`, shown and exposed.
    PreferencesDialog* Open();

    QWidget m_owner;
    QLineEdit* m_mainExtraField = new QLineEdit(&m_owner);
    ScriptedDialogs m_dialogs;
    Settings m_settings;
    QPointer<PreferencesDialog> m_preferences;
};

PreferencesDialog* TestPreferencesDialog::Open() {
    m_preferences =
        new PreferencesDialog(&m_owner, m_settings, u"1.02"_s, m_dialogs, *m_mainExtraField);
    m_preferences->show();
    if (!QTest::qWaitForWindowExposed(m_preferences))
        qWarning("the dialog was not exposed");
    return m_preferences;
}

void TestPreferencesDialog::cleanup() {
    delete m_preferences.data();
    m_settings = Settings();
    m_mainExtraField->clear();
    m_dialogs.openedUrls.clear();
}

void TestPreferencesDialog::opensOnThePreferencesPage() {
    m_settings = MakeSettings({1, 1, 0, 1}, u"class=\"x\""_s);
    PreferencesDialog* pref = Open();

    QCOMPARE(pref->windowTitle(), u"\u8A2D\u5B9A"_s); // 設定
    QCOMPARE(pref->size(), QSize(315, 331));          // 4725 x 4965 twips
    QCOMPARE(pref->minimumSize(), pref->maximumSize());
    QVERIFY(pref->windowFlags() & Qt::Tool);
    QVERIFY(!(pref->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Centred on the screen, give or take the frame, which the system adds only once the
    // window is shown.
    const QPoint screenCentre = pref->screen()->availableGeometry().center();
    const int frame = (pref->frameGeometry().width() - pref->width()) / 2 + 1;
    QVERIFY(qAbs(pref->frameGeometry().center().x() - screenCentre.x()) <= frame);
    QVERIFY(qAbs(pref->frameGeometry().center().y() - screenCentre.y()) <= frame);

    // The original's two pages, then this program's own preferences.
    QCOMPARE(pageTabs(*pref)->count(), 3);
    QCOMPARE(pageTabs(*pref)->tabBar()->tabText(0),
             u"\u30BD\u30D5\u30C8\u30A6\u30A7\u30A2\u306E\u8A2D\u5B9A"_s); // ソフトウェアの設定
    QCOMPARE(pageTabs(*pref)->tabBar()->tabText(1),
             u"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831"_s); // バージョン情報
    QCOMPARE(pageTabs(*pref)->tabBar()->tabText(2),
             u"\u8FFD\u52A0\u306E\u8A2D\u5B9A"_s); // 追加の設定
    QCOMPARE(pageTabs(*pref)->selectedIndex(), 1);
    QVERIFY(preferencesPage(*pref)->isVisible());
    QVERIFY(!versionPage(*pref)->isVisible());
    QCOMPARE(extraDefaultEdit(*pref)->text(), u"class=\"x\""_s);

    // The version page, ready behind the first.
    QCOMPARE(versionLabel(*pref)->text(), u"Ver 1.02"_s);
    QCOMPARE(titlePicture(*pref)->pixmap().size(), QSize(250, 32));
    QCOMPARE(emailLink(*pref)->text(),
             PreferencesDialog::emailTarget().mid(7)); // without "mailto:"
    QVERIFY(PreferencesDialog::emailTarget().startsWith(u"mailto:"_s));
    QCOMPARE(homepageLink(*pref)->text(), PreferencesDialog::homepageTarget());
    QVERIFY(descriptionLabel(*pref)->text().contains(u'\n'));
    for (const QLabel* link : {emailLink(*pref), homepageLink(*pref)}) {
        QCOMPARE(TextColor(link), kBlue);
        QVERIFY(!link->font().underline());
        // Our own hand: 32 x 32, black on white, the hot spot on the index finger's tip, the
        // pixel above it outside the hand.
        const QCursor cursor = link->cursor();
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        QCOMPARE(cursor.hotSpot(), QPoint(13, 9));
        const QImage hand = cursor.pixmap().toImage();
        QCOMPARE(hand.size(), QSize(32, 32));
        QCOMPARE(hand.pixel(13, 9), qRgba(0, 0, 0, 255));
        QCOMPARE(qAlpha(hand.pixel(13, 8)), 0);
        QCOMPARE(hand.pixel(13, 20), qRgba(255, 255, 255, 255));
    }
    QCOMPARE(TextColor(extraDefaultHint(*pref)), kBlue);
    QCOMPARE(smoothHint(*pref)->font().pointSizeF(), 8.25);
}

void TestPreferencesDialog::controlsLieWhereTheyBelong() {
    PreferencesDialog* pref = Open();
    struct Place {
        const QWidget* control;
        const QWidget* container;
        QRect twips;
    };
    const Place places[] = {
        {pageTabs(*pref), pref, {0, 120, 4695, 4335}},
        {preferencesPage(*pref), pref, {120, 480, 4455, 3855}},
        {versionPage(*pref), pref, {120, 480, 4455, 3855}},
        {okButton(*pref), pref, {2160, 4560, 1215, 325}},
        {cancelButton(*pref), pref, {3480, 4560, 1215, 325}},
        {showSlidersCheck(*pref), preferencesPage(*pref), {120, 360, 4095, 255}},
        {smoothSlidersCheck(*pref), preferencesPage(*pref), {480, 720, 3375, 255}},
        {smoothHint(*pref), preferencesPage(*pref), {600, 1020, 3255, 255}},
        {hideClipboardMessageCheck(*pref), preferencesPage(*pref), {120, 1320, 4215, 255}},
        {clearAfterOutputCheck(*pref), preferencesPage(*pref), {120, 1680, 3855, 255}},
        {extraDefaultGroup(*pref), preferencesPage(*pref), {120, 2160, 4215, 1215}},
        {extraDefaultHint(*pref), extraDefaultGroup(*pref), {120, 360, 3495, 255}},
        {extraDefaultEdit(*pref), extraDefaultGroup(*pref), {120, 600, 3975, 270}},
        {titlePanel(*pref), versionPage(*pref), {240, 480, 3975, 975}},
        {descriptionLabel(*pref), versionPage(*pref), {360, 1800, 3660, 900}},
    };
    for (const Place& place : places) {
        QCOMPARE(place.control->parentWidget(), place.container);
        const QRect& t = place.twips;
        QCOMPARE(place.control->geometry(), Rect(t.x(), t.y(), t.width(), t.height()));
    }
    // Sized to their contents: the title at 60, 60 in the white box; the version at 2880, 600.
    QCOMPARE(titlePicture(*pref)->geometry(), QRect(4, 4, 250, 32));
    QCOMPARE(versionLabel(*pref)->pos(), QPoint(192, 40));
    // One line each, right edges at 4215 twips (281 px), 4200 for the address.
    QCOMPARE(emailLink(*pref)->geometry().topRight(), QPoint(280, 184));
    QCOMPARE(homepageLink(*pref)->geometry().topRight(), QPoint(279, 200));
    QCOMPARE(authorLabel(*pref)->geometry().topRight(), QPoint(280, 216));
    QCOMPARE(creditLabel(*pref)->geometry().topRight(), QPoint(280, 232));
}

void TestPreferencesDialog::opensWithTheStoredValues_data() {
    QTest::addColumn<Flags>("stored");
    QTest::addColumn<Flags>("shown"); // the check boxes' states
    QTest::addColumn<bool>("smoothEnabled");
    QTest::addColumn<QColor>("hint");

    const QColor darkGrey(128, 128, 128);
    QTest::addRow("defaults") << Flags{1, 1, 0, 1} << Flags{1, 1, 0, 1} << true << kBlue;
    QTest::addRow("all off") << Flags{0, 0, 0, 0} << Flags{0, 0, 0, 0} << false << darkGrey;
    QTest::addRow("bar off, smooth on")
        << Flags{0, 1, 1, 0} << Flags{0, 1, 1, 0} << false << darkGrey;
    // Grayed is a state of its own; only a checked bar box enables the smoothness.
    QTest::addRow("grayed") << Flags{2, 2, 2, 2} << Flags{2, 2, 2, 2} << false << darkGrey;
    // Beyond the three states (a hand-edited file): shown as the tool acts on them. The bar
    // and the hidden message count any nonzero value, smoothness and clearing only 1.
    QTest::addRow("5 everywhere") << Flags{5, 5, 5, 5} << Flags{1, 0, 1, 0} << true << kBlue;
    QTest::addRow("3, 9, 7, 4") << Flags{3, 9, 7, 4} << Flags{1, 0, 1, 0} << true << kBlue;
    QTest::addRow("negative") << Flags{-1, -1, -1, -1} << Flags{1, 0, 1, 0} << true << kBlue;
}

void TestPreferencesDialog::opensWithTheStoredValues() {
    QFETCH(Flags, stored);
    QFETCH(Flags, shown);
    QFETCH(bool, smoothEnabled);
    QFETCH(QColor, hint);

    m_settings = MakeSettings(stored);
    PreferencesDialog* pref = Open();

    QCOMPARE(showSlidersCheck(*pref)->value(), shown.showColorBar);
    QCOMPARE(smoothSlidersCheck(*pref)->value(), shown.smoothColorBar);
    QCOMPARE(hideClipboardMessageCheck(*pref)->value(), shown.hideResultDialog);
    QCOMPARE(clearAfterOutputCheck(*pref)->value(), shown.clearSourceAfterOutput);
    QCOMPARE(smoothSlidersCheck(*pref)->isEnabled(), smoothEnabled);
    QCOMPARE(TextColor(smoothHint(*pref)), hint);
}

void TestPreferencesDialog::colourBarSwitchesTheSmoothness() {
    m_settings = MakeSettings({0, 1, 0, 0});
    PreferencesDialog* pref = Open();
    QCOMPARE(TextColor(smoothHint(*pref)), QColor(128, 128, 128));
    QVERIFY(!smoothSlidersCheck(*pref)->isEnabled());

    Click(showSlidersCheck(*pref));
    QCOMPARE(TextColor(smoothHint(*pref)), kBlue);
    QVERIFY(smoothSlidersCheck(*pref)->isEnabled());

    // Switched off by the user: a lighter grey than at the opening.
    Click(showSlidersCheck(*pref));
    QCOMPARE(TextColor(smoothHint(*pref)), QColor(192, 192, 192));
    QVERIFY(!smoothSlidersCheck(*pref)->isEnabled());
    QCOMPARE(smoothSlidersCheck(*pref)->value(), 1);
}

void TestPreferencesDialog::endingTheShowing_data() {
    QTest::addColumn<Flags>("stored");
    QTest::addColumn<QString>("storedDefault");
    QTest::addColumn<QString>("clicks"); // b bar, s smooth, r result message, l clear
    QTest::addColumn<bool>("editDefault");
    QTest::addColumn<QString>("typedDefault"); // replaces the default when editDefault
    QTest::addColumn<QString>("ending");       // ok, cancel, close
    QTest::addColumn<Flags>("after");
    QTest::addColumn<QString>("afterDefault");
    QTest::addColumn<QString>("mainField"); // the main window's field, "typed" before

    QTest::addRow("OK stores the boxes and the default")
        << Flags{1, 1, 0, 1} << QString() << u"rl"_s << true << u"style=\"a\""_s << u"ok"_s
        << Flags{1, 1, 1, 0} << u"style=\"a\""_s << u"style=\"a\""_s;
    QTest::addRow("OK with nothing changed still overwrites the main field")
        << Flags{1, 1, 0, 1} << u"class=b"_s << QString() << false << QString() << u"ok"_s
        << Flags{1, 1, 0, 1} << u"class=b"_s << u"class=b"_s;
    QTest::addRow("OK stores an empty default as empty")
        << Flags{1, 1, 0, 1} << u"class=b"_s << QString() << true << QString() << u"ok"_s
        << Flags{1, 1, 0, 1} << QString() << QString();
    QTest::addRow("OK stores the smoothness while it is disabled")
        << Flags{1, 1, 0, 1} << QString() << u"b"_s << false << QString() << u"ok"_s
        << Flags{0, 1, 0, 1} << QString() << QString();
    QTest::addRow("OK keeps an untouched grayed box")
        << Flags{2, 0, 2, 0} << QString() << QString() << false << QString() << u"ok"_s
        << Flags{2, 0, 2, 0} << QString() << QString();
    QTest::addRow("OK turns a value beyond the states into what it did")
        << Flags{5, 5, 5, 5} << QString() << QString() << false << QString() << u"ok"_s
        << Flags{1, 0, 1, 0} << QString() << QString();
    QTest::addRow("Cancel stores nothing")
        << Flags{1, 1, 0, 1} << u"class=b"_s << u"bsrl"_s << true << u"x"_s << u"cancel"_s
        << Flags{1, 1, 0, 1} << u"class=b"_s << u"typed"_s;
    QTest::addRow("the close box stores nothing")
        << Flags{0, 0, 1, 0} << u"class=b"_s << u"bsrl"_s << true << u"x"_s << u"close"_s
        << Flags{0, 0, 1, 0} << u"class=b"_s << u"typed"_s;
    QTest::addRow("Cancel leaves odd values as they were")
        << Flags{5, 5, 5, 5} << QString() << QString() << false << QString() << u"cancel"_s
        << Flags{5, 5, 5, 5} << QString() << u"typed"_s;
}

void TestPreferencesDialog::endingTheShowing() {
    QFETCH(Flags, stored);
    QFETCH(QString, storedDefault);
    QFETCH(QString, clicks);
    QFETCH(bool, editDefault);
    QFETCH(QString, typedDefault);
    QFETCH(QString, ending);
    QFETCH(Flags, after);
    QFETCH(QString, afterDefault);
    QFETCH(QString, mainField);

    m_settings = MakeSettings(stored, storedDefault);
    m_mainExtraField->setText(u"typed"_s);
    PreferencesDialog* pref = Open();
    for (QChar click : clicks) {
        switch (click.unicode()) {
        case u'b':
            Click(showSlidersCheck(*pref));
            break;
        case u's':
            Click(smoothSlidersCheck(*pref));
            break;
        case u'r':
            Click(hideClipboardMessageCheck(*pref));
            break;
        case u'l':
            Click(clearAfterOutputCheck(*pref));
            break;
        }
    }
    if (editDefault) {
        extraDefaultEdit(*pref)->selectAll();
        QTest::keyClick(extraDefaultEdit(*pref), Qt::Key_Delete);
        QTest::keyClicks(extraDefaultEdit(*pref), typedDefault);
    }

    if (ending == u"ok")
        QTest::mouseClick(okButton(*pref), Qt::LeftButton);
    else if (ending == u"cancel")
        QTest::mouseClick(cancelButton(*pref), Qt::LeftButton);
    else
        pref->close();

    QVERIFY(!pref->isVisible());
    QTRY_VERIFY(m_preferences.isNull()); // destroyed with the showing
    const Settings expected = MakeSettings(after, afterDefault);
    QCOMPARE(m_settings.showColorSliders, expected.showColorSliders);
    QCOMPARE(m_settings.smoothColorSliders, expected.smoothColorSliders);
    QCOMPARE(m_settings.hideClipboardMessage, expected.hideClipboardMessage);
    QCOMPARE(m_settings.clearSourceAfterOutput, expected.clearSourceAfterOutput);
    QCOMPARE(QString::fromStdU16String(m_settings.extraAttributesDefault), afterDefault);
    QCOMPARE(m_mainExtraField->text(), mainField);
}

void TestPreferencesDialog::keysThatEndTheShowing_data() {
    QTest::addColumn<QString>("focus"); // text, ok, cancel
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("stores");

    // No default button: Enter ends nothing unless a button has the focus, which it then
    // presses. Escape is キャンセル wherever the focus is.
    QTest::addRow("Escape in the text field") << u"text"_s << int(Qt::Key_Escape) << true << false;
    QTest::addRow("Escape on OK") << u"ok"_s << int(Qt::Key_Escape) << true << false;
    QTest::addRow("Enter in the text field") << u"text"_s << int(Qt::Key_Return) << false << false;
    QTest::addRow("Enter on OK") << u"ok"_s << int(Qt::Key_Return) << true << true;
    QTest::addRow("keypad Enter on OK") << u"ok"_s << int(Qt::Key_Enter) << true << true;
    QTest::addRow("Enter on Cancel") << u"cancel"_s << int(Qt::Key_Return) << true << false;
}

void TestPreferencesDialog::keysThatEndTheShowing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, ends);
    QFETCH(bool, stores);

    m_settings = MakeSettings({1, 1, 0, 1});
    PreferencesDialog* pref = Open();
    QTest::keyClicks(extraDefaultEdit(*pref), u"new"_s);
    QWidget* target = focus == u"ok"       ? static_cast<QWidget*>(okButton(*pref))
                      : focus == u"cancel" ? static_cast<QWidget*>(cancelButton(*pref))
                                           : extraDefaultEdit(*pref);
    pref->activateWindow();
    target->setFocus();
    QTest::keyClick(target, static_cast<Qt::Key>(key));

    QCOMPARE(!pref->isVisible(), ends);
    QCOMPARE(m_settings.extraAttributesDefault == u"new", stores);
}

void TestPreferencesDialog::tabsSwitchThePages() {
    PreferencesDialog* pref = Open();
    QTabBar* tabs = pageTabs(*pref)->tabBar();

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(pageTabs(*pref)->selectedIndex(), 2);
    QVERIFY(!preferencesPage(*pref)->isVisible());
    QVERIFY(versionPage(*pref)->isVisible());

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QVERIFY(preferencesPage(*pref)->isVisible());
    QVERIFY(!versionPage(*pref)->isVisible());
}

void TestPreferencesDialog::linkHover_data() {
    // Where the pointer goes, in order, on the version page.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("eMailHovered");
    QTest::addColumn<bool>("urlHovered");

    QTest::addRow("nowhere yet") << QStringList{} << false << false;
    QTest::addRow("the address") << QStringList{u"email"_s} << true << false;
    QTest::addRow("the home page") << QStringList{u"url"_s} << false << true;
    QTest::addRow("one link keeps the other") << QStringList{u"email"_s, u"url"_s} << true << true;
    QTest::addRow("straight onto the tabs") << QStringList{u"email"_s, u"tabs"_s} << true << false;
    QTest::addRow("over controls that reset nothing")
        << QStringList{u"url"_s, u"ok"_s, u"picture"_s, u"version"_s, u"thanks"_s} << false << true;
    QTest::addRow("the page resets both")
        << QStringList{u"email"_s, u"url"_s, u"page"_s} << false << false;
    QTest::addRow("the description resets")
        << QStringList{u"email"_s, u"description"_s} << false << false;
    QTest::addRow("the author line resets") << QStringList{u"url"_s, u"notice"_s} << false << false;
    QTest::addRow("hovered again after a reset")
        << QStringList{u"email"_s, u"page"_s, u"email"_s} << true << false;
}

void TestPreferencesDialog::linkHover() {
    QFETCH(QStringList, path);
    QFETCH(bool, eMailHovered);
    QFETCH(bool, urlHovered);

    PreferencesDialog* pref = Open();
    pageTabs(*pref)->setSelectedIndex(2);
    const std::map<QString, QWidget*> places = {
        {u"email"_s, emailLink(*pref)},
        {u"url"_s, homepageLink(*pref)},
        {u"tabs"_s, pageTabs(*pref)->tabBar()},
        {u"ok"_s, okButton(*pref)},
        {u"picture"_s, titlePanel(*pref)},
        {u"version"_s, versionLabel(*pref)},
        {u"thanks"_s, creditLabel(*pref)},
        {u"page"_s, versionPage(*pref)},
        {u"description"_s, descriptionLabel(*pref)},
        {u"notice"_s, authorLabel(*pref)},
    };
    for (const QString& place : path) {
        QWidget* widget = places.at(place);
        // The page's own background: its top-left corner holds no control.
        const QPoint at = widget == versionPage(*pref) ? QPoint(3, 3) : widget->rect().center();
        QTest::mouseMove(widget, at);
    }

    QCOMPARE(TextColor(emailLink(*pref)), eMailHovered ? kRed : kBlue);
    QCOMPARE(emailLink(*pref)->font().underline(), eMailHovered);
    QCOMPARE(TextColor(homepageLink(*pref)), urlHovered ? kRed : kBlue);
    QCOMPARE(homepageLink(*pref)->font().underline(), urlHovered);
}

void TestPreferencesDialog::linkClicks_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("opened");

    QTest::addRow("the address") << u"email"_s << int(Qt::LeftButton)
                                 << QStringList{PreferencesDialog::emailTarget()};
    QTest::addRow("the home page")
        << u"url"_s << int(Qt::LeftButton) << QStringList{PreferencesDialog::homepageTarget()};
    QTest::addRow("right button") << u"email"_s << int(Qt::RightButton) << QStringList{};
    QTest::addRow("the author line") << u"notice"_s << int(Qt::LeftButton) << QStringList{};
}

void TestPreferencesDialog::linkClicks() {
    QFETCH(QString, label);
    QFETCH(int, button);
    QFETCH(QStringList, opened);

    // A handler that refuses changes nothing either: no message, the dialog stays.
    m_dialogs.setOpenUrlResult(false);
    PreferencesDialog* pref = Open();
    pageTabs(*pref)->setSelectedIndex(2);
    QLabel* target = label == u"email" ? emailLink(*pref)
                     : label == u"url" ? homepageLink(*pref)
                                       : authorLabel(*pref);
    QTest::mouseClick(target, static_cast<Qt::MouseButton>(button));

    QCOMPARE(QStringList(m_dialogs.openedUrls.begin(), m_dialogs.openedUrls.end()), opened);
    QVERIFY(m_dialogs.messageCalls.empty());
    QVERIFY(pref->isVisible());
}

// The version page names 「readme.txt」: the name is a link to the guide beside the program
// (the build puts it beside the test programs, as beside a portable copy).
void TestPreferencesDialog::readmeLinkOpensTheGuide() {
    m_dialogs.setOpenUrlResult(true);
    PreferencesDialog* pref = Open();
    pageTabs(*pref)->setSelectedIndex(2);
    QLabel* description = descriptionLabel(*pref);
    QVERIFY(description->text().contains(u">readme.txt</a>"_s));
    const QString guide = QCoreApplication::applicationDirPath() + u"/readme.txt"_s;
    QVERIFY2(QFileInfo(guide).isFile(), qPrintable(guide));
    emit description->linkActivated(u"readme"_s);
    QCOMPARE(QStringList(m_dialogs.openedUrls.begin(), m_dialogs.openedUrls.end()),
             QStringList{QUrl::fromLocalFile(QFileInfo(guide).canonicalFilePath()).toString()});
    QVERIFY(m_dialogs.messageCalls.empty());
}

KIRUMEO_GUI_TEST_MAIN(TestPreferencesDialog)
#include "tst_preferencesdialog.moc"

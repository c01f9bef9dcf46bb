// The preferences and version dialog, driven as a user drives it: opening values, OK, Cancel
// and the close box, the colour bar's hint, the pages, the links.

#include "guitestmain.h"
#include "platform/checkbox.h"
#include "platform/tabstrip.h"
#include "platform/twips.h"
#include "scripteddialogs.h"
#include "ui/frmpref.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using kirumeo::platform::twips::Rect;
using kirumeo::settings::Settings;
using kirumeo::ui::frmPref;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

struct Flags {
    std::int16_t showColorBar, smoothColorBar, hideResultDialog, clearSourceAfterOutput;
};

Settings MakeSettings(Flags flags, const QString& otherDefault = QString()) {
    Settings settings;
    settings.ShowColorBar = flags.showColorBar;
    settings.SmoothColorBar = flags.smoothColorBar;
    settings.HideResultDialog = flags.hideResultDialog;
    settings.ClearSourceAfterOutput = flags.clearSourceAfterOutput;
    settings.OtherDefault = otherDefault.toStdU16String();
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

class TestFrmPref final : public QObject {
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
    void keysThatEndNothing_data();
    void keysThatEndNothing();
    void tabsSwitchThePages();
    void linkHover_data();
    void linkHover();
    void linkClicks_data();
    void linkClicks();

private:
    // Opens a dialog over `m_settings`, shown and exposed.
    frmPref* Open();

    QWidget m_owner;
    QLineEdit* m_mainExtraField = new QLineEdit(&m_owner);
    ScriptedDialogs m_dialogs;
    Settings m_settings;
    QPointer<frmPref> m_pref;
};

frmPref* TestFrmPref::Open() {
    m_pref = new frmPref(&m_owner, m_settings, u"1.02"_s, m_dialogs, *m_mainExtraField);
    m_pref->show();
    if (!QTest::qWaitForWindowExposed(m_pref))
        qWarning("the dialog was not exposed");
    return m_pref;
}

void TestFrmPref::cleanup() {
    delete m_pref.data();
    m_settings = Settings();
    m_mainExtraField->clear();
    m_dialogs.openedUrls.clear();
}

void TestFrmPref::opensOnThePreferencesPage() {
    m_settings = MakeSettings({1, 1, 0, 1}, u"class=\"x\""_s);
    frmPref* pref = Open();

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

    QCOMPARE(pref->tsrPage->count(), 2);
    QCOMPARE(pref->tsrPage->tabBar()->tabText(0),
             u"\u30BD\u30D5\u30C8\u30A6\u30A7\u30A2\u306E\u8A2D\u5B9A"_s); // ソフトウェアの設定
    QCOMPARE(pref->tsrPage->tabBar()->tabText(1),
             u"\u30D0\u30FC\u30B8\u30E7\u30F3\u60C5\u5831"_s); // バージョン情報
    QCOMPARE(pref->tsrPage->selectedIndex(), 1);
    QVERIFY(pref->fraPage[1]->isVisible());
    QVERIFY(!pref->fraPage[2]->isVisible());
    QCOMPARE(pref->txtOthDefault->text(), u"class=\"x\""_s);

    // The version page, ready behind the first.
    QCOMPARE(pref->lblVersion->text(), u"Ver 1.02"_s);
    QCOMPARE(pref->imgTitle->pixmap().size(), QSize(250, 32));
    QCOMPARE(pref->lblEMail->text(), frmPref::EMailTarget().mid(7)); // without "mailto:"
    QVERIFY(frmPref::EMailTarget().startsWith(u"mailto:"_s));
    QCOMPARE(pref->lblUrl->text(), frmPref::UrlTarget());
    QVERIFY(pref->lblMsg2->text().contains(u'\n'));
    for (const QLabel* link : {pref->lblEMail, pref->lblUrl}) {
        QCOMPARE(TextColor(link), kBlue);
        QVERIFY(!link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(TextColor(pref->lblMsg1), kBlue);
    QCOMPARE(pref->lblMsg3->font().pointSizeF(), 8.25);
}

void TestFrmPref::controlsLieWhereTheyBelong() {
    frmPref* pref = Open();
    struct Place {
        const QWidget* control;
        const QWidget* container;
        QRect twips;
    };
    const Place places[] = {
        {pref->tsrPage, pref, {0, 120, 4695, 4335}},
        {pref->fraPage[1], pref, {120, 480, 4455, 3855}},
        {pref->fraPage[2], pref, {120, 480, 4455, 3855}},
        {pref->cmdOk, pref, {2160, 4560, 1215, 325}},
        {pref->cmdCancel, pref, {3480, 4560, 1215, 325}},
        {pref->chkColBar, pref->fraPage[1], {120, 360, 4095, 255}},
        {pref->chkSmooth, pref->fraPage[1], {480, 720, 3375, 255}},
        {pref->lblMsg3, pref->fraPage[1], {600, 1020, 3255, 255}},
        {pref->chkClp_Msgdlg, pref->fraPage[1], {120, 1320, 4215, 255}},
        {pref->chkResClear, pref->fraPage[1], {120, 1680, 3855, 255}},
        {pref->fraOtherStr, pref->fraPage[1], {120, 2160, 4215, 1215}},
        {pref->lblMsg1, pref->fraOtherStr, {120, 360, 3495, 255}},
        {pref->txtOthDefault, pref->fraOtherStr, {120, 600, 3975, 270}},
        {pref->Picture1, pref->fraPage[2], {240, 480, 3975, 975}},
        {pref->lblMsg2, pref->fraPage[2], {360, 1800, 3660, 900}},
    };
    for (const Place& place : places) {
        QCOMPARE(place.control->parentWidget(), place.container);
        const QRect& t = place.twips;
        QCOMPARE(place.control->geometry(), Rect(t.x(), t.y(), t.width(), t.height()));
    }
    // Sized to their contents: the title at 60, 60 in the white box; the version at 2880, 600.
    QCOMPARE(pref->imgTitle->geometry(), QRect(4, 4, 250, 32));
    QCOMPARE(pref->lblVersion->pos(), QPoint(192, 40));
    // One line each, right edges at 4215 twips (281 px), 4200 for the address.
    QCOMPARE(pref->lblEMail->geometry().topRight(), QPoint(280, 184));
    QCOMPARE(pref->lblUrl->geometry().topRight(), QPoint(279, 200));
    QCOMPARE(pref->lblNotice->geometry().topRight(), QPoint(280, 216));
    QCOMPARE(pref->lblSpThank->geometry().topRight(), QPoint(280, 232));
}

void TestFrmPref::opensWithTheStoredValues_data() {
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

void TestFrmPref::opensWithTheStoredValues() {
    QFETCH(Flags, stored);
    QFETCH(Flags, shown);
    QFETCH(bool, smoothEnabled);
    QFETCH(QColor, hint);

    m_settings = MakeSettings(stored);
    frmPref* pref = Open();

    QCOMPARE(pref->chkColBar->value(), shown.showColorBar);
    QCOMPARE(pref->chkSmooth->value(), shown.smoothColorBar);
    QCOMPARE(pref->chkClp_Msgdlg->value(), shown.hideResultDialog);
    QCOMPARE(pref->chkResClear->value(), shown.clearSourceAfterOutput);
    QCOMPARE(pref->chkSmooth->isEnabled(), smoothEnabled);
    QCOMPARE(TextColor(pref->lblMsg3), hint);
}

void TestFrmPref::colourBarSwitchesTheSmoothness() {
    m_settings = MakeSettings({0, 1, 0, 0});
    frmPref* pref = Open();
    QCOMPARE(TextColor(pref->lblMsg3), QColor(128, 128, 128));
    QVERIFY(!pref->chkSmooth->isEnabled());

    Click(pref->chkColBar);
    QCOMPARE(TextColor(pref->lblMsg3), kBlue);
    QVERIFY(pref->chkSmooth->isEnabled());

    // Switched off by the user: a lighter grey than at the opening.
    Click(pref->chkColBar);
    QCOMPARE(TextColor(pref->lblMsg3), QColor(192, 192, 192));
    QVERIFY(!pref->chkSmooth->isEnabled());
    QCOMPARE(pref->chkSmooth->value(), 1);
}

void TestFrmPref::endingTheShowing_data() {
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

void TestFrmPref::endingTheShowing() {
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
    frmPref* pref = Open();
    for (QChar click : clicks) {
        switch (click.unicode()) {
        case u'b':
            Click(pref->chkColBar);
            break;
        case u's':
            Click(pref->chkSmooth);
            break;
        case u'r':
            Click(pref->chkClp_Msgdlg);
            break;
        case u'l':
            Click(pref->chkResClear);
            break;
        }
    }
    if (editDefault) {
        pref->txtOthDefault->selectAll();
        QTest::keyClick(pref->txtOthDefault, Qt::Key_Delete);
        QTest::keyClicks(pref->txtOthDefault, typedDefault);
    }

    if (ending == u"ok")
        QTest::mouseClick(pref->cmdOk, Qt::LeftButton);
    else if (ending == u"cancel")
        QTest::mouseClick(pref->cmdCancel, Qt::LeftButton);
    else
        pref->close();

    QVERIFY(!pref->isVisible());
    QTRY_VERIFY(m_pref.isNull()); // destroyed with the showing
    const Settings expected = MakeSettings(after, afterDefault);
    QCOMPARE(m_settings.ShowColorBar, expected.ShowColorBar);
    QCOMPARE(m_settings.SmoothColorBar, expected.SmoothColorBar);
    QCOMPARE(m_settings.HideResultDialog, expected.HideResultDialog);
    QCOMPARE(m_settings.ClearSourceAfterOutput, expected.ClearSourceAfterOutput);
    QCOMPARE(QString::fromStdU16String(m_settings.OtherDefault), afterDefault);
    QCOMPARE(m_mainExtraField->text(), mainField);
}

void TestFrmPref::keysThatEndNothing_data() {
    QTest::addColumn<QString>("focus"); // text, ok, cancel
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("stores");

    // No default and no cancel button: Enter and Escape end nothing unless a button has the
    // focus, which Enter then presses.
    QTest::addRow("Escape in the text field") << u"text"_s << int(Qt::Key_Escape) << false << false;
    QTest::addRow("Escape on OK") << u"ok"_s << int(Qt::Key_Escape) << false << false;
    QTest::addRow("Enter in the text field") << u"text"_s << int(Qt::Key_Return) << false << false;
    QTest::addRow("Enter on OK") << u"ok"_s << int(Qt::Key_Return) << true << true;
    QTest::addRow("keypad Enter on OK") << u"ok"_s << int(Qt::Key_Enter) << true << true;
    QTest::addRow("Enter on Cancel") << u"cancel"_s << int(Qt::Key_Return) << true << false;
}

void TestFrmPref::keysThatEndNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, ends);
    QFETCH(bool, stores);

    m_settings = MakeSettings({1, 1, 0, 1});
    frmPref* pref = Open();
    QTest::keyClicks(pref->txtOthDefault, u"new"_s);
    QWidget* target = focus == u"ok"       ? static_cast<QWidget*>(pref->cmdOk)
                      : focus == u"cancel" ? static_cast<QWidget*>(pref->cmdCancel)
                                           : pref->txtOthDefault;
    pref->activateWindow();
    target->setFocus();
    QTest::keyClick(target, static_cast<Qt::Key>(key));

    QCOMPARE(!pref->isVisible(), ends);
    QCOMPARE(m_settings.OtherDefault == u"new", stores);
}

void TestFrmPref::tabsSwitchThePages() {
    frmPref* pref = Open();
    QTabBar* tabs = pref->tsrPage->tabBar();

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(pref->tsrPage->selectedIndex(), 2);
    QVERIFY(!pref->fraPage[1]->isVisible());
    QVERIFY(pref->fraPage[2]->isVisible());

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QVERIFY(pref->fraPage[1]->isVisible());
    QVERIFY(!pref->fraPage[2]->isVisible());
}

void TestFrmPref::linkHover_data() {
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

void TestFrmPref::linkHover() {
    QFETCH(QStringList, path);
    QFETCH(bool, eMailHovered);
    QFETCH(bool, urlHovered);

    frmPref* pref = Open();
    pref->tsrPage->setSelectedIndex(2);
    const std::map<QString, QWidget*> places = {
        {u"email"_s, pref->lblEMail},         {u"url"_s, pref->lblUrl},
        {u"tabs"_s, pref->tsrPage->tabBar()}, {u"ok"_s, pref->cmdOk},
        {u"picture"_s, pref->Picture1},       {u"version"_s, pref->lblVersion},
        {u"thanks"_s, pref->lblSpThank},      {u"page"_s, pref->fraPage[2]},
        {u"description"_s, pref->lblMsg2},    {u"notice"_s, pref->lblNotice},
    };
    for (const QString& place : path) {
        QWidget* widget = places.at(place);
        // The page's own background: its top-left corner holds no control.
        const QPoint at = widget == pref->fraPage[2] ? QPoint(3, 3) : widget->rect().center();
        QTest::mouseMove(widget, at);
    }

    QCOMPARE(TextColor(pref->lblEMail), eMailHovered ? kRed : kBlue);
    QCOMPARE(pref->lblEMail->font().underline(), eMailHovered);
    QCOMPARE(TextColor(pref->lblUrl), urlHovered ? kRed : kBlue);
    QCOMPARE(pref->lblUrl->font().underline(), urlHovered);
}

void TestFrmPref::linkClicks_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("opened");

    QTest::addRow("the address") << u"email"_s << int(Qt::LeftButton)
                                 << QStringList{frmPref::EMailTarget()};
    QTest::addRow("the home page")
        << u"url"_s << int(Qt::LeftButton) << QStringList{frmPref::UrlTarget()};
    QTest::addRow("right button") << u"email"_s << int(Qt::RightButton) << QStringList{};
    QTest::addRow("the author line") << u"notice"_s << int(Qt::LeftButton) << QStringList{};
}

void TestFrmPref::linkClicks() {
    QFETCH(QString, label);
    QFETCH(int, button);
    QFETCH(QStringList, opened);

    // A handler that refuses changes nothing either: no message, the dialog stays.
    m_dialogs.setOpenUrlResult(false);
    frmPref* pref = Open();
    pref->tsrPage->setSelectedIndex(2);
    QLabel* target = label == u"email" ? pref->lblEMail
                     : label == u"url" ? pref->lblUrl
                                       : pref->lblNotice;
    QTest::mouseClick(target, static_cast<Qt::MouseButton>(button));

    QCOMPARE(QStringList(m_dialogs.openedUrls.begin(), m_dialogs.openedUrls.end()), opened);
    QVERIFY(m_dialogs.messageCalls.empty());
    QVERIFY(pref->isVisible());
}

KIRUMEO_GUI_TEST_MAIN(TestFrmPref)
#include "tst_frmpref.moc"

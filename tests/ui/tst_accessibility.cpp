#include "applicationfixture.h"
#include "darkpalette.h"
#include "guitestmain.h"
#include "platform/previewview.h"
#include "preview/webpreviewview.h"
#include "ui/application.h"
#include "ui/colorsliderpopup.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/mainwindow.h"
#include "ui/preferencesdialog.h"
#include "ui/resultwindow.h"
#include "windowparts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The roles a person acts on: each needs a name a screen reader can say.
bool IsInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// Every interactive control under `node` that has no name, as "role at path (object name)".
void CollectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed) {
    if (node == nullptr)
        return;
    // A scroll bar the keyboard reaches is a slider to its user (the colour sliders); one
    // beside a text view is only the view's.
    const auto* widget = qobject_cast<const QWidget*>(node->object());
    const bool focusableBar = node->role() == QAccessible::ScrollBar && widget != nullptr &&
                              (widget->focusPolicy() & Qt::TabFocus) != 0;
    if ((IsInteractive(node->role()) || focusableBar) &&
        node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject* object = node->object();
        unnamed << u"%1 role %2 (%3)"_s.arg(path)
                       .arg(int(node->role()))
                       .arg(object ? object->objectName() : QString());
    }
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), path + u'/' + QString::number(i), unnamed);
}

// The mnemonic letter of a caption ("太字(&B)" gives B; "&&" is a literal ampersand), or none.
QChar Mnemonic(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i;
    }
    return {};
}

// WCAG 2 contrast, worked out here from the published formula.
double Luminance(const QColor& color) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using kirumeo::testing::DarkPalette;

} // namespace

Q_DECLARE_METATYPE(QPalette)

class TestAccessibility final : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasAName();
    void mnemonicsAreUniqueInEachWindow();
    void fixedColoursAreReadable_data();
    void fixedColoursAreReadable();
    void previewBackgroundFromTheKeyboard();
    void colourSlidersFromTheKeyboard();
};

// Walks the accessibility tree of every window, as a screen reader sees it.
void TestAccessibility::everyControlHasAName() {
    ApplicationFixture fixture;
    kirumeo::ui::Application& app = fixture.start();
    kirumeo::ui::MainWindow& main = app.mainWindow();
    main.show();
    livePreviewAction(main)->trigger();
    gradientOptionsAction(main)->trigger();
    QVERIFY(app.hasGradientOptions());
    kirumeo::ui::PreferencesDialog& preferences = app.preferences();
    preferences.show();
    kirumeo::ui::ResultWindow& result = app.resultWindow();
    result.show();
    kirumeo::ui::ColorSliderPopup& sliders = app.colorSliders();
    sliders.show();

    const std::pair<QWidget*, QString> windows[] = {
        {&main, u"main"_s},
        {&app.gradientOptions(), u"options"_s},
        {&preferences, u"preferences"_s},
        {&result, u"result"_s},
        {&sliders, u"sliders"_s},
    };
    for (const auto& [window, name] : windows) {
        QStringList unnamed;
        CollectUnnamed(QAccessible::queryAccessibleInterface(window), name, unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    }
    preferences.close();
}

// Alt and a letter reaches one control only: no two captions of one window share a letter, and
// every check box of the options window has one.
void TestAccessibility::mnemonicsAreUniqueInEachWindow() {
    ApplicationFixture fixture;
    kirumeo::ui::Application& app = fixture.start();
    kirumeo::ui::MainWindow& main = app.mainWindow();
    gradientOptionsAction(main)->trigger();
    const std::pair<QWidget*, QString> windows[] = {
        {&main, u"main"_s},
        {&app.gradientOptions(), u"options"_s},
        {&app.preferences(), u"preferences"_s},
    };
    for (const auto& [window, name] : windows) {
        QHash<QChar, QString> owners;
        QStringList captions;
        // Only the window's own controls: the options window is a child of the main one.
        const QWidget* const top = window;
        const auto own = [top](const QWidget* w) { return w->window() == top; };
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (own(button))
                captions << button->text();
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (own(label) && label->buddy() != nullptr)
                captions << label->text();
        for (const QGroupBox* group : window->findChildren<QGroupBox*>())
            if (own(group))
                captions << group->title();
        for (const QString& caption : captions) {
            const QChar letter = Mnemonic(caption);
            if (letter.isNull())
                continue;
            QVERIFY2(!owners.contains(letter), qPrintable(u"%1: %2 and %3 share &%4"_s.arg(
                                                   name, owners.value(letter), caption, letter)));
            owners.insert(letter, caption);
        }
    }
    for (const QCheckBox* check : app.gradientOptions().findChildren<QCheckBox*>())
        QVERIFY2(!Mnemonic(check->text()).isNull(), qPrintable(check->text()));
    QCOMPARE(Mnemonic(livePreviewAction(main)->text()), u'L');
    QVERIFY(!Mnemonic(previewDarkAction(main)->text()).isNull());
}

void TestAccessibility::fixedColoursAreReadable_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("light");
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    QTest::addRow("light") << fusion->standardPalette() << true;
    QTest::addRow("dark") << DarkPalette() << false;
    QPalette darkest = DarkPalette();
    darkest.setColor(QPalette::Window, Qt::black);
    QTest::addRow("black") << darkest << false;
}

// The coloured captions, hints, warnings and links against the window they stand on: at least
// 4.5:1 in any palette, and in a light palette exactly the colours they always had.
void TestAccessibility::fixedColoursAreReadable() {
    QFETCH(QPalette, palette);
    QFETCH(bool, light);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    {
        ApplicationFixture fixture;
        kirumeo::ui::Application& app = fixture.start();
        kirumeo::ui::MainWindow& main = app.mainWindow();
        gradientOptionsAction(main)->trigger();
        kirumeo::ui::PreferencesDialog& preferences = app.preferences();
        kirumeo::ui::ColorSliderPopup& sliders = app.colorSliders();
        struct Case {
            QWidget* widget;
            QColor lightColour; // what it shows in a light palette
            bool classicOnly;   // kept as it always was in a light palette, whatever its contrast
        };
        const QColor blue(0, 0, 255);
        const Case cases[] = {
            {firstColorLabel(main), blue, false},
            {lastColorLabel(main), blue, false},
            {Child<QLabel>(app.gradientOptions(), "stopProblemLabel"), QColor(192, 0, 0), false},
            {extraDefaultHint(preferences), blue, false},
            {emailLink(preferences), blue, false},
            {homepageLink(preferences), blue, false},
            {versionLabel(preferences), Qt::black, false},
            {Child<QLabel>(sliders, "redLabel"), QColor(255, 0, 0), true},
            {Child<QLabel>(sliders, "greenLabel"), QColor(0, 128, 0), true},
            {Child<QLabel>(sliders, "blueLabel"), blue, false},
        };
        for (const Case& c : cases) {
            QVERIFY(c.widget != nullptr);
            const QColor text = c.widget->palette().color(QPalette::WindowText);
            // The colour of what the label is drawn on: its own filled background, or the
            // nearest filled ancestor's, or the window's.
            const QWidget* ground = c.widget;
            while (!ground->autoFillBackground() && !ground->isWindow())
                ground = ground->parentWidget();
            const QColor back = ground->palette().color(QPalette::Window);
            const QString what = c.widget->objectName();
            if (light)
                QCOMPARE(text, c.lightColour);
            if (!(light && c.classicOnly))
                QVERIFY2(Contrast(text, back) >= 4.5,
                         qPrintable(u"%1: %2 on %3 is %4:1"_s.arg(what, text.name(), back.name())
                                        .arg(Contrast(text, back))));
        }
        // The hints in empty fields (a middle colour's 「自動」, the template's example), as
        // readable as any other text.
        QTest::mouseClick(Child<QPushButton>(app.gradientOptions(), "addStopButton"),
                          Qt::LeftButton);
        int hints = 0;
        for (const QLineEdit* edit : app.gradientOptions().findChildren<QLineEdit*>()) {
            if (edit->placeholderText().isEmpty())
                continue;
            ++hints;
            const QColor hint = edit->palette().color(QPalette::PlaceholderText);
            const QColor ground = edit->palette().color(QPalette::Base);
            QVERIFY2(Contrast(hint, ground) >= 4.5,
                     qPrintable(u"%1: %2 on %3 is %4:1"_s
                                    .arg(edit->placeholderText(), hint.name(), ground.name())
                                    .arg(Contrast(hint, ground))));
        }
        QVERIFY(hints >= 2);
        // The guide's link takes the palette's link colour.
        QCOMPARE(descriptionLabel(preferences)->palette().color(QPalette::Link),
                 palette.color(QPalette::Link));
    }
    QApplication::setPalette(before);
}

// The strip's background switches from the 表示 menu as well as by a click, and both ways
// agree and are kept in the settings.
void TestAccessibility::previewBackgroundFromTheKeyboard() {
    ApplicationFixture fixture;
    kirumeo::ui::Application& app = fixture.start();
    kirumeo::ui::MainWindow& main = app.mainWindow();
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    livePreviewAction(main)->trigger();
    kirumeo::ui::LivePreviewStrip& strip = *livePreviewStrip(main);
    QAction* dark = previewDarkAction(main);
    QVERIFY(!strip.isDark());
    QVERIFY(!dark->isChecked());

    // Alt+V opens the menu, K picks the item.
    QTest::keyClick(&main, Qt::Key_V, Qt::AltModifier);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QTest::keyClick(menu, Qt::Key_K);
    QTRY_VERIFY(strip.isDark());
    QVERIFY(dark->isChecked());
    QVERIFY(app.settings().previewDark);

    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.boxRect().center());
    QVERIFY(!strip.isDark());
    QVERIFY(!dark->isChecked());
    QVERIFY(!app.settings().previewDark);
    QVERIFY(!strip.accessibleDescription().isEmpty());
}

// The fine-tuning bar opens from a swatch with the focus by the context-menu key or
// Shift+F10, its sliders take the focus and the arrow keys, Tab moves between them, and Escape
// closes it and gives the keys back to the main window.
void TestAccessibility::colourSlidersFromTheKeyboard() {
    ApplicationFixture fixture;
    kirumeo::ui::Application& app = fixture.start();
    app.settings().showColorSliders = 1;
    app.settings().smoothColorSliders = 0;
    kirumeo::ui::MainWindow& main = app.mainWindow();
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    colorEdits(main)[1]->setText(u"#FF8000"_s);

    const std::pair<Qt::Key, Qt::KeyboardModifiers> openers[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                                 {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : openers) {
        swatches(main)[1]->setFocus();
        QTest::keyClick(swatches(main)[1], key, modifiers);
        kirumeo::ui::ColorSliderPopup& bar = app.colorSliders();
        QVERIFY(QTest::qWaitForWindowActive(&bar));
        QTRY_VERIFY(qobject_cast<QScrollBar*>(bar.focusWidget()) != nullptr);
        QScrollBar* red = Child<QScrollBar>(bar, "redSlider");
        QScrollBar* green = Child<QScrollBar>(bar, "greenSlider");
        if (key == Qt::Key_Menu)
            QCOMPARE(bar.focusWidget(), red);
        red->setFocus(); // the second time the bar reopens on the slider last used
        QTest::keyClick(red, Qt::Key_Down); // the thumb down: one less red
        QCOMPARE(colorEdits(main)[1]->text(), u"#FE8000"_s);
        QTest::keyClick(red, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), green);
        QTest::keyClick(green, Qt::Key_PageUp); // five more green
        QCOMPARE(colorEdits(main)[1]->text(), u"#FE8500"_s);
        QTest::keyClick(green, Qt::Key_Escape);
        QTRY_VERIFY(!bar.isVisible());
        QTRY_VERIFY(main.isActiveWindow());
        colorEdits(main)[1]->setText(u"#FF8000"_s);
    }
}

KIRUMEO_BROWSER_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

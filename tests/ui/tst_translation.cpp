#include "applicationfixture.h"
#include "guitestmain.h"
#include "preview/webpreviewview.h"
#include "ui/application.h"
#include "ui/colorsliderpopup.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/language.h"
#include "ui/mainwindow.h"
#include "ui/preferencesdialog.h"
#include "ui/resultwindow.h"
#include "windowparts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using kirumeo::settings::InterfaceLanguage;

namespace {

// Kana, kanji and the full-width forms: a text holding any is still Japanese.
bool HasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0xFF00 && u <= 0xFFEF);
    });
}

// Every text a person sees or hears of `window` and its children: titles, captions, tool
// tips, the names and descriptions screen readers say, list entries and menus. Each as
// "where: text".
QStringList VisibleTexts(QWidget& window) {
    QStringList texts;
    const auto add = [&texts](const QObject* owner, const QString& what, const QString& text) {
        texts << u"%1 (%2) %3: %4"_s.arg(QString::fromLatin1(owner->metaObject()->className()),
                                         owner->objectName(), what, text);
    };
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        add(widget, u"title"_s, widget->windowTitle());
        add(widget, u"tool tip"_s, widget->toolTip());
        add(widget, u"name"_s, widget->accessibleName());
        add(widget, u"description"_s, widget->accessibleDescription());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(widget, u"text"_s, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(widget, u"text"_s, button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(widget, u"title"_s, group->title());
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            add(widget, u"placeholder"_s, edit->placeholderText());
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            add(widget, u"placeholder"_s, combo->placeholderText());
            for (int i = 0; i < combo->count(); ++i)
                add(widget, u"entry"_s, combo->itemText(i));
        }
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(widget, u"tab"_s, tabs->tabText(i));
                add(widget, u"tab tip"_s, tabs->tabToolTip(i));
            }
        }
        if (auto* menu = qobject_cast<QMenu*>(widget))
            add(widget, u"title"_s, menu->title());
        for (const QAction* action : widget->actions()) {
            add(action, u"text"_s, action->text());
            add(action, u"tool tip"_s, action->toolTip());
        }
    }
    return texts;
}

// The language list names each language in itself.
bool NamesItsLanguage(const QString& text) {
    return text.endsWith(u": 日本語"_s);
}

} // namespace

class TestTranslation final : public QObject {
    Q_OBJECT

private slots:
    void languageFollowsPreferenceThenLocale_data();
    void languageFollowsPreferenceThenLocale();
    void storedPreferenceIsRead();
    void everyVisibleTextHasEnglish();
};

void TestTranslation::languageFollowsPreferenceThenLocale_data() {
    QTest::addColumn<InterfaceLanguage>("preference");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<InterfaceLanguage>("expected");
    QTest::newRow("automatic, Japanese locale")
        << InterfaceLanguage::Automatic << u"ja_JP"_s << InterfaceLanguage::Japanese;
    QTest::newRow("automatic, C locale")
        << InterfaceLanguage::Automatic << u"C"_s << InterfaceLanguage::Japanese;
    QTest::newRow("automatic, English locale")
        << InterfaceLanguage::Automatic << u"en_US"_s << InterfaceLanguage::English;
    QTest::newRow("automatic, other locale")
        << InterfaceLanguage::Automatic << u"de_DE"_s << InterfaceLanguage::English;
    QTest::newRow("Japanese wins over English locale")
        << InterfaceLanguage::Japanese << u"en_GB"_s << InterfaceLanguage::Japanese;
    QTest::newRow("English wins over Japanese locale")
        << InterfaceLanguage::English << u"ja_JP"_s << InterfaceLanguage::English;
}

void TestTranslation::languageFollowsPreferenceThenLocale() {
    QFETCH(InterfaceLanguage, preference);
    QFETCH(QString, locale);
    QFETCH(InterfaceLanguage, expected);
    QCOMPARE(kirumeo::ui::ChosenLanguage(preference, QLocale(locale)), expected);
}

void TestTranslation::storedPreferenceIsRead() {
    const std::pair<QByteArray, InterfaceLanguage> cases[] = {
        {"[PREF]\nlanguage=en\n", InterfaceLanguage::English},
        {"[PREF]\nlanguage=ja\n", InterfaceLanguage::Japanese},
        {"[PREF]\nlanguage=auto\n", InterfaceLanguage::Automatic},
        {"[PREF]\nlanguage=klingon\n", InterfaceLanguage::Automatic},
        {"[PREF]\n", InterfaceLanguage::Automatic},
    };
    for (const auto& [content, expected] : cases) {
        ApplicationFixture fixture;
        QFile file(fixture.settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();
        QCOMPARE(kirumeo::ui::StoredLanguage(fixture.settingsPath().toStdU16String(),
                                             kirumeo::settings::CodePage::System()),
                 expected);
    }
    ApplicationFixture missing;
    QCOMPARE(kirumeo::ui::StoredLanguage(missing.settingsPath().toStdU16String(),
                                         kirumeo::settings::CodePage::System()),
             InterfaceLanguage::Automatic);
}

// Builds every window under the English translation and lists each visible text that is
// still Japanese.
void TestTranslation::everyVisibleTextHasEnglish() {
    QVERIFY(kirumeo::ui::UseLanguage(InterfaceLanguage::English));
    ApplicationFixture fixture;
    kirumeo::ui::Application& app = fixture.start();
    kirumeo::ui::MainWindow& main = app.mainWindow();
    main.show();
    livePreviewAction(main)->trigger();
    gradientOptionsAction(main)->trigger();
    QVERIFY(app.hasGradientOptions());
    // One middle colour, so that its row is checked too.
    const auto buttons = app.gradientOptions().findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        if (button->text() == u"&Add middle colour"_s)
            button->click();
    kirumeo::ui::PreferencesDialog& preferences = app.preferences();
    preferences.show();
    kirumeo::ui::ResultWindow& result = app.resultWindow();
    result.show();
    kirumeo::ui::ColorSliderPopup& sliders = app.colorSliders();
    sliders.show();

    QWidget* windows[] = {&main, &app.gradientOptions(), &preferences, &result, &sliders};
    QStringList japanese;
    QStringList bracketed; // "Limit (&J)": the Japanese way of marking a key a word lacks
    QStringList cut;       // a hint wider than its field
    static const QRegularExpression kBracketedKey(u"\\(&[A-Za-z0-9]\\)"_s);
    int english = 0;
    for (QWidget* window : windows) {
        for (const QString& text : VisibleTexts(*window)) {
            if (HasJapanese(text) && !NamesItsLanguage(text))
                japanese << text;
            else if (text.contains(u"Gradient Options"_s) || text.contains(u"Preferences"_s))
                ++english;
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (kBracketedKey.match(button->text()).hasMatch())
                bracketed << button->text();
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (kBracketedKey.match(label->text()).hasMatch())
                bracketed << label->text();
        for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
            if (edit->placeholderText().isEmpty() || !edit->isVisibleTo(window))
                continue;
            // The room the text has inside the frame and its margins, as QLineEdit keeps it.
            const int room = edit->width() - 8;
            if (edit->fontMetrics().horizontalAdvance(edit->placeholderText()) > room)
                cut << edit->placeholderText();
        }
    }
    QVERIFY2(japanese.isEmpty(), qPrintable(japanese.join(u'\n')));
    QVERIFY2(bracketed.isEmpty(), qPrintable(bracketed.join(u'\n')));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    // The translation was in force, not merely absent texts.
    QVERIFY(english > 0);
    preferences.close();
}

KIRUMEO_BROWSER_TEST_MAIN(TestTranslation)
#include "tst_translation.moc"

#include "applicationfixture.h"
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

#include <QAccessible>
#include <QAction>
#include <QTest>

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
    if (IsInteractive(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject* object = node->object();
        unnamed << u"%1 role %2 (%3)"_s.arg(path)
                       .arg(int(node->role()))
                       .arg(object ? object->objectName() : QString());
    }
    for (int i = 0; i < node->childCount(); ++i)
        CollectUnnamed(node->child(i), path + u'/' + QString::number(i), unnamed);
}

} // namespace

class TestAccessibility final : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasAName();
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

KIRUMEO_BROWSER_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

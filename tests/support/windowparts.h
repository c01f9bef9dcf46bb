#pragma once

// The windows keep their controls to themselves; a test reaches one by its object name, as a
// user would find it by its caption. Each function below looks up the control of that name
// under a window and stops the test run when there is none, so a renamed control fails loudly
// rather than as a null pointer deep in a test.

#include "platform/checkbox.h"
#include "platform/colorswatch.h"
#include "platform/previewview.h"
#include "platform/tabstrip.h"
#include "ui/livepreviewstrip.h"
#include "ui/resultwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTabBar>
#include <QToolBar>
#include <array>
#include <vector>

// The child of `window` (at any depth) named `name`.
template <class T> T* Child(const QObject& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr)
        qFatal("%s has no child named %s", qPrintable(window.objectName()), name);
    return child;
}

// The main window.
inline QGroupBox* colorGroup(const QObject& window) {
    return Child<QGroupBox>(window, "colorGroup");
}
inline QLabel* firstColorLabel(const QObject& window) {
    return Child<QLabel>(window, "firstColorLabel");
}
inline QLabel* lastColorLabel(const QObject& window) {
    return Child<QLabel>(window, "lastColorLabel");
}
inline std::array<kirumeo::platform::ColorSwatch*, 2> swatches(const QObject& window) {
    return {Child<kirumeo::platform::ColorSwatch>(window, "firstColorSwatch"),
            Child<kirumeo::platform::ColorSwatch>(window, "lastColorSwatch")};
}
inline std::array<QPushButton*, 2> pickButtons(const QObject& window) {
    return {Child<QPushButton>(window, "firstPickButton"),
            Child<QPushButton>(window, "lastPickButton")};
}
inline std::array<QLineEdit*, 2> colorEdits(const QObject& window) {
    return {Child<QLineEdit>(window, "firstColorEdit"), Child<QLineEdit>(window, "lastColorEdit")};
}
inline QWidget* separatorShadow(const QObject& window) {
    return Child<QWidget>(window, "separatorShadow");
}
inline QWidget* separatorHighlight(const QObject& window) {
    return Child<QWidget>(window, "separatorHighlight");
}
inline QGroupBox* fontGroup(const QObject& window) {
    return Child<QGroupBox>(window, "fontGroup");
}
inline QLabel* sizeLabel(const QObject& window) {
    return Child<QLabel>(window, "sizeLabel");
}
inline QLineEdit* sizeEdit(const QObject& window) {
    return Child<QLineEdit>(window, "sizeEdit");
}
inline kirumeo::platform::CheckBox* omitSizeCheck(const QObject& window) {
    return Child<kirumeo::platform::CheckBox>(window, "omitSizeCheck");
}
inline QLabel* faceLabel(const QObject& window) {
    return Child<QLabel>(window, "faceLabel");
}
inline QComboBox* faceCombo(const QObject& window) {
    return Child<QComboBox>(window, "faceCombo");
}
inline QLabel* extraAttributesLabel(const QObject& window) {
    return Child<QLabel>(window, "extraAttributesLabel");
}
inline QLineEdit* extraAttributesEdit(const QObject& window) {
    return Child<QLineEdit>(window, "extraAttributesEdit");
}
inline QLabel* sourceLabel(const QObject& window) {
    return Child<QLabel>(window, "sourceLabel");
}
inline QLineEdit* sourceEdit(const QObject& window) {
    return Child<QLineEdit>(window, "sourceEdit");
}
inline QPushButton* outputButton(const QObject& window) {
    return Child<QPushButton>(window, "outputButton");
}
inline kirumeo::platform::CheckBox* toClipboardCheck(const QObject& window) {
    return Child<kirumeo::platform::CheckBox>(window, "toClipboardCheck");
}
inline kirumeo::ui::LivePreviewStrip* livePreviewStrip(const QObject& window) {
    return Child<kirumeo::ui::LivePreviewStrip>(window, "livePreviewStrip");
}
inline QMenu* viewMenu(const QObject& window) {
    return Child<QMenu>(window, "viewMenu");
}
inline QAction* gradientOptionsAction(const QObject& window) {
    return Child<QAction>(window, "gradientOptionsAction");
}
inline QAction* livePreviewAction(const QObject& window) {
    return Child<QAction>(window, "livePreviewAction");
}
inline QAction* previewDarkAction(const QObject& window) {
    return Child<QAction>(window, "previewDarkAction");
}
inline QAction* preferencesAction(const QObject& window) {
    return Child<QAction>(window, "preferencesAction");
}
inline QAction* aboutAction(const QObject& window) {
    return Child<QAction>(window, "aboutAction");
}
inline QAction* closeAction(const QObject& window) {
    return Child<QAction>(window, "closeAction");
}

// The result window; its commands carry the names of their toolbar buttons.
inline kirumeo::platform::PreviewView* previewView(const kirumeo::ui::ResultWindow& window) {
    return window.previewView();
}
inline QPlainTextEdit* sourceView(const QObject& window) {
    return Child<QPlainTextEdit>(window, "sourceView");
}
inline QToolBar* toolbar(const QObject& window) {
    return Child<QToolBar>(window, "toolbar");
}
inline QTabBar* tabBar(const QObject& window) {
    return Child<QTabBar>(window, "tabBar");
}
inline QPushButton* escapeButton(const QObject& window) {
    return Child<QPushButton>(window, "escapeButton");
}
inline QMenu* fileMenu(const QObject& window) {
    return Child<QMenu>(window, "fileMenu");
}
inline QMenu* editMenu(const QObject& window) {
    return Child<QMenu>(window, "editMenu");
}
inline QAction* saveAction(const QObject& window) {
    return Child<QAction>(window, "SAVE");
}
inline QAction* copyAction(const QObject& window) {
    return Child<QAction>(window, "COPY");
}
inline QAction* exitAction(const QObject& window) {
    return Child<QAction>(window, "EXIT");
}
inline QAction* copyAllAction(const QObject& window) {
    return Child<QAction>(window, "COPYALL");
}

// The preferences dialog.
inline kirumeo::platform::TabStrip* pageTabs(const QObject& window) {
    return Child<kirumeo::platform::TabStrip>(window, "pageTabs");
}
inline QFrame* preferencesPage(const QObject& window) {
    return Child<QFrame>(window, "preferencesPage");
}
inline QFrame* versionPage(const QObject& window) {
    return Child<QFrame>(window, "versionPage");
}
inline QPushButton* okButton(const QObject& window) {
    return Child<QPushButton>(window, "okButton");
}
inline QPushButton* cancelButton(const QObject& window) {
    return Child<QPushButton>(window, "cancelButton");
}
inline kirumeo::platform::CheckBox* showSlidersCheck(const QObject& window) {
    return Child<kirumeo::platform::CheckBox>(window, "showSlidersCheck");
}
inline kirumeo::platform::CheckBox* smoothSlidersCheck(const QObject& window) {
    return Child<kirumeo::platform::CheckBox>(window, "smoothSlidersCheck");
}
inline QLabel* smoothHint(const QObject& window) {
    return Child<QLabel>(window, "smoothHint");
}
inline kirumeo::platform::CheckBox* hideClipboardMessageCheck(const QObject& window) {
    return Child<kirumeo::platform::CheckBox>(window, "hideClipboardMessageCheck");
}
inline kirumeo::platform::CheckBox* clearAfterOutputCheck(const QObject& window) {
    return Child<kirumeo::platform::CheckBox>(window, "clearAfterOutputCheck");
}
inline kirumeo::platform::CheckBox* htmlClipboardCheck(const QObject& window) {
    return Child<kirumeo::platform::CheckBox>(window, "htmlClipboardCheck");
}
inline QGroupBox* extraDefaultGroup(const QObject& window) {
    return Child<QGroupBox>(window, "extraDefaultGroup");
}
inline QLabel* extraDefaultHint(const QObject& window) {
    return Child<QLabel>(window, "extraDefaultHint");
}
inline QLineEdit* extraDefaultEdit(const QObject& window) {
    return Child<QLineEdit>(window, "extraDefaultEdit");
}
inline QFrame* titlePanel(const QObject& window) {
    return Child<QFrame>(window, "titlePanel");
}
inline QLabel* titlePicture(const QObject& window) {
    return Child<QLabel>(window, "titlePicture");
}
inline QLabel* versionLabel(const QObject& window) {
    return Child<QLabel>(window, "versionLabel");
}
inline QLabel* descriptionLabel(const QObject& window) {
    return Child<QLabel>(window, "descriptionLabel");
}
inline QLabel* emailLink(const QObject& window) {
    return Child<QLabel>(window, "emailLink");
}
inline QLabel* homepageLink(const QObject& window) {
    return Child<QLabel>(window, "homepageLink");
}
inline QLabel* authorLabel(const QObject& window) {
    return Child<QLabel>(window, "authorLabel");
}
inline QLabel* creditLabel(const QObject& window) {
    return Child<QLabel>(window, "creditLabel");
}

// The colour fine-tuning bar.
inline std::array<QScrollBar*, 3> sliders(const QObject& window) {
    return {Child<QScrollBar>(window, "redSlider"), Child<QScrollBar>(window, "greenSlider"),
            Child<QScrollBar>(window, "blueSlider")};
}
inline QLabel* redLabel(const QObject& window) {
    return Child<QLabel>(window, "redLabel");
}
inline QLabel* greenLabel(const QObject& window) {
    return Child<QLabel>(window, "greenLabel");
}
inline QLabel* blueLabel(const QObject& window) {
    return Child<QLabel>(window, "blueLabel");
}

// The gradient options window.
inline kirumeo::platform::ColorSwatch* firstSwatch(const QObject& window) {
    return Child<kirumeo::platform::ColorSwatch>(window, "optionsFirstSwatch");
}
inline QLabel* firstCodeLabel(const QObject& window) {
    return Child<QLabel>(window, "optionsFirstCode");
}
inline kirumeo::platform::ColorSwatch* lastSwatch(const QObject& window) {
    return Child<kirumeo::platform::ColorSwatch>(window, "optionsLastSwatch");
}
inline QLabel* lastCodeLabel(const QObject& window) {
    return Child<QLabel>(window, "optionsLastCode");
}
inline QPushButton* addStopButton(const QObject& window) {
    return Child<QPushButton>(window, "addStopButton");
}
inline QPushButton* swapButton(const QObject& window) {
    return Child<QPushButton>(window, "swapButton");
}
inline QPushButton* randomButton(const QObject& window) {
    return Child<QPushButton>(window, "randomButton");
}
inline QComboBox* limitCombo(const QObject& window) {
    return Child<QComboBox>(window, "limitCombo");
}
inline QLabel* seedLabel(const QObject& window) {
    return Child<QLabel>(window, "seedLabel");
}
inline QLabel* stopProblemLabel(const QObject& window) {
    return Child<QLabel>(window, "stopProblemLabel");
}
inline QComboBox* presetCombo(const QObject& window) {
    return Child<QComboBox>(window, "presetCombo");
}
inline QComboBox* spaceCombo(const QObject& window) {
    return Child<QComboBox>(window, "spaceCombo");
}
inline QComboBox* formatCombo(const QObject& window) {
    return Child<QComboBox>(window, "formatCombo");
}
inline QComboBox* unitCombo(const QObject& window) {
    return Child<QComboBox>(window, "unitCombo");
}
inline QCheckBox* skipSpacesCheck(const QObject& window) {
    return Child<QCheckBox>(window, "skipSpacesCheck");
}
inline QCheckBox* mergeCheck(const QObject& window) {
    return Child<QCheckBox>(window, "mergeCheck");
}
inline QCheckBox* escapeCheck(const QObject& window) {
    return Child<QCheckBox>(window, "escapeCheck");
}
inline QLabel* lengthLabel(const QObject& window) {
    return Child<QLabel>(window, "lengthLabel");
}
inline QPushButton* resetButton(const QObject& window) {
    return Child<QPushButton>(window, "resetButton");
}
inline QPushButton* optionsOutputButton(const QObject& window) {
    return Child<QPushButton>(window, "optionsOutputButton");
}
inline QScrollArea* stopsArea(const QObject& window) {
    return Child<QScrollArea>(window, "stopsArea");
}
// Its stop rows, first to last, with their controls.
struct StopRowParts {
    QWidget* row;
    kirumeo::platform::ColorSwatch* swatch;
    QLineEdit* colorEdit;
    QPushButton* pickButton;
    QLineEdit* positionEdit; // empty: evenly between its neighbours
    QPushButton* upButton;
    QPushButton* downButton;
    QPushButton* removeButton;
};
inline std::vector<StopRowParts> stopRows(const QObject& window) {
    std::vector<StopRowParts> rows;
    // A row that a rebuild replaced loses its name at once, before it is deleted.
    for (QWidget* row : window.findChildren<QWidget*>(QStringLiteral("stopRow")))
        rows.push_back(
            {row, Child<kirumeo::platform::ColorSwatch>(*row, "stopSwatch"),
             Child<QLineEdit>(*row, "stopColorEdit"), Child<QPushButton>(*row, "stopPickButton"),
             Child<QLineEdit>(*row, "stopPositionEdit"), Child<QPushButton>(*row, "stopUpButton"),
             Child<QPushButton>(*row, "stopDownButton"),
             Child<QPushButton>(*row, "stopRemoveButton")});
    return rows;
}

#pragma once

#include "platform/systemdialogs.h"
#include "settings/settings.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kirumeo::platform {
class CheckBox;
class TabStrip;
} // namespace kirumeo::platform

namespace kirumeo::ui {

// The preferences and version dialog: page 1 edits the four preference flags, the default of
// the main window's extra-attribute field and the HTML clipboard, page 2 shows the version and
// two links, page 3 holds this program's own preferences (the kept fields, the language). It is
// made for one showing: the constructor reads the settings, OK writes them back (to memory;
// the file is written at exit), OK, Cancel and the close box end the showing.
class PreferencesDialog final : public QDialog {
    Q_OBJECT
public:
    // `mainExtraField` is the main window's extra-attribute field, which OK overwrites.
    PreferencesDialog(QWidget* owner, settings::Settings& settings, const QString& versionText,
                      platform::SystemDialogs& dialogs, QLineEdit& mainExtraField);
    Q_DISABLE_COPY_MOVE(PreferencesDialog)

    // Selects the version tab, which shows its page.
    void showVersionPage();

    // The targets the two links open.
    static QString emailTarget();
    static QString homepageTarget();
    // Where the guide named on the version page may lie for a program in `executableDir`, in
    // the order tried.
    static QStringList readmeCandidates(const QString& executableDir);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateSmoothEnabled();
    void showPage(int index);
    void applyAndClose();
    // Opens the guide in the desktop's viewer, or says that it cannot.
    void openReadme();
    // Pointer moved over `widget`, the deepest one under it.
    void mouseMovedOver(const QWidget* widget);
    void setLinkLook(QLabel* link, bool hovered);

    // The controls, each with an object name (the member's name) by which tests and tools
    // find them.
    // The tab strip (tab 1 the preferences, tab 2 the version) and its two pages.
    platform::TabStrip* m_pageTabs;
    QFrame* m_preferencesPage;
    QFrame* m_versionPage;
    QFrame* m_extraPage;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;

    // Page 1.
    platform::CheckBox* m_showSlidersCheck;
    platform::CheckBox* m_smoothSlidersCheck;
    QLabel* m_smoothHint;
    platform::CheckBox* m_hideClipboardMessageCheck;
    platform::CheckBox* m_clearAfterOutputCheck;
    platform::CheckBox* m_htmlClipboardCheck;
    QGroupBox* m_extraDefaultGroup;
    QLabel* m_extraDefaultHint;
    QLineEdit* m_extraDefaultEdit;

    // Page 3.
    platform::CheckBox* m_keepFieldsCheck;
    QLabel* m_languageLabel;
    QComboBox* m_languageCombo;
    QLabel* m_languageHint;

    // Page 2.
    QFrame* m_titlePanel;
    QLabel* m_titlePicture;
    QLabel* m_versionLabel;
    QLabel* m_descriptionLabel;
    QLabel* m_emailLink;
    QLabel* m_homepageLink;
    QLabel* m_authorLabel;
    QLabel* m_creditLabel;

    settings::Settings& m_settings;
    platform::SystemDialogs& m_dialogs;
    QLineEdit& m_mainExtraField;
};

} // namespace kirumeo::ui

#pragma once

#include "core/gradientoptions.h"
#include "settings/codepage.h"

#include <QMainWindow>
#include <QString>
#include <filesystem>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QToolBar;

namespace kirumeo::platform {
class PreviewView;
class SystemDialogs;
} // namespace kirumeo::platform

namespace kirumeo::ui {

class TargetPreview;

// The result window: the markup as editable source on one tab and rendered on the other, with
// commands to save it, copy it and close the window. A modeless tool window without an owner.
//
// Close and Escape only hide it. The title-bar close box destroys it (it deletes itself), as
// does deleting it; either way the preview page file is deleted.
class ResultWindow final : public QMainWindow {
    Q_OBJECT
public:
    // `previewPagePath` is the page file that the preview shows; the window writes it and
    // deletes it when it is destroyed. `codePage` encodes that file and saved sources.
    ResultWindow(platform::SystemDialogs& dialogs, settings::CodePage codePage,
                 std::filesystem::path previewPagePath);
    ~ResultWindow() override;
    Q_DISABLE_COPY_MOVE(ResultWindow)

    // The whole source text, with "\n" between lines; set from code or edited by the user.
    QString sourceText() const;
    void setSourceText(const QString& text);

    // Writes the preview page file from the current source text, replacing it whole. A file
    // that cannot be written is left as it was, silently. Nothing is written for markup that
    // is not HTML (setMarkupFormat), which the preview never shows.
    void writePreviewPage();

    // Tells the browser view to load the preview page file; not for markup that is not HTML.
    void loadPreviewPage();

    // The format of the markup about to be shown. The browser renders HTML (font, span); any
    // other format is painted in its target's look (TargetPreview), and no page is written or
    // loaded; the window goes to the source tab.
    void setMarkupFormat(core::MarkupFormat format);

    // Shows the window modeless on the tab selected last, and brings it to the front.
    void showResult();
    // Whether the preview tells that the text is almost white on its white page.
    void setLowContrastNotice(bool shown);

    const std::filesystem::path& previewPagePath() const { return m_previewPagePath; }

    // The browser view, or a message in its place when its module cannot be loaded.
    platform::PreviewView* previewView() const { return m_previewView; }
    // The view of markup that is not HTML.
    TargetPreview* targetPreview() const { return m_targetPreview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createToolbar();
    void layoutViews();
    bool m_lowContrast = false;
    void centreOnScreen();
    void onTabSelected(int index);
    void setSourceOnlyEnabled(bool enabled);

    void saveSource();
    void copySelection();
    void copyAll();
    void closeWindow();

    // The controls, each with an object name (the member's name; the commands that of their
    // toolbar button) by which tests and tools find them.
    QPlainTextEdit* m_sourceView;
    QToolBar* m_toolbar;
    QTabBar* m_tabBar;
    QPushButton* m_escapeButton;
    QMenu* m_fileMenu;
    QMenu* m_editMenu;
    // Each command is one action, shared by its menu item and its toolbar button, so enabling
    // or disabling it does both.
    QAction* m_saveAction;
    QAction* m_closeAction;
    QAction* m_copyAction;
    QAction* m_copyAllAction;
    platform::PreviewView* m_previewView;
    QLabel* m_lowContrastNotice;

    platform::SystemDialogs& m_dialogs;
    settings::CodePage m_codePage;
    std::filesystem::path m_previewPagePath;
    bool m_htmlMarkup = true; // whether the markup shown is HTML, which the browser renders
    core::MarkupFormat m_markupFormat = core::MarkupFormat::Font;
    TargetPreview* m_targetPreview;
    QWidget* m_client;
};

} // namespace kirumeo::ui

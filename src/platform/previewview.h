#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>

class QWidget;

namespace kirumeo::platform {

// The browser view of the result window, as the window sees it. The browser engine is large
// (loading its libraries is most of a start-up), so the view lives in a module of its own,
// kirumeo-preview.so, that is loaded when the first view is created; the program itself never
// links the engine. This header names nothing of the engine.
//
// The object is its widget: it belongs to the widget's parent and goes with it.
class PreviewView {
public:
    virtual ~PreviewView() = default;

    // The view to place, show and hide.
    virtual QWidget* widget() = 0;

    // Loads the file at `path` in the background, whether or not the view is visible. Only
    // the view's own page file is shown; any other path is refused.
    virtual void navigate(const QString& path) = 0;
};

// Makes a view that shows the page file at `pagePath`, declared with `charset` (a label from
// WebCharsetName), as a child of `parent`.
using PreviewViewFactory = PreviewView* (*)(const QString& pagePath, const QByteArray& charset,
                                            QWidget* parent);

// The module's one entry point, a PreviewViewFactory. Its name carries the version of the
// interface above: a module built against another version is not used.
inline constexpr char kPreviewModuleEntry[] = "kirumeo_preview_create_v1";
inline constexpr char kPreviewModuleFileName[] = "kirumeo-preview.so";

// Run once before the QApplication is created, by the program and by every test that shows a
// preview: when the process runs as root, switches Chromium's sandbox off for this process,
// since the sandbox refuses to start as root; and keeps the engine's report of its OpenGL
// set-up off standard error. It does not need the engine itself. The OpenGL
// context that the engine shares with the widgets is made only when the module is loaded, so
// a start that never opens the preview never loads the OpenGL driver.
void PrepareBrowserEngine();

// The charset label the browser engine knows for a code page given by its iconv name:
// CP932 and its aliases as Shift_JIS (the engine decodes it with the CP932 table, ～ and ①
// included), UTF-8 as utf-8, anything else under the iconv name itself.
QByteArray WebCharsetName(std::string_view iconvName);

// Where the module may lie for a program in `executableDir`, in the order tried: beside the
// executable (a build or a portable copy), then the install's library folder
// (`<prefix>/<libdir>/kirumeo`, and `<prefix>/lib/kirumeo`).
QStringList PreviewModuleCandidates(const QString& executableDir);

// The factory of the module at `path`, or null when the file is missing, cannot be loaded,
// lacks the entry point, or could have been planted by another user: a symbolic link, a file
// that someone else owns or that its group or others may write, or one in a folder (or below
// one) that is someone else's or that its group or others may write, unless root's and
// sticky. The file is opened once, checked on the open descriptor and loaded from it, so no
// other file (of another name, or swapped in after the check) is ever loaded. `error` then
// says why. Before the engine comes in, makes the OpenGL context its views share with the
// widgets, when the process has none yet.
PreviewViewFactory LoadPreviewModule(const QString& path, QString* error = nullptr);

// A preview view for the result window: from the factory given to UsePreviewViewFactory, or
// else from the first module of PreviewModuleCandidates that loads (tried once per process).
// Without one, the view is a short message, and nothing else of the window changes.
PreviewView* CreatePreviewView(const QString& pagePath, const QByteArray& charset, QWidget* parent);

// Makes CreatePreviewView use `factory` instead of a module (null: find the module again).
// For programs that link the view's code themselves, such as the window tests.
void UsePreviewViewFactory(PreviewViewFactory factory);

// The text a view without the module shows.
QString PreviewUnavailableText();

} // namespace kirumeo::platform

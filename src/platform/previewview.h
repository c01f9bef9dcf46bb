#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineView>
#include <string_view>

class QWebEngineProfile;

namespace kirumeo::platform {

class PreviewPageGuard;
class PreviewPageServer;

// The URL scheme through which the preview view reaches its page file.
inline constexpr char kPreviewScheme[] = "kirumeo-preview";

// Run once before the QApplication is created, by the program and by every test that shows a
// preview: registers the preview scheme (the browser engine reads its registrations only at
// start-up), lets the engine share OpenGL contexts with the widgets, and, when the process
// runs as root, switches Chromium's sandbox off for this process, since the sandbox refuses
// to start as root. The browser engine itself starts only when a PreviewView is created.
void PrepareBrowserEngine();

// The charset label the browser engine knows for a code page given by its iconv name:
// CP932 and its aliases as Shift_JIS (the engine decodes it with the CP932 table, ～ and ①
// included), UTF-8 as utf-8, anything else under the iconv name itself.
QByteArray WebCharsetName(std::string_view iconvName);

// The address under which a preview view serves the page file at `pagePath`.
QUrl PreviewUrl(const QString& pagePath);

// A browser view that shows one local page file and nothing else: no script runs, no request
// leaves the machine, no other local file is read, and links lead nowhere. The page is read
// from disk on every load and declared with the charset given, because the file itself names
// none and the engine's guess for such a page is unreliable.
class PreviewView final : public QWebEngineView {
    Q_OBJECT
public:
    // `pagePath` is the one file the view shows; `charset` a label from WebCharsetName.
    PreviewView(const QString& pagePath, const QByteArray& charset, QWidget* parent = nullptr);
    ~PreviewView() override;
    Q_DISABLE_COPY_MOVE(PreviewView)

    // Loads the file at `path` in the background, whether or not the view is visible. Only
    // the view's own page file is served; any other path is refused.
    void navigate(const QString& path);

private:
    QWebEngineProfile* m_profile;
    PreviewPageServer* m_server;
    PreviewPageGuard* m_guard;
};

} // namespace kirumeo::platform

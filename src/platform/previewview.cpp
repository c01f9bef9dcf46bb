#include "platform/previewview.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <cstdlib>
#include <unistd.h>

namespace kirumeo::platform {

// Answers the preview scheme: the page file, read from disk at each request, with its charset.
class PreviewPageServer final : public QWebEngineUrlSchemeHandler {
public:
    PreviewPageServer(QString pagePath, const QByteArray& charset, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_pagePath(std::move(pagePath)),
          m_contentType(QByteArrayLiteral("text/html;charset=") + charset) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestUrl().path() != m_pagePath) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        QFile file(m_pagePath);
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(file.readAll());
        job->reply(m_contentType, body);
    }

private:
    QString m_pagePath;
    QByteArray m_contentType;
};

// Sees every request of the view's pages: only the page itself and data: addresses load.
class PreviewPageGuard final : public QWebEngineUrlRequestInterceptor {
public:
    PreviewPageGuard(QUrl pageUrl, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_pageUrl(std::move(pageUrl)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        info.block(!allows(info.requestUrl()));
    }

    bool allows(const QUrl& url) const {
        return url.adjusted(QUrl::RemoveFragment) == m_pageUrl ||
               url.scheme() == QStringLiteral("data");
    }

private:
    QUrl m_pageUrl;
};

namespace {

// A page that follows no link and no navigation away from the preview page.
class PreviewPage final : public QWebEnginePage {
public:
    PreviewPage(QWebEngineProfile* profile, const PreviewPageGuard& guard, QObject* parent)
        : QWebEnginePage(profile, parent), m_guard(guard) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return m_guard.allows(url);
    }

private:
    const PreviewPageGuard& m_guard;
};

void ConfigureSafely(QWebEngineSettings& settings) {
    settings.setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings.setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings.setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings.setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings.setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings.setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings.setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings.setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings.setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // A page that cannot be read shows empty rather than the engine's English error page.
    settings.setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // mailto: and other addresses the engine does not handle never reach the desktop.
    settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

} // namespace

void PrepareBrowserEngine() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    QWebEngineUrlScheme scheme(kPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: the engine treats its pages as local files, which may reach no remote address.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);

    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

QByteArray WebCharsetName(std::string_view iconvName) {
    const QByteArray name = QByteArray(iconvName.data(), static_cast<qsizetype>(iconvName.size()));
    const QByteArray upper = name.toUpper();
    if (upper == "CP932" || upper == "WINDOWS-31J" || upper == "MS932" || upper == "SHIFT_JIS" ||
        upper == "SJIS")
        return QByteArrayLiteral("Shift_JIS");
    if (upper == "UTF-8" || upper == "UTF8")
        return QByteArrayLiteral("utf-8");
    return name;
}

QUrl PreviewUrl(const QString& pagePath) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kPreviewScheme));
    url.setPath(pagePath);
    return url;
}

PreviewView::PreviewView(const QString& pagePath, const QByteArray& charset, QWidget* parent)
    : QWebEngineView(parent),
      // Off the record: nothing of the preview is kept on disk.
      m_profile(new QWebEngineProfile(this)),
      m_server(new PreviewPageServer(pagePath, charset, m_profile)),
      m_guard(new PreviewPageGuard(PreviewUrl(pagePath), m_profile)) {
    ConfigureSafely(*m_profile->settings());
    m_profile->installUrlSchemeHandler(kPreviewScheme, m_server);
    m_profile->setUrlRequestInterceptor(m_guard);
    setPage(new PreviewPage(m_profile, *m_guard, this));
}

PreviewView::~PreviewView() {
    // A page must go before its profile.
    delete page();
}

void PreviewView::navigate(const QString& path) {
    load(PreviewUrl(path));
}

} // namespace kirumeo::platform

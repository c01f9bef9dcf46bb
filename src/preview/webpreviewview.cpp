#include "preview/webpreviewview.h"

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
#include <algorithm>

namespace kirumeo::preview {

// Answers the preview scheme: the page file, read from disk at each request, with its charset.
class PreviewPageServer final : public QWebEngineUrlSchemeHandler {
public:
    PreviewPageServer(QString pagePath, QByteArray contentType, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_pagePath(std::move(pagePath)),
          m_contentType(std::move(contentType)) {}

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

void RegisterPreviewScheme() {
    // Once per process, even when two copies of this code are loaded into it.
    if (QWebEngineUrlScheme::schemeByName(kPreviewScheme).name() == kPreviewScheme)
        return;
    QWebEngineUrlScheme scheme(kPreviewScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Local: the engine treats its pages as local files, which may reach no remote address.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// Bytes that percent-encoding leaves as they are.
bool IsUnreserved(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

QUrl PreviewUrl(const QString& pagePath) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kPreviewScheme));
    url.setPath(pagePath);
    return url;
}

bool FitsInOnePiece(qsizetype percentEncodedSize, const QByteArray& contentType) {
    return qsizetype{sizeof "data:" - 1} + contentType.size() + 1 + percentEncodedSize <=
           kLongestEngineAddress;
}

WebPreviewView::WebPreviewView(const QString& pagePath, const QByteArray& charset, QWidget* parent)
    : QWebEngineView(parent), m_pagePath(pagePath),
      m_contentType(QByteArrayLiteral("text/html;charset=") + charset),
      // Off the record: nothing of the preview is kept on disk.
      m_profile(new QWebEngineProfile(this)),
      m_server(new PreviewPageServer(pagePath, m_contentType, m_profile)),
      m_guard(new PreviewPageGuard(PreviewUrl(pagePath), m_profile)) {
    ConfigureSafely(*m_profile->settings());
    m_profile->installUrlSchemeHandler(kPreviewScheme, m_server);
    m_profile->setUrlRequestInterceptor(m_guard);
    setPage(new PreviewPage(m_profile, *m_guard, this));
}

WebPreviewView::~WebPreviewView() {
    // A page must go before its profile.
    delete page();
}

void WebPreviewView::navigate(const QString& path) {
    // The page file in one piece when it fits: the scheme handler's reply of a long page takes
    // seconds, the same bytes in one piece a fraction of that. The page keeps its own address,
    // so what it refers to is judged as before.
    if (path == m_pagePath) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && FitsInOnePiece(file.size(), m_contentType)) {
            const QByteArray bytes = file.readAll();
            const auto reserved = std::count_if(bytes.begin(), bytes.end(),
                                                [](char byte) { return !IsUnreserved(byte); });
            if (file.error() == QFileDevice::NoError &&
                FitsInOnePiece(bytes.size() + 2 * reserved, m_contentType)) {
                page()->setContent(bytes, QString::fromLatin1(m_contentType), PreviewUrl(path));
                return;
            }
        }
    }
    load(PreviewUrl(path));
}

platform::PreviewView* CreateWebPreviewView(const QString& pagePath, const QByteArray& charset,
                                            QWidget* parent) {
    RegisterPreviewScheme();
    return new WebPreviewView(pagePath, charset, parent);
}

} // namespace kirumeo::preview

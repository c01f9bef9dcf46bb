#pragma once

#include "platform/previewview.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;

namespace kirumeo::preview {

class PreviewPageGuard;
class PreviewPageServer;

// The URL scheme through which the preview view reaches its page file.
inline constexpr char kPreviewScheme[] = "kirumeo-preview";

// The address under which a preview view shows the page file at `pagePath`.
QUrl PreviewUrl(const QString& pagePath);

// The most bytes of a page that the engine takes in one piece (QWebEnginePage::setContent):
// the engine turns them into a data: address, "data:" + `contentType` + "," and the bytes
// percent-encoded, which may be at most 2 MiB long. `percentEncodedSize` counts each byte
// outside A-Z a-z 0-9 - . _ ~ as three.
inline constexpr qsizetype kLongestEngineAddress = 2 * 1024 * 1024;
bool FitsInOnePiece(qsizetype percentEncodedSize, const QByteArray& contentType);

// A browser view that shows one local page file and nothing else: no script runs, no request
// leaves the machine, no other local file is read, and links lead nowhere. The page is read
// from disk on every load and declared with the charset given, because the file itself names
// none and the engine's guess for such a page is unreliable. A page that fits the engine's
// limit goes to it in one piece; a longer one through a URL scheme handler of its own.
class WebPreviewView final : public QWebEngineView, public platform::PreviewView {
    Q_OBJECT
public:
    // `pagePath` is the one file the view shows; `charset` a label from WebCharsetName.
    WebPreviewView(const QString& pagePath, const QByteArray& charset, QWidget* parent = nullptr);
    ~WebPreviewView() override;
    Q_DISABLE_COPY_MOVE(WebPreviewView)

    QWidget* widget() override { return this; }
    void navigate(const QString& path) override;

private:
    QString m_pagePath;
    QByteArray m_contentType;
    QWebEngineProfile* m_profile;
    PreviewPageServer* m_server;
    PreviewPageGuard* m_guard;
};

// A PreviewViewFactory that makes a WebPreviewView. The first call registers the preview
// scheme; the engine takes registrations until it has started, which it does with the first
// view's profile.
platform::PreviewView* CreateWebPreviewView(const QString& pagePath, const QByteArray& charset,
                                            QWidget* parent);

} // namespace kirumeo::preview

#include "platform/previewview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

// Qt's own setter of the context that every OpenGL context of the process shares with (Qt Gui
// exports it; the browser engine sets it the same way when it finds none).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace kirumeo::platform {
namespace {

// Right before the browser engine comes in: the OpenGL context its views share with the
// widgets. Made here rather than at start, where it would load the OpenGL driver (tens of
// milliseconds before the first frame) for a view that may never be opened. The engine's views
// are top-level windows' children made after this, so their windows compose with it.
QOpenGLContext* g_sharedContext = nullptr;

void ShareOpenGLContextsWithBrowserEngine() {
    if (QOpenGLContext::globalShareContext() != nullptr)
        return;
    // Lives as long as the application object: every context made later shares with it. It
    // goes while the windowing system is still there.
    g_sharedContext = new QOpenGLContext;
    g_sharedContext->create();
    qt_gl_set_global_share_context(g_sharedContext);
    qAddPostRoutine([] {
        if (QOpenGLContext::globalShareContext() == g_sharedContext)
            qt_gl_set_global_share_context(nullptr);
        delete g_sharedContext;
        g_sharedContext = nullptr;
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The view without the module: a short message where the page would be.
class UnavailablePreview final : public QLabel, public PreviewView {
public:
    explicit UnavailablePreview(QWidget* parent) : QLabel(PreviewUnavailableText(), parent) {
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setMargin(8);
        setAutoFillBackground(true);
    }
    QWidget* widget() override { return this; }
    void navigate(const QString&) override {}
};

// Whether a file or folder could have been put or changed there by another local user.
bool OthersCouldPlant(const QByteArray& path, bool isFolder) {
    struct stat info {};
    if (stat(path.constData(), &info) != 0)
        return true;
    const bool ours = info.st_uid == 0 || info.st_uid == geteuid();
    if (isFolder)
        return !ours || (info.st_mode & S_IWOTH) != 0;
    return !ours || !S_ISREG(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

struct ModuleChoice {
    PreviewViewFactory chosen = nullptr; // set by UsePreviewViewFactory
    PreviewViewFactory loaded = nullptr; // from the module, once looked for
    bool lookedForModule = false;
};

ModuleChoice& Choice() {
    static ModuleChoice choice;
    return choice;
}

} // namespace

void PrepareBrowserEngine() {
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

QStringList PreviewModuleCandidates(const QString& executableDir) {
    const QString fileName = QString::fromLatin1(kPreviewModuleFileName);
    const QDir beside(executableDir);
    QStringList candidates;
    // KIRUMEO_PREVIEW_MODULE_DIR: the install's module folder relative to its program folder
    // (for example ../lib/x86_64-linux-gnu/kirumeo), or an absolute folder.
    for (const QString& folder : {QString(), QStringLiteral(KIRUMEO_PREVIEW_MODULE_DIR),
                                  QStringLiteral("../lib/kirumeo")}) {
        QString path = QDir::cleanPath(
            beside.filePath(folder.isEmpty() ? fileName : folder + u'/' + fileName));
        // The parent of the root is the root.
        while (path.startsWith(QStringLiteral("/../")))
            path.remove(0, 3);
        if (!candidates.contains(path))
            candidates.append(path);
    }
    return candidates;
}

PreviewViewFactory LoadPreviewModule(const QString& path, QString* error) {
    const auto fail = [error](const QString& why) -> PreviewViewFactory {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("no such file"));
    if (OthersCouldPlant(file, false) || OthersCouldPlant(folder, true))
        return fail(QStringLiteral("another user could have put it there"));
    // Kept loaded for the rest of the run: the views made by the module live in it.
    QLibrary library(path);
    ShareOpenGLContextsWithBrowserEngine();
    if (!library.load())
        return fail(library.errorString());
    auto* factory = reinterpret_cast<PreviewViewFactory>(library.resolve(kPreviewModuleEntry));
    if (factory == nullptr) {
        const QString why = library.errorString();
        library.unload();
        return fail(why);
    }
    return factory;
}

PreviewView* CreatePreviewView(const QString& pagePath, const QByteArray& charset,
                               QWidget* parent) {
    ModuleChoice& choice = Choice();
    PreviewViewFactory factory = choice.chosen;
    if (factory == nullptr) {
        if (!choice.lookedForModule) {
            choice.lookedForModule = true;
            QStringList reasons;
            for (const QString& path :
                 PreviewModuleCandidates(QCoreApplication::applicationDirPath())) {
                QString why;
                choice.loaded = LoadPreviewModule(path, &why);
                if (choice.loaded != nullptr)
                    break;
                reasons.append(path + QStringLiteral(": ") + why);
            }
            if (choice.loaded == nullptr)
                qWarning("kirumeo: the preview module was not loaded (%s)",
                         qPrintable(reasons.join(QStringLiteral("; "))));
        }
        factory = choice.loaded;
    }
    if (factory != nullptr)
        if (PreviewView* view = factory(pagePath, charset, parent))
            return view;
    return new UnavailablePreview(parent);
}

void UsePreviewViewFactory(PreviewViewFactory factory) {
    Choice().chosen = factory;
}

QString PreviewUnavailableText() {
    return QStringLiteral("プレビューを表示する部品 (kirumeo-preview.so) を読み込めませんでした。"
                          "ソースの表示と保存はそのまま使えます。");
}

} // namespace kirumeo::platform

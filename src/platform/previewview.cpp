#include "platform/previewview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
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
QtMessageHandler g_lateAttributeHandler = nullptr;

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
    // The engine checks the attribute; Qt warns that it comes after the application's start,
    // which is the point here: the shared context it stands for exists now.
    g_lateAttributeHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.startsWith(u"Attribute Qt::AA_ShareOpenGLContexts must be set before"))
                g_lateAttributeHandler(type, context, text);
        });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(g_lateAttributeHandler);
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

// Whether nobody but this user and root could have put or swapped anything in the folder
// `real` (a resolved path) or in a folder above it: each belongs to the user or to root and is
// writable by neither its group nor others, unless it is root's and sticky (as /tmp is, where
// nobody may rename or remove what is not theirs).
bool IsClosedFolderChain(std::filesystem::path real) {
    for (;; real = real.parent_path()) {
        struct stat info {};
        if (stat(real.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            (info.st_uid != 0 && info.st_uid != geteuid()))
            return false;
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
            ((info.st_mode & S_ISVTX) == 0 || info.st_uid != 0))
            return false;
        if (real == real.root_path())
            return true;
    }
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
    // The engine's report of its OpenGL set-up, printed on every first view: a developer's
    // matter (QT_LOGGING_RULES=qt.webenginecontext.info=true brings it back).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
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
    // The file is opened once and everything is checked on what was opened; the loader then
    // maps exactly that file, through the descriptor's entry, and looks for no other.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        if (why == ENOENT)
            return fail(QStringLiteral("no such file"));
        if (why == ELOOP)
            return fail(QStringLiteral("it is a symbolic link"));
        return fail(QString::fromLocal8Bit(std::strerror(why)));
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const auto closeAndFail = [&](const QString& why) {
        close(fd);
        return fail(why);
    };
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return closeAndFail(QStringLiteral("not a regular file"));
    if ((info.st_uid != 0 && info.st_uid != geteuid()) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return closeAndFail(QStringLiteral("another user could have put it there or changed it"));
    // Where the opened file really lies, whatever links led to it.
    std::error_code linkError;
    const std::filesystem::path real = std::filesystem::read_symlink(self, linkError);
    if (linkError || !real.is_absolute() || !IsClosedFolderChain(real.parent_path()))
        return closeAndFail(QStringLiteral("another user could have put it there"));
    // Kept loaded for the rest of the run: the views made by the module live in it.
    ShareOpenGLContextsWithBrowserEngine();
    void* handle = dlopen(self.c_str(), RTLD_NOW | RTLD_LOCAL);
    close(fd);
    if (handle == nullptr)
        return fail(QString::fromLocal8Bit(dlerror()));
    auto* factory = reinterpret_cast<PreviewViewFactory>(dlsym(handle, kPreviewModuleEntry));
    if (factory == nullptr) {
        const QString why = QString::fromLocal8Bit(dlerror());
        dlclose(handle);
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
    return QCoreApplication::translate(
        "kirumeo::platform::PreviewView",
        "プレビューを表示する部品 (kirumeo-preview.so) を読み込めませんでした。"
        "ソースの表示と保存はそのまま使えます。");
}

} // namespace kirumeo::platform

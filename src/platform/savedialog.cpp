#include "platform/savedialog.h"

#include "platform/systemdialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace kirumeo::platform {
namespace {

constexpr std::int32_t kDefaultMaxFileSize = 260;
constexpr std::int32_t kLargestMaxFileSize = 32768;
constexpr QChar kFilterSeparator = u'|';

// A buffer of `size` characters holding `text` and NUL characters after it.
QString PaddedBuffer(const QString& text, qsizetype size) {
    QString buffer = text;
    if (buffer.size() < size)
        buffer.append(QString(size - buffer.size(), QChar(u'\0')));
    return buffer;
}

// The first `length` code units of `text`, one fewer when the cut would split a surrogate pair.
QString LeftWhole(const QString& text, qsizetype length) {
    if (length >= text.size())
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

QString trimAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

bool showSaveDialog(QWidget* owner, SaveDialogRequest& request, platform::SystemDialogs& dialogs) {
    if (request.DefaultExt.startsWith(u'.'))
        request.DefaultExt.remove(0, 1);
    if (request.DialogTitle.isEmpty())
        request.DialogTitle =
            QCoreApplication::translate("kirumeo::platform::SaveDialog", "名前を付けて保存");
    if (request.MaxFileSize < 1 || request.MaxFileSize > kLargestMaxFileSize)
        request.MaxFileSize = kDefaultMaxFileSize;
    if (request.FileTitle.isEmpty())
        request.FileTitle = QString(request.MaxFileSize, QChar(u'\0'));

    // Every "|" separates two pieces; each description with the pattern after it is a filter,
    // and a description left without a pattern is no filter.
    const QStringList pieces = request.Filter.split(kFilterSeparator);
    const qsizetype filterCount = pieces.size() / 2;
    const std::int32_t filterIndex =
        request.FilterIndex >= 1 && request.FilterIndex <= filterCount ? request.FilterIndex : 0;

    platform::SaveFileDialogOptions options;
    options.title = request.DialogTitle;
    for (qsizetype i = 0; i < filterCount; ++i)
        options.filters.push_back({pieces[2 * i], pieces[2 * i + 1]});
    // Index 0 leaves the choice to the dialog, which takes the first filter.
    options.selectedFilter = filterIndex - 1;
    options.initialDir = request.InitialDir;
    options.defaultSuffix = request.DefaultExt;
    options.overwritePrompt = (request.Flags & kOverwritePrompt) != 0;
    options.pathMustExist = (request.Flags & kPathMustExist) != 0;

    // The dialog always starts with an empty name, whatever FileName held. A chosen path that
    // does not fit the buffer with its closing NUL fails the dialog as a cancel does. Without a
    // confirmed name both buffers come back as they went in.
    QString fileBuffer(request.MaxFileSize, QChar(u'\0'));
    QString titleBuffer = request.FileTitle;
    qsizetype fileOffset = 0;
    bool confirmed = false;
    if (const auto chosen = dialogs.chooseSaveFile(owner, options)) {
        const QString path = QDir::fromNativeSeparators(*chosen);
        if (!path.isEmpty() && path.size() < request.MaxFileSize) {
            confirmed = true;
            fileBuffer = PaddedBuffer(path, request.MaxFileSize);
            fileOffset = path.lastIndexOf(u'/') + 1;
            // The title buffer holds as many characters as it is long; the title is cut to fit.
            titleBuffer = PaddedBuffer(LeftWhole(path.mid(fileOffset), request.FileTitle.size()),
                                       request.FileTitle.size());
        }
    }

    request.FileName = trimAtNul(fileBuffer);
    request.FileFolder = request.FileName.left(fileOffset);
    request.FileTitle = trimAtNul(titleBuffer);
    return confirmed;
}

} // namespace kirumeo::platform

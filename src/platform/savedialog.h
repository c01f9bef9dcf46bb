#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace kirumeo::platform {
class SystemDialogs;
} // namespace kirumeo::platform

// The save-file dialog behind one in-and-out record: the caller fills the request, the dialog
// runs, and the request comes back with the chosen path split into its parts.
namespace kirumeo::platform {

// Flag values of SaveDialogRequest::Flags that the dialog honours. The others that callers pass
// (keep the working directory, hide the read-only box) hold here without anything to do: the
// dialog never changes the working directory and has no read-only box.
inline constexpr std::int32_t kOverwritePrompt = 0x2;
inline constexpr std::int32_t kNoChangeDir = 0x8;
inline constexpr std::int32_t kHideReadOnly = 0x4;
inline constexpr std::int32_t kPathMustExist = 0x800;

struct SaveDialogRequest {
    // Appended by the dialog to a name typed without an extension; one leading "." is removed
    // in place. Empty: nothing is appended.
    QString DefaultExt;
    // Empty is replaced in place by "名前を付けて保存".
    QString DialogTitle;
    // Out: the chosen path (empty after a cancel).
    QString FileName;
    // Out: the folder part of FileName with its trailing separator.
    QString FileFolder;
    // In: the buffer for the file title, whose length limits the title handed back; empty is
    // replaced by MaxFileSize NUL characters. Out: the file name without its folder.
    QString FileTitle;
    // Descriptions and patterns, every piece separated from the next by "|".
    QString Filter;
    // The filter to preselect, counting the description-and-pattern pairs from 1.
    std::int32_t FilterIndex = 0;
    std::int32_t Flags = 0;
    // Empty: the dialog chooses.
    QString InitialDir;
    // Capacity of the file-name buffer in characters, the closing NUL included, so a path
    // must be shorter than this. Outside 1 .. 32768 it is replaced in place by 260.
    std::int32_t MaxFileSize = 0;
};

// `text` cut before its first NUL character; unchanged when it holds none.
QString trimAtNul(const QString& text);

// Adjusts `request` in place, shows the modal save dialog owned by `owner` through `dialogs`
// and fills in FileName, FileFolder and FileTitle. true when the user confirmed a name that
// fits the file-name buffer; false after a cancel or a path that is too long, with the three
// outputs empty.
bool showSaveDialog(QWidget* owner, SaveDialogRequest& request, platform::SystemDialogs& dialogs);

} // namespace kirumeo::platform

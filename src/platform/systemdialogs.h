#pragma once

#include "core/colorcode.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class QWidget;

// The modal system dialogs and the shell, behind one interface: QtSystemDialogs shows the real
// ones; tests inject a double that scripts the answers.
namespace kirumeo::platform {

using core::ColorValue;

// The icon of a message box; every box has one OK button.
enum class MessageIcon { None, Information, Warning };

// One choice of a save dialog's file-type list.
struct FileFilter {
    QString description; // e.g. "テキストファイル(*.txt)"
    QString pattern;     // e.g. "*.txt"

    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct SaveFileDialogOptions {
    QString title;
    QList<FileFilter> filters;
    // 0-based index into the filters; -1 for none (the first is preselected).
    int selectedFilter = -1;
    QString initialDir;    // empty: the dialog chooses
    QString defaultSuffix; // without a dot; empty: nothing is appended
    bool overwritePrompt = false;
    bool pathMustExist = false;
};

class SystemDialogs {
public:
    virtual ~SystemDialogs() = default;

    // Modal colour dialog starting on `color`, with the sixteen `customColors` shown and
    // editable. true when the user confirmed a colour: `color` then holds it and
    // `customColors` the sixteen as the dialog left them. On false (cancelled, or the dialog
    // could not open) both are left as they were.
    virtual bool chooseColor(QWidget* owner, ColorValue& color,
                             std::array<ColorValue, 16>& customColors) = 0;

    // Modal save dialog; the chosen path, or nullopt when cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget* owner,
                                                  const SaveFileDialogOptions& options) = 0;

    // Modal message box with one OK button.
    virtual void showMessage(QWidget* owner, const QString& text, const QString& title,
                             MessageIcon icon) = 0;

    // Hands a "mailto:" or web address to the desktop's handler; whether it was taken.
    virtual bool openUrl(const QString& target) = 0;
};

} // namespace kirumeo::platform

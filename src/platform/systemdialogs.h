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

struct SaveFileDialogOptions {
    QString title;
    // Pairs of a description and a pattern, e.g. {"Text files (*.txt)", "*.txt"}.
    QStringList filters;
    // 0-based index into the pairs; -1 for none (the first is preselected).
    int selectedFilter = -1;
    QString initialDir;    // empty: the dialog chooses
    QString defaultSuffix; // without a dot; empty: nothing is appended
    bool overwritePrompt = false;
    bool pathMustExist = false;
};

class SystemDialogs {
public:
    virtual ~SystemDialogs() = default;

    // Modal colour dialog starting on `color` with `customColors` shown. true on OK; `color`
    // then holds the chosen colour and `customColors` the dialog's sixteen.
    virtual bool chooseColor(QWidget* owner, ColorValue& color, std::int32_t flags,
                             std::array<ColorValue, 16>& customColors) = 0;

    // Modal save dialog; the chosen path, or nullopt when cancelled.
    virtual std::optional<QString> chooseSaveFile(QWidget* owner,
                                                  const SaveFileDialogOptions& options) = 0;

    // Modal message box; style 64 is one OK button with the information icon.
    virtual void showMessage(QWidget* owner, const QString& text, const QString& title,
                             int style) = 0;

    // Hands a "mailto:" or web address to the desktop's handler; whether it was taken.
    virtual bool openUrl(const QString& target) = 0;
};

} // namespace kirumeo::platform

#pragma once

#include "platform/systemdialogs.h"

#include <QColor>

namespace kirumeo::platform {

// The real dialogs: Qt's own colour and file dialogs (not the desktop's native ones, so they
// behave the same everywhere), QMessageBox and QDesktopServices.
class QtSystemDialogs final : public SystemDialogs {
public:
    bool chooseColor(QWidget* owner, ColorValue& color,
                     std::array<ColorValue, 16>& customColors) override;
    std::optional<QString> chooseSaveFile(QWidget* owner,
                                          const SaveFileDialogOptions& options) override;
    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     MessageIcon icon) override;
    bool openUrl(const QString& target) override;
};

// ColorValue (red in the low byte) to and from QColor.
QColor ToQColor(ColorValue value);
ColorValue FromQColor(const QColor& color);

} // namespace kirumeo::platform

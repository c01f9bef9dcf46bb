#include "platform/getclrdlg.h"

namespace kirumeo::GetClrDlg {

bool ShowColorDialog(platform::SystemDialogs& dialogs, QWidget* owner, ColorValue& color,
                     std::int32_t flags, std::array<ColorValue, 16>& customColors) {
    return dialogs.chooseColor(owner, color, flags, customColors);
}

} // namespace kirumeo::GetClrDlg

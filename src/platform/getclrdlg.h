#pragma once

#include "platform/systemdialogs.h"

#include <array>
#include <cstdint>

class QWidget;

// The one wrapper over the colour dialog.
namespace kirumeo::GetClrDlg {

using core::ColorValue;

// Flags of ShowColorDialog.
inline constexpr std::int32_t CC_RGBINIT = 1;  // start on the colour passed in
inline constexpr std::int32_t CC_FULLOPEN = 2; // open with the custom colours shown

// Shows the colour dialog modal to `owner`, starting from `color` (with CC_RGBINIT), with the
// sixteen `customColors` shown and editable. Returns true when the user confirmed a colour:
// `color` then holds it and `customColors` the sixteen as the dialog left them. On false
// (cancelled, or the dialog could not open) callers must not use either argument.
bool ShowColorDialog(platform::SystemDialogs& dialogs, QWidget* owner, ColorValue& color,
                     std::int32_t flags, std::array<ColorValue, 16>& customColors);

} // namespace kirumeo::GetClrDlg

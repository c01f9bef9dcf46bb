#pragma once

#include <string>

namespace kirumeo::settings {

// The version as the user sees it: a one-digit minor gets a leading zero (1.2 gives "1.02",
// 1.15 gives "1.15"); a minor of three or more digits is written as it is (1.123 gives "1.123").
std::u16string MakeVersionText(int major, int minor);

// MakeVersionText of this build's version.
std::u16string BuildVersionText();

} // namespace kirumeo::settings

#include "settings/versiontext.h"

#include "kirumeo/version.h"

#include <string>

namespace kirumeo::settings {
namespace {

std::u16string Decimal(int value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

std::u16string MakeVersionText(int major, int minor) {
    const std::u16string minorText = Decimal(minor);
    return Decimal(major) + (minorText.size() == 1 ? u".0" : u".") + minorText;
}

std::u16string BuildVersionText() {
    return MakeVersionText(kVersionMajor, kVersionMinor);
}

} // namespace kirumeo::settings

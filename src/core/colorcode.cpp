#include "core/colorcode.h"

#include <algorithm>

namespace kirumeo::core {

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

namespace {

// Upper-case digits of `value` in `base` (10 or 16), no leading zeros, "0" for zero.
std::u16string Digits(std::uint32_t value, std::uint32_t base) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    do {
        text.insert(text.begin(), kDigits[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

} // namespace

int PairValue(std::u16string_view pair) {
    int value = 0;
    for (std::size_t i = 0; i < pair.size() && i < 2; ++i) {
        const int digit = HexDigitValue(pair[i]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

int PairValueAt(std::u16string_view text, std::size_t position) {
    if (position < 1 || position > text.size())
        return 0;
    return PairValue(text.substr(position - 1, 2));
}

std::u16string FormatPadded(std::int32_t value, std::int16_t width, std::int16_t base) {
    if (base != 10 && base != 16)
        return {};
    const bool negativeDecimal = base == 10 && value < 0;
    const std::uint32_t magnitude = negativeDecimal ? 0U - static_cast<std::uint32_t>(value)
                                                    : static_cast<std::uint32_t>(value);
    std::u16string digits = Digits(magnitude, static_cast<std::uint32_t>(base));
    // One zero for each k in 1 .. width-1 with base^k > value; an exact count of the digits
    // missing, since base^k grows past the value at k = number of digits.
    if (width > 0 && digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), u'0');
    return negativeDecimal ? u"-" + digits : digits;
}

std::u16string ColorToHtmlCode(ColorValue value, std::int16_t withHash) {
    char16_t code[7] = {u'#'};
    PutColorDigits(code + 1, value);
    return withHash != 0 ? std::u16string(code, 7) : std::u16string(code + 1, 6);
}

std::u16string ColorToHex(ColorValue value) {
    return ColorToHtmlCode(value, 0);
}

ColorValue HexToColor(std::u16string_view hexText) {
    return PairValueAt(hexText, 1) + 256 * PairValueAt(hexText, 3) +
           65536 * PairValueAt(hexText, 5);
}

std::u16string_view ColorFieldDigits(std::u16string_view field) {
    const auto isHexDigit = [](char16_t c) { return HexDigitValue(c) >= 0; };
    if (field.size() == 6 && std::all_of(field.begin(), field.end(), isHexDigit))
        return field;
    return field.empty() ? field : field.substr(1);
}

} // namespace kirumeo::core

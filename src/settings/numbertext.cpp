#include "settings/numbertext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kirumeo::settings {
namespace {

bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

bool IsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// The rounded value, saturated far outside every target's range so that long digit runs
// cannot overflow.
std::optional<std::int64_t> ParseRounded(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    constexpr std::int64_t kSaturated = std::int64_t{1} << 40;
    std::int64_t whole = 0;
    std::size_t digits = 0;
    std::size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        whole = std::min(kSaturated, whole * 10 + (text[i] - u'0'));

    // The fraction only decides the rounding: above, below or exactly at one half.
    int versusHalf = -1;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const std::size_t fractionStart = i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        }
        const std::u16string_view fraction = text.substr(fractionStart, i - fractionStart);
        if (!fraction.empty()) {
            if (fraction[0] > u'5')
                versusHalf = 1;
            else if (fraction[0] == u'5')
                versusHalf =
                    fraction.find_first_not_of(u'0', 1) == std::u16string_view::npos ? 0 : 1;
        }
    }
    if (digits == 0 || i != text.size())
        return std::nullopt;
    if (versusHalf > 0 || (versusHalf == 0 && whole % 2 == 1))
        whole = std::min(kSaturated, whole + 1);
    return negative ? -whole : whole;
}

template <typename Integer> std::optional<Integer> ParseInteger(std::u16string_view text) {
    const auto value = ParseRounded(text);
    if (!value || *value < std::numeric_limits<Integer>::min() ||
        *value > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(*value);
}

std::u16string Widen(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

std::optional<std::int16_t> ParseInt16(std::u16string_view text) {
    return ParseInteger<std::int16_t>(text);
}

std::optional<std::int32_t> ParseInt32(std::u16string_view text) {
    return ParseInteger<std::int32_t>(text);
}

std::u16string DecimalText(std::int64_t value) {
    return Widen(std::to_string(value));
}

std::u16string SingleText(float value) {
    if (!std::isfinite(value) || value == 0.0f)
        return u"0";
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e')
            c = 'E';
    }
    return Widen(text);
}

} // namespace kirumeo::settings

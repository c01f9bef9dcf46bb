#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers in the settings file.
namespace kirumeo::settings {

// A decimal number with an optional sign ("+" or "-") and an optional fractional part after
// a ".", blanks (spaces, tabs) before and after ignored, rounded to the nearest integer with a
// value exactly halfway going to the even neighbour. nullopt when the text is empty, is no
// such number (no digit, other characters, exponents, hexadecimal, a "," separator) or the
// result is outside the target's range.
std::optional<std::int16_t> ParseInt16(std::u16string_view text);
std::optional<std::int32_t> ParseInt32(std::u16string_view text);

// The decimal text of `value`, "-" first when negative.
std::u16string DecimalText(std::int64_t value);

// `value` as a single-precision number is written: up to seven significant digits, no decimal
// point for a whole number, "-" first when negative, "E+nn" for large and "E-nn" for small
// magnitudes (1E+07). Independent of the locale. Not a number or infinite gives "0".
std::u16string SingleText(float value);

} // namespace kirumeo::settings

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Colour conversions shared by the whole tool. Text is UTF-16; positions count code units.
namespace kirumeo::core {

// red + 256 * green + 65536 * blue, 0 .. 16777215; the top byte is 0.
using ColorValue = std::int32_t;

inline constexpr ColorValue kWhite = 16777215;

// The channels of a colour, 0 .. 255 each.
constexpr int RedOf(ColorValue c) {
    return c & 0xFF;
}
constexpr int GreenOf(ColorValue c) {
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(ColorValue c) {
    return (c >> 16) & 0xFF;
}

// The colour of three channels 0 .. 255, in the order "#RRGGBB" writes them: Rgb(0xFF, 0, 0)
// is red, whose ColorValue is 0x0000FF.
constexpr ColorValue Rgb(int red, int green, int blue) {
    return red | (green << 8) | (blue << 16);
}

// The value of a hexadecimal digit in either case, or -1 for any other character.
int HexDigitValue(char16_t c);

// The value of one colour component written as two characters: hexadecimal digits are read
// from the start up to the first other character (a blank, tab or minus sign included) and
// valued in base 16; no digit gives 0. Only the first two characters count, so the result
// is always 0 .. 255.
int PairValue(std::u16string_view pair);

// The pair at 1-based character position `position` of `text`, cut to the characters present.
int PairValueAt(std::u16string_view text, std::size_t position);

// The two upper-case hexadecimal digits of every byte value, in any character type.
template <typename Unit>
inline constexpr auto kHexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<Unit, 2>, 256> pairs{};
    for (std::size_t v = 0; v < 256; ++v)
        pairs[v] = {static_cast<Unit>(digits[v >> 4]), static_cast<Unit>(digits[v & 15])};
    return pairs;
}();

// The two digits of a channel 0 .. 255 at `out`; the end of them.
template <typename Unit> Unit* PutHexByte(Unit* out, int byte) {
    const auto& pair = kHexPairs<Unit>[static_cast<std::size_t>(byte & 0xFF)];
    out[0] = pair[0];
    out[1] = pair[1];
    return out + 2;
}

// The six digits of a colour, red first as "#RRGGBB" writes them (without the "#"), at `out`;
// the end of them. The one writer of a colour in hexadecimal.
template <typename Unit> Unit* PutColorDigits(Unit* out, ColorValue color) {
    out = PutHexByte(out, RedOf(color));
    out = PutHexByte(out, GreenOf(color));
    return PutHexByte(out, BlueOf(color));
}

// `value` in base 10 or 16 (upper-case digits), padded on the left with zeros to `width`
// digits; never cut. Any other base gives the empty text. A negative value, which no caller
// passes, is written in base 16 as its 32-bit two's-complement pattern and in base 10 with
// a leading "-" in front of the padded digits.
std::u16string FormatPadded(std::int32_t value, std::int16_t width, std::int16_t base);

// Six upper-case hexadecimal digits, red first, with "#" in front when `withHash` is nonzero.
// Only the low 24 bits of `value` are used.
std::u16string ColorToHtmlCode(ColorValue value, std::int16_t withHash);

// The same six digits as ColorToHtmlCode(value, 0), built byte by byte.
std::u16string ColorToHex(ColorValue value);

// The six-digit form that a colour field stands for: the field itself when it is exactly six
// hexadecimal digits (either case), else the field without its first character, whatever that
// character is ("#FF8000" gives "FF8000"; "FF8000" stays "FF8000", where dropping its first
// character would read as another colour).
std::u16string_view ColorFieldDigits(std::u16string_view field);

// Red from characters 1-2, green from 3-4, blue from 5-6, each by the pair rule; a pair past
// the end holds only the characters present. Characters after the sixth are ignored.
ColorValue HexToColor(std::u16string_view hexText);

} // namespace kirumeo::core

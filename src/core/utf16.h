#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-16 surrogate arithmetic, shared by every layer that walks text by characters.
namespace kirumeo::utf16 {

inline constexpr char32_t kFirstSupplementary = 0x10000;

constexpr bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
// Either half of a pair (0xD800 .. 0xDFFF).
constexpr bool IsSurrogate(char32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

// The code point of a high and a low surrogate.
constexpr char32_t CombineSurrogates(char16_t high, char16_t low) {
    return kFirstSupplementary + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

// Whether a surrogate pair starts at `pos` of `text`.
constexpr bool PairAt(std::u16string_view text, std::size_t pos) {
    return pos + 1 < text.size() && IsHighSurrogate(text[pos]) && IsLowSurrogate(text[pos + 1]);
}

// Code units of the character that starts at `pos`: 2 for a surrogate pair, else 1 (a lone
// surrogate is a character of its own).
constexpr std::size_t CharacterLength(std::u16string_view text, std::size_t pos) {
    return PairAt(text, pos) ? 2 : 1;
}

// The code point at `pos`: a pair's combined value, else the unit itself (a lone surrogate
// stands for itself).
constexpr char32_t CodePointAt(std::u16string_view text, std::size_t pos) {
    return PairAt(text, pos) ? CombineSurrogates(text[pos], text[pos + 1])
                             : static_cast<char32_t>(text[pos]);
}

// Appends `codePoint` (at most 0x10FFFF) as one unit or as a surrogate pair.
inline void AppendCodePoint(std::u16string& text, char32_t codePoint) {
    if (codePoint >= kFirstSupplementary) {
        codePoint -= kFirstSupplementary;
        text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
        text += static_cast<char16_t>(codePoint);
    }
}

// Whether any unit of `text` is a surrogate. No early exit, so the loop can be vectorised.
constexpr bool HasSurrogate(std::u16string_view text) {
    bool found = false;
    for (const char16_t unit : text)
        found |= (unit & 0xF800) == 0xD800;
    return found;
}

} // namespace kirumeo::utf16

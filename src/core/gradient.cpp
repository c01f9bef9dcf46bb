#include "core/gradient.h"

#include "core/colorcode.h"

#include <algorithm>
#include <string>

namespace kirumeo::mdlMain {
namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Code units of the character that starts at `pos`: 2 for a surrogate pair, else 1.
std::size_t CharacterLength(std::u16string_view text, std::size_t pos) {
    return pos + 1 < text.size() && IsHighSurrogate(text[pos]) && IsLowSurrogate(text[pos + 1]) ? 2
                                                                                                : 1;
}

std::u16string_view DropFirst(std::u16string_view field) {
    return field.empty() ? field : field.substr(1);
}

std::u16string Quoted(std::u16string_view name, std::u16string_view value) {
    std::u16string part = u" ";
    part += name;
    part += u"=\"";
    part += value;
    part += u'"';
    return part;
}

struct Rgb {
    int c[3];
};

// Red, green and blue of a six-digit form, by the pair rule.
Rgb Components(std::u16string_view digits) {
    return {{PairValueAt(digits, 1), PairValueAt(digits, 3), PairValueAt(digits, 5)}};
}

// index / count rounded to single precision, widened back to double for the exact products.
// Both operands are exact in double, and double's 53 bits are more than 2 * 24 + 2, so
// rounding the double quotient to float gives the correctly rounded float quotient.
double Fraction(std::int32_t index, double count) {
    return static_cast<float>(static_cast<double>(index) / count);
}

// One component at fraction f: floor(s + d * f). d has at most 9 bits and f 24, so the product
// and the sum are exact in double; the sum lies between s and e, so it is not negative and
// truncation is the floor.
int ComponentAt(int s, int d, double f) {
    return static_cast<int>(s + static_cast<double>(d) * f);
}

ColorValue GradientColorValueAt(const Rgb& start, const Rgb& end, std::int32_t count,
                                std::int32_t index) {
    const double f = Fraction(index, count);
    ColorValue color = 0;
    for (int k = 0; k < 3; ++k)
        color += ComponentAt(start.c[k], end.c[k] - start.c[k], f) << (8 * k);
    return color;
}

bool HasSurrogate(std::u16string_view text) {
    bool found = false;
    for (const char16_t c : text) // no early exit, so the loop vectorises
        found |= (c & 0xF800) == 0xD800;
    return found;
}

} // namespace

std::int32_t GradientCharacterCount(std::u16string_view text) {
    if (!HasSurrogate(text))
        return static_cast<std::int32_t>(text.size());
    std::int32_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharacterLength(text, pos))
        ++count;
    return count;
}

std::u16string GradientColorAt(std::u16string_view startDigits, std::u16string_view endDigits,
                               std::int32_t count, std::int32_t index) {
    return ColorToHtmlCode(
        GradientColorValueAt(Components(startDigits), Components(endDigits), count, index), 1);
}

std::u16string BuildGradientMarkup(std::u16string_view sourceText, std::u16string_view startField,
                                   std::u16string_view endField,
                                   const std::optional<std::u16string>& sizeText,
                                   const std::optional<std::u16string>& faceName,
                                   std::u16string_view extraText) {
    const std::u16string sizePart = sizeText ? Quoted(u"size", *sizeText) : std::u16string();
    std::u16string extraPart;
    if (!extraText.empty()) {
        extraPart = u" ";
        extraPart += extraText;
    }
    const Rgb start = Components(DropFirst(startField));
    const Rgb end = Components(DropFirst(endField));
    const std::u16string facePart = faceName ? Quoted(u"face", *faceName) : std::u16string();

    const bool outer = sizeText || faceName || !extraText.empty();
    const std::int32_t count = GradientCharacterCount(sourceText);

    std::u16string opening;
    if (outer)
        opening = u"<FONT" + sizePart + facePart + extraPart + u">";
    const std::u16string_view closing = outer ? u"</FONT>" : u"";

    // The exact length is known, so the markup is written in place: each element is the fixed
    // template with its six digits and its character filled in. This runs once per character
    // of texts up to the field's 32766, so it avoids a string operation per piece.
    static constexpr char16_t kHead[] = u"<FONT color=\"#";
    static constexpr char16_t kMiddle[] = u"\">";
    static constexpr char16_t kTail[] = u"</FONT>";
    static constexpr std::size_t kElementMarkup = 14 + 6 + 2 + 7; // 29, without the character
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string markup;
    markup.resize(opening.size() + kElementMarkup * static_cast<std::size_t>(count) +
                  sourceText.size() + closing.size());
    char16_t* out = markup.data();
    const auto put = [&out](std::u16string_view piece) {
        std::char_traits<char16_t>::copy(out, piece.data(), piece.size());
        out += piece.size();
    };
    // Fixed-length pieces copied with a length known at compile time, which inlines.
    const auto putFixed = [&out]<std::size_t N>(const char16_t(&piece)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i)
            out[i] = piece[i];
        out += N - 1;
    };
    put(opening);
    const Rgb delta = {{end.c[0] - start.c[0], end.c[1] - start.c[1], end.c[2] - start.c[2]}};
    const double total = count;
    const bool plainText = !HasSurrogate(sourceText);
    std::size_t pos = 0;
    // The fractions of a block of characters are worked out first, in a loop the compiler
    // turns into vector divisions; the elements are then written from them.
    constexpr std::int32_t kBlock = 256;
    double fractions[kBlock];
    for (std::int32_t first = 1; first <= count; first += kBlock) {
        const std::int32_t n = std::min(kBlock, count - first + 1);
        for (std::int32_t i = 0; i < n; ++i)
            fractions[i] = Fraction(first + i, total);
        for (std::int32_t i = 0; i < n; ++i) {
            putFixed(kHead);
            for (int k = 0; k < 3; ++k) {
                const int byte = ComponentAt(start.c[k], delta.c[k], fractions[i]);
                *out++ = kDigits[byte >> 4];
                *out++ = kDigits[byte & 15];
            }
            putFixed(kMiddle);
            *out++ = sourceText[pos++];
            if (!plainText && pos < sourceText.size() && IsHighSurrogate(out[-1]) &&
                IsLowSurrogate(sourceText[pos]))
                *out++ = sourceText[pos++];
            putFixed(kTail);
        }
    }
    put(closing);
    return markup;
}

} // namespace kirumeo::mdlMain

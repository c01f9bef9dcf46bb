#include "core/gradient.h"

#include "core/colorcode.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>

namespace kirumeo::core {
namespace {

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

// The two upper-case hexadecimal digits of each byte value.
constexpr auto kHexPairs = [] {
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    std::array<std::array<char16_t, 2>, 256> pairs{};
    for (std::size_t v = 0; v < 256; ++v)
        pairs[v] = {digits[v >> 4], digits[v & 15]};
    return pairs;
}();

} // namespace

std::int64_t GradientCharacterCount(std::u16string_view text) {
    if (!utf16::HasSurrogate(text))
        return static_cast<std::int64_t>(text.size());
    std::int64_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += utf16::CharacterLength(text, pos))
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
    const Rgb start = Components(ColorFieldDigits(startField));
    const Rgb end = Components(ColorFieldDigits(endField));
    const std::u16string facePart = faceName ? Quoted(u"face", *faceName) : std::u16string();

    const bool outer = sizeText || faceName || !extraText.empty();
    const auto count = static_cast<std::int32_t>(GradientCharacterCount(sourceText));

    std::u16string opening;
    if (outer)
        opening = u"<FONT" + sizePart + facePart + extraPart + u">";
    const std::u16string_view closing = outer ? u"</FONT>" : u"";

    // The exact length is known, so the markup is written in place: each element is a copy of
    // a fixed 30-unit template with its six digits and its character filled in. This runs for
    // every character of texts up to the field's 32766, so it avoids any string operation per
    // piece.
    static constexpr char16_t kElement[] = u"<FONT color=\"#RRGGBB\">c</FONT>";
    static constexpr std::size_t kElementLength = std::size(kElement) - 1; // 30
    static constexpr std::size_t kDigitsAt = 14;
    static constexpr std::size_t kCharacterAt = 22;
    const std::size_t length = opening.size() +
                               (kElementLength - 1) * static_cast<std::size_t>(count) +
                               sourceText.size() + closing.size();
    std::u16string markup;
    markup.resize(length);
    char16_t* out = markup.data();
    const auto put = [&out](std::u16string_view piece) {
        std::char_traits<char16_t>::copy(out, piece.data(), piece.size());
        out += piece.size();
    };
    put(opening);

    const Rgb delta = {{end.c[0] - start.c[0], end.c[1] - start.c[1], end.c[2] - start.c[2]}};
    const double total = count;
    const bool plainText = !utf16::HasSurrogate(sourceText);
    std::size_t pos = 0;
    // The components of a block of characters are worked out first, in loops the compiler
    // turns into vector arithmetic; the elements are then written from them.
    constexpr std::int32_t kBlock = 256;
    int components[3][kBlock];
    for (std::int32_t first = 1; first <= count; first += kBlock) {
        const std::int32_t n = std::min(kBlock, count - first + 1);
        for (std::int32_t i = 0; i < n; ++i) {
            const double f = Fraction(first + i, total);
            for (int k = 0; k < 3; ++k)
                components[k][i] = ComponentAt(start.c[k], delta.c[k], f);
        }
        for (std::int32_t i = 0; i < n; ++i) {
            std::memcpy(out, kElement, sizeof(char16_t) * kElementLength);
            for (int k = 0; k < 3; ++k)
                std::memcpy(out + kDigitsAt + 2 * k, kHexPairs[components[k][i]].data(),
                            sizeof(char16_t) * 2);
            out[kCharacterAt] = sourceText[pos++];
            out += kElementLength;
            if (!plainText && utf16::PairAt(sourceText, pos - 1)) {
                // The low half goes after the high one; the tail moves one unit on.
                std::memmove(out - 6, out - 7, sizeof(char16_t) * 7);
                out[-7] = sourceText[pos++];
                ++out;
            }
        }
    }
    put(closing);
    return markup;
}

void WriteGradientMarkup(std::u16string_view sourceText, std::u16string_view startField,
                         std::u16string_view endField,
                         const std::optional<std::u16string>& sizeText,
                         const std::optional<std::u16string>& faceName,
                         std::u16string_view extraText, MarkupSink& sink) {
    // For now the whole markup is built first and then handed on in pieces.
    const std::u16string markup =
        BuildGradientMarkup(sourceText, startField, endField, sizeText, faceName, extraText);
    constexpr std::size_t kPiece = 1 << 16;
    for (std::size_t at = 0; at < markup.size(); at += kPiece)
        sink.Write(std::u16string_view(markup).substr(at, kPiece));
}

} // namespace kirumeo::core

// BuildGradientMarkup and WriteGradientMarkup over arbitrary texts and colour fields: the
// markup has the length the element layout gives, wraps the text in order, and every colour is
// exactly the rule's: f is index / count rounded to single precision, each component the floor
// of s + (e - s) f. The streamed markup is the built one, in pieces of bounded size. The
// builder's fraction is also checked on its own for counts far beyond any text here.
//
// Input: a flag byte (1: size given, 2: face given, 8: the text repeated), the two colour
// fields, size, face and extra text (length-prefixed), with flag 8 a repeat count (1 .. 1024), two
// 64-bit numbers for the fraction check, then the text, all as UTF-16 (two bytes a unit). The
// repeat reaches texts past the input field's 32766 units from small inputs.

#include "core/colorcode.h"
#include "core/gradient.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace core = kirumeo::core;
using kirumeo::fuzz::Check;

namespace {

constexpr std::u16string_view kElementStart = u"<FONT color=\"#";
constexpr std::u16string_view kElementMiddle = u"\">";
constexpr std::u16string_view kClosing = u"</FONT>";
constexpr std::size_t kPieceLimit = 32768;

int HexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

std::array<int, 3> Components(core::ColorValue value) {
    return {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF};
}

// The digits the colour fields stand for: six hexadecimal digits as they are, any other text
// without its first character.
std::u16string_view FieldDigits(std::u16string_view field) {
    const bool sixDigits =
        field.size() == 6 && std::all_of(field.begin(), field.end(), [](char16_t c) {
            return HexDigit(c) >= 0 || (c >= u'a' && c <= u'f');
        });
    if (sixDigits || field.empty())
        return field;
    return field.substr(1);
}

float Quotient(std::int64_t index, std::int64_t count) {
    return static_cast<float>(static_cast<double>(index) / static_cast<double>(count));
}

class CollectingSink final : public core::MarkupSink {
public:
    void Write(std::u16string_view piece) override {
        Check(piece.size() <= kPieceLimit, "a streamed piece is bounded");
        text += piece;
    }
    std::u16string text;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const auto flags = provider.ConsumeIntegral<std::uint8_t>();
    const std::u16string startField = kirumeo::fuzz::ConsumeUnits(provider, 12);
    const std::u16string endField = kirumeo::fuzz::ConsumeUnits(provider, 12);
    std::optional<std::u16string> sizeText;
    std::optional<std::u16string> faceName;
    if (flags & 1)
        sizeText = kirumeo::fuzz::ConsumeUnits(provider, 8);
    if (flags & 2)
        faceName = kirumeo::fuzz::ConsumeUnits(provider, 16);
    const std::u16string extraText = kirumeo::fuzz::ConsumeUnits(provider, 16);
    const int repeat = (flags & 8) ? 1 + provider.ConsumeIntegralInRange<int>(0, 1023) : 1;

    // The fraction alone, for any count up to 2^40.
    const auto count64 = provider.ConsumeIntegralInRange<std::int64_t>(1, std::int64_t{1} << 40);
    const auto index64 = provider.ConsumeIntegralInRange<std::int64_t>(1, count64);
    Check(core::GradientFraction(index64, count64) == Quotient(index64, count64),
          "the fraction is index / count rounded to single precision");

    const std::u16string piece = kirumeo::fuzz::Units(provider.ConsumeRemainingBytesAsString());
    std::u16string sourceText;
    for (int i = 0; i < repeat; ++i)
        sourceText += piece;

    const std::u16string markup =
        core::BuildGradientMarkup(sourceText, startField, endField, sizeText, faceName, extraText);
    CollectingSink sink;
    core::WriteGradientMarkup(sourceText, startField, endField, sizeText, faceName, extraText,
                              sink);
    Check(sink.text == markup, "the streamed markup is the built one");

    // The outer element, built here from its parts.
    std::u16string opening;
    std::u16string closing;
    if (sizeText || faceName || !extraText.empty()) {
        opening = u"<FONT";
        if (sizeText)
            opening += u" size=\"" + *sizeText + u"\"";
        if (faceName)
            opening += u" face=\"" + *faceName + u"\"";
        if (!extraText.empty())
            opening += u" " + extraText;
        opening += u">";
        closing = kClosing;
    }
    std::int64_t count = 0;
    for (std::size_t p = 0; p < sourceText.size();
         p += kirumeo::fuzz::CharacterLength(sourceText, p))
        ++count;
    Check(core::GradientCharacterCount(sourceText) == count, "surrogate pairs count as one");
    Check(markup.size() == opening.size() + 29 * static_cast<std::size_t>(count) +
                               sourceText.size() + closing.size(),
          "the markup has the length of its parts");
    const std::u16string_view view = markup;
    Check(view.substr(0, opening.size()) == opening, "the markup starts with the opening");
    Check(view.substr(view.size() - closing.size()) == closing, "the markup ends with the closing");

    const auto first = Components(core::HexToColor(FieldDigits(startField)));
    const auto last = Components(core::HexToColor(FieldDigits(endField)));
    std::size_t pos = opening.size();
    std::size_t source = 0;
    for (std::int64_t index = 1; index <= count; ++index) {
        Check(view.substr(pos, kElementStart.size()) == kElementStart, "an element starts");
        pos += kElementStart.size();
        const double f = Quotient(index, count);
        for (std::size_t c = 0; c < 3; ++c) {
            const int high = HexDigit(view[pos + 2 * c]);
            const int low = HexDigit(view[pos + 2 * c + 1]);
            Check(high >= 0 && low >= 0, "a colour is six upper-case hexadecimal digits");
            const auto expected = static_cast<int>(
                std::floor(first[c] + static_cast<double>(last[c] - first[c]) * f));
            Check(high * 16 + low == expected, "a component is floor(s + d * f)");
        }
        pos += 6;
        Check(view.substr(pos, kElementMiddle.size()) == kElementMiddle, "a colour is closed");
        pos += kElementMiddle.size();
        const std::size_t units = kirumeo::fuzz::CharacterLength(sourceText, source);
        Check(view.substr(pos, units) == std::u16string_view(sourceText).substr(source, units),
              "the characters are wrapped whole and in order");
        pos += units;
        source += units;
        Check(view.substr(pos, kClosing.size()) == kClosing, "an element is closed");
        pos += kClosing.size();
    }
    Check(source == sourceText.size(), "every character is wrapped");
    return 0;
}

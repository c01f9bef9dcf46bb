// BuildGradientMarkup over arbitrary texts and colour fields: the markup has the length the
// element layout gives, wraps the text in order, and every colour is "#" with six upper-case
// hexadecimal digits that lie between the two colours and step towards the last one.
//
// Input: a flag byte, the two colour fields, size, face and extra text (length-prefixed),
// then the text, all as UTF-16 (two bytes a unit).

#include "core/colorcode.h"
#include "core/gradient.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

using kirumeo::fuzz::Check;
namespace core = kirumeo::core;

namespace {

constexpr std::u16string_view kElementStart = u"<FONT color=\"#";
constexpr std::u16string_view kElementMiddle = u"\">";
constexpr std::u16string_view kClosing = u"</FONT>";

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
    const std::u16string sourceText =
        kirumeo::fuzz::Units(provider.ConsumeRemainingBytesAsString());

    const std::u16string markup =
        core::BuildGradientMarkup(sourceText, startField, endField, sizeText, faceName, extraText);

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
    const auto count = static_cast<std::int32_t>(core::GradientCharacterCount(sourceText));
    Check(markup.size() == opening.size() + 29 * static_cast<std::size_t>(count) +
                               sourceText.size() + closing.size(),
          "the markup has the length of its parts");
    const std::u16string_view view = markup;
    Check(view.substr(0, opening.size()) == opening, "the markup starts with the opening");
    Check(view.substr(view.size() - closing.size()) == closing, "the markup ends with the closing");

    const auto first = Components(core::HexToColor(core::ColorFieldDigits(startField)));
    const auto last = Components(core::HexToColor(core::ColorFieldDigits(endField)));
    std::array<int, 3> previous = first;
    std::size_t pos = opening.size();
    std::size_t source = 0;
    for (std::int32_t index = 1; index <= count; ++index) {
        Check(view.substr(pos, kElementStart.size()) == kElementStart, "an element starts");
        pos += kElementStart.size();
        std::array<int, 3> colour{};
        for (std::size_t c = 0; c < 3; ++c) {
            const int high = HexDigit(view[pos + 2 * c]);
            const int low = HexDigit(view[pos + 2 * c + 1]);
            Check(high >= 0 && low >= 0, "a colour is six upper-case hexadecimal digits");
            colour[c] = high * 16 + low;
            Check(colour[c] >= std::min(first[c], last[c]) &&
                      colour[c] <= std::max(first[c], last[c]),
                  "a component lies between the first and the last colour");
            Check(first[c] <= last[c] ? colour[c] >= previous[c] : colour[c] <= previous[c],
                  "a component steps towards the last colour");
        }
        previous = colour;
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
    if (count > 0)
        Check(previous == last, "the last character takes the last colour");
    return 0;
}

#include "core/vocabulary.h"

#include "core/colorspace.h"
#include "core/markupformat.h"

#include <cstddef>
#include <iterator>

namespace kirumeo::core {
namespace {

constexpr std::string_view kUnitNames[] = {"codeunit", "codepoint", "grapheme"};
constexpr std::string_view kHueNames[] = {"shorter", "longer", "increasing", "decreasing"};
static_assert(std::size(kHueNames) == std::size(kHueMethods));

template <typename Enum, std::size_t N>
std::optional<Enum> ParseName(std::string_view name, const std::string_view (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<Enum>(i);
    return std::nullopt;
}

} // namespace

std::string_view NameOf(ColorSpace space) {
    return RowOf(space).name;
}
std::string_view NameOf(MarkupFormat format) {
    return RowOf(format).name;
}
std::string_view NameOf(TextUnit unit) {
    return kUnitNames[static_cast<std::size_t>(unit)];
}

std::string_view NameOf(HueMethod method) {
    return kHueNames[static_cast<std::size_t>(method)];
}

std::optional<ColorSpace> ParseColorSpace(std::string_view name) {
    for (const ColorSpaceRow& row : ColorSpaceRows())
        if (row.name == name)
            return row.space;
    return std::nullopt;
}
std::optional<MarkupFormat> ParseMarkupFormat(std::string_view name) {
    for (const FormatRow& row : FormatRows())
        if (row.name == name)
            return row.format;
    return std::nullopt;
}
std::optional<TextUnit> ParseTextUnit(std::string_view name) {
    return ParseName<TextUnit>(name, kUnitNames);
}
std::optional<HueMethod> ParseHueMethod(std::string_view name) {
    return ParseName<HueMethod>(name, kHueNames);
}

} // namespace kirumeo::core

#include "core/gradientoptions.h"

#include "core/detail/gradientsampling.h"

#include <algorithm>
#include <vector>

namespace kirumeo::core {

ColorSpace EffectiveSpace(std::span<const ColorStop> stops, ColorSpace chosen) {
    const bool anyPosition =
        std::any_of(stops.begin(), stops.end(), [](const ColorStop& s) { return s.position; });
    if (chosen == ColorSpace::Classic && (stops.size() != 2 || anyPosition))
        return ColorSpace::Srgb;
    return chosen;
}

ColorSpace DefaultSpaceFor(std::span<const ColorStop> stops) {
    return EffectiveSpace(stops, ColorSpace::Classic);
}

std::u16string CheckGradientOptions(const GradientOptions& options) {
    const auto& stops = options.stops;
    if (stops.size() < kMinStops || stops.size() > kMaxStops)
        return u"a gradient takes 2 to 16 colours";
    std::optional<double> latest;
    for (const ColorStop& stop : stops) {
        if (!stop.position)
            continue;
        if (!(*stop.position >= 0 && *stop.position <= 100))
            return u"a position lies outside 0% to 100%";
        if (latest && *stop.position < *latest)
            return u"positions must not decrease";
        latest = stop.position;
    }
    if (options.space == ColorSpace::Classic &&
        EffectiveSpace(stops, ColorSpace::Classic) != ColorSpace::Classic)
        return u"the classic space takes exactly two colours without positions";
    return {};
}

bool IsClassicMarkup(const GradientOptions& options) {
    return options.space == ColorSpace::Classic &&
           EffectiveSpace(options.stops, options.space) == ColorSpace::Classic &&
           options.format == MarkupFormat::Font && options.unit == TextUnit::CodeUnit &&
           !options.skipSpaces && !options.merge && !options.escape;
}

std::vector<GradientUnit> GradientUnits(std::u16string_view text, const GradientOptions& options) {
    std::vector<GradientUnit> units;
    detail::ForEachUnit(
        text, options,
        [&units](std::size_t start, std::size_t length, std::optional<ColorValue> color) {
            units.push_back({start, length, color});
        });
    return units;
}

} // namespace kirumeo::core

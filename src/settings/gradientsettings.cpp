#include "settings/gradientsettings.h"

#include "core/markupformat.h"

#include <string>

namespace kirumeo::settings {

std::span<const core::ColorStop> GradientSettings::midStops() const {
    return std::span<const core::ColorStop>(options.stops).subspan(1, options.stops.size() - 2);
}

void GradientSettings::setMidStops(std::span<const core::ColorStop> stops) {
    const core::ColorStop first = options.stops.front();
    const core::ColorStop last = options.stops.back();
    options.stops.assign(1, first);
    options.stops.insert(options.stops.end(), stops.begin(), stops.end());
    options.stops.push_back(last);
}

core::ColorSpace EffectiveSpace(const GradientSettings& gradient) {
    return core::EffectiveSpace(gradient.options.stops, gradient.options.space);
}

core::GradientOptions BuilderOptions(const GradientSettings& gradient) {
    core::GradientOptions options = gradient.options;
    options.space = EffectiveSpace(gradient);
    // A style the format cannot write is left out, as the window greys its box out; the label
    // only for HTML, the template's texts only for the template format.
    options.styles = gradient.options.styles & core::StylesOf(gradient.options.format);
    options.accessible = gradient.options.accessible && core::IsHtmlFormat(options.format);
    if (options.format != core::MarkupFormat::Template) {
        options.unitTemplate.clear();
        options.prefix.clear();
        options.suffix.clear();
    }
    return options;
}

core::ColorValue ColorOfField(std::u16string_view field) {
    return core::HexToColor(core::ColorFieldDigits(field));
}

std::optional<std::vector<core::ColorStop>> ParseMidStops(std::u16string_view text) {
    if (text.empty())
        return std::vector<core::ColorStop>{};
    // Read as the middle of a full list, so the list's own rules (items, positions that never
    // decrease, at most 16 colours in all) hold for the whole gradient.
    const std::u16string list = u"#000000," + std::u16string(text) + u",#000000";
    core::StopListParse parsed = core::ParseStopList(list);
    if (!parsed.ok())
        return std::nullopt;
    return std::vector<core::ColorStop>(parsed.stops.begin() + 1, parsed.stops.end() - 1);
}

std::u16string FormatMidStops(std::span<const core::ColorStop> stops) {
    return core::FormatStopList(stops);
}

} // namespace kirumeo::settings

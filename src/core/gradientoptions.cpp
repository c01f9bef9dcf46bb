#include "core/gradientoptions.h"

#include "core/detail/gradientsampling.h"
#include "core/markupformat.h"

#include <algorithm>
#include <vector>

namespace kirumeo::core {
namespace {

std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

} // namespace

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
    if (options.hue != HueMethod::Shorter && options.space != ColorSpace::Oklch &&
        options.space != ColorSpace::Hsl)
        return u"the hue method " + Widen(NameOf(options.hue)) +
               u" takes the space oklch or hsl, which have a hue";
    const std::u16string format = Widen(NameOf(options.format));
    for (const TextStyle style : kTextStyles)
        if ((options.styles & Bit(style)) && !(StylesOf(options.format) & Bit(style)))
            return u"the format " + format + u" cannot write " + Widen(NameOf(style)) + u" text";
    if (options.accessible && !IsHtmlFormat(options.format))
        return u"accessible markup is for the formats font and span only";
    if (options.format == MarkupFormat::Template) {
        if (options.unitTemplate.empty())
            return u"the format template needs a template";
        if (const UnitTemplate parsed = ParseUnitTemplate(options.unitTemplate); !parsed.ok())
            return parsed.error;
    }
    if (options.format == MarkupFormat::MiniMessageGradient &&
        (options.unit == TextUnit::Grapheme || options.skipSpaces))
        return u"minimessage-gradient colours every code point, as MiniMessage does: it takes "
               u"neither grapheme units nor bare spaces";
    if (options.sectionSign) {
        const std::u16string& instead = *options.sectionSign;
        if (instead.empty())
            return u"the text to write instead of \u00A7 must not be empty";
        if (instead.find(u'\u00A7') != std::u16string::npos)
            return u"the text to write instead of \u00A7 must not hold \u00A7 itself";
        const FormatWriter writer(options, {}, {});
        if (ReadsSectionSign(options))
            for (const char16_t c : instead)
                if (writer.BreaksAfter(c))
                    return u"the text to write instead of \u00A7 must not hold " +
                           std::u16string(1, c) + u" in the format " + format;
    }
    return {};
}

bool IsClassicMarkup(const GradientOptions& options) {
    return options.space == ColorSpace::Classic &&
           EffectiveSpace(options.stops, options.space) == ColorSpace::Classic &&
           options.format == MarkupFormat::Font && options.unit == TextUnit::CodeUnit &&
           !options.skipSpaces && !options.merge && !options.escape && options.styles == 0 &&
           !options.accessible && options.prefix.empty() && options.suffix.empty() &&
           options.blockSize <= 1;
}

MarkupFormat TerminalFormat(const char* noColor, const char* colorTerm, const char* term) {
    const std::string_view termName = term ? term : "";
    if ((noColor && *noColor) || termName == "dumb")
        return MarkupFormat::Plain;
    const std::string_view colors = colorTerm ? colorTerm : "";
    if (colors == "truecolor" || colors == "24bit")
        return MarkupFormat::Ansi;
    if (termName.find("256color") != std::string_view::npos)
        return MarkupFormat::Ansi256;
    return MarkupFormat::Ansi16;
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

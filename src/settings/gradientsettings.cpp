#include "settings/gradientsettings.h"

#include "settings/profile.h"

#include <algorithm>
#include <string>

namespace kirumeo::settings {
namespace {

constexpr std::u16string_view kSection = u"GRADIENT";

// Read buffers in bytes: a word or a flag is short; the stops take at most 14 items of
// "#RRGGBB@PPP.PPP%," and room to spare.
constexpr std::int32_t kWordBuffer = 32;
constexpr std::int32_t kStopsBuffer = 1024;

// The text as ASCII, or empty when it holds anything else (so it names no value).
std::string Ascii(std::u16string_view text) {
    std::string ascii;
    for (const char16_t unit : text) {
        if (unit >= 0x80)
            return {};
        ascii += static_cast<char>(unit);
    }
    return ascii;
}

std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

// "0" and "1"; anything else keeps the default.
void ReadFlag(const profile::ProfileFile& file, std::u16string_view section,
              std::u16string_view key, bool& flag) {
    const std::u16string text = profile::ReadIniValue(section, key, kWordBuffer, file);
    if (text == u"0")
        flag = false;
    else if (text == u"1")
        flag = true;
}

std::u16string FlagText(bool flag) {
    return flag ? u"1" : u"0";
}

} // namespace

core::ColorSpace EffectiveSpace(const GradientSettings& gradient) {
    return GradientOptionsFor(gradient, 0, 0).space;
}

core::GradientOptions GradientOptionsFor(const GradientSettings& gradient, core::ColorValue first,
                                         core::ColorValue last) {
    core::GradientOptions options;
    options.stops.clear();
    options.stops.push_back({first, std::nullopt});
    options.stops.insert(options.stops.end(), gradient.midStops.begin(), gradient.midStops.end());
    options.stops.push_back({last, std::nullopt});
    options.space = core::EffectiveSpace(options.stops, gradient.space);
    options.format = gradient.format;
    options.unit = gradient.unit;
    options.skipSpaces = gradient.skipSpaces;
    options.merge = gradient.merge;
    options.escape = gradient.escape;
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

std::u16string FormatMidStops(const std::vector<core::ColorStop>& stops) {
    return core::FormatStopList(stops);
}

void ReadGradientSettings(const profile::ProfileFile& file, GradientSettings& gradient) {
    const auto word = [&file](std::u16string_view key) {
        return Ascii(profile::ReadIniValue(kSection, key, kWordBuffer, file));
    };
    if (auto stops =
            ParseMidStops(profile::ReadIniValue(kSection, u"midstops", kStopsBuffer, file)))
        gradient.midStops = std::move(*stops);
    if (const auto space = core::ParseColorSpace(word(u"space")))
        gradient.space = *space;
    else
        gradient.space = core::DefaultSpaceFor(GradientOptionsFor(gradient, 0, 0).stops);
    const auto format = core::ParseMarkupFormat(word(u"format"));
    if (format && std::find(std::begin(kWindowFormats), std::end(kWindowFormats), *format) !=
                      std::end(kWindowFormats))
        gradient.format = *format;
    if (const auto unit = core::ParseTextUnit(word(u"unit")))
        gradient.unit = *unit;
    ReadFlag(file, kSection, u"skipspaces", gradient.skipSpaces);
    ReadFlag(file, kSection, u"merge", gradient.merge);
    ReadFlag(file, kSection, u"escape", gradient.escape);
    ReadFlag(file, kSection, u"livepreview", gradient.livePreview);
    ReadFlag(file, kSection, u"previewdark", gradient.previewDark);
    ReadFlag(file, u"PREF", u"clipboardhtml", gradient.clipboardHtml);
}

void WriteGradientSettings(const GradientSettings& gradient, profile::ProfileFile& file) {
    struct Key {
        std::u16string_view name;
        std::u16string value;
    };
    const Key keys[] = {
        {u"midstops", FormatMidStops(gradient.midStops)},
        {u"space", Widen(core::NameOf(gradient.space))},
        {u"format", Widen(core::NameOf(gradient.format))},
        {u"unit", Widen(core::NameOf(gradient.unit))},
        {u"skipspaces", FlagText(gradient.skipSpaces)},
        {u"merge", FlagText(gradient.merge)},
        {u"escape", FlagText(gradient.escape)},
        {u"livepreview", FlagText(gradient.livePreview)},
        {u"previewdark", FlagText(gradient.previewDark)},
    };
    GradientSettings defaults;
    defaults.clipboardHtml = gradient.clipboardHtml;
    bool write = !(gradient == defaults);
    for (const Key& key : keys)
        write = write || file.Find(kSection, key.name).has_value();
    if (write)
        for (const Key& key : keys)
            file.Set(kSection, key.name, key.value);

    if (gradient.clipboardHtml || file.Find(u"PREF", u"clipboardhtml"))
        file.Set(u"PREF", u"clipboardhtml", FlagText(gradient.clipboardHtml));
}

} // namespace kirumeo::settings

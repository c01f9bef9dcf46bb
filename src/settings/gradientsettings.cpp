#include "settings/gradientsettings.h"

#include "core/markupformat.h"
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
constexpr std::int32_t kTextBuffer = 1024; // a template, a prefix or a suffix

// The style keys, in the order of core::kTextStyles.
constexpr std::u16string_view kStyleKeys[] = {u"bold", u"italic", u"underline", u"strike",
                                              u"obfuscated"};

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

std::u16string Quoted(std::u16string_view text) {
    return u"\"" + std::u16string(text) + u"\"";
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
    // A style the format cannot write is left out, as the window greys its box out.
    options.styles = gradient.styles & core::StylesOf(gradient.format);
    options.accessible = gradient.accessible && core::IsHtmlFormat(gradient.format);
    if (gradient.format == core::MarkupFormat::Template) {
        options.unitTemplate = gradient.unitTemplate;
        options.prefix = gradient.prefix;
        options.suffix = gradient.suffix;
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
    for (std::size_t k = 0; k < std::size(core::kTextStyles); ++k) {
        bool on = (gradient.styles & core::Bit(core::kTextStyles[k])) != 0;
        ReadFlag(file, kSection, kStyleKeys[k], on);
        gradient.styles =
            static_cast<std::uint8_t>(on ? gradient.styles | core::Bit(core::kTextStyles[k])
                                         : gradient.styles & ~core::Bit(core::kTextStyles[k]));
    }
    ReadFlag(file, kSection, u"accessible", gradient.accessible);
    // A text key that is missing keeps its default; one that is there is taken as it stands.
    for (const auto& [key, text] :
         {std::pair{u"template", &gradient.unitTemplate}, std::pair{u"prefix", &gradient.prefix},
          std::pair{u"suffix", &gradient.suffix}})
        if (file.Find(kSection, key))
            *text = profile::ReadIniValue(kSection, key, kTextBuffer, file,
                                          profile::Quotes::StripOnePair);
    ReadFlag(file, kSection, u"livepreview", gradient.livePreview);
    ReadFlag(file, kSection, u"previewdark", gradient.previewDark);
    ReadFlag(file, u"PREF", u"clipboardhtml", gradient.clipboardHtml);
}

void WriteGradientSettings(const GradientSettings& gradient, profile::ProfileFile& file) {
    struct Key {
        std::u16string_view name;
        std::u16string value;
    };
    const auto style = [&gradient](core::TextStyle s) {
        return FlagText((gradient.styles & core::Bit(s)) != 0);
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
    // The styles, the label switch and the template's texts came later: each is written only
    // when the file holds it or it is set, so a file saved before them keeps its lines.
    const Key laterKeys[] = {
        {kStyleKeys[0], style(core::TextStyle::Bold)},
        {kStyleKeys[1], style(core::TextStyle::Italic)},
        {kStyleKeys[2], style(core::TextStyle::Underline)},
        {kStyleKeys[3], style(core::TextStyle::Strike)},
        {kStyleKeys[4], style(core::TextStyle::Obfuscated)},
        {u"accessible", FlagText(gradient.accessible)},
        // In quotes, so blanks at either end ("/nick ") and quotes of their own stay.
        {u"template", Quoted(gradient.unitTemplate)},
        {u"prefix", Quoted(gradient.prefix)},
        {u"suffix", Quoted(gradient.suffix)},
    };
    const Key laterDefaults[] = {
        {kStyleKeys[0], u"0"},  {kStyleKeys[1], u"0"}, {kStyleKeys[2], u"0"},
        {kStyleKeys[3], u"0"},  {kStyleKeys[4], u"0"}, {u"accessible", u"0"},
        {u"template", u"\"\""}, {u"prefix", u"\"\""},  {u"suffix", u"\"\""},
    };
    GradientSettings defaults;
    defaults.clipboardHtml = gradient.clipboardHtml;
    defaults.styles = gradient.styles;
    defaults.accessible = gradient.accessible;
    defaults.unitTemplate = gradient.unitTemplate;
    defaults.prefix = gradient.prefix;
    defaults.suffix = gradient.suffix;
    bool write = !(gradient == defaults);
    for (const Key& key : keys)
        write = write || file.Find(kSection, key.name).has_value();
    if (write)
        for (const Key& key : keys)
            file.Set(kSection, key.name, key.value);

    for (std::size_t k = 0; k < std::size(laterKeys); ++k)
        if (laterKeys[k].value != laterDefaults[k].value ||
            file.Find(kSection, laterKeys[k].name).has_value())
            file.Set(kSection, laterKeys[k].name, laterKeys[k].value);

    if (gradient.clipboardHtml || file.Find(u"PREF", u"clipboardhtml"))
        file.Set(u"PREF", u"clipboardhtml", FlagText(gradient.clipboardHtml));
}

} // namespace kirumeo::settings

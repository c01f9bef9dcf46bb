#pragma once

#include "core/colorcode.h"
#include "core/gradientoptions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kirumeo::profile {
class ProfileFile;
} // namespace kirumeo::profile

namespace kirumeo::settings {

// What the window offers beyond the classic two-colour rule: the colours between the main
// window's first and last colour, how they are mixed and written, and the live preview. Kept in
// the section [GRADIENT] of the settings file; the HTML clipboard switch is a preference and
// lives in [PREF]. The defaults give exactly the classic markup and the window as it always was.
struct GradientSettings {
    // The stops between the first and the last colour (at most kMaxStops - 2).
    std::vector<core::ColorStop> midStops;
    // The space the user chose. Classic with mid stops mixes in srgb (EffectiveSpace).
    core::ColorSpace space = core::ColorSpace::Classic;
    core::MarkupFormat format = core::MarkupFormat::Font;
    core::TextUnit unit = core::TextUnit::CodeUnit;
    bool skipSpaces = false;
    bool merge = false;
    bool escape = false;
    std::uint8_t styles = 0;     // core::TextStyle bits
    bool accessible = false;     // font and span: aria-label on the outer element
    std::u16string unitTemplate; // the template format's text
    std::u16string prefix;       // before the markup, with the template format
    std::u16string suffix;       // after it
    bool livePreview = false;
    bool previewDark = false;
    bool clipboardHtml = false; // [PREF] clipboardhtml

    bool operator==(const GradientSettings&) const = default;
};

// At most this many stops lie between the first and the last colour.
inline constexpr std::size_t kMaxMidStops = core::kMaxStops - 2;

// The space the builder mixes in: the chosen one, except that the classic rule, which knows
// only two colours, gives way to srgb when there are stops between them.
core::ColorSpace EffectiveSpace(const GradientSettings& gradient);

// The markup formats the window offers: not the command line's 24-bit ansi, term and plain,
// which are for a terminal.
inline constexpr core::MarkupFormat kWindowFormats[] = {core::MarkupFormat::Font,
                                                        core::MarkupFormat::Span,
                                                        core::MarkupFormat::Bbcode,
                                                        core::MarkupFormat::MiniMessage,
                                                        core::MarkupFormat::MiniMessageGradient,
                                                        core::MarkupFormat::AmpHex,
                                                        core::MarkupFormat::AmpX,
                                                        core::MarkupFormat::SectionX,
                                                        core::MarkupFormat::Json,
                                                        core::MarkupFormat::Mfm,
                                                        core::MarkupFormat::Ansi256,
                                                        core::MarkupFormat::Ansi16,
                                                        core::MarkupFormat::Discord,
                                                        core::MarkupFormat::Irc,
                                                        core::MarkupFormat::Template};

// The builder's options for a first and a last colour and the stops of `gradient` between them.
core::GradientOptions GradientOptionsFor(const GradientSettings& gradient, core::ColorValue first,
                                         core::ColorValue last);

// The colour a colour field stands for, by the field rule (ColorFieldDigits, then the pair
// rule): the colour its markup gets.
core::ColorValue ColorOfField(std::u16string_view field);

// The mid stops as the settings file holds them: "#RRGGBB" or "#RRGGBB@P%" separated by commas,
// empty for none; nullopt when the text is no such list (or holds too many stops).
std::optional<std::vector<core::ColorStop>> ParseMidStops(std::u16string_view text);
std::u16string FormatMidStops(const std::vector<core::ColorStop>& stops);

// Reads [GRADIENT] and PREF clipboardhtml from `file`. A missing or unknown value leaves that
// field at its default; a missing space is classic, or srgb when there are mid stops. Nothing
// here can make the load fail.
void ReadGradientSettings(const profile::ProfileFile& file, GradientSettings& gradient);

// Writes the keys back, so that a file that never had them stays as it is: [GRADIENT] (every
// key) only when the file already holds one of its keys or a value differs from its default,
// clipboardhtml only when the file holds it or it is on.
void WriteGradientSettings(const GradientSettings& gradient, profile::ProfileFile& file);

} // namespace kirumeo::settings

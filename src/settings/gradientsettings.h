#pragma once

#include "core/animation.h"
#include "core/colorcode.h"
#include "core/gradientoptions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kirumeo::settings {

// What the window offers beyond the classic two-colour rule, kept in the section [GRADIENT] of
// the settings file. `options.stops` is the whole gradient: its first and last stop are the main
// window's first and last colour (which the window keeps up to date), the ones between are the
// options window's. `options.space` is the space the user chose; EffectiveSpace says which one
// the builder mixes in. The defaults give exactly the classic markup.
struct GradientSettings {
    core::GradientOptions options;

    // The stops between the first and the last colour (at most kMaxMidStops).
    std::span<const core::ColorStop> midStops() const;
    bool hasMidStops() const { return options.stops.size() > 2; }
    // Replaces the stops between the ends, keeping the ends.
    void setMidStops(std::span<const core::ColorStop> stops);

    // The length the options window measures the markup against, in UTF-16 code units; 0 for
    // none.
    std::int32_t lengthLimit = 0;
    // Whether Output and the live strip fit the markup into lengthLimit (core::FitLength); only
    // with a limit.
    bool fitToLimit = false;
    bool fitsToLimit() const { return fitToLimit && lengthLimit > 0; }

    // The frames of a moving gradient (core/animation.h) that Output writes in place of the
    // still markup: 0 for none, else core::kMinFrames .. core::kMaxFrames, in the form and the
    // motion given.
    std::uint32_t frames = 0;
    core::FrameList frameList = core::FrameList::Lines;
    core::FrameMotion motion = core::FrameMotion::Loop;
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

// The builder's options: the record's, mixed in the effective space.
core::GradientOptions BuilderOptions(const GradientSettings& gradient);

// The colour a colour field stands for, by the field rule (ColorFieldDigits, then the pair
// rule): the colour its markup gets.
core::ColorValue ColorOfField(std::u16string_view field);

// The mid stops as the settings file holds them: "#RRGGBB" or "#RRGGBB@P%" separated by commas,
// empty for none; nullopt when the text is no such list (or holds too many stops).
std::optional<std::vector<core::ColorStop>> ParseMidStops(std::u16string_view text);
std::u16string FormatMidStops(std::span<const core::ColorStop> stops);

} // namespace kirumeo::settings

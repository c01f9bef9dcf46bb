#pragma once

#include "core/colorcode.h"
#include "core/markupreader.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What the markup of a format looks like where it is meant to be read: the chat of the game
// (and beside it a client older than hex colours, which shows the nearest of its 16 colours),
// the chat client's dark code block, a terminal on black and on white, an IRC client, a
// Misskey note, a forum page. Built from the reader's units: the window paints it and the page
// draws it, both from the same panels, so they show the same colours.
namespace kirumeo::core {

enum class TargetLook : std::uint8_t {
    Html,     // a browser page, rendered by a browser (not drawn from panels)
    Chat,     // the game's chat
    Discord,  // the chat client's dark theme, an ansi code block
    Terminal, // a terminal emulator
    Irc,      // an IRC client
    Misskey,  // a Misskey note
    Page,     // a plain page (a forum post, the user's own template, plain text)
};

TargetLook LookOf(MarkupFormat format);

// How a panel turns a read colour into the one it shows.
enum class ShownColors : std::uint8_t {
    Exact,    // as read
    Legacy16, // the nearest of the chat's 16 legacy colours
};

// One view of the markup: a box of `background` (drawn at `backgroundAlpha` over `behind`, the
// scene the chat lies on; 255 where it is opaque) with the text in `foreground` where the
// markup gives no colour.
struct PanelLook {
    ColorValue behind = 0;
    ColorValue background = 0;
    int backgroundAlpha = 255;
    ColorValue foreground = 0;
    ShownColors colors = ShownColors::Exact;
    bool shadow = false;    // each glyph drawn first one pixel down and right at ShadowOf
    bool pixelFont = false; // the game's pixel face (else the look's monospace)
    bool monospace = false; // a fixed-pitch face
};

// The panels of a look, side by side in this order; none for Html.
std::vector<PanelLook> PanelsOf(TargetLook look);

// The opaque colour of a panel's box (its background over what lies behind it).
ColorValue BoxColor(const PanelLook& panel);

// The nearest of the chat's 16 legacy colours (&0 .. &f) by distance in RGB; the earlier code
// on a tie.
ColorValue NearestLegacyColor(ColorValue color);

// The colour of a glyph's shadow in the chat: each channel a quarter of the glyph's, rounded
// down.
constexpr ColorValue ShadowOf(ColorValue color) {
    return Rgb(RedOf(color) / 4, GreenOf(color) / 4, BlueOf(color) / 4);
}

// What a panel shows for a stretch of `color` (nullopt: the panel's own text colour).
ColorValue ShownColor(const PanelLook& panel, std::optional<ColorValue> color);

// The markup read line by line for a preview: "\n" (and "\r\n") separate lines, a line that
// only fences a block is left out. At most kMaxPreviewUnits units are kept; `cut` says when
// the markup held more.
struct PreviewText {
    ReadSyntax syntax = ReadSyntax::Plain;
    std::vector<ReadLine> lines;
    bool cut = false;
};
inline constexpr std::size_t kMaxPreviewUnits = 20000;

PreviewText ReadForPreview(std::u16string_view markup, MarkupFormat format);

} // namespace kirumeo::core

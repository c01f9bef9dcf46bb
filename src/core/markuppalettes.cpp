// The palettes of the formats that write a colour as one of a few codes (ansi256, ansi16 and
// term, the chat's ansi blocks, IRC), and the nearest code of a colour in OKLab.

#include "core/colorspace.h"
#include "core/markupformat.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kirumeo::core {
namespace {

// An entry's code is the number the markup itself carries, such as 91 in ansi16, and not its place
// in the list; a search by code has to compare this field.
struct PaletteEntry {
    int code;
    ColorValue color;
};

// The tables above are written red first, while ColorValue holds red in its low byte, so red and
// blue change places and green stays: 0xCD0000 becomes 0x0000CD.
constexpr ColorValue FromRgb(std::uint32_t rgb) {
    return static_cast<ColorValue>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// xterm's default colours 0 .. 15, as SGR 30 .. 37 and 90 .. 97.
constexpr std::uint32_t kXterm16[] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                      0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The chat client's colours for SGR 30 .. 37 in ansi code blocks (grey, red, green, yellow,
// blue, pink, cyan, white), as published with its ansi block generators.
constexpr std::uint32_t kDiscord8[] = {0x4F545C, 0xDC322F, 0x859900, 0xB58900,
                                       0x268BD2, 0xD33682, 0x2AA198, 0xFFFFFF};

// The 99 colours of the extended IRC palette: 0 .. 15 as mIRC defines them, 16 .. 98 as the
// modern IRC formatting documents list them.
constexpr std::uint32_t kIrc99[] = {
    0xFFFFFF, 0x000000, 0x00007F, 0x009300, 0xFF0000, 0x7F0000, 0x9C009C, 0xFC7F00, 0xFFFF00,
    0x00FC00, 0x009393, 0x00FFFF, 0x0000FC, 0xFF00FF, 0x7F7F7F, 0xD2D2D2, 0x470000, 0x472100,
    0x474700, 0x324700, 0x004700, 0x00472C, 0x004747, 0x002747, 0x000047, 0x2E0047, 0x470047,
    0x47002A, 0x740000, 0x743A00, 0x747400, 0x517400, 0x007400, 0x007449, 0x007474, 0x004074,
    0x000074, 0x4B0074, 0x740074, 0x740045, 0xB50000, 0xB56300, 0xB5B500, 0x7DB500, 0x00B500,
    0x00B571, 0x00B5B5, 0x0063B5, 0x0000B5, 0x7500B5, 0xB500B5, 0xB5006B, 0xFF0000, 0xFF8C00,
    0xFFFF00, 0xB2FF00, 0x00FF00, 0x00FFA0, 0x00FFFF, 0x008CFF, 0x0000FF, 0xA500FF, 0xFF00FF,
    0xFF0098, 0xFF5959, 0xFFB459, 0xFFFF71, 0xCFFF60, 0x6FFF6F, 0x65FFC9, 0x6DFFFF, 0x59B4FF,
    0x5959FF, 0xC459FF, 0xFF66FF, 0xFF59BC, 0xFF9C9C, 0xFFD39C, 0xFFFF9C, 0xE2FF9C, 0x9CFF9C,
    0x9CFFDB, 0x9CFFFF, 0x9CD3FF, 0x9C9CFF, 0xDC9CFF, 0xFF9CFF, 0xFF94D3, 0x000000, 0x131313,
    0x282828, 0x363636, 0x4D4D4D, 0x656565, 0x818181, 0x9F9F9F, 0xBCBCBC, 0xE2E2E2, 0xFFFFFF};

// Lists the entries of a palette in rising order of code. None gives an empty list, which
// PaletteCode takes as a sign to hand the colour back as it is.
std::vector<PaletteEntry> MakePalette(ColorPalette palette) {
    std::vector<PaletteEntry> entries;
    switch (palette) {
    case ColorPalette::None:
        break;
    case ColorPalette::Xterm256: {
        constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
        // The 6 x 6 x 6 cube fills the codes 16 .. 231: r = 1, g = 2, b = 3 gives 16 + 36 + 12 + 3
        // = 67 with the colour (95, 135, 175). Codes 0 .. 15 are left out here, so a caller has to
        // look them up in the Xterm16 palette.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    entries.push_back(
                        {16 + 36 * r + 6 * g + b, Rgb(kLevels[r], kLevels[g], kLevels[b])});
        // The grey ramp takes the codes 232 .. 255, from (8, 8, 8) to (238, 238, 238) in steps of
        // 10.
        for (int k = 0; k < 24; ++k)
            entries.push_back({232 + k, Rgb(8 + 10 * k, 8 + 10 * k, 8 + 10 * k)});
        break;
    }
    case ColorPalette::Xterm16:
        // The codes come in two runs: k = 1 gives 31, and k = 9 gives 90 + 9 - 8 = 91.
        for (int k = 0; k < 16; ++k)
            entries.push_back({k < 8 ? 30 + k : 90 + k - 8, FromRgb(kXterm16[k])});
        break;
    case ColorPalette::Discord:
        for (int k = 0; k < 8; ++k)
            entries.push_back({30 + k, FromRgb(kDiscord8[k])});
        break;
    case ColorPalette::Irc:
        for (int k = 0; k < 99; ++k)
            entries.push_back({k, FromRgb(kIrc99[k])});
        break;
    }
    return entries;
}

Oklab OklabOf(ColorValue color) {
    return LinearToOklab({SrgbToLinear(RedOf(color) / 255.0), SrgbToLinear(GreenOf(color) / 255.0),
                          SrgbToLinear(BlueOf(color) / 255.0)});
}

// The two lists run in parallel: labs[k] is the OKLab form of entries[k], so both must keep the
// same length and order.
struct MatchedPalette {
    std::vector<PaletteEntry> entries;
    std::vector<Oklab> labs;
};

// The palettes are converted once, at the first call, and live until the program ends, so the
// reference stays valid for callers.
const MatchedPalette& PaletteOf(ColorPalette palette) {
    static const auto make = [](ColorPalette p) {
        MatchedPalette matched{MakePalette(p), {}};
        for (const PaletteEntry& e : matched.entries)
            matched.labs.push_back(OklabOf(e.color));
        return matched;
    };
    // Indexed by the number of the enumerator, so this list must keep the order in which
    // ColorPalette declares its values.
    static const MatchedPalette kPalettes[] = {
        make(ColorPalette::None), make(ColorPalette::Xterm256), make(ColorPalette::Xterm16),
        make(ColorPalette::Discord), make(ColorPalette::Irc)};
    return kPalettes[static_cast<std::size_t>(palette)];
}

} // namespace

bool HasPalette(MarkupFormat format) {
    return RowOf(format).palette != ColorPalette::None;
}

// Scans the whole palette for the smallest OKLab distance. The result is a code carried in a
// ColorValue; just a format without a palette gets a real colour back.
ColorValue PaletteCode(MarkupFormat format, ColorValue color) {
    const MatchedPalette& palette = PaletteOf(RowOf(format).palette);
    if (palette.entries.empty())
        return color;
    const Oklab lab = OklabOf(color);
    double best = std::numeric_limits<double>::infinity();
    int code = palette.entries.front().code;
    for (std::size_t k = 0; k < palette.entries.size(); ++k) {
        const double dL = lab.L - palette.labs[k].L;
        const double da = lab.a - palette.labs[k].a;
        const double db = lab.b - palette.labs[k].b;
        // The square root is left out, since squared distances sort the same way.
        const double distance = dL * dL + da * da + db * db;
        // The first of equally near entries: the basic colours come before their copies.
        if (distance < best) {
            best = distance;
            code = palette.entries[k].code;
        }
    }
    return code;
}

// The way back from PaletteCode, by exact match. A code the palette does not hold comes back
// unchanged, so callers check the range first where that matters.
ColorValue PaletteColor(MarkupFormat format, ColorValue code) {
    for (const PaletteEntry& e : PaletteOf(RowOf(format).palette).entries)
        if (e.code == code)
            return e.color;
    return code;
}

} // namespace kirumeo::core

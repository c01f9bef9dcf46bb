#include "core/targetlook.h"

#include <array>
#include <limits>

namespace kirumeo::core {
namespace {

constexpr std::array<ColorValue, 16> kLegacyColors{
    Rgb(0x00, 0x00, 0x00), Rgb(0x00, 0x00, 0xAA), Rgb(0x00, 0xAA, 0x00), Rgb(0x00, 0xAA, 0xAA),
    Rgb(0xAA, 0x00, 0x00), Rgb(0xAA, 0x00, 0xAA), Rgb(0xFF, 0xAA, 0x00), Rgb(0xAA, 0xAA, 0xAA),
    Rgb(0x55, 0x55, 0x55), Rgb(0x55, 0x55, 0xFF), Rgb(0x55, 0xFF, 0x55), Rgb(0x55, 0xFF, 0xFF),
    Rgb(0xFF, 0x55, 0x55), Rgb(0xFF, 0x55, 0xFF), Rgb(0xFF, 0xFF, 0x55), Rgb(0xFF, 0xFF, 0xFF)};

// The chat lies on the game's scene, here a plain sky; its box is black at half opacity.
constexpr ColorValue kScene = Rgb(0x78, 0xA7, 0xFF);

int Blend(int over, int under, int alpha) {
    return (over * alpha + under * (255 - alpha) + 127) / 255;
}

} // namespace

TargetLook LookOf(MarkupFormat format) {
    switch (format) {
    case MarkupFormat::Font:
    case MarkupFormat::Span:
        return TargetLook::Html;
    case MarkupFormat::MiniMessage:
    case MarkupFormat::MiniMessageGradient:
    case MarkupFormat::AmpHex:
    case MarkupFormat::AmpX:
    case MarkupFormat::SectionX:
    case MarkupFormat::Json:
        return TargetLook::Chat;
    case MarkupFormat::Discord:
        return TargetLook::Discord;
    case MarkupFormat::Ansi:
    case MarkupFormat::Ansi256:
    case MarkupFormat::Ansi16:
    case MarkupFormat::Term:
        return TargetLook::Terminal;
    case MarkupFormat::Irc:
        return TargetLook::Irc;
    case MarkupFormat::Mfm:
        return TargetLook::Misskey;
    case MarkupFormat::Bbcode:
    case MarkupFormat::Template:
    case MarkupFormat::Plain:
        return TargetLook::Page;
    }
    return TargetLook::Page;
}

std::vector<PanelLook> PanelsOf(TargetLook look) {
    switch (look) {
    case TargetLook::Html:
        return {};
    case TargetLook::Chat: {
        PanelLook chat{.behind = kScene,
                       .background = 0,
                       .backgroundAlpha = 128,
                       .foreground = kWhite,
                       .shadow = true,
                       .pixelFont = true};
        PanelLook legacy = chat;
        legacy.colors = ShownColors::Legacy16;
        return {chat, legacy};
    }
    case TargetLook::Discord:
        return {{.background = Rgb(0x2B, 0x2D, 0x31),
                 .foreground = Rgb(0xDB, 0xDE, 0xE1),
                 .monospace = true}};
    case TargetLook::Terminal:
        return {{.background = 0, .foreground = Rgb(0xE5, 0xE5, 0xE5), .monospace = true},
                {.background = kWhite, .foreground = 0, .monospace = true}};
    case TargetLook::Irc:
        return {{.background = kWhite, .foreground = 0, .monospace = true}};
    case TargetLook::Misskey:
        return {{.background = kWhite, .foreground = Rgb(0x5F, 0x5F, 0x5F)}};
    case TargetLook::Page:
        return {{.background = kWhite, .foreground = 0}};
    }
    return {};
}

ColorValue BoxColor(const PanelLook& panel) {
    const int alpha = panel.backgroundAlpha;
    return Rgb(Blend(RedOf(panel.background), RedOf(panel.behind), alpha),
               Blend(GreenOf(panel.background), GreenOf(panel.behind), alpha),
               Blend(BlueOf(panel.background), BlueOf(panel.behind), alpha));
}

ColorValue NearestLegacyColor(ColorValue color) {
    ColorValue best = kLegacyColors[0];
    int bestDistance = std::numeric_limits<int>::max();
    for (const ColorValue candidate : kLegacyColors) {
        const int red = RedOf(candidate) - RedOf(color);
        const int green = GreenOf(candidate) - GreenOf(color);
        const int blue = BlueOf(candidate) - BlueOf(color);
        const int distance = red * red + green * green + blue * blue;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

ColorValue ShownColor(const PanelLook& panel, std::optional<ColorValue> color) {
    if (!color)
        return panel.foreground;
    return panel.colors == ShownColors::Legacy16 ? NearestLegacyColor(*color) : *color;
}

PreviewText ReadForPreview(std::u16string_view markup, MarkupFormat format) {
    PreviewText preview;
    preview.syntax = ReaderOf(format);
    std::size_t units = 0;
    std::size_t start = 0;
    while (start <= markup.size()) {
        std::size_t end = markup.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = markup.size();
        std::u16string_view line = markup.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (units >= kMaxPreviewUnits) {
            preview.cut = true;
            break;
        }
        // A line is read whole (a cut could split a code); only what is kept of it is cut.
        ReadLine read = ReadMarkup(line, preview.syntax);
        if (!read.fence) {
            const std::size_t room = kMaxPreviewUnits - units;
            if (read.text.size() > room) {
                read.text.resize(room);
                while (!read.spans.empty() && read.spans.back().start >= room)
                    read.spans.pop_back();
                if (!read.spans.empty())
                    read.spans.back().length = room - read.spans.back().start;
                preview.cut = true;
            }
            units += read.text.size();
            preview.lines.push_back(std::move(read));
        }
        if (end == markup.size())
            break;
        start = end + 1;
    }
    return preview;
}

} // namespace kirumeo::core

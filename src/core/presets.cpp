#include "core/presets.h"

namespace kirumeo::core {
namespace {

// A stop written as 0xRRGGBB, red first as in "#RRGGBB".
constexpr ColorStop Stop(std::uint32_t rrggbb) {
    return {static_cast<ColorValue>(((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) |
                                    ((rrggbb & 0xFF) << 16)),
            std::nullopt};
}

// Hue runs the full circle, so hsl keeps every colour at full strength.
constexpr ColorStop kRainbow[] = {Stop(0xFF0000), Stop(0xFFFF00), Stop(0x00FF00),
                                  Stop(0x00FFFF), Stop(0x0000FF), Stop(0xFF00FF)};
constexpr ColorStop kSunset[] = {Stop(0x6A3093), Stop(0xFF5F6D), Stop(0xFFC371)};
constexpr ColorStop kOcean[] = {Stop(0x001F54), Stop(0x0077B6), Stop(0x00B4D8), Stop(0x90E0EF)};
constexpr ColorStop kForest[] = {Stop(0x0B3D0B), Stop(0x2E7D32), Stop(0xA5D6A7)};
constexpr ColorStop kFire[] = {Stop(0x800000), Stop(0xFF0000), Stop(0xFF8C00), Stop(0xFFD700)};
constexpr ColorStop kPastel[] = {Stop(0xFFB3BA), Stop(0xFFDFBA), Stop(0xFFFFBA), Stop(0xBAFFC9),
                                 Stop(0xBAE1FF)};
constexpr ColorStop kMono[] = {Stop(0x000000), Stop(0xFFFFFF)};

// Mixed in OKLab, the darker presets step evenly in lightness instead of bunching up in the
// dark half as srgb would; the pastels keep their chroma in oklch.
constexpr GradientPreset kPresets[] = {
    {"rainbow", kRainbow, ColorSpace::Hsl}, {"sunset", kSunset, ColorSpace::Oklab},
    {"ocean", kOcean, ColorSpace::Oklab},   {"forest", kForest, ColorSpace::Oklab},
    {"fire", kFire, ColorSpace::Oklab},     {"pastel", kPastel, ColorSpace::Oklch},
    {"mono", kMono, ColorSpace::Oklab},
};

} // namespace

std::span<const GradientPreset> GradientPresets() {
    return kPresets;
}

const GradientPreset* FindGradientPreset(std::string_view name) {
    for (const GradientPreset& preset : kPresets)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

void ApplyPreset(const GradientPreset& preset, GradientOptions& options) {
    options.stops.assign(preset.stops.begin(), preset.stops.end());
    options.space = preset.space;
}

} // namespace kirumeo::core

#include "core/presets.h"

namespace kirumeo::core {
namespace {

// A stop without a position, its channels red first as in "#RRGGBB".
constexpr ColorStop Stop(int red, int green, int blue) {
    return {Rgb(red, green, blue), std::nullopt};
}

// Hue runs the full circle, so hsl keeps every colour at full strength.
constexpr ColorStop kRainbow[] = {Stop(0xFF, 0x00, 0x00), Stop(0xFF, 0xFF, 0x00),
                                  Stop(0x00, 0xFF, 0x00), Stop(0x00, 0xFF, 0xFF),
                                  Stop(0x00, 0x00, 0xFF), Stop(0xFF, 0x00, 0xFF)};
constexpr ColorStop kSunset[] = {Stop(0x6A, 0x30, 0x93), Stop(0xFF, 0x5F, 0x6D),
                                 Stop(0xFF, 0xC3, 0x71)};
constexpr ColorStop kOcean[] = {Stop(0x00, 0x1F, 0x54), Stop(0x00, 0x77, 0xB6),
                                Stop(0x00, 0xB4, 0xD8), Stop(0x90, 0xE0, 0xEF)};
constexpr ColorStop kForest[] = {Stop(0x0B, 0x3D, 0x0B), Stop(0x2E, 0x7D, 0x32),
                                 Stop(0xA5, 0xD6, 0xA7)};
constexpr ColorStop kFire[] = {Stop(0x80, 0x00, 0x00), Stop(0xFF, 0x00, 0x00),
                               Stop(0xFF, 0x8C, 0x00), Stop(0xFF, 0xD7, 0x00)};
constexpr ColorStop kPastel[] = {Stop(0xFF, 0xB3, 0xBA), Stop(0xFF, 0xDF, 0xBA),
                                 Stop(0xFF, 0xFF, 0xBA), Stop(0xBA, 0xFF, 0xC9),
                                 Stop(0xBA, 0xE1, 0xFF)};
constexpr ColorStop kMono[] = {Stop(0x00, 0x00, 0x00), Stop(0xFF, 0xFF, 0xFF)};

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

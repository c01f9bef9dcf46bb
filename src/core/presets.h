#pragma once

#include "core/gradientoptions.h"

#include <span>
#include <string_view>

// Named gradients, defined once here for the command line and the window.
namespace kirumeo::core {

struct GradientPreset {
    std::string_view name; // one lower-case ASCII word
    std::span<const ColorStop> stops;
    ColorSpace space;
};

// Every preset, in the order lists show them.
std::span<const GradientPreset> GradientPresets();

// The preset called `name` (exactly as listed), or nullptr.
const GradientPreset* FindGradientPreset(std::string_view name);

// `options` with the stops and the space of `preset`; the other options stay as they are.
void ApplyPreset(const GradientPreset& preset, GradientOptions& options);

} // namespace kirumeo::core

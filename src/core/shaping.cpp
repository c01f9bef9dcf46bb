#include "core/shaping.h"

#include "core/colorspace.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kirumeo::core {
namespace {

// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number generators", 2014):
// each call returns the next 64-bit number of the sequence that `state` starts.
class SplitMix64 final {
public:
    explicit SplitMix64(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number in [low, high], from the top bits (the best mixed) by multiplication, so
    // no platform's modulo or floating point enters.
    std::uint32_t between(std::uint32_t low, std::uint32_t high) {
        const std::uint64_t span = std::uint64_t{high} - low + 1;
        return low + static_cast<std::uint32_t>(((next() >> 32) * span) >> 32);
    }

private:
    std::uint64_t m_state;
};

constexpr double kLightness = 0.72;
constexpr double kChroma = 0.15;
constexpr double kChromaStep = 0.005;

bool InGamut(const LinearRgb& rgb) {
    constexpr double kSlack = 1e-9;
    return rgb.r >= -kSlack && rgb.r <= 1 + kSlack && rgb.g >= -kSlack && rgb.g <= 1 + kSlack &&
           rgb.b >= -kSlack && rgb.b <= 1 + kSlack;
}

// The sRGB colour of hue `hue` (whole degrees) at the fixed lightness, with the highest chroma
// of the steps that lies inside the gamut.
ColorValue ColourAtHue(int hue) {
    LinearRgb rgb{};
    for (int step = 0;; ++step) {
        const double chroma = std::max(0.0, kChroma - step * kChromaStep);
        rgb = OklabToLinear(OklchToOklab({kLightness, chroma, static_cast<double>(hue)}));
        if (InGamut(rgb) || chroma == 0.0)
            break;
    }
    return Rgb(LinearToSrgb8(rgb.r), LinearToSrgb8(rgb.g), LinearToSrgb8(rgb.b));
}

} // namespace

std::vector<ColorStop> ReversedStops(std::span<const ColorStop> stops) {
    std::vector<ColorStop> reversed(stops.rbegin(), stops.rend());
    for (ColorStop& stop : reversed)
        if (stop.position)
            stop.position = 100.0 - *stop.position;
    return reversed;
}

std::vector<ColorStop> RandomGradient(std::uint64_t seed) {
    SplitMix64 random(seed);
    const std::uint32_t count = random.between(2, 4);
    const bool forwards = random.between(0, 1) == 1;
    int hue = static_cast<int>(random.between(0, 359));
    std::vector<ColorStop> stops;
    for (std::uint32_t i = 0; i < count; ++i) {
        stops.push_back({ColourAtHue(hue), std::nullopt});
        const int step = static_cast<int>(random.between(70, 150));
        hue = ((forwards ? hue + step : hue - step) % 360 + 360) % 360;
    }
    return stops;
}

std::uint64_t NewRandomSeed() {
    std::random_device device;
    // A seed a person can type back: 32 bits are plenty of gradients.
    return device();
}

} // namespace kirumeo::core

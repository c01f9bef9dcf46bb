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

constexpr double kLightness = 0.72; // on a dark background; on others as far as it takes
constexpr double kLightnessStep = 0.01;
constexpr double kChroma = 0.15;
constexpr double kLeastContrast = 3.0;
// The gradient's units are checked at this many evenly spaced places: a text's units lie
// between them, where the colour changes by a fraction of a step.
constexpr std::size_t kCheckedUnits = 1001;
constexpr double kChromaStep = 0.005;

bool InGamut(const LinearRgb& rgb) {
    constexpr double kSlack = 1e-9;
    return rgb.r >= -kSlack && rgb.r <= 1 + kSlack && rgb.g >= -kSlack && rgb.g <= 1 + kSlack &&
           rgb.b >= -kSlack && rgb.b <= 1 + kSlack;
}

// The sRGB colour of hue `hue` (whole degrees) at `lightness`, with the highest chroma of the
// steps that lies inside the gamut.
ColorValue ColourAtHue(int hue, double lightness) {
    LinearRgb rgb{};
    for (int step = 0;; ++step) {
        const double chroma = std::max(0.0, kChroma - step * kChromaStep);
        rgb = OklabToLinear(OklchToOklab({lightness, chroma, static_cast<double>(hue)}));
        if (InGamut(rgb) || chroma == 0.0)
            break;
    }
    return Rgb(LinearToSrgb8(rgb.r), LinearToSrgb8(rgb.g), LinearToSrgb8(rgb.b));
}

// Whether every unit of `stops` mixed in oklch stands at least kLeastContrast against a
// background of luminance `background`.
bool ReadsOn(const std::vector<ColorStop>& stops, double background) {
    GradientOptions options;
    options.stops = stops;
    options.space = ColorSpace::Oklch;
    for (const GradientUnit& unit : GradientUnits(std::u16string(kCheckedUnits, u'x'), options)) {
        if (ContrastOfLuminances(RelativeLuminance(unit.color.value_or(0)), background) <
            kLeastContrast)
            return false;
    }
    return true;
}

} // namespace

std::vector<ColorStop> ReversedStops(std::span<const ColorStop> stops) {
    std::vector<ColorStop> reversed(stops.rbegin(), stops.rend());
    for (ColorStop& stop : reversed)
        if (stop.position)
            stop.position = 100.0 - *stop.position;
    return reversed;
}

std::vector<ColorStop> RandomGradient(std::uint64_t seed, ColorValue background) {
    SplitMix64 random(seed);
    const std::uint32_t count = random.between(2, 4);
    const bool forwards = random.between(0, 1) == 1;
    int hue = static_cast<int>(random.between(0, 359));
    std::vector<int> hues;
    for (std::uint32_t i = 0; i < count; ++i) {
        hues.push_back(hue);
        const int step = static_cast<int>(random.between(70, 150));
        hue = ((forwards ? hue + step : hue - step) % 360 + 360) % 360;
    }
    const auto at = [&hues](double lightness) {
        std::vector<ColorStop> stops;
        for (const int h : hues)
            stops.push_back({ColourAtHue(h, lightness), std::nullopt});
        return stops;
    };
    // Darker on a background that black stands out on better than white, else lighter, until
    // every unit reads; black and white themselves stand at least 4.58:1 on any background.
    const double y = RelativeLuminance(background);
    const bool darker = ContrastOfLuminances(y, 0.0) > ContrastOfLuminances(y, 1.0);
    for (int step = 0;; ++step) {
        const double lightness =
            std::clamp(kLightness + (darker ? -step : step) * kLightnessStep, 0.0, 1.0);
        std::vector<ColorStop> stops = at(lightness);
        if (lightness == 0.0 || lightness == 1.0 || ReadsOn(stops, y))
            return stops;
    }
}

std::uint64_t NewRandomSeed() {
    std::random_device device;
    // A seed a person can type back: 32 bits are plenty of gradients.
    return device();
}

} // namespace kirumeo::core

#pragma once

#include "core/gradientoptions.h"
#include "core/utf16.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

// What the fuzz targets share.
namespace kirumeo::fuzz {

// A broken invariant is a finding like a crash: libFuzzer saves the input.
inline void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Between 2 and `most` colour stops for `options` (their colours any 24 bits, positions kept
// only when they rise and fall inside 0–100); the classic space keeps the first two, unplaced.
inline void ConsumeStops(FuzzedDataProvider& provider, core::GradientOptions& options,
                         std::size_t most) {
    const std::size_t stops = provider.ConsumeIntegralInRange<std::size_t>(2, most);
    options.stops.clear();
    double latest = 0;
    for (std::size_t k = 0; k < stops; ++k) {
        core::ColorStop stop;
        stop.color =
            static_cast<core::ColorValue>(provider.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF);
        const auto position = provider.ConsumeIntegral<std::uint8_t>();
        if (position <= 100 && position >= latest && options.space != core::ColorSpace::Classic)
            stop.position = latest = position;
        options.stops.push_back(stop);
    }
    if (options.space == core::ColorSpace::Classic)
        options.stops.resize(2);
}

// Up to `maxUnits` UTF-16 code units, two bytes each, lone surrogates included.
inline std::u16string ConsumeUnits(FuzzedDataProvider& data, std::size_t maxUnits) {
    const std::string bytes = data.ConsumeRandomLengthString(maxUnits * 2);
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

inline std::u16string Units(std::string_view bytes) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

using utf16::CharacterLength;
using utf16::IsHighSurrogate;
using utf16::IsLowSurrogate;

} // namespace kirumeo::fuzz

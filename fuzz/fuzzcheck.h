#pragma once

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

#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kirumeo::testing {

// File bytes as readable ASCII for a failure message: CR and LF as \r and \n (a real line
// break after each \n), other control and non-ASCII bytes as \xNN.
inline std::string Printable(std::string_view bytes) {
    std::string out;
    for (const char byte : bytes) {
        const auto u = static_cast<unsigned char>(byte);
        if (u == '\r') {
            out += "\\r";
        } else if (u == '\n') {
            out += "\\n\n";
        } else if (u < 0x20 || u >= 0x80) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        } else {
            out += byte;
        }
    }
    return out;
}

} // namespace kirumeo::testing

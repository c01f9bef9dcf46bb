#include "core/messagequote.h"

#include "core/utf16.h"
#include "core/utf8.h"

#include <cstdint>

namespace kirumeo::core {
namespace {

void AppendOctal(std::string& out, unsigned char byte) {
    out += '\\';
    out += static_cast<char>('0' + ((byte >> 6) & 7));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// The length of the UTF-8 sequence that starts `bytes` and its code point; 0 when the bytes
// there are no well-formed sequence (overlong forms and surrogates included).
std::size_t SequenceAt(std::string_view bytes, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || utf16::IsSurrogate(codePoint))
        return 0;
    return length;
}

} // namespace

std::string QuoteValue(std::string_view value) {
    std::string out = "'";
    std::size_t at = 0;
    for (std::size_t shown = 0; at < value.size() && shown < kQuotedCharacters; ++shown) {
        char32_t codePoint = 0;
        const std::size_t length = SequenceAt(value.substr(at), codePoint);
        if (length == 0) {
            AppendOctal(out, static_cast<unsigned char>(value[at]));
            at += 1;
            continue;
        }
        switch (codePoint) {
        case U'\a':
            out += "\\a";
            break;
        case U'\b':
            out += "\\b";
            break;
        case U'\t':
            out += "\\t";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\v':
            out += "\\v";
            break;
        case U'\f':
            out += "\\f";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\'':
            out += "\\'";
            break;
        default:
            if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) {
                for (std::size_t i = 0; i < length; ++i)
                    AppendOctal(out, static_cast<unsigned char>(value[at + i]));
            } else {
                out.append(value.substr(at, length));
            }
        }
        at += length;
    }
    out += '\'';
    if (at < value.size())
        out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

std::u16string QuoteValue(std::u16string_view value) {
    // The quoted form is valid UTF-8 whatever the text held.
    return utf8::ToUtf16(QuoteValue(utf8::FromUtf16(value))).value_or(u"''");
}

} // namespace kirumeo::core

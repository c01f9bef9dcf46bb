#include "core/utf8.h"

#include "core/utf16.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kirumeo::utf8 {
namespace {

// Whether any of the sixteen bytes at `bytes` is outside ASCII.
inline bool HasNonAscii16(const unsigned char* bytes) {
#if defined(__SSE2__)
    return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))) != 0;
#else
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, bytes, 8);
    std::memcpy(&b, bytes + 8, 8);
    return ((a | b) & 0x8080808080808080u) != 0;
#endif
}

// The UTF-8 bytes of `cp` (at most 0x10FFFF, no surrogate) at `out`; the end of them.
char* PutCodePoint(char* out, char32_t cp) {
    const auto put = [&out](char32_t byte) { *out++ = static_cast<char>(byte); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    return out;
}

// The one decoding step: the code point of the multi-byte sequence whose lead byte is at
// data[i] into `cp`, and its length; 0 when it is not valid UTF-8 (a stray continuation byte,
// an overlong form, an encoded surrogate, a code point above U+10FFFF, a sequence cut short).
std::size_t DecodeSequence(const unsigned char* data, std::size_t i, std::size_t size,
                           char32_t& cp) {
    const unsigned char lead = data[i];
    std::size_t length = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((data[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (data[i + k] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || utf16::IsSurrogate(cp))
        return 0;
    return length;
}

} // namespace

std::optional<std::u16string> ToUtf16(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A run of ASCII is widened in one go.
        std::size_t ascii = i;
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
            ++ascii;
        if (ascii > i) {
            const std::size_t at = text.size();
            text.resize(at + (ascii - i));
            for (std::size_t k = i; k < ascii; ++k)
                text[at + k - i] = static_cast<char16_t>(bytes[k]);
            i = ascii;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeSequence(
            reinterpret_cast<const unsigned char*>(bytes.data()), i, bytes.size(), cp);
        if (length == 0)
            return std::nullopt;
        utf16::AppendCodePoint(text, cp);
        i += length;
    }
    return text;
}

bool IsValid(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Text is mostly ASCII: skip it sixteen bytes at a time.
        while (i + 16 <= size && !HasNonAscii16(data + i))
            i += 16;
        while (i < size && data[i] < 0x80)
            ++i;
        // Then sequence by sequence while they are not ASCII (kana, kanji, emoji in a row).
        while (i < size && data[i] >= 0x80) {
            const std::size_t length = ValidSequenceLength(data, i, size);
            if (length == 0)
                return false;
            i += length;
        }
    }
    return true;
}

std::string FromUtf16(std::u16string_view text) {
    // At most three bytes per code unit (a surrogate pair gives four for two units).
    std::string bytes(text.size() * 3, '\0');
    char* out = bytes.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
            continue;
        }
        if (utf16::PairAt(text, i)) {
            cp = utf16::CombineSurrogates(text[i], text[i + 1]);
            ++i;
        } else if (utf16::IsSurrogate(cp)) {
            cp = 0xFFFD;
        }
        out = PutCodePoint(out, cp);
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

namespace {

// Writes 16 code units at `in` as 16 bytes at `out` when all of them are ASCII; false (and
// nothing written) otherwise.
inline bool NarrowAscii16(const char16_t* in, char* out) {
#if defined(__SSE2__)
    // Two loads, one test and one pack: the loop below is left as scalar code by the compiler.
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m128i above = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(-0x80));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    return true;
#else
    unsigned bits = 0;
    for (std::size_t k = 0; k < 16; ++k)
        bits |= in[k];
    if (bits & 0xFF80)
        return false;
    for (std::size_t k = 0; k < 16; ++k)
        out[k] = static_cast<char>(in[k]);
    return true;
#endif
}

} // namespace

std::size_t Utf8Encoder::Encode(std::u16string_view piece, char* out) {
    char* const start = out;
    std::size_t i = 0;
    if (m_high != 0 && !piece.empty()) {
        if (utf16::IsLowSurrogate(piece[0])) {
            out = PutCodePoint(out, utf16::CombineSurrogates(m_high, piece[0]));
            i = 1;
        } else {
            out = PutCodePoint(out, 0xFFFD);
        }
        m_high = 0;
    }
    const std::size_t size = piece.size();
    while (i < size) {
        // Markup is mostly ASCII: copy runs of it sixteen units at a time while none of the
        // sixteen has a bit above 0x7F, then unit by unit.
        while (i + 16 <= size && NarrowAscii16(piece.data() + i, out)) {
            i += 16;
            out += 16;
        }
        while (i < size && piece[i] < 0x80)
            *out++ = static_cast<char>(piece[i++]);
        if (i == size)
            break;
        const char16_t unit = piece[i];
        if (utf16::IsHighSurrogate(unit)) {
            if (i + 1 == size) {
                m_high = unit;
                break;
            }
            if (utf16::IsLowSurrogate(piece[i + 1])) {
                out = PutCodePoint(out, utf16::CombineSurrogates(unit, piece[i + 1]));
                i += 2;
                continue;
            }
        }
        out = PutCodePoint(out, utf16::IsSurrogate(unit) ? 0xFFFD : unit);
        ++i;
    }
    return static_cast<std::size_t>(out - start);
}

std::size_t Utf8Encoder::Finish(char* out) {
    if (m_high == 0)
        return 0;
    m_high = 0;
    return static_cast<std::size_t>(PutCodePoint(out, 0xFFFD) - out);
}

} // namespace kirumeo::utf8

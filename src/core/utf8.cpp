#include "core/utf8.h"

#include "core/utf16.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kirumeo::utf8 {
namespace {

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

} // namespace

namespace {

// How many of the sixteen bytes at `bytes` are ASCII before the first that is not (16 when
// all are).
inline std::size_t LeadingAscii16(const unsigned char* bytes) {
#if defined(__SSE2__)
    const auto high = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))));
    return high == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(high));
#else
    std::size_t n = 0;
    while (n < 16 && bytes[n] < 0x80)
        ++n;
    return n;
#endif
}

// After this many ASCII bytes in a row the rest of a stretch is taken sixteen at a time.
constexpr std::size_t kAsciiStretch = 8;

// The code point of the valid sequence of `length` bytes (2 to 4) at `bytes`.
inline char32_t SequenceValue(const unsigned char* bytes, std::size_t length) {
    char32_t cp = bytes[0] & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (bytes[k] & 0x3Fu);
    return cp;
}

} // namespace

std::optional<std::u16string> ToUtf16(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // A byte gives at most one unit (four bytes give two), so the text never outgrows this;
    // the units are written through a pointer and the string cut to them at the end.
    std::u16string text(size, u'\0');
    char16_t* out = text.data();
    std::size_t i = 0;
    std::size_t asciiRun = 0; // ASCII bytes in a row so far
    while (i < size) {
        if (data[i] < 0x80) {
            *out++ = static_cast<char16_t>(data[i++]);
            // A long stretch of ASCII is widened sixteen bytes at a time, all sixteen stored
            // and the pointer moved on by those before the first other byte: the room left is
            // never less than the bytes left, so the store stays inside. A short one (between
            // kana, say) costs less byte by byte.
            if (++asciiRun < kAsciiStretch)
                continue;
            while (size - i >= 16) {
                const std::size_t ascii = LeadingAscii16(data + i);
#if defined(__SSE2__)
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
#else
                for (std::size_t k = 0; k < ascii; ++k)
                    out[k] = static_cast<char16_t>(data[i + k]);
#endif
                i += ascii;
                out += ascii;
                if (ascii < 16)
                    break;
            }
            asciiRun = 0;
            continue;
        }
        asciiRun = 0;
        const std::size_t length = ValidSequenceLength(data, i, size);
        if (length == 0)
            return std::nullopt;
        const char32_t cp = SequenceValue(data + i, length);
        if (cp >= utf16::kFirstSupplementary) {
            out[0] = static_cast<char16_t>(0xD800 + ((cp - utf16::kFirstSupplementary) >> 10));
            out[1] = static_cast<char16_t>(0xDC00 + ((cp - utf16::kFirstSupplementary) & 0x3FF));
            out += 2;
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
        i += length;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

bool IsValid(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    std::size_t asciiRun = 0; // ASCII bytes in a row so far
    while (i < size) {
        if (data[i] < 0x80) {
            ++i;
            // A long stretch of ASCII is skipped sixteen bytes at a time, and to the first
            // other byte of sixteen at once; a short one byte by byte.
            if (++asciiRun < kAsciiStretch)
                continue;
            while (size - i >= 16) {
                const std::size_t ascii = LeadingAscii16(data + i);
                i += ascii;
                if (ascii < 16)
                    break;
            }
            asciiRun = 0;
            continue;
        }
        asciiRun = 0;
        const std::size_t length = ValidSequenceLength(data, i, size);
        if (length == 0)
            return false;
        i += length;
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

// Writes the 16 code units at `in` at `out` as 16 bytes (those from U+0080 on wrongly) and
// returns how many come before the first unit that is not ASCII (16 when all are): those bytes
// are right, and the caller moves on by that many.
inline std::size_t NarrowAscii16(const char16_t* in, char* out) {
#if defined(__SSE2__)
    // Two loads, one test and one pack: the loop below is left as scalar code by the compiler.
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
    const __m128i bits = _mm_set1_epi16(-0x80);
    const __m128i ascii =
        _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(low, bits), _mm_setzero_si128()),
                        _mm_cmpeq_epi16(_mm_and_si128(high, bits), _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    const auto other = static_cast<unsigned>(_mm_movemask_epi8(ascii)) ^ 0xFFFFu;
    return other == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(other));
#else
    std::size_t n = 0;
    while (n < 16 && in[n] < 0x80) {
        out[n] = static_cast<char>(in[n]);
        ++n;
    }
    return n;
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
        // Markup is mostly ASCII: copy runs of it sixteen units at a time, and up to the
        // first other unit of sixteen at once. The room for the units left is at least three
        // bytes each, so the sixteen bytes stored stay inside it.
        while (size - i >= 16) {
            const std::size_t ascii = NarrowAscii16(piece.data() + i, out);
            i += ascii;
            out += ascii;
            if (ascii < 16)
                break;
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

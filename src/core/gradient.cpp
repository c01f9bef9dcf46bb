#include "core/gradient.h"

#include "core/bytesinks.h"
#include "core/colorcode.h"
#include "core/markupformat.h"
#include "core/utf16.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// 32-byte stores, in functions compiled for AVX2 and chosen at run time only where the
// processor has it: the program itself still runs on any x86-64.
#if defined(__x86_64__) && defined(__GNUC__)
#define KIRUMEO_WIDE_STORES 1
#include <immintrin.h>
#endif

namespace kirumeo::core {
namespace {

// The outer element of the classic markup: the font format's, written by markupformat.
OuterAttributes ClassicOuter(const std::optional<std::u16string>& size,
                             const std::optional<std::u16string>& face, std::u16string_view extra) {
    return {size, face, std::u16string(extra)};
}

// Red, green and blue, 0 .. 255 each.
struct Channels {
    int c[3];
};

Channels ChannelsOf(ColorValue color) {
    return {{RedOf(color), GreenOf(color), BlueOf(color)}};
}

// Red, green and blue of a six-digit form, by the pair rule.
Channels Components(std::u16string_view digits) {
    return {{PairValueAt(digits, 1), PairValueAt(digits, 3), PairValueAt(digits, 5)}};
}

// Up to this count the fraction is worked out with a product instead of a quotient.
constexpr std::int64_t kReciprocalLimit = std::int64_t{1} << 24;

// index / count rounded to single precision, widened back to double for the exact products.
//
// The quotient: index and count are exact in double (below 2^53), and double's 53 bits are
// more than 2 * 24 + 2, so rounding the double quotient to float gives the correctly rounded
// float of the exact quotient.
//
// The product, for count n <= 2^24: with r = double(1 / n) and p = double(i * r), each of the
// two roundings has a relative error of at most 2^-53, so p = q (1 + a) with q = i / n and
// |a| < 2^-52 + 2^-105. Let q lie in [2^e, 2^(e+1)), e <= 0. float(p) differs from float(q)
// only when a rounding boundary of float, a midpoint m between two neighbouring floats, lies
// between p and q or on one of them. Since |p - q| < 2^(e+1) * 2^-52 * 1.001 and the floats
// around q are at least 2^(e-24) apart, such an m lies in [2^(e-1), 2^(e+1)), so it is
// M / 2^T with M odd and T <= 25 - e. Then
//   - m != q: |q - m| = |i 2^T - M n| / (n 2^T) >= 1 / (n 2^T) >= 2^(e-25) / n >= 2^(e-49),
//     which is more than |p - q| < 2^(e-50.9): p lies on q's side of m, not on m;
//   - m == q is impossible: i / n in lowest terms has a numerator at most i <= 2^24, while m's
//     is M, odd and at least 2^24 + 1 (M >= 2^24 since a midpoint carries 25 bits; n = i gives
//     q = 1, a float).
// So float(p) == float(q) for every 1 <= i <= n <= 2^24. The bound holds up to n < 2^26; past
// 2^24 the quotient is kept all the same.
class FractionRule {
public:
    explicit FractionRule(std::int64_t count)
        : m_count(static_cast<double>(count)),
          m_reciprocal(count <= kReciprocalLimit ? 1.0 / static_cast<double>(count) : 0.0) {}

    double operator()(std::int64_t index) const {
        const auto i = static_cast<double>(index);
        return m_reciprocal != 0.0 ? static_cast<float>(i * m_reciprocal)
                                   : static_cast<float>(i / m_count);
    }

    // The fractions of characters index .. index + n - 1 into `out`, in a loop without a branch
    // that the compiler turns into vector arithmetic (the offsets are exact in double).
    void Fill(std::int64_t index, int n, double* out) const {
        const auto first = static_cast<double>(index);
        if (m_reciprocal != 0.0) {
            for (int i = 0; i < n; ++i)
                out[i] = static_cast<float>((first + i) * m_reciprocal);
        } else {
            for (int i = 0; i < n; ++i)
                out[i] = static_cast<float>((first + i) / m_count);
        }
    }

private:
    double m_count;
    double m_reciprocal; // 0 above kReciprocalLimit
};

// One component at fraction f: floor(s + d * f). d has at most 9 bits and f 24, so the product
// and the sum are exact in double; the sum lies between s and e, so it is not negative and
// truncation is the floor.
int ComponentAt(int s, int d, double f) {
    return static_cast<int>(s + static_cast<double>(d) * f);
}

ColorValue GradientColorValueAt(const Channels& start, const Channels& end, std::int64_t count,
                                std::int64_t index) {
    const double f = FractionRule(count)(index);
    ColorValue color = 0;
    for (int k = 0; k < 3; ++k)
        color += ComponentAt(start.c[k], end.c[k] - start.c[k], f) << (8 * k);
    return color;
}

// How the elements look in each code unit: UTF-16 for the window, UTF-8 for the command line.
// The element is a copy of the template with its six digits and its character filled in; only
// the character can take more than one unit (a surrogate pair, a multi-byte sequence), and
// then the units after it move on by as many.
template <typename Unit> struct Units;

template <> struct Units<char16_t> {
    static constexpr char16_t kElement[] = u"<FONT color=\"#RRGGBB\">c</FONT>";
    static constexpr std::size_t kLongestCharacter = 2;

    // The units of the character that starts at `pos`.
    static std::size_t CharacterLength(std::u16string_view text, std::size_t pos) {
        return utf16::PairAt(text, pos) ? 2 : 1;
    }
};

template <> struct Units<char> {
    static constexpr char kElement[] = "<FONT color=\"#RRGGBB\">c</FONT>";
    static constexpr std::size_t kLongestCharacter = 4;

    // The lead byte and the continuation bytes after it (at most three): for valid UTF-8 the
    // sequence the lead byte announces, and for other bytes still never past the text.
    static std::size_t CharacterLength(std::string_view text, std::size_t pos) {
        std::size_t n = 1;
        while (n < kLongestCharacter && pos + n < text.size() &&
               (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    }
};

constexpr std::size_t kElementLength = std::size(Units<char>::kElement) - 1; // 30
static_assert(kElementLength == std::size(Units<char16_t>::kElement) - 1);
constexpr std::size_t kDigitsAt = 14;
constexpr std::size_t kCharacterAt = 22;
constexpr std::size_t kTailLength = kElementLength - kCharacterAt - 1; // "</FONT>"

template <typename Unit>
constexpr std::size_t kLongestElement = kElementLength - 1 + Units<Unit>::kLongestCharacter;

// Elements written at once by the block writer: 8 elements are 240 units, a whole number of
// 16-byte vectors in either unit.
constexpr std::size_t kBlock = 8;
constexpr std::size_t kBlockLength = kBlock * kElementLength;

template <typename Unit> void PutDigits(Unit* element, int component, int value) {
    PutHexByte(element + kDigitsAt + 2 * static_cast<std::size_t>(component), value);
}

#if defined(__SSE2__)
// The character of element k sits at unit 30 k + 22; each vector of `perVector` units holds at
// most one.
constexpr int CharacterInVector(std::size_t vector, std::size_t perVector) {
    for (std::size_t k = 0; k < kBlock; ++k)
        if ((k * kElementLength + kCharacterAt) / perVector == vector)
            return static_cast<int>(k);
    return -1;
}

template <std::size_t V>
inline void StoreBlockVector(char16_t* out, const char16_t* characters, const char16_t* pattern) {
    __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(pattern + 8 * V));
    constexpr int k = CharacterInVector(V, 8);
    if constexpr (k >= 0)
        units = _mm_insert_epi16(units, characters[k], k * kElementLength + kCharacterAt - 8 * V);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * V), units);
}

template <std::size_t... V>
inline void StoreBlock(char16_t* out, const char16_t* characters, const char16_t* pattern,
                       std::index_sequence<V...>) {
    (StoreBlockVector<V>(out, characters, pattern), ...);
}
#endif

// Eight elements of one colour from `pattern` (eight copies of the element), wrapping the eight
// one-unit characters at `characters`.
inline void WriteBlock(char16_t* out, const char16_t* characters, const char16_t* pattern) {
#if defined(__SSE2__)
    StoreBlock(out, characters, pattern, std::make_index_sequence<kBlockLength / 8>());
#else
    std::memcpy(out, pattern, sizeof(char16_t) * kBlockLength);
    for (std::size_t k = 0; k < kBlock; ++k)
        out[k * kElementLength + kCharacterAt] = characters[k];
#endif
}

// SSE2 has no byte insert: the 240 bytes go out as they are and the eight characters after.
inline void WriteBlock(char* out, const char* characters, const char* pattern) {
    std::memcpy(out, pattern, kBlockLength);
    for (std::size_t k = 0; k < kBlock; ++k)
        out[k * kElementLength + kCharacterAt] = characters[k];
}

#if defined(KIRUMEO_WIDE_STORES)
// The same eight elements in 32-byte stores: the pattern in whole vectors, then the eight
// characters over it.
template <typename Unit>
__attribute__((target("avx2"))) inline void WriteBlockWide(Unit* out, const Unit* characters,
                                                           const Unit* pattern) {
    constexpr std::size_t kBytes = sizeof(Unit) * kBlockLength; // 480 or 240
    constexpr std::size_t kVectors = kBytes / 32;
    auto* to = reinterpret_cast<char*>(out);
    const auto* from = reinterpret_cast<const char*>(pattern);
    for (std::size_t v = 0; v < kVectors; ++v)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32 * v),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(from + 32 * v)));
    if constexpr (kBytes % 32 != 0)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32 * kVectors),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(from + 32 * kVectors)));
    static_assert(kBytes % 32 == 0 || kBytes % 32 == 16);
    for (std::size_t k = 0; k < kBlock; ++k)
        out[k * kElementLength + kCharacterAt] = characters[k];
}
#endif

// Whether any of the eight units at `units` is a surrogate: only then can a pair start there.
inline bool BlockHasLongCharacter(const char16_t* units) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i masked = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(masked, _mm_set1_epi16(static_cast<short>(0xD800)))) !=
           0;
#else
    bool found = false;
    for (std::size_t k = 0; k < kBlock; ++k)
        found |= utf16::IsSurrogate(units[k]);
    return found;
#endif
}

// Whether any of the eight bytes at `bytes` is outside ASCII.
inline bool BlockHasLongCharacter(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080u) != 0;
}

// The number of surrogate pairs in `text`: positions p with a high surrogate at p and a low one
// at p + 1. Two such positions never overlap (the unit after a high half is a low half, not a
// high one), so this is the number of pairs a walk from the start finds.
std::int64_t CountPairs(std::u16string_view text) {
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::int64_t pairs = 0;
    std::size_t p = 0;
#if defined(__SSE2__)
    const __m128i halfMask = _mm_set1_epi16(static_cast<short>(0xFC00));
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i low = _mm_set1_epi16(static_cast<short>(0xDC00));
    while (p + 9 <= size) {
        // Each 16-bit lane counts at most one pair a round: empty the lanes before they can
        // overflow.
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 0x7FFF && p + 9 <= size; ++round, p += 8) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + p));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + p + 1));
            const __m128i pairAt =
                _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(here, halfMask), high),
                              _mm_cmpeq_epi16(_mm_and_si128(next, halfMask), low));
            lanes = _mm_sub_epi16(lanes, pairAt);
        }
        alignas(16) std::uint16_t counts[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
        for (const std::uint16_t c : counts)
            pairs += c;
    }
#endif
    for (; p + 1 < size; ++p)
        pairs += utf16::PairAt(text, p) ? 1 : 0;
    return pairs;
}

// The number of continuation bytes (10xxxxxx) in `text`: valid UTF-8 has one character per
// other byte.
std::int64_t CountContinuations(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    std::int64_t continuations = 0;
    std::size_t p = 0;
#if defined(__SSE2__)
    // As signed bytes, 0x80 .. 0xBF are exactly those below -64. Each byte lane counts at most
    // one a round: the lanes are summed before they can overflow.
    const __m128i below = _mm_set1_epi8(-64);
    while (p + 16 <= size) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && p + 16 <= size; ++round, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
            lanes = _mm_sub_epi8(lanes, _mm_cmplt_epi8(v, below));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        continuations += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; p < size; ++p)
        continuations += (static_cast<unsigned char>(bytes[p]) & 0xC0) == 0x80 ? 1 : 0;
    return continuations;
}

// Writes the per-character elements of a text, piece by piece, into memory the caller gives.
//
// Each component moves one way from s to e, so it changes at most |e - s| times: the colour is
// the same over runs of characters. For a text much longer than the number of changes, the
// writer finds where each component changes next (an estimate from the inverse of the rule,
// confirmed with the rule itself) and writes each run from a pattern of eight elements of its
// colour. For a shorter text it works out each character's colour.
template <typename Unit> class ElementWriter {
public:
    ElementWriter(std::basic_string_view<Unit> text, std::int64_t count, const Channels& start,
                  const Channels& end)
        : m_text(text), m_count(count), m_hasLong(count != static_cast<std::int64_t>(text.size())),
          m_fraction(count > 0 ? count : 1) {
        int steps = 0;
        for (int k = 0; k < 3; ++k) {
            m_start[k] = start.c[k];
            m_delta[k] = end.c[k] - start.c[k];
            steps += std::abs(m_delta[k]);
        }
        m_perCharacter = count < 8 * static_cast<std::int64_t>(steps);
        for (std::size_t k = 0; k < kBlock; ++k)
            std::copy_n(Units<Unit>::kElement, kElementLength, m_pattern + k * kElementLength);
    }

    bool Done() const { return m_index > m_count; }

    // Writes the elements of the next characters, as many whole ones as fit in `space` units,
    // from `out` on; returns the end of what it wrote. An element takes at most
    // kLongestElement units, so that much space always takes one.
    //
    // kWide: the blocks go out in 32-byte stores (WriteBlockWide); only for a caller compiled
    // for AVX2, which then has all of this inlined.
    template <bool kWide = false> Unit* Write(Unit* out, std::size_t space) {
        const std::size_t remaining =
            (kElementLength - 1) * static_cast<std::size_t>(m_count - m_index + 1) +
            (m_text.size() - m_pos);
        const std::int64_t last =
            remaining <= space
                ? m_count
                : m_index - 1 +
                      static_cast<std::int64_t>(
                          space / (m_hasLong ? kLongestElement<Unit> : kElementLength));
        if (m_perCharacter) {
            // The components of a few characters are worked out first, in loops the compiler
            // turns into vector arithmetic; the elements then go out from the template and take
            // their digits there.
            constexpr std::int64_t kGroup = 64;
            double fractions[kGroup];
            int components[3][kGroup];
            while (m_index <= last) {
                const std::int64_t n = std::min(kGroup, last - m_index + 1);
                m_fraction.Fill(m_index, static_cast<int>(n), fractions);
                for (int k = 0; k < 3; ++k)
                    for (std::int64_t i = 0; i < n; ++i)
                        components[k][i] = ComponentAt(m_start[k], m_delta[k], fractions[i]);
                for (std::int64_t i = 0; i < n; ++i) {
                    Unit* element = out;
                    out = WriteElement(out, Units<Unit>::kElement);
                    for (int k = 0; k < 3; ++k)
                        PutDigits(element, k, components[k][i]);
                }
                m_index += n;
            }
            return out;
        }
        while (m_index <= last) {
            if (m_index == m_runEnd)
                StartRun();
            out = WriteRun<kWide>(out, std::min(m_runEnd, last + 1) - m_index);
        }
        return out;
    }

private:
    int ValueAt(int k, std::int64_t index) const {
        return ComponentAt(m_start[k], m_delta[k], m_fraction(index));
    }

    // The first character after `index` where component k no longer has the value it has at
    // `index`, or count + 1.
    std::int64_t NextChange(int k, std::int64_t index) const {
        const int value = m_value[k];
        const int d = m_delta[k];
        if (value == m_start[k] + d)
            return m_count + 1; // at the last colour: it stays there
        // The component leaves `value` where s + d f first reaches value + 1 (rising) or first
        // falls below value (falling); f is about index / count.
        const double leave = d > 0 ? static_cast<double>(value + 1 - m_start[k]) / d
                                   : static_cast<double>(m_start[k] - value) / -d;
        const double at = leave * static_cast<double>(m_count);
        const auto estimate = static_cast<std::int64_t>(d > 0 ? std::ceil(at) : std::floor(at) + 1);
        // The component is monotonic, so the change is the one place where it differs and the
        // character before does not. At the last character it has the last colour, so it has
        // changed there. From the estimate, strides that double find a bracket.
        const auto changed = [&](std::int64_t i) { return ValueAt(k, i) != value; };
        std::int64_t lo = index;   // not changed
        std::int64_t hi = m_count; // changed
        const std::int64_t probe = std::clamp(estimate, index + 1, m_count);
        if (changed(probe)) {
            hi = probe;
            for (std::int64_t step = 1; hi - step > index; step *= 2) {
                if (!changed(hi - step)) {
                    lo = hi - step;
                    break;
                }
                hi -= step;
            }
        } else {
            lo = probe;
            for (std::int64_t step = 1; lo + step < m_count; step *= 2) {
                if (changed(lo + step)) {
                    hi = lo + step;
                    break;
                }
                lo += step;
            }
        }
        // Now changed(hi) holds and changed(lo) does not (or lo is index itself).
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (changed(mid) ? hi : lo) = mid;
        }
        return hi;
    }

    // At a change: the new values of the components that change here, where they change next,
    // and the pattern in the new colour.
    void StartRun() {
        for (int k = 0; k < 3; ++k) {
            if (m_next[k] != m_index)
                continue;
            m_value[k] = ValueAt(k, m_index);
            m_next[k] = NextChange(k, m_index);
            for (std::size_t e = 0; e < kBlock; ++e)
                PutDigits(m_pattern + e * kElementLength, k, m_value[k]);
        }
        m_runEnd = std::min({m_next[0], m_next[1], m_next[2]});
    }

    // `length` elements in the colour of the pattern.
    template <bool kWide> Unit* WriteRun(Unit* out, std::int64_t length) {
        const Unit* units = m_text.data();
        while (length >= static_cast<std::int64_t>(kBlock)) {
            if (m_hasLong && BlockHasLongCharacter(units + m_pos)) {
                out = WriteElement(out, m_pattern);
                ++m_index;
                --length;
                continue;
            }
#if defined(KIRUMEO_WIDE_STORES)
            if constexpr (kWide)
                WriteBlockWide(out, units + m_pos, m_pattern);
            else
                WriteBlock(out, units + m_pos, m_pattern);
#else
            WriteBlock(out, units + m_pos, m_pattern);
#endif
            out += kBlockLength;
            m_pos += kBlock;
            m_index += kBlock;
            length -= kBlock;
        }
        for (; length > 0; --length, ++m_index)
            out = WriteElement(out, m_pattern);
        return out;
    }

    // The element of the character at m_pos, from the element at `from`.
    Unit* WriteElement(Unit* out, const Unit* from) {
        if (m_hasLong) {
            const std::size_t n = Units<Unit>::CharacterLength(m_text, m_pos);
            if (n > 1) {
                std::memcpy(out, from, sizeof(Unit) * kCharacterAt);
                std::memcpy(out + kCharacterAt, m_text.data() + m_pos, sizeof(Unit) * n);
                std::memcpy(out + kCharacterAt + n, Units<Unit>::kElement + kCharacterAt + 1,
                            sizeof(Unit) * kTailLength);
                m_pos += n;
                return out + kElementLength - 1 + n;
            }
        }
        std::memcpy(out, from, sizeof(Unit) * kElementLength);
        out[kCharacterAt] = m_text[m_pos++];
        return out + kElementLength;
    }

    std::basic_string_view<Unit> m_text;
    std::int64_t m_count;
    bool m_hasLong; // a character takes more than one unit somewhere
    bool m_perCharacter = false;
    FractionRule m_fraction;
    int m_start[3] = {};
    int m_delta[3] = {};
    int m_value[3] = {};
    std::int64_t m_next[3] = {1, 1, 1}; // where each component changes next
    std::int64_t m_runEnd = 1;          // the first character after the run
    std::int64_t m_index = 1;           // the next character, 1 .. count
    std::size_t m_pos = 0;              // its first unit
    alignas(32) Unit m_pattern[kBlockLength];
};

// Which stores the block writer uses in this process: the widest the processor has, unless a
// check pinned another.
BlockStores& ChosenStores() {
    static BlockStores stores = WidestBlockStores();
    return stores;
}

#if defined(KIRUMEO_WIDE_STORES)
// ElementWriter::Write with everything it calls compiled for AVX2.
template <typename Unit>
__attribute__((target("avx2"), flatten)) Unit* WriteWide(ElementWriter<Unit>& writer, Unit* out,
                                                         std::size_t space) {
    return writer.template Write<true>(out, space);
}
#endif

// The next elements of `writer`, as ElementWriter::Write, in the chosen stores.
template <typename Unit>
Unit* WriteElements(ElementWriter<Unit>& writer, Unit* out, std::size_t space) {
#if defined(KIRUMEO_WIDE_STORES)
    if (ChosenStores() == BlockStores::Wide)
        return WriteWide(writer, out, space);
#endif
    return writer.Write(out, space);
}

// The colours and the size of a text's per-character elements.
struct ElementParts {
    Channels start;
    Channels end;
    std::int64_t count = 0;
    std::size_t length = 0; // units of all the elements
};

ElementParts ReadParts(std::u16string_view sourceText, std::u16string_view startField,
                       std::u16string_view endField) {
    ElementParts parts;
    parts.start = Components(ColorFieldDigits(startField));
    parts.end = Components(ColorFieldDigits(endField));
    parts.count = static_cast<std::int64_t>(sourceText.size()) - CountPairs(sourceText);
    parts.length = (kElementLength - 1) * static_cast<std::size_t>(parts.count) + sourceText.size();
    return parts;
}

} // namespace

BlockStores WidestBlockStores() {
#if defined(KIRUMEO_WIDE_STORES)
    if (__builtin_cpu_supports("avx2"))
        return BlockStores::Wide;
#endif
    return BlockStores::Baseline;
}

BlockStores UsedBlockStores() {
    return ChosenStores();
}

void UseBlockStores(BlockStores stores) {
    ChosenStores() = std::min(stores, WidestBlockStores());
}

std::int64_t GradientCharacterCount(std::u16string_view text) {
    return static_cast<std::int64_t>(text.size()) - CountPairs(text);
}

float GradientFraction(std::int64_t index, std::int64_t count) {
    return static_cast<float>(FractionRule(count)(index));
}

ColorValue ClassicColorAt(ColorValue first, ColorValue last, std::int64_t count,
                          std::int64_t index) {
    return GradientColorValueAt(ChannelsOf(first), ChannelsOf(last), count, index);
}

std::u16string GradientColorAt(std::u16string_view startDigits, std::u16string_view endDigits,
                               std::int32_t count, std::int32_t index) {
    return ColorToHtmlCode(
        GradientColorValueAt(Components(startDigits), Components(endDigits), count, index), 1);
}

std::u16string BuildGradientMarkup(std::u16string_view sourceText, std::u16string_view startField,
                                   std::u16string_view endField,
                                   const std::optional<std::u16string>& sizeText,
                                   const std::optional<std::u16string>& faceName,
                                   std::u16string_view extraText) {
    const OuterAttributes outer = ClassicOuter(sizeText, faceName, extraText);
    const std::u16string opening = OuterOpening(MarkupFormat::Font, outer);
    const std::u16string closing = OuterClosing(MarkupFormat::Font, outer);
    const ElementParts parts = ReadParts(sourceText, startField, endField);
    ElementWriter<char16_t> writer(sourceText, parts.count, parts.start, parts.end);
    const std::size_t length = opening.size() + parts.length + closing.size();
    std::u16string markup;
#if defined(__cpp_lib_string_resize_and_overwrite)
    // Written straight into the string's own memory, which is never filled with zeros first.
    markup.resize_and_overwrite(length, [&](char16_t* data, std::size_t room) {
        std::copy(opening.begin(), opening.end(), data);
        char16_t* end = WriteElements(writer, data + opening.size(), room - opening.size());
        end = std::copy(closing.begin(), closing.end(), end);
        return static_cast<std::size_t>(end - data);
    });
#elif defined(_LIBCPP_VERSION)
    // The same through libc++'s older extension, which grows the string without filling it.
    markup.__resize_default_init(length);
    char16_t* const data = markup.data();
    std::copy(opening.begin(), opening.end(), data);
    char16_t* end = WriteElements(writer, data + opening.size(), length - opening.size());
    end = std::copy(closing.begin(), closing.end(), end);
    markup.__resize_default_init(static_cast<std::size_t>(end - data));
#else
    markup.reserve(length);
    markup += opening;
    // The string grows 32 KiB at a time and each step is written while it is still
    // in the nearest cache: resize has to fill what it adds, and filling all of it first would
    // cost one more pass over memory.
    constexpr std::size_t kStep = 16384;
    while (!writer.Done()) {
        const std::size_t at = markup.size();
        markup.resize(std::min(at + kStep, length));
        const char16_t* end = WriteElements(writer, markup.data() + at, markup.size() - at);
        markup.resize(static_cast<std::size_t>(end - markup.data()));
    }
    markup += closing;
#endif
    return markup;
}

void WriteGradientMarkup(std::u16string_view sourceText, std::u16string_view startField,
                         std::u16string_view endField,
                         const std::optional<std::u16string>& sizeText,
                         const std::optional<std::u16string>& faceName,
                         std::u16string_view extraText, MarkupSink& sink) {
    constexpr std::size_t kPiece = std::size_t{1} << 15;
    const OuterAttributes outer = ClassicOuter(sizeText, faceName, extraText);
    {
        const std::u16string opening = OuterOpening(MarkupFormat::Font, outer);
        for (std::size_t at = 0; at < opening.size(); at += kPiece)
            sink.Write(std::u16string_view(opening).substr(at, kPiece));
    }
    const ElementParts parts = ReadParts(sourceText, startField, endField);
    if (parts.count > 0) {
        ElementWriter<char16_t> writer(sourceText, parts.count, parts.start, parts.end);
        const std::size_t bufferLength = std::min(kPiece, parts.length);
        const auto buffer = std::make_unique_for_overwrite<char16_t[]>(bufferLength);
        while (!writer.Done()) {
            const char16_t* end = WriteElements(writer, buffer.get(), bufferLength);
            sink.Write(
                std::u16string_view(buffer.get(), static_cast<std::size_t>(end - buffer.get())));
        }
    }
    if (const std::u16string closing = OuterClosing(MarkupFormat::Font, outer); !closing.empty())
        sink.Write(closing);
}

void PutBytes(std::string_view bytes, ByteSink& sink) {
    while (!bytes.empty()) {
        const std::span<char> room = sink.Room(std::min(bytes.size(), kLargestRoom));
        const std::size_t n = std::min(bytes.size(), room.size());
        std::memcpy(room.data(), bytes.data(), n);
        sink.Commit(n);
        bytes.remove_prefix(n);
    }
}

void WriteGradientMarkupUtf8(std::string_view text, ColorValue startColor, ColorValue endColor,
                             const OuterAttributes& outer, ByteSink& sink) {
    PutBytes(utf8::FromUtf16(OuterOpening(MarkupFormat::Font, outer)), sink);
    const std::int64_t count = static_cast<std::int64_t>(text.size()) - CountContinuations(text);
    if (count > 0) {
        ElementWriter<char> writer(text, count, ChannelsOf(startColor), ChannelsOf(endColor));
        while (!writer.Done()) {
            const std::span<char> room = sink.Room(kLongestElement<char>);
            const char* end = WriteElements(writer, room.data(), room.size());
            sink.Commit(static_cast<std::size_t>(end - room.data()));
        }
    }
    PutBytes(utf8::FromUtf16(OuterClosing(MarkupFormat::Font, outer)), sink);
}

} // namespace kirumeo::core

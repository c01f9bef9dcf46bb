#include "core/textunits.h"

#include "core/unicodedata.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kirumeo::core {
namespace {

// The answers of unicode::NeverJoinsCluster for the first two planes (where nearly all text
// lies), kept a page of 256 code points at a time: a page is asked of the character data the
// first time one of its code points is looked up, so a text of a few scripts costs a few
// hundred look-ups once and a bit test per character after. Threads that fill one page at
// the same time write the same bits.
class NeverJoinsPages {
public:
    static constexpr char32_t kEnd = 0x20000;

    // The bits of one page (code point c of it at bit c % 64 of word c / 64 % 4).
    struct Page {
        std::uint64_t bits[4];
        bool Has(char32_t c) const { return ((bits[(c >> 6) & 3] >> (c & 63)) & 1) != 0; }
    };

    Page Load(std::size_t page) {
        if (!m_ready[page].load(std::memory_order_acquire))
            Fill(page);
        Page loaded{};
        for (std::size_t w = 0; w < 4; ++w)
            loaded.bits[w] = m_bits[page * 4 + w].load(std::memory_order_relaxed);
        return loaded;
    }

private:
    void Fill(std::size_t page) {
        for (std::size_t w = 0; w < 4; ++w) {
            std::uint64_t word = 0;
            for (std::size_t b = 0; b < 64; ++b) {
                const auto c = static_cast<char32_t>((page << 8) | (w << 6) | b);
                if (c >= 0x300 && unicode::NeverJoinsCluster(c))
                    word |= std::uint64_t{1} << b;
            }
            m_bits[page * 4 + w].store(word, std::memory_order_relaxed);
        }
        m_ready[page].store(true, std::memory_order_release);
    }

    std::array<std::atomic<bool>, kEnd / 256> m_ready{};
    std::array<std::atomic<std::uint64_t>, kEnd / 64> m_bits{};
};

NeverJoinsPages& Pages() {
    static NeverJoinsPages pages;
    return pages;
}

// Whether each of the eight units at `units` is below U+0300 and not CR.
inline bool EightNeverJoin(const char16_t* units) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    // A unit up to 0x2FF leaves nothing when 0x2FF is taken off it, saturating at 0.
    const __m128i above = _mm_subs_epu16(v, _mm_set1_epi16(0x2FF));
    const __m128i cr = _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\r'));
    const __m128i fine = _mm_andnot_si128(cr, _mm_cmpeq_epi16(above, _mm_setzero_si128()));
    return _mm_movemask_epi8(fine) == 0xFFFF;
#else
    bool fine = true;
    for (int k = 0; k < 8; ++k)
        fine &= units[k] < 0x300 && units[k] != u'\r';
    return fine;
#endif
}

} // namespace

bool NeverJoins(char32_t c) {
    if (c < 0x300) // Other, Control, CR and LF only below the combining marks
        return true;
    if (c < NeverJoinsPages::kEnd)
        return Pages().Load(c >> 8).Has(c);
    return unicode::NeverJoinsCluster(c);
}

bool EveryCodePointIsAGrapheme(std::u16string_view text) {
    NeverJoinsPages& pages = Pages();
    // Text keeps to a few pages: the last one is kept at hand.
    std::size_t pageAt = SIZE_MAX;
    NeverJoinsPages::Page page{};
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        if (pos + 8 <= size && EightNeverJoin(text.data() + pos)) {
            pos += 8;
            continue;
        }
        // Unit by unit up to the next stretch of eight below U+0300: between two code points
        // of these classes there is always a boundary, but in CR LF.
        const std::size_t end = std::min(size, pos + 64);
        for (; pos < end; ++pos) {
            const char16_t unit = text[pos];
            if (unit < 0x300) {
                if (unit == u'\r' && pos + 1 < size && text[pos + 1] == u'\n')
                    return false;
                continue;
            }
            if (utf16::IsSurrogate(unit)) {
                const char32_t c = utf16::CodePointAt(text, pos);
                if (!NeverJoins(c))
                    return false;
                pos += utf16::CharacterLength(text, pos) - 1;
                continue;
            }
            if ((unit >> 8) != pageAt) {
                pageAt = unit >> 8;
                page = pages.Load(pageAt);
            }
            if (!page.Has(unit))
                return false;
        }
    }
    return true;
}

bool IsWhiteSpace(char32_t c) {
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return unicode::HasWhiteSpaceProperty(c);
}

bool IsWhiteSpaceUnit(std::u16string_view unit) {
    if (unit.empty())
        return false;
    for (std::size_t pos = 0; pos < unit.size(); pos += utf16::CharacterLength(unit, pos))
        if (!IsWhiteSpace(utf16::CodePointAt(unit, pos)))
            return false;
    return true;
}

TextUnitScanner::TextUnitScanner(std::u16string_view text, TextUnit unit)
    : m_text(text), m_unit(unit) {}

TextUnitScanner::~TextUnitScanner() = default;

std::size_t TextUnitScanner::Next() {
    m_position = m_next;
    if (m_position >= m_text.size())
        return 0;
    const std::size_t length =
        m_unit == TextUnit::Grapheme ? NextGrapheme() : utf16::CharacterLength(m_text, m_position);
    m_next = m_position + length;
    return length;
}

std::size_t TextUnitScanner::NextGrapheme() {
    const std::size_t first = utf16::CharacterLength(m_text, m_position);
    const std::size_t after = m_position + first;
    if (after >= m_text.size())
        return first;
    const char32_t a = utf16::CodePointAt(m_text, m_position);
    const char32_t b = utf16::CodePointAt(m_text, after);
    const bool aNeverJoins = m_nextChecked == m_position ? m_nextNeverJoins : NeverJoins(a);
    m_nextChecked = after;
    m_nextNeverJoins = NeverJoins(b);
    if (aNeverJoins && m_nextNeverJoins && !(a == u'\r' && b == u'\n'))
        return first;

    if (!m_boundaries)
        m_boundaries = std::make_unique<unicode::GraphemeBoundaries>(m_text);
    return m_boundaries->ClusterEnd(m_position) - m_position;
}

} // namespace kirumeo::core

#include "core/markupwriter.h"

#include "core/compactminimessage.h"
#include "core/detail/gradientsampling.h"
#include "core/detail/markupout.h"
#include "core/detail/preparedmarkup.h"
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/markupformat.h"
#include "core/textunits.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// The block writer's stores: SSE2 on any x86-64, AVX2 in a function of its own chosen at run
// time (UsedBlockStores).
#if defined(__x86_64__) && defined(__GNUC__)
#define KIRUMEO_BLOCK_VECTORS 1
#include <immintrin.h>
#endif

namespace kirumeo::core {
namespace detail {
namespace {

// Whether a unit is white space, without a call for the usual one-unit ASCII case.
bool IsBareUnit(std::u16string_view text, std::size_t start, std::size_t length) {
    const char16_t c = text[start];
    if (length == 1 && c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return IsWhiteSpaceUnit(text.substr(start, length));
}

// Blocks of elements of one colour for MarkupWriter::WritePatternBlocks: each block is the
// pattern (kPatternElements copies of an element of `length` units) with the unit of element
// e at e * length + unitAt. `plain` says which units below 256 are written as they are (units
// from 256 on always are).
struct BlockCopy {
    const char16_t* pattern;
    char16_t* out;
    std::size_t length;
    std::size_t unitAt;
    const char16_t* units;
    std::size_t blocks;
    const bool* plain;
};

constexpr std::size_t kBlockElements = 8;

// Copies 32 bytes: in two vectors on any x86-64, in one with AVX2.
inline void Copy32(char16_t* to, const char16_t* from) {
#if defined(KIRUMEO_BLOCK_VECTORS)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8)));
#else
    std::memcpy(to, from, 32);
#endif
}

#if defined(KIRUMEO_BLOCK_VECTORS)
[[gnu::target("avx2")]] inline void Copy32Wide(char16_t* to, const char16_t* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
}
#endif

// The blocks of `copy` up to the first that holds a unit to escape; returns how many were
// written. The pattern goes out in whole 32-byte pieces (up to 30 bytes past the block).
// kLength: the element's length when known when compiling (the copy loop then unrolled), else
// 0; kCheck: whether any unit below 256 is escaped, else no unit is looked at.
template <bool kWide, std::size_t kLength, bool kCheck>
std::size_t CopyBlocksWith(const BlockCopy& copy) {
    const std::size_t length = kLength != 0 ? kLength : copy.length;
    const std::size_t units = kBlockElements * length;
    char16_t* out = copy.out;
    const char16_t* from = copy.units;
    std::size_t b = 0;
    for (; b < copy.blocks; ++b, from += kBlockElements) {
        if constexpr (kCheck) {
            bool plain = true;
            for (std::size_t e = 0; e < kBlockElements; ++e)
                plain &= from[e] >= 256 || copy.plain[from[e]];
            if (!plain)
                break;
        }
        for (std::size_t at = 0; at < units; at += 16) {
#if defined(KIRUMEO_BLOCK_VECTORS)
            if constexpr (kWide)
                Copy32Wide(out + at, copy.pattern + at);
            else
                Copy32(out + at, copy.pattern + at);
#else
            Copy32(out + at, copy.pattern + at);
#endif
        }
        for (std::size_t e = 0; e < kBlockElements; ++e)
            out[e * length + copy.unitAt] = from[e];
        out += units;
    }
    return b;
}

// The elements of font (30 units) and span (35) with a copy the compiler unrolls; any other
// length in a loop.
template <bool kWide> std::size_t CopyBlocksOf(const BlockCopy& copy, bool check) {
    if (check)
        return CopyBlocksWith<kWide, 0, true>(copy);
    switch (copy.length) {
    case 30:
        return CopyBlocksWith<kWide, 30, false>(copy);
    case 35:
        return CopyBlocksWith<kWide, 35, false>(copy);
    default:
        return CopyBlocksWith<kWide, 0, false>(copy);
    }
}

std::size_t CopyBlocks(const BlockCopy& copy, bool check) {
    return CopyBlocksOf<false>(copy, check);
}

#if defined(KIRUMEO_BLOCK_VECTORS)
// The same in 32-byte stores, for processors with AVX2 (UsedBlockStores).
[[gnu::target("avx2"), gnu::flatten]] std::size_t CopyBlocksWide(const BlockCopy& copy,
                                                                 bool check) {
    return CopyBlocksOf<true>(copy, check);
}
#else
std::size_t CopyBlocksWide(const BlockCopy& copy, bool check) {
    return CopyBlocksOf<false>(copy, check);
}
#endif

// Whether `text` holds a surrogate, as utf16::HasSurrogate, eight units at a time.
bool HasSurrogate(std::u16string_view text) {
    std::size_t p = 0;
#if defined(KIRUMEO_BLOCK_VECTORS)
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    __m128i found = _mm_setzero_si128();
    for (; p + 8 <= text.size(); p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + p));
        found = _mm_or_si128(found, _mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate));
    }
    if (_mm_movemask_epi8(found) != 0)
        return true;
#endif
    return utf16::HasSurrogate(text.substr(p));
}

// Which units below 256 `format` writes as they are.
std::array<bool, 256> PlainUnits(const FormatWriter& format) {
    std::array<bool, 256> plain{};
    for (std::size_t c = 0; c < plain.size(); ++c)
        plain[c] = format.Escape(static_cast<char16_t>(c)).empty();
    return plain;
}

// The markup of one text, written block by block: the units of a block are found first, then
// their colours (Gradient::Fill), then their elements. An unmerged element is a copy of a
// template of its colour (opening, one unit, closing) with the unit filled in; the template
// is made again only when the colour changes. What the elements look like and how the text
// is kept text comes from the format's FormatWriter; the colours from `gradient`, which was made
// from the same options and may serve other texts before and after.
class MarkupWriter {
public:
    MarkupWriter(std::u16string_view text, const GradientOptions& options,
                 const FormatWriter& format, Gradient& gradient, MarkupOut& out)
        : m_text(text), m_options(options), m_format(format),
          // A block or a fitted stretch is one element, whatever the merge option says.
          m_merge(options.merge || format.palette() || options.blockSize > 1 ||
                  !options.stretches.empty()),
          m_gradient(gradient), m_out(out),
          // Text without a character that joins its neighbours (most text) has a grapheme for
          // each code point: it is written as code points, without segmenting it.
          m_unit(options.unit == TextUnit::Grapheme && EveryCodePointIsAGrapheme(text)
                     ? TextUnit::CodePoint
                     : options.unit) {
        // A text of a few units has few colours: finding the places would cost more.
        if (!m_merge && text.size() >= kDigitPlacesFrom)
            FindDigitPlaces();
    }

    void Write() {
        if (m_unit != TextUnit::Grapheme && !m_options.skipSpaces && !HasSurrogate(m_text)) {
            WriteCodeUnits();
            return;
        }
        const std::int64_t count = CountColoredUnits();
        std::optional<TextUnitScanner> graphemes;
        if (m_unit == TextUnit::Grapheme && m_graphemeLengths.empty())
            graphemes.emplace(m_text, TextUnit::Grapheme);
        std::size_t nextLength = 0; // into m_graphemeLengths
        std::size_t pos = 0;
        std::int64_t index = 0; // coloured units so far
        while (pos < m_text.size()) {
            // The units of the block.
            std::size_t n = 0;
            std::size_t colored = 0;
            while (n < kBlock && pos < m_text.size()) {
                std::size_t length;
                if (!m_graphemeLengths.empty()) {
                    length = m_graphemeLengths[nextLength++];
                } else if (graphemes) {
                    length = graphemes->Next();
                } else {
                    length = utf16::CharacterLength(m_text, pos);
                }
                m_start[n] = pos;
                m_length[n] = static_cast<std::uint32_t>(length);
                m_bare[n] = m_options.skipSpaces && IsBareUnit(m_text, pos, length);
                colored += m_bare[n] ? 0 : 1;
                pos += length;
                ++n;
            }
            m_gradient.Fill(index + 1, colored, count, m_colors);
            ToPalette(m_colors, colored);
            index += static_cast<std::int64_t>(colored);
            WriteBlock(n);
        }
        if (m_open)
            m_out.Put(m_closing);
        if (index > 0)
            m_out.Put(m_format.coloredEnd());
    }

private:
    static constexpr std::size_t kBlock = 256;

    // The usual case, every code unit one coloured unit: the colours as runs of one colour
    // (Gradient::ForEachRun), each written as one piece of text (merged) or as copies of its
    // template.
    void WriteCodeUnits() {
        const auto count = static_cast<std::int64_t>(m_text.size());
        std::size_t pos = 0;
        m_gradient.ForEachRun(1, m_text.size(), count, [&](ColorValue color, std::int64_t n) {
            const auto length = static_cast<std::size_t>(n);
            WriteRun(ToPalette(color), m_text.substr(pos, length));
            pos += length;
        });
        if (m_open)
            m_out.Put(m_closing);
        if (!m_text.empty())
            m_out.Put(m_format.coloredEnd());
    }

    // A palette format's colour as the code of its nearest palette entry, so that neighbours
    // of one entry form one run; other formats' colours as they are.
    ColorValue ToPalette(ColorValue color) {
        if (!m_format.palette())
            return color;
        if (!m_paletteReady || color != m_paletteFrom) {
            m_paletteFrom = color;
            m_paletteCode = PaletteCode(m_options.format, color);
            m_paletteReady = true;
        }
        return m_paletteCode;
    }

    // The same for the colours of a block.
    void ToPalette(ColorValue* colors, std::size_t n) {
        if (!m_format.palette())
            return;
        for (std::size_t j = 0; j < n; ++j)
            colors[j] = ToPalette(colors[j]);
    }

    void Open(ColorValue color) {
        m_scratch.clear();
        m_format.AppendOpening(color, m_scratch);
        m_out.Put(m_scratch);
        m_closing.clear();
        m_format.AppendClosing(color, m_closing);
        m_open = true;
        m_openColor = color;
        m_justOpened = true;
        m_breakPending = false;
    }

    // The closing and opening again of the element in force, after a character that could
    // begin a code of the format (FormatWriter::BreaksAfter).
    void Reopen() {
        m_out.Put(m_closing);
        Open(m_openColor);
    }

    // `text` inside the element in force: each unit as the format writes it.
    void PutText(std::u16string_view text) {
        if (text.empty())
            return;
        if (m_breakPending)
            Reopen();
        if (m_justOpened) {
            m_out.Put(m_format.openingGuard(text.front()));
            m_justOpened = false;
        }
        std::size_t from = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            const std::u16string_view escaped = m_format.Escape(c);
            const bool breaks = m_format.BreaksAfter(c);
            if (escaped.empty() && !breaks)
                continue;
            m_out.Put(text.substr(from, i - from));
            if (escaped.empty())
                m_out.Put(text.substr(i, 1));
            else
                m_out.Put(escaped);
            from = i + 1;
            if (breaks) {
                if (i + 1 < text.size())
                    Reopen();
                else
                    m_breakPending = m_open;
            }
        }
        m_out.Put(text.substr(from));
    }

    // A white-space unit outside any element; a colour without a closing stays in force.
    void PutBare(std::u16string_view unit) {
        if (m_open && !m_closing.empty()) {
            m_out.Put(m_closing);
            m_open = false;
        }
        m_out.Put(m_format.bareOpening());
        // White space holds no character that breaks an element, only some to escape.
        for (std::size_t i = 0; i < unit.size(); ++i) {
            const std::u16string_view escaped = m_format.Escape(unit[i]);
            m_out.Put(escaped.empty() ? unit.substr(i, 1) : escaped);
        }
        m_out.Put(m_format.bareClosing());
        m_justOpened = false;
        m_breakPending = false;
    }

    // `text` in colour `color` with merging on: inside the element already open for that
    // colour, else in a new one (closing the one before).
    void PutMerged(ColorValue color, std::u16string_view text) {
        if (!(m_open && color == m_openColor)) {
            if (m_open)
                m_out.Put(m_closing);
            Open(color);
        }
        PutText(text);
    }

    // One unit in its own element.
    void PutUnit(ColorValue color, std::u16string_view unit) {
        if (m_open)
            m_out.Put(m_closing);
        Open(color);
        PutText(unit);
        m_breakPending = false;
        m_out.Put(m_closing);
        m_open = false;
    }

    // Units of one colour, one code unit each.
    void WriteRun(ColorValue color, std::u16string_view units) {
        if (m_merge) {
            PutMerged(color, units);
            return;
        }
        if (!m_templateReady || color != m_templateColor)
            MakeTemplate(color);
        if (!m_templateFits) {
            for (std::size_t k = 0; k < units.size(); ++k)
                PutUnit(color, units.substr(k, 1));
            return;
        }
        if (units.size() >= kPatternElements)
            MakePattern();
        // Locals, so the loop keeps them in registers instead of reading them back after
        // every store.
        const std::size_t length = m_templateLength;
        const std::size_t unitAt = m_unitAt;
        const std::array<char16_t, kTemplateUnits> element = m_template;
        while (!units.empty()) {
            const std::size_t n = std::min(units.size(), kRunChunk);
            char16_t* out = m_out.Room(n * length + kTemplateUnits);
            std::size_t k = 0;
            if (n >= kPatternElements) {
                const std::size_t done = WritePatternBlocks(out, units.substr(0, n));
                out += done * length;
                k = done;
            }
            for (; k < n; ++k) {
                const char16_t unit = units[k];
                if (unit < m_plain.size() && !m_plain[unit]) {
                    m_out.Advance(out);
                    PutUnit(color, units.substr(k, 1));
                    out = m_out.Room((n - k) * length + kTemplateUnits);
                    continue;
                }
                std::memcpy(out, element.data(), sizeof element);
                out[unitAt] = unit;
                out += length;
            }
            m_out.Advance(out);
            units.remove_prefix(n);
        }
    }

    // The template of the current colour, kPatternElements times, once per colour.
    // A pattern of the same length as the template changes only where the template does (the
    // digits of a colour, mostly): those units are put into each copy.
    void MakePattern() {
        if (m_patternReady && m_patternColor == m_templateColor)
            return;
        if (m_patternReady && m_patternLength == m_templateLength) {
            for (std::size_t i = 0; i < m_templateLength; ++i) {
                if (m_pattern[i] == m_template[i])
                    continue;
                for (std::size_t e = 0; e < kPatternElements; ++e)
                    m_pattern[e * m_templateLength + i] = m_template[i];
            }
        } else {
            for (std::size_t e = 0; e < kPatternElements; ++e)
                std::copy_n(m_template.begin(), m_templateLength,
                            m_pattern.begin() + static_cast<std::ptrdiff_t>(e * m_templateLength));
        }
        m_patternColor = m_templateColor;
        m_patternLength = m_templateLength;
        m_patternReady = true;
    }

    // The elements of the first units of `units` (at least kPatternElements of them), in
    // blocks of kPatternElements copied whole from the pattern, up to the first block that
    // holds a unit the format escapes; returns how many were written. The room at `out` must
    // reach kTemplateUnits past the elements: a block's last vector may go past its end, into
    // room the next element or the caller's cut takes back.
    std::size_t WritePatternBlocks(char16_t* out, std::u16string_view units) const {
        const BlockCopy copy{m_pattern.data(), out,          m_templateLength,
                             m_unitAt,         units.data(), units.size() / kPatternElements,
                             m_plain.data()};
        return kPatternElements *
               (m_wide ? CopyBlocksWide(copy, m_anyEscaped) : CopyBlocks(copy, m_anyEscaped));
    }

    // The units of a run written with one check for room.
    static constexpr std::size_t kRunChunk = 128;

    // Texts up to this many code units keep the grapheme lengths found while counting, so the
    // segmentation runs once; the lengths take at most twice the text's own memory.
    static constexpr std::size_t kKeptGraphemeUnits = std::size_t{1} << 20;

    std::int64_t CountColoredUnits() {
        if (!m_options.skipSpaces && m_unit != TextUnit::Grapheme)
            return GradientCharacterCount(m_text);
        std::int64_t count = 0;
        if (m_unit == TextUnit::Grapheme) {
            const bool keep = m_text.size() <= kKeptGraphemeUnits;
            TextUnitScanner counter(m_text, m_unit);
            while (const std::size_t length = counter.Next()) {
                if (keep)
                    m_graphemeLengths.push_back(static_cast<std::uint32_t>(length));
                if (!m_options.skipSpaces || !IsBareUnit(m_text, counter.Position(), length))
                    ++count;
            }
            return count;
        }
        for (std::size_t pos = 0; pos < m_text.size();) {
            const std::size_t length = utf16::CharacterLength(m_text, pos);
            count += IsBareUnit(m_text, pos, length) ? 0 : 1;
            pos += length;
        }
        return count;
    }

    void WriteBlock(std::size_t n) {
        std::size_t c = 0; // the next colour of the block
        for (std::size_t j = 0; j < n; ++j) {
            const std::u16string_view unit = m_text.substr(m_start[j], m_length[j]);
            if (m_bare[j]) {
                PutBare(unit);
                continue;
            }
            const ColorValue color = m_colors[c++];
            if (m_merge) {
                PutMerged(color, unit);
                continue;
            }
            if (!m_templateReady || color != m_templateColor)
                MakeTemplate(color);
            if (m_templateFits && unit.size() == 1 && m_format.Escape(unit[0]).empty()) {
                char16_t* out = m_out.Room(kTemplateUnits);
                std::memcpy(out, m_template.data(), sizeof m_template);
                out[m_unitAt] = unit[0];
                m_out.Advance(m_templateLength);
                continue;
            }
            PutUnit(color, unit);
        }
    }

    // The places of the colour's digits in the template (FindDigitPlaces); none: the template
    // is made by the format each time.
    static constexpr std::size_t kDigitPlaces = 12;
    static constexpr std::size_t kDigitPlacesFrom = 256;
    struct DigitPlace {
        std::size_t at;
        int digit; // 0 .. 5: red's high digit first
        bool lower;
    };

    void MakeTemplate(ColorValue color) {
        if (m_digitCount > 0) {
            // Only the digits change, mostly one or two of them: those into the template and,
            // where it is ready, into each element of the pattern.
            const bool pattern = m_patternReady;
            for (std::size_t d = 0; d < m_digitCount; ++d) {
                const std::size_t at = m_digitPlaces[d].at;
                const char16_t digit = DigitOf(color, m_digitPlaces[d]);
                if (m_template[at] == digit)
                    continue;
                m_template[at] = digit;
                if (pattern)
                    for (std::size_t e = 0; e < kPatternElements; ++e)
                        m_pattern[e * m_templateLength + at] = digit;
            }
            if (pattern)
                m_patternColor = color;
            m_templateColor = color;
            m_templateReady = true;
            return;
        }
        MakeTemplateFromFormat(color);
    }

    // What a digit place of the template holds for `color`.
    static char16_t DigitOf(ColorValue color, const DigitPlace& place) {
        const int channels[3] = {RedOf(color), GreenOf(color), BlueOf(color)};
        const int channel = channels[place.digit / 2];
        const int nibble = place.digit % 2 == 0 ? channel >> 4 : channel & 15;
        return static_cast<char16_t>(
            (place.lower ? u"0123456789abcdef" : u"0123456789ABCDEF")[nibble]);
    }

    // Where a colour's template differs from another's only in hexadecimal digits of the
    // colour (font, span and most formats), the places of those digits, so that a new colour
    // costs the digits alone. Found from three colours whose channels take three different
    // numbers of decimal digits (any decimal part of the template changes its length) and
    // whose six digits tell every place apart; nothing is assumed where they do not agree.
    void FindDigitPlaces() {
        if (m_format.palette())
            return;
        static constexpr ColorValue kProbes[3] = {0x055AC8, 0x5AC805, 0xC8055A};
        std::u16string probes[3];
        for (int i = 0; i < 3; ++i) {
            MakeTemplateFromFormat(kProbes[i]);
            if (!m_templateFits)
                return;
            probes[i].assign(m_template.data(), m_templateLength);
        }
        if (probes[1].size() != probes[0].size() || probes[2].size() != probes[0].size())
            return;
        DigitPlace places[kDigitPlaces];
        std::size_t count = 0;
        for (std::size_t at = 0; at < probes[0].size(); ++at) {
            if (probes[0][at] == probes[1][at] && probes[0][at] == probes[2][at])
                continue;
            bool found = false;
            for (int digit = 0; digit < 6 && !found; ++digit) {
                for (const bool lower : {false, true}) {
                    const DigitPlace place{at, digit, lower};
                    if (DigitOf(kProbes[0], place) == probes[0][at] &&
                        DigitOf(kProbes[1], place) == probes[1][at] &&
                        DigitOf(kProbes[2], place) == probes[2][at]) {
                        if (count == kDigitPlaces)
                            return;
                        places[count++] = place;
                        found = true;
                        break;
                    }
                }
            }
            if (!found)
                return;
        }
        std::copy_n(places, count, m_digitPlaces);
        m_digitCount = count;
        m_templateReady = false;
    }

    void MakeTemplateFromFormat(ColorValue color) {
        m_scratch.clear();
        m_format.AppendOpening(color, m_scratch);
        m_unitAt = m_scratch.size();
        m_scratch += u' ';
        m_format.AppendClosing(color, m_scratch);
        m_templateFits = m_scratch.size() <= kTemplateUnits;
        if (m_templateFits)
            std::copy(m_scratch.begin(), m_scratch.end(), m_template.begin());
        m_templateLength = m_scratch.size();
        m_templateColor = color;
        m_templateReady = true;
    }

    // Room for the longest opening, one unit and the longest closing of most formats; copied
    // whole, so the copy is a few fixed-size stores. Longer elements take the plain way.
    static constexpr std::size_t kTemplateUnits = 48;

    // Elements written at once from m_pattern, which holds this many copies of the template.
    static constexpr std::size_t kPatternElements = kBlockElements;
    // Room for the pattern and for the copy's last vector, which may reach past it.
    static constexpr std::size_t kPatternUnits = kPatternElements * kTemplateUnits + 16;

    std::u16string_view m_text;
    const GradientOptions& m_options;
    const FormatWriter& m_format;
    bool m_merge;
    Gradient& m_gradient;
    MarkupOut& m_out;
    TextUnit m_unit; // the options' unit, or code points where they are the same

    bool m_open = false; // an element (or, without closings, a colour) is in force
    ColorValue m_openColor = 0;
    std::u16string m_closing;    // the closing of the element in force
    bool m_justOpened = false;   // nothing written since its opening
    bool m_breakPending = false; // its text ended with a character that breaks it
    std::u16string m_scratch;

    std::array<char16_t, kTemplateUnits> m_template{};
    DigitPlace m_digitPlaces[kDigitPlaces] = {};
    std::size_t m_digitCount = 0;
    alignas(32) std::array<char16_t, kPatternUnits> m_pattern{};
    ColorValue m_patternColor = 0;
    std::size_t m_patternLength = 0;
    bool m_patternReady = false;
    std::array<bool, 256> m_plain = PlainUnits(m_format); // written as they are
    bool m_anyEscaped = std::find(m_plain.begin(), m_plain.end(), false) != m_plain.end();
    bool m_wide = UsedBlockStores() == BlockStores::Wide;
    std::size_t m_unitAt = 0;
    std::size_t m_templateLength = 0;
    ColorValue m_templateColor = 0;
    bool m_templateReady = false;
    bool m_templateFits = false;

    bool m_paletteReady = false;
    ColorValue m_paletteFrom = 0;
    ColorValue m_paletteCode = 0;

    std::vector<std::uint32_t> m_graphemeLengths; // see kKeptGraphemeUnits
    std::size_t m_start[kBlock];
    std::uint32_t m_length[kBlock];
    bool m_bare[kBlock];
    ColorValue m_colors[kBlock];
};

} // namespace

void WriteUnits(std::u16string_view text, const GradientOptions& options, MarkupOut& out) {
    const FormatWriter format(options, {}, text);
    Gradient gradient(options);
    MarkupWriter(text, options, format, gradient, out).Write();
}

PreparedMarkup::PreparedMarkup(GradientOptions options, OuterAttributes outer)
    : m_options(std::move(options)), m_outer(std::move(outer)), m_gradient(m_options) {
    if (!m_options.accessible)
        m_format.emplace(m_options, m_outer, std::u16string_view());
}

void PreparedMarkup::Write(std::u16string_view text, MarkupOut& out) {
    std::optional<FormatWriter> own;
    const FormatWriter& format = m_format ? *m_format : own.emplace(m_options, m_outer, text);
    out.Put(format.lineOpening());
    if (m_options.format == MarkupFormat::MiniMessageGradient && m_options.stretches.empty())
        WriteCompactMiniMessage(text, m_options, format, out);
    else if (m_options.format == MarkupFormat::MiniMessageGradient)
        out.Put(StretchMiniMessage(text, m_options, format));
    else
        MarkupWriter(text, m_options, format, m_gradient, out).Write();
    out.Put(format.lineClosing());
    out.Finish();
}

} // namespace detail

std::u16string BuildGradient(std::u16string_view text, const GradientOptions& options,
                             const OuterAttributes& outer) {
    if (IsClassicMarkup(options))
        return BuildGradientMarkup(text, ColorToHtmlCode(options.stops[0].color, 1),
                                   ColorToHtmlCode(options.stops[1].color, 1), outer.size,
                                   outer.face, outer.extra);
    // Room for one element per code unit up front (the most a text without escapes needs), so
    // a long markup is not copied again and again as it grows; merged markup is mostly text.
    // Besides: the outer element and the line end as they are, and the room the writer asks for
    // past its last element (at most a template's 48 units), or the string would be moved, the
    // whole markup copied, for room it never fills.
    std::u16string markup;
    const std::size_t element =
        WriteUnitOpening(options.format, 0, std::array<char16_t, kMaxUnitOpening>().data()) +
        UnitClosing(options.format).size();
    const std::size_t around = OuterOpening(options.format, outer).size() +
                               OuterClosing(options.format, outer).size() +
                               LineEnd(options.format).size();
    markup.reserve(text.size() * (options.merge ? 2 : element + 1) + around + 64);
    detail::MarkupOut out(markup);
    detail::PreparedMarkup(options, outer).Write(text, out);
    return markup;
}

void WriteGradient(std::u16string_view text, const GradientOptions& options,
                   const OuterAttributes& outer, MarkupSink& sink) {
    if (IsClassicMarkup(options)) {
        WriteGradientMarkup(text, ColorToHtmlCode(options.stops[0].color, 1),
                            ColorToHtmlCode(options.stops[1].color, 1), outer.size, outer.face,
                            outer.extra, sink);
        return;
    }
    detail::MarkupOut out(sink);
    detail::PreparedMarkup(options, outer).Write(text, out);
}

} // namespace kirumeo::core

#pragma once

#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Cutting a text into the units that take one colour each.
namespace kirumeo::core {
namespace unicode {
class GraphemeBoundaries;
} // namespace unicode

// Whether `codePoint` has the Unicode White_Space property (blank, tab, line ends, U+00A0,
// U+3000 and the other spaces).
bool IsWhiteSpace(char32_t codePoint);

// Whether `codePoint` is of a grapheme-break class across which a cluster never joins (Other,
// Control, CR, LF): between two such code points there is always a boundary, but between CR and
// LF. Saves the segmentation rules for the common case; false may also mean "not known".
bool NeverJoins(char32_t codePoint);

// Whether each code point of `text` is a grapheme of its own (every one NeverJoins, and no CR
// before LF): then the text's graphemes are its code points, and no segmentation is needed.
bool EveryCodePointIsAGrapheme(std::u16string_view text);

// The units of a text, front to back. Code units and code points keep a surrogate pair whole
// and a lone surrogate on its own; graphemes are extended grapheme clusters (unicodedata.h).
class TextUnitScanner {
public:
    TextUnitScanner(std::u16string_view text, TextUnit unit);
    ~TextUnitScanner();
    TextUnitScanner(const TextUnitScanner&) = delete;
    TextUnitScanner& operator=(const TextUnitScanner&) = delete;

    // The length in code units of the next unit, which starts at Position(); 0 at the end.
    std::size_t Next();
    std::size_t Position() const { return m_position; }

private:
    std::size_t NextGrapheme();

    std::u16string_view m_text;
    TextUnit m_unit;
    std::size_t m_position = 0;
    std::size_t m_next = 0;
    // Whether the code point at m_nextChecked never joins a cluster, found while looking at
    // the unit before it; each code point is then looked up once, not twice.
    std::size_t m_nextChecked = SIZE_MAX;
    bool m_nextNeverJoins = false;
    std::unique_ptr<unicode::GraphemeBoundaries> m_boundaries;
};

// Whether every code point of `unit` is white space (a unit of CR LF is; a blank with a
// combining mark is not).
bool IsWhiteSpaceUnit(std::u16string_view unit);

} // namespace kirumeo::core

#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// What the text units need of the Unicode character data: the White_Space property, the
// grapheme-break classes that never join, and the grapheme cluster boundaries of a text. The
// desktop program and kirumeo-cli take them from ICU (unicodedata_icu.cpp); the web build,
// where ICU would be most of the page, from the JavaScript engine's Intl.Segmenter
// (web/unicodedata_intl.cpp). Nothing else in the core asks the Unicode data.
namespace kirumeo::core::unicode {

// Whether `codePoint` (U+0080 or above) has the White_Space property.
bool HasWhiteSpaceProperty(char32_t codePoint);

// Whether `codePoint` (U+0300 or above) is of a grapheme-break class between two of which a
// cluster never joins (Other, Control, CR, LF). An answer of false is always safe: it only
// sends the code point to GraphemeBoundaries.
bool NeverJoinsCluster(char32_t codePoint);

// The extended grapheme clusters of one text.
class GraphemeBoundaries {
public:
    explicit GraphemeBoundaries(std::u16string_view text);
    ~GraphemeBoundaries();
    GraphemeBoundaries(const GraphemeBoundaries&) = delete;
    GraphemeBoundaries& operator=(const GraphemeBoundaries&) = delete;

    // Where the cluster that starts at `start` (a boundary before the end of the text) ends,
    // in code units from the start of the text.
    std::size_t ClusterEnd(std::size_t start);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace kirumeo::core::unicode

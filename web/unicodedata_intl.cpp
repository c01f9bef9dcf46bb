// The Unicode data of the web build, from the JavaScript engine that runs the module: its
// Intl.Segmenter finds the grapheme clusters and its \p{White_Space} the spaces, so the page
// carries no Unicode tables of its own. kirumeo.mjs provides the two imports.

#include "core/unicodedata.h"

#include <cstdint>
#include <vector>

extern "C" {
// Sets starts[i] to 1 where a grapheme cluster starts at code unit i of text[0 .. length),
// and leaves the other bytes 0.
__attribute__((import_module("env"), import_name("kirumeo_mark_cluster_starts"))) void
kirumeo_mark_cluster_starts(const char16_t* text, std::size_t length, std::uint8_t* starts);

// Whether the code point has the White_Space property, 1 or 0.
__attribute__((import_module("env"), import_name("kirumeo_is_white_space"))) int
kirumeo_is_white_space(std::uint32_t codePoint);
}

namespace kirumeo::core::unicode {

bool HasWhiteSpaceProperty(char32_t c) {
    return kirumeo_is_white_space(c) != 0;
}

// Without the break classes every code point from U+0300 on goes to the boundaries, which
// Intl.Segmenter finds for the whole text at once.
bool NeverJoinsCluster(char32_t) {
    return false;
}

struct GraphemeBoundaries::State {
    std::u16string_view text;
    std::vector<std::uint8_t> starts; // one byte per code unit, found on first use
};

GraphemeBoundaries::GraphemeBoundaries(std::u16string_view text)
    : m_state(std::make_unique<State>()) {
    m_state->text = text;
}

GraphemeBoundaries::~GraphemeBoundaries() = default;

std::size_t GraphemeBoundaries::ClusterEnd(std::size_t start) {
    State& s = *m_state;
    if (s.starts.empty()) {
        s.starts.assign(s.text.size(), 0);
        kirumeo_mark_cluster_starts(s.text.data(), s.text.size(), s.starts.data());
    }
    std::size_t end = start + 1;
    while (end < s.text.size() && !s.starts[end])
        ++end;
    return end;
}

} // namespace kirumeo::core::unicode

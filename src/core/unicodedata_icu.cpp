#include "core/unicodedata.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

namespace kirumeo::core::unicode {
namespace {

// ICU's break iterator counts in 32-bit positions, so a longer text is cut into windows of
// this many code units, each taken up to its last boundary.
constexpr std::size_t kIcuWindow = std::size_t{1} << 30;

} // namespace

bool HasWhiteSpaceProperty(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool NeverJoinsCluster(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF:
        return true;
    default:
        return false;
    }
}

struct GraphemeBoundaries::State {
    std::u16string_view whole;
    UText* text = nullptr;
    UBreakIterator* breaks = nullptr;
    std::size_t base = 0; // where the current window starts in the whole text
    std::size_t size = 0; // code units of the current window

    ~State() {
        if (breaks)
            ubrk_close(breaks);
        if (text)
            utext_close(text);
    }

    void Open(std::size_t start) {
        UErrorCode status = U_ZERO_ERROR;
        base = start;
        size = std::min(kIcuWindow, whole.size() - start);
        text =
            utext_openUChars(text, whole.data() + start, static_cast<std::int64_t>(size), &status);
        if (!breaks && U_SUCCESS(status))
            breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_SUCCESS(status))
            ubrk_setUText(breaks, text, &status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("grapheme segmentation: ") + u_errorName(status));
    }
};

GraphemeBoundaries::GraphemeBoundaries(std::u16string_view text)
    : m_state(std::make_unique<State>()) {
    m_state->whole = text;
}

GraphemeBoundaries::~GraphemeBoundaries() = default;

std::size_t GraphemeBoundaries::ClusterEnd(std::size_t start) {
    State& s = *m_state;
    if (!s.text || start < s.base || start >= s.base + s.size)
        s.Open(start);
    const auto local = static_cast<std::int32_t>(start - s.base);
    std::int32_t next = ubrk_following(s.breaks, local);
    const bool windowEnd = s.base + s.size < s.whole.size();
    if (next == UBRK_DONE)
        next = static_cast<std::int32_t>(s.size);
    if (windowEnd && static_cast<std::size_t>(next) == s.size && s.base != start) {
        // The cluster may go on past the window: look again from a window that starts here,
        // unless this window already started here (one cluster longer than a whole window).
        s.Open(start);
        return ClusterEnd(start);
    }
    return s.base + static_cast<std::size_t>(next);
}

} // namespace kirumeo::core::unicode

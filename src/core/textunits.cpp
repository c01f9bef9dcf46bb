#include "core/textunits.h"

#include "core/utf16.h"

#include <algorithm>
#include <stdexcept>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

namespace kirumeo::core {
namespace {

// ICU's break iterator counts in 32-bit positions, so a longer text is cut into windows of
// this many code units, each taken up to its last boundary.
constexpr std::size_t kIcuWindow = std::size_t{1} << 30;

// Grapheme-break classes across which a cluster never joins (except CR LF): between two code
// points of these classes there is always a boundary. Saves ICU's rules for the common case.
bool NeverJoins(char32_t c) {
    if (c < 0x300)
        return true; // Other, Control, CR and LF only below the combining marks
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

} // namespace

struct TextUnitScanner::Icu {
    UText* text = nullptr;
    UBreakIterator* breaks = nullptr;
    std::size_t base = 0; // where the current window starts in the whole text
    std::size_t size = 0; // code units of the current window

    ~Icu() {
        if (breaks)
            ubrk_close(breaks);
        if (text)
            utext_close(text);
    }

    void Open(std::u16string_view whole, std::size_t start) {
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

bool IsWhiteSpace(char32_t c) {
    if (c < 0x80)
        return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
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

    if (!m_icu)
        m_icu = std::make_unique<Icu>();
    if (!m_icu->text || m_position < m_icu->base || m_position >= m_icu->base + m_icu->size)
        m_icu->Open(m_text, m_position);
    const auto local = static_cast<std::int32_t>(m_position - m_icu->base);
    std::int32_t next = ubrk_following(m_icu->breaks, local);
    const bool windowEnd = m_icu->base + m_icu->size < m_text.size();
    if (next == UBRK_DONE)
        next = static_cast<std::int32_t>(m_icu->size);
    if (windowEnd && static_cast<std::size_t>(next) == m_icu->size) {
        // The cluster may go on past the window: look again from a window that starts here,
        // unless this window already started here (one cluster longer than a whole window).
        if (m_icu->base != m_position) {
            m_icu->Open(m_text, m_position);
            return NextGrapheme();
        }
    }
    return static_cast<std::size_t>(next) - static_cast<std::size_t>(local);
}

} // namespace kirumeo::core

#include "core/textunits.h"

#include "core/unicodedata.h"
#include "core/utf16.h"

namespace kirumeo::core {

bool NeverJoins(char32_t c) {
    return c < 0x300 // Other, Control, CR and LF only below the combining marks
           || unicode::NeverJoinsCluster(c);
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

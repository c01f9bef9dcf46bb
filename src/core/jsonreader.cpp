// Chat text components read back: a string is text; an object's "text" comes first, then its
// "extra" components, each inheriting the colour and styles of the object; in an array the
// first element is the parent of the others. Components the reader cannot show (translations,
// scores, selectors, key binds, NBT) are kept as their JSON text and reported.

#include "core/detail/readers.h"
#include "core/utf16.h"
#include "core/utf8.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace kirumeo::core::detail {
namespace {

using Json = nlohmann::json;

struct Work {
    const Json* node;
    ReadStyle style;
};

void AppendUtf8(ReadBuilder& out, const std::string& text, const ReadStyle& style) {
    // The parser has checked the strings: they are valid UTF-8.
    if (const auto units = utf8::ToUtf16(text))
        out.Append(*units, style);
}

// The style an object gives its text and its children.
ReadStyle ObjectStyle(const Json& object, ReadStyle style, ReadBuilder& out,
                      std::size_t lineLength) {
    if (const auto color = object.find("color"); color != object.end()) {
        bool read = false;
        if (color->is_string()) {
            const std::string& value = color->get_ref<const std::string&>();
            if (value == "reset") {
                style.color.reset();
                read = true;
            } else if (value.size() == 7 && value[0] == '#') {
                std::u16string digits(value.begin(), value.end());
                if (const auto parsed = ParseHtmlColor(digits)) {
                    style.color = parsed;
                    read = true;
                }
            } else if (const auto named = ChatColorNamed(value)) {
                style.color = named;
                read = true;
            }
        }
        if (!read)
            out.Report(0, lineLength, "a component colour the reader does not know");
    }
    static constexpr std::pair<const char*, TextStyle> kStyles[] = {
        {"bold", TextStyle::Bold},
        {"italic", TextStyle::Italic},
        {"underlined", TextStyle::Underline},
        {"strikethrough", TextStyle::Strike},
        {"obfuscated", TextStyle::Obfuscated}};
    for (const auto& [key, bit] : kStyles) {
        const auto value = object.find(key);
        if (value == object.end())
            continue;
        if (!value->is_boolean()) {
            out.Report(0, lineLength, "a style that is not true or false");
            continue;
        }
        if (value->get<bool>())
            style.styles |= Bit(bit);
        else
            style.styles &= static_cast<std::uint8_t>(~Bit(bit));
    }
    return style;
}

// The components as the json format writes them, read without building a tree: a list of a
// string and objects of "text", "color" and the five styles, each of them once, nothing
// nested. False at anything else (the tree's reading then reads the line afresh); `out` may be
// part-written by then.
class FlatComponents {
public:
    FlatComponents(std::u16string_view markup, ReadBuilder& out) : m_in(markup), m_out(out) {}

    bool Read() {
        Space();
        if (!Take(u'['))
            return false;
        Space();
        std::u16string text;
        // The first element is the parent of the others: a string, which gives them no style.
        if (!String(text))
            return false;
        m_out.Append(text, {});
        for (;;) {
            Space();
            if (Take(u']'))
                break;
            if (!Take(u','))
                return false;
            Space();
            if (Peek() == u'"') {
                if (!String(text))
                    return false;
                m_out.Append(text, {});
            } else if (!Object()) {
                return false;
            }
        }
        Space();
        return m_at == m_in.size();
    }

private:
    char16_t Peek() const { return m_at < m_in.size() ? m_in[m_at] : u'\0'; }
    bool Take(char16_t c) {
        if (Peek() != c || m_at >= m_in.size())
            return false;
        ++m_at;
        return true;
    }
    void Space() {
        while (m_at < m_in.size() && (m_in[m_at] == u' ' || m_in[m_at] == u'\t' ||
                                      m_in[m_at] == u'\n' || m_in[m_at] == u'\r'))
            ++m_at;
    }

    // A string's value, its escapes decoded; false where the tree's reading would differ (a
    // lone surrogate, which the parser refuses) or the string is not one.
    bool String(std::u16string& value) {
        value.clear();
        if (!Take(u'"'))
            return false;
        while (m_at < m_in.size()) {
            const char16_t c = m_in[m_at++];
            if (c == u'"')
                return true;
            if (c < 0x20)
                return false;
            if (utf16::IsSurrogate(c)) {
                if (!utf16::IsHighSurrogate(c) || m_at >= m_in.size() ||
                    !utf16::IsLowSurrogate(m_in[m_at]))
                    return false;
                value += c;
                value += m_in[m_at++];
                continue;
            }
            if (c != u'\\') {
                value += c;
                continue;
            }
            if (m_at >= m_in.size())
                return false;
            const char16_t e = m_in[m_at++];
            switch (e) {
            case u'"':
            case u'\\':
            case u'/':
                value += e;
                break;
            case u'b':
                value += u'\b';
                break;
            case u'f':
                value += u'\f';
                break;
            case u'n':
                value += u'\n';
                break;
            case u'r':
                value += u'\r';
                break;
            case u't':
                value += u'\t';
                break;
            case u'u': {
                if (m_at + 4 > m_in.size())
                    return false;
                char16_t unit = 0;
                for (int k = 0; k < 4; ++k) {
                    const int digit = HexDigitValue(m_in[m_at++]);
                    if (digit < 0)
                        return false;
                    unit = static_cast<char16_t>(unit * 16 + digit);
                }
                // A surrogate escape: only a pair of them is a character; the rest goes the
                // parser's way.
                if (utf16::IsSurrogate(unit))
                    return false;
                value += unit;
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool Object() {
        if (!Take(u'{'))
            return false;
        ReadStyle style;
        std::u16string text;
        std::u16string key;
        std::u16string value;
        unsigned seen = 0;
        bool hasText = false;
        Space();
        if (Take(u'}'))
            return false; // no text: the tree's reading says what it is
        for (;;) {
            Space();
            if (!String(key))
                return false;
            Space();
            if (!Take(u':'))
                return false;
            Space();
            static constexpr std::u16string_view kKeys[] = {
                u"text",       u"color",         u"bold",      u"italic",
                u"underlined", u"strikethrough", u"obfuscated"};
            std::size_t which = 0;
            while (which < std::size(kKeys) && kKeys[which] != key)
                ++which;
            if (which == std::size(kKeys) || (seen & (1U << which)) != 0)
                return false;
            seen |= 1U << which;
            if (which == 0) {
                if (!String(text))
                    return false;
                hasText = true;
            } else if (which == 1) {
                if (!String(value))
                    return false;
                std::optional<ColorValue> color;
                if (value.size() == 7 && value[0] == u'#')
                    color = ParseHtmlColor(value);
                else
                    color = ChatColorNamed(AsciiLower(value));
                if (!color)
                    return false;
                style.color = color;
            } else {
                bool on;
                if (m_in.substr(m_at, 4) == u"true") {
                    on = true;
                    m_at += 4;
                } else if (m_in.substr(m_at, 5) == u"false") {
                    on = false;
                    m_at += 5;
                } else {
                    return false;
                }
                static constexpr TextStyle kStyles[] = {TextStyle::Bold, TextStyle::Italic,
                                                        TextStyle::Underline, TextStyle::Strike,
                                                        TextStyle::Obfuscated};
                if (on)
                    style.styles |= Bit(kStyles[which - 2]);
            }
            Space();
            if (Take(u'}'))
                break;
            if (!Take(u','))
                return false;
        }
        if (!hasText)
            return false;
        m_out.Append(text, style);
        return true;
    }

    std::u16string_view m_in;
    std::size_t m_at = 0;
    ReadBuilder& m_out;
};

} // namespace

void ReadJson(std::u16string_view markup, ReadBuilder& out) {
    // Building the tree costs most of the reading; the format's own lines need none.
    if (FlatComponents(markup, out).Read())
        return;
    ReadLine& line = out.line();
    line.text.clear();
    line.spans.clear();
    line.kept.clear();
    line.moreKept = 0;

    const Json root = Json::parse(utf8::FromUtf16(markup), nullptr, false);
    if (root.is_discarded() || !(root.is_array() || root.is_object() || root.is_string())) {
        out.Report(0, markup.size(), "a line that is not a text component");
        out.Append(markup, {});
        return;
    }
    std::vector<Work> work{{&root, {}}};
    while (!work.empty()) {
        const Work item = work.back();
        work.pop_back();
        const Json& node = *item.node;
        if (node.is_string()) {
            AppendUtf8(out, node.get_ref<const std::string&>(), item.style);
        } else if (node.is_number() || node.is_boolean()) {
            AppendUtf8(out, node.dump(), item.style);
        } else if (node.is_array()) {
            if (node.empty())
                continue;
            const ReadStyle parent = node[0].is_object()
                                         ? ObjectStyle(node[0], item.style, out, markup.size())
                                         : item.style;
            for (std::size_t k = node.size(); k-- > 1;)
                work.push_back({&node[k], parent});
            work.push_back({&node[0], item.style});
        } else if (node.is_object()) {
            const ReadStyle style = ObjectStyle(node, item.style, out, markup.size());
            if (const auto extra = node.find("extra"); extra != node.end()) {
                if (extra->is_array()) {
                    for (std::size_t k = extra->size(); k-- > 0;)
                        work.push_back({&(*extra)[k], style});
                } else {
                    out.Report(0, markup.size(), "an extra that is not a list");
                }
            }
            const auto text = node.find("text");
            if (text != node.end() &&
                (text->is_string() || text->is_number() || text->is_boolean())) {
                if (text->is_string())
                    AppendUtf8(out, text->get_ref<const std::string&>(), style);
                else
                    AppendUtf8(out, text->dump(), style);
            } else {
                // A translation, score, selector, key bind or NBT value: its key or pattern
                // is kept as text, as a client without the translation shows it.
                out.Report(0, markup.size(), "a component other than text");
                for (const char* key : {"fallback", "translate", "keybind", "selector", "nbt"}) {
                    const auto shown = node.find(key);
                    if (shown != node.end() && shown->is_string()) {
                        AppendUtf8(out, shown->get_ref<const std::string&>(), style);
                        break;
                    }
                }
            }
        } else {
            out.Report(0, markup.size(), "a null component");
        }
    }
}

} // namespace kirumeo::core::detail

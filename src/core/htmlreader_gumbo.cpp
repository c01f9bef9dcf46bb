// HTML read through gumbo, the HTML5 parsing algorithm: the line is parsed as a fragment of a
// body, as a page would show it, and its text nodes are read with the styles of the elements
// around them.
//
// The parser's work grows with the depth of open elements for every character, so a line whose
// elements nest deeper than kMaxHtmlDepth (counted strictly, an end tag closing only the element
// it names when that one is innermost) is not parsed: it is kept as text and reported.

#include "core/detail/readers.h"
#include "core/utf8.h"

#include <algorithm>
#include <gumbo.h>
#include <memory>

namespace kirumeo::core::detail {
namespace {

bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::size_t StrictDepth(std::u16string_view markup) {
    static constexpr std::string_view kVoid[] = {"area",  "base",   "br",    "col",  "embed",
                                                 "hr",    "img",    "input", "link", "meta",
                                                 "param", "source", "track", "wbr"};
    std::vector<std::string> open;
    std::size_t deepest = 0;
    for (std::size_t pos = markup.find(u'<'); pos != std::u16string_view::npos;
         pos = markup.find(u'<', pos + 1)) {
        const bool end = pos + 1 < markup.size() && markup[pos + 1] == u'/';
        const std::size_t nameAt = pos + (end ? 2 : 1);
        if (nameAt >= markup.size() || !IsLetter(markup[nameAt]))
            continue;
        std::size_t nameEnd = nameAt;
        while (nameEnd < markup.size() &&
               (IsLetter(markup[nameEnd]) || (markup[nameEnd] >= u'0' && markup[nameEnd] <= u'9')))
            ++nameEnd;
        const std::string name = AsciiLower(markup.substr(nameAt, nameEnd - nameAt));
        if (end) {
            if (!open.empty() && open.back() == name)
                open.pop_back();
        } else if (std::find(std::begin(kVoid), std::end(kVoid), name) == std::end(kVoid)) {
            open.push_back(name);
            deepest = std::max(deepest, open.size());
            if (deepest > kMaxHtmlDepth)
                return deepest;
        }
    }
    return deepest;
}

// Whether `own` is `parsed` with some of its U+FFFD being the characters the parser replaces.
bool SameButReplaced(std::u16string_view own, std::u16string_view parsed) {
    if (own.size() != parsed.size())
        return false;
    for (std::size_t k = 0; k < own.size(); ++k) {
        if (own[k] == parsed[k])
            continue;
        const char16_t c = own[k];
        const bool replaced = c < 0x20 || (c >= 0x7F && c <= 0x9F) ||
                              (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF;
        if (parsed[k] != u'\uFFFD' || !replaced)
            return false;
    }
    return true;
}

struct OutputDeleter {
    void operator()(GumboOutput* output) const {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

// Where in the markup a byte of its UTF-8 lies, counted in UTF-16 units, for reports. Asked in
// increasing order, so each answer continues from the last.
class Places {
public:
    explicit Places(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t UnitAt(std::size_t byte) {
        if (byte < m_byte) {
            m_byte = 0;
            m_unit = 0;
        }
        while (m_byte < byte && m_byte < m_bytes.size()) {
            const auto lead = static_cast<unsigned char>(m_bytes[m_byte]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            m_byte += length;
            m_unit += length == 4 ? 2 : 1;
        }
        return m_unit;
    }

private:
    std::string_view m_bytes;
    std::size_t m_byte = 0;
    std::size_t m_unit = 0;
};

} // namespace

void ReadHtml(std::u16string_view markup, ReadBuilder& out) {
    // The parser builds a tree of the whole line, some thirty times slower than reading the
    // markup the formats write, whose tree its tags already spell.
    if (ReadSimpleHtml(markup, out))
        return;
    ReadLine& line = out.line();
    line.text.clear();
    line.spans.clear();
    line.kept.clear();
    line.moreKept = 0;
    ReadHtmlParsed(markup, out);
}

void ReadHtmlParsed(std::u16string_view markup, ReadBuilder& out) {
    if (StrictDepth(markup) > kMaxHtmlDepth) {
        out.Report(0, markup.size(), "elements nested deeper than the HTML reader follows");
        out.Append(markup, {});
        return;
    }
    const std::string bytes = utf8::FromUtf16(markup);
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options.max_errors = 0;
    const std::unique_ptr<GumboOutput, OutputDeleter> output(
        gumbo_parse_with_options(&options, bytes.data(), bytes.size()));
    if (!output) {
        out.Report(0, markup.size(), "a line the HTML parser could not take");
        out.Append(markup, {});
        return;
    }
    Places places(bytes);
    struct Frame {
        const GumboNode* node;
        ReadStyle style;
        bool hidden;
        unsigned int next = 0;
    };
    std::vector<Frame> frames{{output->root, {}, false}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        const GumboVector& children = frame.node->v.element.children;
        if (frame.next >= children.length) {
            frames.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
        const ReadStyle style = frame.style;
        const bool hidden = frame.hidden;
        switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            auto text = utf8::ToUtf16(child->v.text.text);
            if (!text)
                break;
            // The parser makes controls and noncharacters U+FFFD, where a browser shows them as
            // they are: the text is taken from the markup itself where it decodes to the same.
            if (const auto source = utf8::ToUtf16(std::string_view(
                    child->v.text.original_text.data, child->v.text.original_text.length))) {
                std::u16string own;
                AppendHtmlText(*source, own);
                if (SameButReplaced(own, *text))
                    text = std::move(own);
            }
            if (hidden) {
                const std::size_t at = places.UnitAt(child->v.text.start_pos.offset);
                out.Report(at, text->size(), "the content of an element a page does not show");
            } else {
                out.Append(*text, style);
            }
            break;
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& element = child->v.element;
            const std::string name = element.tag == GUMBO_TAG_UNKNOWN
                                         ? std::string("?")
                                         : std::string(gumbo_normalized_tagname(element.tag));
            const AttributeLookup attribute =
                [&element](std::string_view key) -> std::optional<std::u16string> {
                const GumboAttribute* found =
                    gumbo_get_attribute(&element.attributes, std::string(key).c_str());
                if (!found)
                    return std::nullopt;
                return utf8::ToUtf16(found->value).value_or(std::u16string());
            };
            if (element.tag == GUMBO_TAG_BR) {
                if (!hidden)
                    out.Append(u"\n", style);
                break;
            }
            if (HtmlScreenReaderCopy(attribute))
                break; // neither read nor reported
            std::string unread;
            const ReadStyle inner = HtmlElementStyle(name, attribute, style, &unread);
            if (!unread.empty()) {
                const std::size_t at = places.UnitAt(element.start_pos.offset);
                const std::size_t end =
                    places.UnitAt(element.start_pos.offset + element.original_tag.length);
                out.Report(at, end - at, unread);
            }
            frames.push_back({child, inner, hidden || HtmlHiddenElement(name)});
            break;
        }
        default:
            break;
        }
    }
}

} // namespace kirumeo::core::detail

// Chat text components read back: a string is text; an object's "text" comes first, then its
// "extra" components, each inheriting the colour and styles of the object; in an array the
// first element is the parent of the others. Components the reader cannot show (translations,
// scores, selectors, key binds, NBT) are kept as their JSON text and reported.

#include "core/detail/readers.h"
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

} // namespace

void ReadJson(std::u16string_view markup, ReadBuilder& out) {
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

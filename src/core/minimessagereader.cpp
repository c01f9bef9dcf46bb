// MiniMessage read back: tags nest, a closing tag closes the latest open tag of its name and
// those opened inside it, <reset> closes them all, a tag left open runs to the end of the line.
// A tag the reader does not know, or whose arguments it cannot read, stays text, as MiniMessage
// leaves it. <gradient> and <rainbow> colour each code point of the text inside them, counting
// the text that an inner colour takes over too, exactly as MiniMessage works the colours out.

#include "core/detail/readers.h"
#include "core/utf16.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace kirumeo::core {
namespace {

using detail::ReadBuilder;
using detail::ReadStyle;

// The channel of a colour MiniMessage mixes: single precision, rounded half up, as its lerp.
int MixChannel(int a, int b, float t) {
    return static_cast<int>(
        std::floor(static_cast<float>(a) + t * static_cast<float>(b - a) + 0.5f));
}

// The float-to-byte step of its HSV colours: truncated, as a cast of v * 255 to int.
int HsvByte(float channel) {
    return static_cast<int>(channel * 255.0f) & 0xFF;
}

ColorValue HsvColor(float hue, float saturation, float value) {
    if (saturation == 0.0f)
        return Rgb(HsvByte(value), HsvByte(value), HsvByte(value));
    const float h = hue * 6.0f;
    const int i = static_cast<int>(std::floor(h));
    const float f = h - static_cast<float>(i);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    float r = value;
    float g = p;
    float b = q;
    switch (i) {
    case 0:
        r = value, g = t, b = p;
        break;
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    default:
        break;
    }
    return Rgb(HsvByte(r), HsvByte(g), HsvByte(b));
}

enum class Kind : std::uint8_t { Root, Color, Decoration, Gradient, Rainbow, Other };

struct Node {
    Kind kind = Kind::Root;
    std::string key;             // what a closing tag names
    ReadStyle style;             // the colour (of a colour tag) and the styles in force inside
    std::size_t colorSource = 0; // the node whose colour the text inside takes
    std::vector<ColorValue> colors;
    double phase = 0;
    int rainbowPhase = 0;
    bool reversed = false;
    std::size_t firstPoint = 0; // the code points inside: firstPoint .. endPoint - 1
    std::size_t endPoint = 0;
    bool open = true;
};

struct Piece {
    std::size_t start; // in the text
    std::size_t length;
    std::size_t node;
};

struct Decoration {
    std::string_view name;
    std::uint8_t bit;
};
constexpr Decoration kDecorations[] = {
    {"bold", Bit(TextStyle::Bold)},      {"b", Bit(TextStyle::Bold)},
    {"italic", Bit(TextStyle::Italic)},  {"i", Bit(TextStyle::Italic)},
    {"em", Bit(TextStyle::Italic)},      {"underlined", Bit(TextStyle::Underline)},
    {"u", Bit(TextStyle::Underline)},    {"strikethrough", Bit(TextStyle::Strike)},
    {"st", Bit(TextStyle::Strike)},      {"obfuscated", Bit(TextStyle::Obfuscated)},
    {"obf", Bit(TextStyle::Obfuscated)},
};

std::optional<ColorValue> ColorArgument(std::u16string_view argument) {
    if (argument.size() == 7 && argument[0] == u'#') {
        int channels[3];
        for (int k = 0; k < 3; ++k) {
            const int high = HexDigitValue(argument[1 + 2 * k]);
            const int low = HexDigitValue(argument[2 + 2 * k]);
            if (high < 0 || low < 0)
                return std::nullopt;
            channels[k] = high * 16 + low;
        }
        return Rgb(channels[0], channels[1], channels[2]);
    }
    return detail::ChatColorNamed(detail::AsciiLower(argument));
}

// A number as MiniMessage takes a gradient's phase: an optional sign, digits, an optional
// fraction.
std::optional<double> NumberArgument(std::u16string_view argument) {
    if (argument.empty() || argument.size() > 32)
        return std::nullopt;
    std::string ascii;
    for (const char16_t c : argument) {
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+'))
            return std::nullopt;
        ascii += static_cast<char>(c);
    }
    char* end = nullptr;
    const double value = std::strtod(ascii.c_str(), &end);
    if (end != ascii.c_str() + ascii.size())
        return std::nullopt;
    return value;
}

std::optional<int> IntegerArgument(std::u16string_view argument) {
    if (argument.empty() || argument.size() > 9)
        return std::nullopt;
    int value = 0;
    bool negative = false;
    for (std::size_t k = 0; k < argument.size(); ++k) {
        const char16_t c = argument[k];
        if (k == 0 && (c == u'-' || c == u'+')) {
            negative = c == u'-';
            if (argument.size() == 1)
                return std::nullopt;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

bool IsNameUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-' || c == u'#' || c == u'!' || c == u'?';
}

// Tags MiniMessage knows whose effect is not a colour or a style: read, and reported as not kept.
bool IsUnkeptTag(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "hover",    "click", "insert", "insertion", "font",    "shadow", "!shadow",
        "key",      "lang",  "tr",     "translate", "lang_or", "tr_or",  "translate_or",
        "selector", "sel",   "score",  "nbt",       "data",    "pride",  "transition",
        "sprite",   "head",  "sc",     "smallcaps"};
    for (const std::string_view known : kNames)
        if (known == name)
            return true;
    return false;
}

class MiniMessageReader {
public:
    explicit MiniMessageReader(ReadBuilder& out) : m_out(out) {
        m_nodes.push_back({});
        m_open.push_back(0);
    }

    void Read(std::u16string_view markup) {
        std::size_t pos = 0;
        while (pos < markup.size()) {
            const char16_t c = markup[pos];
            if (c == u'\\' && pos + 1 < markup.size() &&
                (markup[pos + 1] == u'<' || markup[pos + 1] == u'\\')) {
                AppendText(markup.substr(pos + 1, 1));
                pos += 2;
                continue;
            }
            if (c == u'<') {
                if (const std::size_t length = Tag(markup, pos)) {
                    pos += length;
                    continue;
                }
            }
            std::size_t end = pos + 1;
            while (end < markup.size() && markup[end] != u'<' && markup[end] != u'\\')
                ++end;
            AppendText(markup.substr(pos, end - pos));
            pos = end;
        }
        for (Node& node : m_nodes)
            if (node.open)
                node.endPoint = m_points;
        Emit();
    }

private:
    void AppendText(std::u16string_view text) {
        if (text.empty())
            return;
        const std::size_t node = m_open.back();
        if (!m_pieces.empty() && m_pieces.back().node == node &&
            m_pieces.back().start + m_pieces.back().length == m_text.size())
            m_pieces.back().length += text.size();
        else
            m_pieces.push_back({m_text.size(), text.size(), node});
        m_text += text;
        for (std::size_t k = 0; k < text.size(); ++k)
            if (!(utf16::IsHighSurrogate(text[k]) && k + 1 < text.size() &&
                  utf16::IsLowSurrogate(text[k + 1])))
                ++m_points;
        // A pair split between two appends (never from one markup) would count twice; the
        // markup is appended in pieces that end only before '<' or '\\'.
    }

    // The tag at `pos`: its length once read (or dropped), 0 when it stays text.
    std::size_t Tag(std::u16string_view markup, std::size_t pos) {
        constexpr std::size_t kLongestTag = 4096;
        std::size_t j = pos + 1;
        const bool closing = j < markup.size() && markup[j] == u'/';
        if (closing)
            ++j;
        std::vector<std::u16string> parts(1);
        char16_t quote = 0;
        bool ended = false;
        for (; j < markup.size() && j - pos < kLongestTag; ++j) {
            const char16_t c = markup[j];
            if (quote != 0) {
                if (c == u'\\' && j + 1 < markup.size() &&
                    (markup[j + 1] == quote || markup[j + 1] == u'\\')) {
                    parts.back() += markup[++j];
                } else if (c == quote) {
                    quote = 0;
                } else {
                    parts.back() += c;
                }
                continue;
            }
            if ((c == u'\'' || c == u'"') && parts.size() > 1 && parts.back().empty()) {
                quote = c;
                continue;
            }
            if (c == u'>') {
                ended = true;
                break;
            }
            if (c == u'<')
                return 0;
            if (c == u':')
                parts.emplace_back();
            else
                parts.back() += c;
        }
        if (!ended || parts[0].empty())
            return 0;
        for (const char16_t c : parts[0])
            if (!IsNameUnit(c))
                return 0;
        const std::size_t length = j + 1 - pos;
        std::string name = detail::AsciiLower(parts[0]);
        if (closing) {
            Close(name, pos, length);
            return length;
        }
        if (name == "reset") {
            CloseTo(1);
            return length;
        }
        if (name == "newline" || name == "br") {
            AppendText(u"\n");
            return length;
        }
        bool negate = false;
        if (name.size() > 1 && name[0] == '!') {
            negate = true;
            name.erase(0, 1);
        }
        const Node& outer = m_nodes[m_open.back()];
        Node node;
        node.style = outer.style;
        node.colorSource = outer.colorSource;
        node.firstPoint = m_points;
        node.key = name;
        for (const Decoration& d : kDecorations) {
            if (d.name != name)
                continue;
            bool on = !negate;
            if (parts.size() > 1) {
                const std::string value = detail::AsciiLower(parts[1]);
                if (value == "false")
                    on = false;
                else if (value != "true")
                    return Unread(pos, length, "a decoration with an argument it does not take");
            }
            node.kind = Kind::Decoration;
            node.key = std::string(DecorationKey(d.bit));
            if (on)
                node.style.styles |= d.bit;
            else
                node.style.styles &= static_cast<std::uint8_t>(~d.bit);
            Open(std::move(node));
            return length;
        }
        if (negate)
            return Unread(pos, length, "an unknown MiniMessage tag");
        std::optional<ColorValue> color;
        if (name == "color" || name == "colour" || name == "c") {
            if (parts.size() != 2)
                return Unread(pos, length, "a colour tag without one colour");
            color = ColorArgument(parts[1]);
            node.key = "color";
        } else if (parts.size() == 1 && (name[0] == '#' || detail::ChatColorNamed(name))) {
            color = ColorArgument(parts[0]);
        }
        if (color) {
            node.kind = Kind::Color;
            node.style.color = color;
            Open(std::move(node));
            return length;
        }
        if (name == "color" || name == "colour" || name == "c" || name[0] == '#')
            return Unread(pos, length, "a colour the reader does not know");
        if (name == "gradient") {
            node.kind = Kind::Gradient;
            for (std::size_t k = 1; k < parts.size(); ++k) {
                if (k + 1 == parts.size() && k > 1) {
                    if (const auto phase = NumberArgument(parts[k])) {
                        if (*phase < -1.0 || *phase > 1.0)
                            return Unread(pos, length, "a gradient phase out of range");
                        node.phase = *phase;
                        break;
                    }
                }
                const auto stop = ColorArgument(parts[k]);
                if (!stop)
                    return Unread(pos, length, "a gradient colour the reader does not know");
                node.colors.push_back(*stop);
            }
            if (node.colors.size() == 1)
                return Unread(pos, length, "a gradient of one colour");
            if (node.colors.empty())
                node.colors = {Rgb(255, 255, 255), Rgb(0, 0, 0)};
            OpenColorChanging(std::move(node));
            return length;
        }
        if (name == "rainbow") {
            node.kind = Kind::Rainbow;
            if (parts.size() > 2)
                return Unread(pos, length, "a rainbow with more than one argument");
            if (parts.size() == 2) {
                std::u16string_view argument = parts[1];
                if (argument.starts_with(u"!")) {
                    node.reversed = true;
                    argument.remove_prefix(1);
                }
                if (!argument.empty()) {
                    const auto phase = IntegerArgument(argument);
                    if (!phase)
                        return Unread(pos, length, "a rainbow phase that is not a number");
                    node.rainbowPhase = *phase;
                }
            }
            OpenColorChanging(std::move(node));
            return length;
        }
        if (IsUnkeptTag(name)) {
            m_out.Report(pos, length, "a MiniMessage tag whose effect is not kept");
            node.kind = Kind::Other;
            Open(std::move(node));
            return length;
        }
        return Unread(pos, length, "an unknown MiniMessage tag");
    }

    static std::string_view DecorationKey(std::uint8_t bit) {
        switch (bit) {
        case Bit(TextStyle::Bold):
            return "bold";
        case Bit(TextStyle::Italic):
            return "italic";
        case Bit(TextStyle::Underline):
            return "underlined";
        case Bit(TextStyle::Strike):
            return "strikethrough";
        default:
            return "obfuscated";
        }
    }

    std::size_t Unread(std::size_t pos, std::size_t length, const char* what) {
        m_out.Report(pos, length, what);
        return 0;
    }

    void OpenColorChanging(Node node) {
        const std::size_t index = m_nodes.size();
        node.colorSource = index;
        Open(std::move(node));
    }

    void Open(Node node) {
        const std::size_t index = m_nodes.size();
        if (node.kind == Kind::Color)
            node.colorSource = index;
        m_byKey[node.key].push_back(m_open.size());
        m_nodes.push_back(std::move(node));
        m_open.push_back(index);
    }

    void Close(const std::string& written, std::size_t pos, std::size_t length) {
        std::string key = written;
        for (const Decoration& d : kDecorations)
            if (d.name == written)
                key = std::string(DecorationKey(d.bit));
        if (key == "colour" || key == "c")
            key = "color";
        const auto it = m_byKey.find(key);
        if (it == m_byKey.end() || it->second.empty()) {
            m_out.Report(pos, length, "a closing tag with nothing to close");
            return;
        }
        CloseTo(it->second.back());
    }

    // Closes the open nodes from depth `depth` on (the root, at depth 0, stays).
    void CloseTo(std::size_t depth) {
        while (m_open.size() > depth && m_open.size() > 1) {
            Node& node = m_nodes[m_open.back()];
            node.open = false;
            node.endPoint = m_points;
            m_byKey[node.key].pop_back();
            m_open.pop_back();
        }
    }

    void Emit() {
        std::size_t point = 0;
        for (const Piece& piece : m_pieces) {
            const Node& node = m_nodes[piece.node];
            const Node& source = m_nodes[node.colorSource];
            const std::u16string_view text(m_text.data() + piece.start, piece.length);
            if (source.kind != Kind::Gradient && source.kind != Kind::Rainbow) {
                m_out.Append(text, {source.kind == Kind::Color ? source.style.color : std::nullopt,
                                    node.style.styles});
                for (std::size_t k = 0; k < text.size(); k += utf16::CharacterLength(text, k))
                    ++point;
                continue;
            }
            const std::size_t count = source.endPoint - source.firstPoint;
            for (std::size_t k = 0; k < text.size();) {
                const std::size_t unitLength = utf16::CharacterLength(text, k);
                const std::size_t index = point - source.firstPoint;
                const ColorValue color =
                    source.kind == Kind::Gradient
                        ? MiniMessageGradientColor(source.colors, source.phase, count, index)
                        : MiniMessageRainbowColor(source.rainbowPhase, source.reversed, count,
                                                  index);
                m_out.Append(text.substr(k, unitLength), {color, node.style.styles});
                k += unitLength;
                ++point;
            }
        }
    }

    ReadBuilder& m_out;
    std::vector<Node> m_nodes;
    std::vector<std::size_t> m_open; // node indices, the root first
    std::unordered_map<std::string, std::vector<std::size_t>> m_byKey; // depths in m_open
    std::u16string m_text;
    std::vector<Piece> m_pieces;
    std::size_t m_points = 0;
};

} // namespace

ColorValue MiniMessageGradientColor(const std::vector<ColorValue>& stops, double phase,
                                    std::size_t count, std::size_t index) {
    std::vector<ColorValue> colors = stops;
    if (colors.size() < 2)
        colors.resize(2, colors.empty() ? Rgb(255, 255, 255) : colors.front());
    if (phase < 0) {
        phase += 1;
        std::reverse(colors.begin(), colors.end());
    }
    const std::size_t k = colors.size();
    const double multiplier =
        count <= 1 ? 0.0 : static_cast<double>(k - 1) / static_cast<double>(count - 1);
    phase *= static_cast<double>(k - 1);
    const double position = static_cast<double>(index) * multiplier + phase;
    const auto low = static_cast<long long>(std::floor(position));
    const auto high = static_cast<std::size_t>(static_cast<long long>(std::ceil(position))) % k;
    float t = static_cast<float>(position) - static_cast<float>(low);
    t = std::min(1.0f, std::max(0.0f, t));
    const ColorValue a = colors[static_cast<std::size_t>(low) % k];
    const ColorValue b = colors[high];
    return Rgb(MixChannel(RedOf(a), RedOf(b), t), MixChannel(GreenOf(a), GreenOf(b), t),
               MixChannel(BlueOf(a), BlueOf(b), t));
}

ColorValue MiniMessageRainbowColor(int phase, bool reversed, std::size_t count, std::size_t index) {
    if (count == 0)
        count = 1;
    // The colour index runs up from 0, or (reversed) down from count - 1 and round again.
    const std::size_t colorIndex = reversed ? (count - 1 - index % count) : index;
    const float value = static_cast<float>(colorIndex);
    const double dividedPhase = static_cast<double>(phase) / 10.0;
    const auto hue = static_cast<float>(
        std::fmod(static_cast<double>(value / static_cast<float>(count)) + dividedPhase, 1.0));
    return HsvColor(hue, 1.0f, 1.0f);
}

namespace detail {

void ReadMiniMessage(std::u16string_view markup, ReadBuilder& out) {
    MiniMessageReader(out).Read(markup);
}

} // namespace detail
} // namespace kirumeo::core

// MiniMessage read back: tags nest, a closing tag closes the latest open tag of its name and
// those opened inside it, <reset> closes them all, a tag left open runs to the end of the line.
// A tag the reader does not know, or whose arguments it cannot read, stays text, as MiniMessage
// leaves it. <gradient> and <rainbow> colour each code point of the text inside them, counting
// the text that an inner colour takes over too, exactly as MiniMessage works the colours out.

#include "core/detail/readers.h"
#include "core/utf16.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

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

// A gradient or rainbow: its colours and where its code points lie, first .. end - 1 (end
// known once it closes).
struct ColorChange {
    Kind kind = Kind::Gradient;
    std::vector<ColorValue> colors;
    double phase = 0;
    int rainbowPhase = 0;
    bool reversed = false;
    std::size_t firstPoint = 0;
    std::size_t endPoint = 0;
};

// An open tag, in 16 bytes: a line of per-character colour tags, none closed, keeps one for
// every character. `change` is the gradient or rainbow (1-based into the reader's list) whose
// colours the text inside takes, 0 where the text takes `color` (when `colored`).
struct Open {
    std::uint32_t key = 0; // what a closing tag names (KeyOf)
    ColorValue color = 0;
    std::uint32_t change = 0;
    std::uint8_t styles = 0;
    bool colored = false;
    Kind kind = Kind::Root;

    ReadStyle style() const {
        return {colored ? std::optional<ColorValue>(color) : std::nullopt, styles};
    }
    void SetColor(ColorValue value) {
        color = value;
        colored = true;
        change = 0;
    }
};
static_assert(sizeof(Open) <= 16);

// Text inside a gradient or rainbow, kept until the outermost one closes and its length is
// known.
struct Piece {
    std::size_t start; // in the reader's text
    std::size_t length;
    std::uint8_t styles;
    std::optional<ColorValue> color; // where change is 0
    std::uint32_t change;
    std::size_t firstPoint;
};

// A tag's name as a number: a hex colour as its colour, a name of up to 3 characters as it is,
// a longer one hashed (the two kinds kept apart by the top bits).
std::uint32_t KeyOf(std::string_view name) {
    if (name.size() == 7 && name[0] == '#') {
        std::uint32_t rgb = 0;
        for (std::size_t k = 1; k < 7; ++k) {
            const int digit = HexDigitValue(static_cast<char16_t>(name[k]));
            if (digit < 0)
                break;
            rgb = (rgb << 4) | static_cast<std::uint32_t>(digit);
            if (k == 6)
                return rgb | (1U << 30);
        }
    }
    std::uint32_t key = 0;
    if (name.size() <= 3) {
        for (const char c : name)
            key = (key << 8) | static_cast<unsigned char>(c);
        return key;
    }
    key = 2166136261U;
    for (const char c : name)
        key = (key ^ static_cast<unsigned char>(c)) * 16777619U;
    return key | (1U << 31);
}

// How deep below the innermost open tag a closing tag looks for its opening: far enough for
// any markup people write, and a bound on the work of a line of closings with nothing open.
constexpr std::size_t kClosingReach = 4096;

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

// The value of a hexadecimal digit, or -1: a table, as every colour tag reads six.
int HexValue(char16_t c) {
    static constexpr auto kValues = [] {
        std::array<signed char, 128> values{};
        for (auto& v : values)
            v = -1;
        for (std::size_t d = 0; d < 10; ++d)
            values['0' + d] = static_cast<signed char>(d);
        for (std::size_t d = 0; d < 6; ++d) {
            values['a' + d] = static_cast<signed char>(10 + d);
            values['A' + d] = static_cast<signed char>(10 + d);
        }
        return values;
    }();
    return c < 128 ? kValues[c] : -1;
}

std::optional<ColorValue> ColorArgument(std::u16string_view argument) {
    if (argument.size() == 7 && argument[0] == u'#') {
        int channels[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const int high = HexValue(argument[1 + 2 * k]);
            const int low = HexValue(argument[2 + 2 * k]);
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
    explicit MiniMessageReader(ReadBuilder& out) : m_out(out) { m_open.push_back({}); }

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
        CloseTo(1);
    }

private:
    void AppendText(std::u16string_view text) {
        if (text.empty())
            return;
        const Open& open = m_open.back();
        std::size_t points = 0;
        for (std::size_t k = 0; k < text.size(); ++k)
            if (!(utf16::IsHighSurrogate(text[k]) && k + 1 < text.size() &&
                  utf16::IsLowSurrogate(text[k + 1])))
                ++points;
        // Pieces end only before '<' and '\\', so a surrogate pair is never split between two.
        const ReadStyle style = open.style();
        if (m_changesOpen == 0) {
            m_out.Append(text, style);
        } else {
            const std::optional<ColorValue> color = open.change == 0 ? style.color : std::nullopt;
            Piece* last = m_pieces.empty() ? nullptr : &m_pieces.back();
            if (last && last->change == open.change && last->color == color &&
                last->styles == open.styles && last->start + last->length == m_text.size())
                last->length += text.size();
            else
                m_pieces.push_back(
                    {m_text.size(), text.size(), open.styles, color, open.change, m_points});
            m_text += text;
        }
        m_points += points;
    }

    // The tag at `pos`: its length once read (or dropped), 0 when it stays text.
    std::size_t Tag(std::u16string_view markup, std::size_t pos) {
        // The usual case first: <#RRGGBB>.
        if (pos + 8 < markup.size() && markup[pos + 1] == u'#' && markup[pos + 8] == u'>') {
            if (const auto color = ColorArgument(markup.substr(pos + 1, 7))) {
                Open node = Inner();
                node.kind = Kind::Color;
                node.SetColor(*color);
                node.key = (static_cast<std::uint32_t>(RedOf(*color)) << 16 |
                            static_cast<std::uint32_t>(GreenOf(*color)) << 8 |
                            static_cast<std::uint32_t>(BlueOf(*color))) |
                           (1U << 30);
                Push(node);
                return 9;
            }
        }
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
        Open node = Inner();
        node.key = KeyOf(name);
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
            node.key = KeyOf(DecorationKey(d.bit));
            if (on)
                node.styles |= d.bit;
            else
                node.styles &= static_cast<std::uint8_t>(~d.bit);
            Push(node);
            return length;
        }
        if (negate)
            return Unread(pos, length, "an unknown MiniMessage tag");
        std::optional<ColorValue> color;
        if (name == "color" || name == "colour" || name == "c") {
            if (parts.size() != 2)
                return Unread(pos, length, "a colour tag without one colour");
            color = ColorArgument(parts[1]);
            node.key = KeyOf("color");
        } else if (parts.size() == 1 && (name[0] == '#' || detail::ChatColorNamed(name))) {
            color = ColorArgument(parts[0]);
        }
        if (color) {
            node.kind = Kind::Color;
            node.SetColor(*color);
            Push(node);
            return length;
        }
        if (name == "color" || name == "colour" || name == "c" || name[0] == '#')
            return Unread(pos, length, "a colour the reader does not know");
        if (name == "gradient" || name == "rainbow") {
            ColorChange change;
            change.firstPoint = m_points;
            if (name == "gradient") {
                change.kind = Kind::Gradient;
                for (std::size_t k = 1; k < parts.size(); ++k) {
                    if (k + 1 == parts.size() && k > 1) {
                        if (const auto phase = NumberArgument(parts[k])) {
                            if (*phase < -1.0 || *phase > 1.0)
                                return Unread(pos, length, "a gradient phase out of range");
                            change.phase = *phase;
                            break;
                        }
                    }
                    const auto stop = ColorArgument(parts[k]);
                    if (!stop)
                        return Unread(pos, length, "a gradient colour the reader does not know");
                    change.colors.push_back(*stop);
                }
                if (change.colors.size() == 1)
                    return Unread(pos, length, "a gradient of one colour");
                if (change.colors.empty())
                    change.colors = {Rgb(255, 255, 255), Rgb(0, 0, 0)};
            } else {
                change.kind = Kind::Rainbow;
                if (parts.size() > 2)
                    return Unread(pos, length, "a rainbow with more than one argument");
                if (parts.size() == 2) {
                    std::u16string_view argument = parts[1];
                    if (argument.starts_with(u"!")) {
                        change.reversed = true;
                        argument.remove_prefix(1);
                    }
                    if (!argument.empty()) {
                        const auto phase = IntegerArgument(argument);
                        if (!phase)
                            return Unread(pos, length, "a rainbow phase that is not a number");
                        change.rainbowPhase = *phase;
                    }
                }
            }
            m_changes.push_back(std::move(change));
            node.kind = m_changes.back().kind;
            node.change = static_cast<std::uint32_t>(m_changes.size());
            ++m_changesOpen;
            Push(node);
            return length;
        }
        if (IsUnkeptTag(name)) {
            m_out.Report(pos, length, "a MiniMessage tag whose effect is not kept");
            node.kind = Kind::Other;
            Push(node);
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

    // A new tag inside the innermost: its style and colour to start from.
    Open Inner() const {
        Open node = m_open.back();
        node.kind = Kind::Root;
        return node;
    }

    void Push(const Open& node) { m_open.push_back(node); }

    void Close(const std::string& written, std::size_t pos, std::size_t length) {
        std::string_view name = written;
        for (const Decoration& d : kDecorations)
            if (d.name == written)
                name = DecorationKey(d.bit);
        if (name == "colour" || name == "c")
            name = "color";
        const std::uint32_t key = KeyOf(name);
        const std::size_t lowest =
            m_open.size() > kClosingReach ? m_open.size() - kClosingReach : 1;
        for (std::size_t depth = m_open.size(); depth-- > lowest;) {
            if (m_open[depth].key == key) {
                CloseTo(depth);
                return;
            }
        }
        m_out.Report(pos, length, "a closing tag with nothing to close");
    }

    // Closes the open tags from depth `depth` on (the root, at depth 0, stays). When the last
    // gradient or rainbow closes, the text kept inside it is coloured and handed on.
    void CloseTo(std::size_t depth) {
        while (m_open.size() > std::max<std::size_t>(depth, 1)) {
            const Open& node = m_open.back();
            if (node.kind == Kind::Gradient || node.kind == Kind::Rainbow) {
                m_changes[node.change - 1].endPoint = m_points;
                if (--m_changesOpen == 0)
                    Emit();
            }
            m_open.pop_back();
        }
    }

    void Emit() {
        for (const Piece& piece : m_pieces) {
            const std::u16string_view text(m_text.data() + piece.start, piece.length);
            if (piece.change == 0) {
                m_out.Append(text, {piece.color, piece.styles});
                continue;
            }
            const ColorChange& change = m_changes[piece.change - 1];
            const std::size_t count = change.endPoint - change.firstPoint;
            std::size_t point = piece.firstPoint;
            for (std::size_t k = 0; k < text.size();) {
                const std::size_t unitLength = utf16::CharacterLength(text, k);
                const std::size_t index = point - change.firstPoint;
                const ColorValue color =
                    change.kind == Kind::Gradient
                        ? MiniMessageGradientColor(change.colors, change.phase, count, index)
                        : MiniMessageRainbowColor(change.rainbowPhase, change.reversed, count,
                                                  index);
                m_out.Append(text.substr(k, unitLength), {color, piece.styles});
                k += unitLength;
                ++point;
            }
        }
        m_pieces.clear();
        m_text.clear();
        m_changes.clear();
    }

    ReadBuilder& m_out;
    std::vector<Open> m_open; // the root first
    std::vector<ColorChange> m_changes;
    std::size_t m_changesOpen = 0;
    std::u16string m_text; // the text inside open gradients and rainbows
    std::vector<Piece> m_pieces;
    std::size_t m_points = 0;
};

} // namespace

ColorValue MiniMessageGradientColor(const std::vector<ColorValue>& stops, double phase,
                                    std::size_t count, std::size_t index) {
    const ColorValue white = Rgb(255, 255, 255);
    const std::size_t k = std::max<std::size_t>(stops.size(), 2);
    // A negative phase runs the colours backwards from 1 + phase.
    const bool reversed = phase < 0;
    if (reversed)
        phase += 1;
    const auto colorAt = [&](std::size_t m) {
        const std::size_t at = reversed ? k - 1 - m : m;
        return at < stops.size() ? stops[at] : stops.empty() ? white : stops.front();
    };
    const double multiplier =
        count <= 1 ? 0.0 : static_cast<double>(k - 1) / static_cast<double>(count - 1);
    phase *= static_cast<double>(k - 1);
    const double position = static_cast<double>(index) * multiplier + phase;
    const auto low = static_cast<long long>(std::floor(position));
    const auto high = static_cast<std::size_t>(static_cast<long long>(std::ceil(position))) % k;
    float t = static_cast<float>(position) - static_cast<float>(low);
    t = std::min(1.0f, std::max(0.0f, t));
    const ColorValue a = colorAt(static_cast<std::size_t>(low) % k);
    const ColorValue b = colorAt(high);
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

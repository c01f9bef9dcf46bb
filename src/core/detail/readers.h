#pragma once

#include "core/markupreader.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the readers of markupreader.h share: the builder of a read line and the readers that
// live in files of their own.
namespace kirumeo::core::detail {

// The text, colour and styles in force, as a reader meets them.
struct ReadStyle {
    std::optional<ColorValue> color;
    std::uint8_t styles = 0;

    bool operator==(const ReadStyle&) const = default;
};

// Builds a ReadLine: text appended in the style in force, neighbours of one style joined.
class ReadBuilder {
public:
    explicit ReadBuilder(ReadLine& line) : m_line(line) {}

    // Inline: readers append a unit at a time.
    void Append(std::u16string_view text, const ReadStyle& style) {
        if (text.empty())
            return;
        std::vector<ReadSpan>& spans = m_line.spans;
        if (!spans.empty() && spans.back().color == style.color &&
            spans.back().styles == style.styles)
            spans.back().length += text.size();
        else
            spans.push_back({m_line.text.size(), text.size(), style.color, style.styles});
        m_line.text += text;
    }
    void Append(char16_t unit, const ReadStyle& style) {
        Append(std::u16string_view(&unit, 1), style);
    }
    // Markup at `at` .. `at + length` of the line that is kept as text (the caller appends it).
    void Report(std::size_t at, std::size_t length, std::string what);

    ReadLine& line() { return m_line; }

private:
    ReadLine& m_line;
};

// The readers of their own files. Each reads the whole line into `out`.
void ReadMiniMessage(std::u16string_view markup, ReadBuilder& out);
void ReadJson(std::u16string_view markup, ReadBuilder& out);
// HTML through a real HTML parser where the build has one, else through ReadHtmlTags.
void ReadHtml(std::u16string_view markup, ReadBuilder& out);
// A small reader of HTML tags and character references, without a parser's tree building:
// elements nest as their tags do, an end tag closes the latest element of its name (and those
// opened inside it), an unknown reference stays text. It reads every line the font and span
// formats write as a parser does.
void ReadHtmlTags(std::u16string_view markup, ReadBuilder& out);

// Text as an HTML parser hands it on: CR LF and CR as LF, NUL as U+FFFD, the character
// references of & < > " ' and no-break space, and numeric ones, decoded; others stay text.
void AppendHtmlText(std::u16string_view text, std::u16string& out);

// The HTML of the font and span formats and markup as simple, read at once: text, the
// references AppendHtmlText knows, and the start and end tags of font, span and the style
// elements, each end tag closing the innermost element, attributes quoted or not, colours the
// reader knows. For such markup every HTML parser builds the tree the tags spell, so this reads
// it as one does. False, with `out` left part-written, at anything else (a parser then reads the
// line afresh).
bool ReadSimpleHtml(std::u16string_view markup, ReadBuilder& out);

// The parser's reading alone, for the checks that the simple reading agrees with it.
void ReadHtmlParsed(std::u16string_view markup, ReadBuilder& out);

// An element's effect on the style: `name` in lower case, `attribute` gives an attribute's value
// by its lower-case name (nullopt when absent). Colours come from <font color> and the color
// property of a style attribute; styles from b strong i em u ins s strike del and the
// font-weight, font-style and text-decoration properties. An unreadable colour is reported
// through `unread` (a phrase) and leaves the colour as it was.
using AttributeLookup = std::function<std::optional<std::u16string>(std::string_view)>;
ReadStyle HtmlElementStyle(std::string_view name, const AttributeLookup& attribute,
                           const ReadStyle& outer, std::string* unread);

// Whether an element's tags are kept apart from its text: script, style and the like, whose
// content a browser does not show as text. The readers drop such content and report it.
bool HtmlHiddenElement(std::string_view name);

// Whether an element is the screen readers' copy of the text that accessible markup carries
// (kScreenReaderCopyStyle): the coloured units hold the same text, so it is passed over.
bool HtmlScreenReaderCopy(const AttributeLookup& attribute);

// A CSS or HTML colour: #RGB, #RRGGBB, RRGGBB (as <font color> takes it), rgb(r, g, b) and the
// CSS named colours of the basic set; nullopt otherwise.
std::optional<ColorValue> ParseHtmlColor(std::u16string_view value);

// The 16 named colours of the chat (black dark_blue ... white, grey and dark_grey too), as
// MiniMessage and the JSON components name them; nullopt for any other word.
std::optional<ColorValue> ChatColorNamed(std::string_view name);

// Lower-case ASCII of a text of ASCII letters; other units become '?'.
std::string AsciiLower(std::u16string_view text);

} // namespace kirumeo::core::detail

#pragma once

#include "core/colorcode.h"
#include "core/vocabulary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The style of the copy of the whole text that --accessible puts before the coloured units of
// font and span (which it hides from screen readers with aria-hidden): the element takes no
// room and shows nothing, and screen readers read it as any text. The readers of HTML know it
// by this style and pass over it.
inline constexpr std::u16string_view kScreenReaderCopyStyle =
    u"position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;overflow:hidden;"
    u"clip:rect(0,0,0,0);clip-path:inset(50%);white-space:nowrap";

// The pieces each markup format writes: the outer element around a line, the element around
// each coloured unit, what ends the line, and how the text is written so that it stays text.
//
// Every format is one row of a table (FormatRows): its word, what it writes, whether it is
// HTML, the reader that reads it back, its name in the program's two languages, and for the
// writing the opening and closing of a unit as a template, the line's own opening and closing,
// the styles, the palette a colour is matched to, and the rule that keeps the text from
// becoming markup, an escape sequence or a command of the target. The builder reads only the
// row; a new format is a new row.
namespace kirumeo::core {

struct GradientOptions;

// How the text of a format is kept from becoming markup (TextEscapeFor).
enum class TextEscaping : std::uint8_t { None, Html, MiniMessage, Json, Mfm, Terminal, Irc };

// The palette a format's colours are matched to (PaletteCode).
enum class ColorPalette : std::uint8_t { None, Xterm256, Xterm16, Discord, Irc };

// A style's form in a format: `on` where it starts, `off` where it ends (written in reverse
// order at the end of the line); `on` empty when the format cannot write the style.
struct StyleForm {
    std::u16string_view on = {};
    std::u16string_view off = {};
};

struct FormatRow {
    MarkupFormat format = MarkupFormat::Plain;
    std::string_view name = {};    // the word of the command line and the settings: "amp-hex"
    std::string_view writes = {};  // what a unit becomes, as --help lists it: "&#RRGGBBc"
    std::string_view labelJa = {}; // its name in the window and on the page (UTF-8)
    std::string_view labelEn = {};
    bool html = false; // writes HTML: previewed as a page, and escaped with --escape
    ReadSyntax reader = ReadSyntax::Plain;

    // The unit template ("opening{c}closing", see ParseUnitTemplate, with {n} and {nn} for a
    // palette code); the unit under --accessible, where the format has it; a white-space unit
    // left bare (empty: the text alone).
    std::u16string_view unit = {};
    std::u16string_view accessibleUnit = {};
    std::u16string_view bareUnit = {};
    std::u16string_view lineOpen = {};   // before a line, written always
    std::u16string_view lineClose = {};  // after a line, written always
    std::u16string_view coloredEnd = {}; // after a line with at least one coloured unit
    TextEscaping escaping = TextEscaping::None;
    std::u16string_view breaks = {}; // see BreaksAfter
    ColorPalette palette = ColorPalette::None;
    bool stylesPerUnit = false; // styles go into {styles} of every unit, not once around the line
    std::array<StyleForm, 5> styles = {}; // in the order of kTextStyles
};

// Every format's row, in the order of MarkupFormat.
std::span<const FormatRow> FormatRows();
const FormatRow& RowOf(MarkupFormat format);

// The longest unit opening of the five first formats (<span style="color:#RRGGBB"> is 27
// units); other formats may write longer ones.
inline constexpr std::size_t kMaxUnitOpening = 32;

// The outer element's opening and closing for `outer`, empty when the format has none or
// nothing of `outer` is given.
//  font:  <FONT size="S" face="F" extra> ... </FONT> (size and face written even when empty)
//  span:  <span style="font-size:K;font-family:'F'" extra> ... </span>, where K is the CSS
//         keyword of an HTML size 1 .. 7 (x-small, small, medium, large, x-large, xx-large,
//         xxx-large), a relative "+N"/"-N" counting from 3; another size text writes no
//         font-size, and the style attribute is left out when it would be empty. The face is
//         always a CSS string: \ and ' escaped with \, and & < > " as entities. A style="..."
//         attribute in the extra text joins the one style attribute.
//  bbcode: [size=S][font=F] ... [/font][/size], each only when given and not empty; the extra
//         text has no place in it
//  the other formats: none
std::u16string OuterOpening(MarkupFormat format, const OuterAttributes& outer);
std::u16string OuterClosing(MarkupFormat format, const OuterAttributes& outer);

// Writes the opening of a unit of colour `color` at `out` (room for kMaxUnitOpening units) for
// the five first formats (font, span, bbcode, minimessage, ansi) and returns its length.
std::size_t WriteUnitOpening(MarkupFormat format, ColorValue color, char16_t* out);

// The closing of a unit of those formats: </FONT>, </span>, [/color], or nothing.
std::u16string_view UnitClosing(MarkupFormat format);

// What ends a line in which at least one unit was coloured: ESC[0m for ansi, else nothing.
std::u16string_view LineEnd(MarkupFormat format);

// The entity that replaces `unit` in escaped HTML text (&amp; &lt; &gt; &quot;), or empty.
std::u16string_view EntityFor(char16_t unit);

// What `unit` of the text becomes in `format` (with --escape for font and span), or empty when
// it is written as it is:
//  font, span (escaped only with --escape): & < > " as entities
//  minimessage, minimessage-gradient: \ as \\, < as \<
//  json: " and \ as \" and \\, the other C0 controls as \u00XX
//  mfm: ASCII punctuation in <plain>...</plain>, so no mention, hashtag, emoji code, link,
//       bold, function or closing bracket forms
//  ansi, ansi256, ansi16, discord, template, plain: the C0 controls but tab and line feed as
//       their visible pictures (ESC as U+241B), DEL as U+2421, the C1 controls as U+FFFD
//  irc: the same, the line feed and carriage return too (they would end the message)
std::u16string_view TextEscapeFor(MarkupFormat format, bool htmlEscape, char16_t unit);

// Formats with no escape for a character that could begin a code: after such a character the
// unit's element is closed and opened again (bbcode: [ , amp-hex, amp-x, section-x: & and §,
// discord: ` ), so it is always followed by a code of the format itself and can never begin
// one of its own.
bool BreaksAfter(MarkupFormat format, char16_t unit);

// Whether a Minecraft client reads the markup of `options`: amp-hex, amp-x, section-x, json,
// minimessage, minimessage-gradient, and a template that writes the & or § codes (a § in it,
// or an & before a code character or a colour placeholder). Such a client takes a § for the
// start of a formatting code wherever it stands, in a text component or a MiniMessage text
// too, so the character can never be shown as itself there.
bool ReadsSectionSign(const GradientOptions& options);

// The place (in code units) of the first § of `text` that `options` cannot write: the format is
// one a Minecraft client reads and no usable sectionSign says what to write instead. nullopt
// when there is none.
std::optional<std::size_t> UnwritableSectionSign(std::u16string_view text,
                                                 const GradientOptions& options);

// What makes the options' sectionSign unusable, in one English sentence, or empty: it is
// empty, holds a § itself, or holds a character the format closes its element after (& in the &
// and § formats), which inside the unit would begin a code. An unusable one stands for nothing:
// the § is refused as without it.
std::u16string SectionSignProblem(const GradientOptions& options);

// The English message for such a §, the `character`-th of its line (counting code points from
// 1), ending in what to do about it.
std::string SectionSignMessage(std::uint64_t character);

// The styles a format can write (TextStyle bits).
std::uint8_t StylesOf(MarkupFormat format);

// The lower-case English word of a style, as the command line names it: bold, italic,
// underline, strike, obfuscated.
std::string_view NameOf(TextStyle style);

// The nearest colour of a palette by distance in OKLab, as the code the format writes.
//  ansi256: 16 .. 255 of the xterm 256-colour palette (a 6x6x6 cube of 0, 95, 135, 175, 215,
//           255 and 24 greys 8 + 10k)
//  ansi16:  30 .. 37 and 90 .. 97, xterm's default 16 colours
//  discord: 30 .. 37, the 8 colours the chat client shows in ansi blocks
//  irc:     0 .. 98, the 99 colours of the extended mIRC palette
// Other formats give the colour itself.
ColorValue PaletteCode(MarkupFormat format, ColorValue color);

// The RGB colour of a palette code (the inverse of PaletteCode on its codes).
ColorValue PaletteColor(MarkupFormat format, ColorValue code);

// Whether the format matches colours to a palette; neighbouring units of one palette entry
// then always share one code.
bool HasPalette(MarkupFormat format);

// A unit template of the template format, read: the text before {c} and after it, each as
// parts. An error names the placeholder at fault.
struct UnitTemplate {
    enum class Piece : std::uint8_t {
        Literal,
        Hex,      // {HEX}
        LowerHex, // {hex}
        Red,      // {r}
        Green,    // {g}
        Blue,     // {b}
        Digit,    // {R1} .. {R6}: `digit` 0 .. 5
        Styles,   // {styles}
        Code,     // a palette code in decimal (built-in formats only)
        Code2,    // the same in at least two digits (built-in formats only)
    };
    struct Part {
        Piece piece = Piece::Literal;
        std::u16string literal;
        int digit = 0;
    };
    std::vector<Part> opening;
    std::vector<Part> closing;
    std::u16string error; // empty when the template was read

    bool ok() const { return error.empty(); }
};

// Reads a template: {c} exactly once, {HEX} {hex} {r} {g} {b} {R1} .. {R6} {styles}, {{ and }}
// for braces; anything else in braces, a lone brace or a missing {c} is an error.
UnitTemplate ParseUnitTemplate(std::u16string_view text);

// One format made ready for one set of options: its templates read, its styles resolved.
class FormatWriter {
public:
    // `text` is the line, for the screen readers' copy of --accessible.
    FormatWriter(const GradientOptions& options, const OuterAttributes& outer,
                 std::u16string_view text);

    // Appends the opening and the closing of a unit of colour (or palette code) `color`.
    void AppendOpening(ColorValue color, std::u16string& out) const;
    void AppendClosing(ColorValue color, std::u16string& out) const;

    // Around the whole line: the outer element, the line's own opening and the styles written
    // once; after it the same closed in reverse order. `coloredEnd` goes before the closing
    // when at least one unit was coloured.
    const std::u16string& lineOpening() const { return m_lineOpening; }
    const std::u16string& lineClosing() const { return m_lineClosing; }
    std::u16string_view coloredEnd() const { return m_coloredEnd; }

    // What wraps a white-space unit left bare: nothing, or (json) a part without colour.
    const std::u16string& bareOpening() const { return m_bareOpening; }
    const std::u16string& bareClosing() const { return m_bareClosing; }

    // What is written between an opening and a text that begins with `first` (irc: a comma
    // would be read as the start of a background colour), or empty.
    std::u16string_view openingGuard(char16_t first) const;

    std::u16string_view Escape(char16_t unit) const {
        return unit < 256 ? m_escapes[unit] : std::u16string_view();
    }
    bool BreaksAfter(char16_t unit) const { return unit < 256 && m_breaks[unit]; }
    bool palette() const { return m_palette; }

private:
    // The escaped text written in place of a §, where the options give one; shared, so that the
    // view of it in m_escapes stays valid when the writer is moved or copied.
    std::shared_ptr<const std::u16string> m_sectionSign;
    void AppendParts(const std::vector<UnitTemplate::Part>& parts, ColorValue color,
                     std::u16string& out) const;

    MarkupFormat m_format;
    UnitTemplate m_template;
    std::u16string m_styleCodes; // what {styles} writes
    std::u16string m_lineOpening;
    std::u16string m_lineClosing;
    std::u16string_view m_coloredEnd;
    std::u16string m_bareOpening;
    std::u16string m_bareClosing;
    std::array<std::u16string_view, 256> m_escapes{};
    std::array<bool, 256> m_breaks{};
    bool m_palette = false;
};

} // namespace kirumeo::core

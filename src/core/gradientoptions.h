#pragma once

#include "core/colorcode.h"
#include "core/markupsink.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Gradient options beyond the classic two-colour <FONT> markup: colour stops with positions,
// the colour space the stops are mixed in, the markup format, what counts as one unit of text,
// bare white space, merged runs and escaped text. Shared by kirumeo-cli and the window (its
// options dialog and its live preview strip). Every option is opt-in: the default record gives
// exactly the classic markup of BuildGradientMarkup.
namespace kirumeo::core {

// How the colours between two neighbouring stops are mixed.
enum class ColorSpace : std::uint8_t {
    Classic, // the classic rule: exactly two stops, f = float(index / count), floor, the first
             // unit already one step on, the last unit exactly the last colour
    Srgb,    // the gamma-encoded channel values, mixed linearly
    Linear,  // linear-light sRGB
    Oklab,   // OKLab (perceptual lightness and two opponent axes)
    Oklch,   // OKLab as lightness, chroma and hue; hue along the shorter arc
    Hsl,     // hue, saturation, lightness; hue along the shorter arc
};

// What each coloured unit is wrapped in.
enum class MarkupFormat : std::uint8_t {
    Font,        // <FONT color="#RRGGBB">x</FONT>; outer <FONT size face extra>
    Span,        // <span style="color:#RRGGBB">x</span>; outer <span style="font-size;font-family">
    Bbcode,      // [color=#RRGGBB]x[/color]; outer [size=N][font=F]
    MiniMessage, // <#RRGGBB>x, no closing tags, no outer element
    Ansi,        // ESC[38;2;R;G;Bm before each unit, ESC[0m at the end, no outer element
    AmpHex,      // &#RRGGBBx (plugin colour codes)
    AmpX,        // &x&R&R&G&G&B&Bx, each digit after its own &
    SectionX,    // the same with U+00A7
    Json,        // ["",{"text":"x","color":"#RRGGBB"},...] (chat text components)
    Mfm,         // $[fg.color=RRGGBB x]
    Ansi256,     // ESC[38;5;Nm, the nearest of the 256-colour palette, ESC[0m at the end
    Ansi16,      // ESC[3Xm / ESC[9Xm, the nearest of the 16 basic colours, ESC[0m at the end
    Discord,     // a ```ansi block of ESC[3Xm, the nearest of the 8 colours chat shows
    Irc,         // \x03NN, the nearest of the 99 extended IRC colours, \x0F at the end
    Template,    // the user's template (GradientOptions::unitTemplate)
    Term,        // ansi, ansi256, ansi16 or plain, as the terminal can show (TerminalFormat)
    MiniMessageGradient, // <gradient:#A:#B>...</gradient> stretches (compactminimessage.h)
    Plain,               // the text alone, control characters made visible
};

// Text styles, as bits of GradientOptions::styles.
enum class TextStyle : std::uint8_t {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    Strike = 8,
    Obfuscated = 16,
};
inline constexpr TextStyle kTextStyles[] = {TextStyle::Bold, TextStyle::Italic,
                                            TextStyle::Underline, TextStyle::Strike,
                                            TextStyle::Obfuscated};
constexpr std::uint8_t Bit(TextStyle style) {
    return static_cast<std::uint8_t>(style);
}

// What one coloured unit of the text is.
enum class TextUnit : std::uint8_t {
    CodeUnit,  // a UTF-16 code unit, a surrogate pair kept whole (the classic counting)
    CodePoint, // a Unicode code point (a lone surrogate is one too); with pairs kept whole
               // this splits exactly as CodeUnit does
    Grapheme,  // an extended grapheme cluster: a letter with its combining marks, a whole emoji
               // sequence (family, flag), CR LF
};

inline constexpr ColorSpace kColorSpaces[] = {ColorSpace::Classic, ColorSpace::Srgb,
                                              ColorSpace::Linear,  ColorSpace::Oklab,
                                              ColorSpace::Oklch,   ColorSpace::Hsl};
inline constexpr MarkupFormat kMarkupFormats[] = {MarkupFormat::Font,
                                                  MarkupFormat::Span,
                                                  MarkupFormat::Bbcode,
                                                  MarkupFormat::MiniMessage,
                                                  MarkupFormat::Ansi,
                                                  MarkupFormat::AmpHex,
                                                  MarkupFormat::AmpX,
                                                  MarkupFormat::SectionX,
                                                  MarkupFormat::Json,
                                                  MarkupFormat::Mfm,
                                                  MarkupFormat::Ansi256,
                                                  MarkupFormat::Ansi16,
                                                  MarkupFormat::Discord,
                                                  MarkupFormat::Irc,
                                                  MarkupFormat::Template,
                                                  MarkupFormat::Term,
                                                  MarkupFormat::MiniMessageGradient,
                                                  MarkupFormat::Plain};
inline constexpr TextUnit kTextUnits[] = {TextUnit::CodeUnit, TextUnit::CodePoint,
                                          TextUnit::Grapheme};

// The lower-case ASCII word of each value, as the command line and the settings file write it:
// classic srgb linear oklab oklch hsl; font span bbcode minimessage ansi amp-hex amp-x
// section-x json mfm ansi256 ansi16 discord irc template term minimessage-gradient plain;
// codeunit codepoint grapheme.
std::string_view NameOf(ColorSpace space);
std::string_view NameOf(MarkupFormat format);
std::string_view NameOf(TextUnit unit);

// The value a word names, exactly as NameOf writes it (lower case); nullopt for any other text.
std::optional<ColorSpace> ParseColorSpace(std::string_view name);
std::optional<MarkupFormat> ParseMarkupFormat(std::string_view name);
std::optional<TextUnit> ParseTextUnit(std::string_view name);

// font and span write HTML; only they escape text with --escape (the other formats always
// write their text so that it stays text).
constexpr bool IsHtmlFormat(MarkupFormat format) {
    return format == MarkupFormat::Font || format == MarkupFormat::Span;
}

// The format term stands for in a terminal, as terminal colour libraries decide: plain when
// NO_COLOR is set and not empty or TERM is dumb; ansi (24-bit) when COLORTERM is truecolor or
// 24bit; ansi256 when TERM contains 256color; ansi16 otherwise. Arguments are the variables'
// values, nullptr for an unset one.
MarkupFormat TerminalFormat(const char* noColor, const char* colorTerm, const char* term);

inline constexpr std::size_t kMinStops = 2;
inline constexpr std::size_t kMaxStops = 16;

// One colour of the gradient, optionally pinned at a position along the text in percent
// (0 .. 100, 0 at the first unit, 100 at the last). A stop without a position lies evenly
// between its neighbours that have one; a first stop without one is at 0, a last one at 100.
struct ColorStop {
    ColorValue color = kWhite;
    std::optional<double> position;

    bool operator==(const ColorStop&) const = default;
};

// A colour as a person types it: "#RRGGBB", "RRGGBB" or "#RGB", hexadecimal digits in either
// case ("#F80" is #FF8800). nullopt for any other text. This is not the colour field's rule
// (ColorFieldDigits), which values any text; stops are checked.
std::optional<ColorValue> ParseColorText(std::u16string_view text);

// The result of reading a stop list: the stops, or an error that names the item at fault.
struct StopListParse {
    std::vector<ColorStop> stops;
    std::u16string error; // empty when the list was read

    bool ok() const { return error.empty(); }
};

// A stop list as "#FF0000,#00FF00@30%,#0000FF": 2 to 16 colours (ParseColorText) separated by
// commas, each optionally followed by "@" and a position in percent (a decimal number 0 .. 100,
// "%" optional). Blanks around items are ignored. Positions must not decrease.
StopListParse ParseStopList(std::u16string_view text);

// The stop list text that ParseStopList reads back: upper-case "#RRGGBB" colours, positions
// as the shortest decimal that reads back to the same number, followed by "%".
std::u16string FormatStopList(std::span<const ColorStop> stops);

// The space used when none is chosen: classic for two stops without positions (the classic
// first and last colour), srgb otherwise.
ColorSpace DefaultSpaceFor(std::span<const ColorStop> stops);

struct GradientOptions {
    std::vector<ColorStop> stops{ColorStop{}, ColorStop{}};
    ColorSpace space = ColorSpace::Classic;
    MarkupFormat format = MarkupFormat::Font;
    TextUnit unit = TextUnit::CodeUnit;
    bool skipSpaces = false;     // a white-space unit is written bare and takes no colour
    bool merge = false;          // neighbouring units of the same colour share one element
    bool escape = false;         // & < > " in the text become entities (font and span only)
    std::uint8_t styles = 0;     // TextStyle bits
    bool accessible = false;     // font and span: aria-label on the outer element, the units hidden
    std::u16string unitTemplate; // the template format's text (ParseUnitTemplate)
    std::u16string prefix;       // written before each line
    std::u16string suffix;       // written after each line

    bool operator==(const GradientOptions&) const = default;
};

// What makes `options` unusable, in one English sentence, or empty when they are fine: fewer
// than 2 or more than 16 stops, a position outside 0 .. 100 or below an earlier one, the classic
// space with other than two stops or with a position, a style the format cannot write, a
// template that cannot be read, --accessible outside font and span, minimessage-gradient with
// grapheme units or bare spaces. The builder still accepts options that
// fail this check (see BuildGradient) and never fails on them.
std::u16string CheckGradientOptions(const GradientOptions& options);

// Whether `options` give the classic markup, which BuildGradientMarkup writes: two stops without
// positions, the classic space, font, code units, nothing skipped, merged, escaped, styled,
// labelled or put around the line.
bool IsClassicMarkup(const GradientOptions& options);

// The parts of the outer element, as the classic builder takes them: a size or face that is
// given (even empty) is written where the format has it; an empty extra text is left out.
struct OuterAttributes {
    std::optional<std::u16string> size;
    std::optional<std::u16string> face;
    std::u16string extra;

    bool operator==(const OuterAttributes&) const = default;
};

// One unit of a text and its colour, for a preview that paints the text as the markup colours
// it. `start` and `length` are in UTF-16 code units of the text; `color` is nullopt for a
// white-space unit that skipSpaces leaves bare.
struct GradientUnit {
    std::size_t start = 0;
    std::size_t length = 0;
    std::optional<ColorValue> color;

    bool operator==(const GradientUnit&) const = default;
};

// The units of `text` in order, each with the colour the markup gives it.
std::vector<GradientUnit> GradientUnits(std::u16string_view text, const GradientOptions& options);

// The markup of `text` under `options`, with the outer element of `outer` where the format has
// one. The default options give exactly BuildGradientMarkup's markup.
//
// Colours: outside the classic space, of n coloured units the i-th (1-based) sits at
// t = (i - 1) / (n - 1) along the stops (a single unit at 0), so the first unit takes the first
// stop and the last unit the last stop; between two stops the colour is mixed in the chosen
// space, clamped to 0 .. 255 per channel and rounded to the nearest integer, halves up. Under
// the classic space the i-th of n coloured units takes the classic rule's colour for index i of
// count n, whatever the format and unit.
//
// Options that CheckGradientOptions rejects are made usable rather than refused: no stop gives
// white, one stop is used as both ends, more than 16 stops keep the first 16, positions are
// clamped to 0 .. 100 and raised to the one before, and the classic space with other than two
// plain stops mixes in srgb.
std::u16string BuildGradient(std::u16string_view text, const GradientOptions& options,
                             const OuterAttributes& outer);

// The same markup, handed to `sink` in pieces of bounded size as it is produced, so memory
// stays bounded beyond the text itself (the classic markup goes through WriteGradientMarkup).
// A sink that throws stops the builder.
void WriteGradient(std::u16string_view text, const GradientOptions& options,
                   const OuterAttributes& outer, MarkupSink& sink);

} // namespace kirumeo::core

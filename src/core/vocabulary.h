#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The words the gradient options are made of: the colour spaces, the markup formats, the units
// of text and the parts of the outer element. Each module of the core that takes one of them
// includes this header, not the options record built from them.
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

// Which way round the hue circle oklch and hsl go between two stops, as CSS Color 4's hue
// interpolation methods: shorter the arc of at most 180°, longer the other arc (a full turn for
// two equal hues), increasing and decreasing always with the hue growing or falling.
enum class HueMethod : std::uint8_t {
    Shorter,
    Longer,
    Increasing,
    Decreasing,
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
inline constexpr HueMethod kHueMethods[] = {HueMethod::Shorter, HueMethod::Longer,
                                            HueMethod::Increasing, HueMethod::Decreasing};
inline constexpr TextUnit kTextUnits[] = {TextUnit::CodeUnit, TextUnit::CodePoint,
                                          TextUnit::Grapheme};

// The lower-case ASCII word of each value, as the command line and the settings file write it:
// classic srgb linear oklab oklch hsl; font span bbcode minimessage ansi amp-hex amp-x
// section-x json mfm ansi256 ansi16 discord irc template term minimessage-gradient plain;
// codeunit codepoint grapheme; shorter longer increasing decreasing.
std::string_view NameOf(ColorSpace space);
std::string_view NameOf(HueMethod method);
std::string_view NameOf(MarkupFormat format);
std::string_view NameOf(TextUnit unit);

// The value a word names, exactly as NameOf writes it (lower case); nullopt for any other text.
std::optional<ColorSpace> ParseColorSpace(std::string_view name);
std::optional<MarkupFormat> ParseMarkupFormat(std::string_view name);
std::optional<TextUnit> ParseTextUnit(std::string_view name);
std::optional<HueMethod> ParseHueMethod(std::string_view name);

// font and span write HTML; only they escape text with --escape (the other formats always
// write their text so that it stays text). From the format's row (markupformat.h).
bool IsHtmlFormat(MarkupFormat format);

// The families of markup a reader knows. Several formats share a reader: font and span are
// HTML, ansi, ansi256, ansi16 and term are SGR, minimessage-gradient is MiniMessage.
enum class ReadSyntax : std::uint8_t {
    Plain,       // the text alone: nothing is a code
    Html,        // <font color>, <span style="color:...">, <b> <i> <u> <s> and their kin
    Bbcode,      // [color=#RRGGBB] [color=name] [b] [i] [u] [s] and their closings
    MiniMessage, // colour and decoration tags, named colours, closings, <reset>, \< and \\,
                 // <gradient> and <rainbow> computed as MiniMessage computes them
    Sgr,         // ESC[...m: 24-bit, 256 and 16 colours, bold, italic, underline, strike
    AmpCodes,    // &0 .. &f, &k .. &o, &r, &#RRGGBB, &x&R&R&G&G&B&B, and the same with §
    Legacy,      // AmpCodes and {#RRGGBB}, <##RRGGBB>, <#RRGGBB>
    Json,        // chat text components: text, color, the five styles, extra, inheritance
    Mfm,         // $[fg.color=RRGGBB ...], **bold**, <i>, ~~strike~~, <plain>
    Discord,     // a ```ansi block of SGR codes in the chat client's 8 colours
    Irc,         // \x03NN[,NN], \x04RRGGBB, \x02 \x1D \x1F \x1E toggles, \x0F
};

// The formats a terminal shows as colours (plain: as the text alone).
constexpr bool IsTerminalFormat(MarkupFormat format) {
    return format == MarkupFormat::Ansi || format == MarkupFormat::Ansi256 ||
           format == MarkupFormat::Ansi16 || format == MarkupFormat::Term ||
           format == MarkupFormat::Plain;
}

// The parts of the outer element, as the classic builder takes them: a size or face that is
// given (even empty) is written where the format has it; an empty extra text is left out.
struct OuterAttributes {
    std::optional<std::u16string> size;
    std::optional<std::u16string> face;
    std::u16string extra;

    bool operator==(const OuterAttributes&) const = default;
};

} // namespace kirumeo::core

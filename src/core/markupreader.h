#pragma once

#include "core/colorcode.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading markup back: one line of markup in, its text out exactly as the target shows it, each
// stretch with its colour (or none) and its styles. Every format Kirumeo writes has its reader,
// and the readers also take the forms other tools write for the same targets (see ReadSyntax).
//
// What a reader cannot read stays text (in the colour and styles in force where it stands) and
// is listed in ReadLine::kept with its place in the markup, so nothing is lost and nothing is
// guessed silently. Any input is taken: unterminated tags, deep nesting, colours out of range
// and lone surrogates never stop a reader. Work and memory grow linearly with the markup (the
// HTML reader refuses, as a whole, a line whose elements nest deeper than kMaxHtmlDepth).
namespace kirumeo::core {

inline constexpr ReadSyntax kReadSyntaxes[] = {
    ReadSyntax::Plain, ReadSyntax::Html,     ReadSyntax::Bbcode, ReadSyntax::MiniMessage,
    ReadSyntax::Sgr,   ReadSyntax::AmpCodes, ReadSyntax::Legacy, ReadSyntax::Json,
    ReadSyntax::Mfm,   ReadSyntax::Discord,  ReadSyntax::Irc};

// The reader of a format's markup (its row's): the template format has none of its own (its
// markup is the user's) and is read as plain text; term is read as SGR.
ReadSyntax ReaderOf(MarkupFormat format);

// The word of a reader family: plain html bbcode minimessage sgr amp legacy json mfm discord
// irc.
std::string_view NameOf(ReadSyntax syntax);

// The reader a word names for --from: a format's word (its ReaderOf) or a family's word;
// nullopt for any other text (auto included: see DetectSyntax).
std::optional<ReadSyntax> ParseReadSyntax(std::string_view name);

// The reader for markup of unknown origin, from the codes it holds: a ```ansi fence is discord,
// ESC[ sgr, a line that is a JSON array or object json, \x03 or \x04 irc, $[ mfm, an HTML
// colour element html, [color= bbcode, & or § codes (and the other plugin forms) legacy, a
// MiniMessage tag minimessage; nothing of them plain.
ReadSyntax DetectSyntax(std::u16string_view markup);

// A stretch of the read text: units start .. start + length - 1 (UTF-16 code units of
// ReadLine::text) with one colour and one set of styles. Stretches cover the text in order;
// neighbours differ in colour or styles.
struct ReadSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    std::optional<ColorValue> color; // nullopt: the target's own colour
    std::uint8_t styles = 0;         // TextStyle bits

    bool operator==(const ReadSpan&) const = default;
};

// A piece of markup that was kept as text: `at` and `length` in UTF-16 code units of the markup,
// `what` one English phrase ("an unknown tag", "a background colour").
struct ReadIssue {
    std::size_t at = 0;
    std::size_t length = 0;
    std::string what;

    bool operator==(const ReadIssue&) const = default;
};

struct ReadLine {
    std::u16string text;
    std::vector<ReadSpan> spans;
    // At most kMaxReadIssues; `moreKept` counts those beyond.
    std::vector<ReadIssue> kept;
    std::size_t moreKept = 0;
    // The line only fences a block (discord's ```ansi or ```): it holds nothing of the text.
    bool fence = false;

    // Whether any stretch has a colour or a style: a line without either passes a conversion
    // unchanged.
    bool Styled() const;
};

inline constexpr std::size_t kMaxReadIssues = 64;
inline constexpr std::size_t kMaxHtmlDepth = 256;

// Reads one line of markup (no line break but what the markup holds itself).
ReadLine ReadMarkup(std::u16string_view markup, ReadSyntax syntax);

// The colour of every code unit of a read line's text, in order (nullopt where it has none),
// and the same for the styles: the per-unit view of ReadLine::spans.
std::vector<std::optional<ColorValue>> UnitColors(const ReadLine& line);

// What MiniMessage gives unit `index` (0-based) of the `count` units of a <gradient> of `colors`
// (2 or more) at `phase` (-1 .. 1), and of a <rainbow> with `phase` (an integer, tenths of a
// turn) and `reversed`. Exposed for their checks.
ColorValue MiniMessageGradientColor(const std::vector<ColorValue>& colors, double phase,
                                    std::size_t count, std::size_t index);
ColorValue MiniMessageRainbowColor(int phase, bool reversed, std::size_t count, std::size_t index);

} // namespace kirumeo::core

#pragma once

#include "core/colorcode.h"
#include "core/markupsink.h"
#include "core/stoplist.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The value of the environment variable `name`, nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The format term stands for, as terminal colour libraries decide how many colours the output
// takes (0 none: plain, 1: ansi16, 2: ansi256, 3: ansi, 24-bit):
//  - FORCE_COLOR 0 or false: none; 1, 2, 3 (more counts as 3), true or empty: colours even
//    when the output is no terminal, at least that many where nothing below says how many;
//    any other value counts as unset
//  - else NO_COLOR set and not empty: none
//  - TF_BUILD and AGENT_NAME set (Azure Pipelines): 1
//  - an output that is no terminal, and FORCE_COLOR unset: none
//  - TERM dumb: the forced level (none when not forced)
//  - CI set: 3 under GitHub Actions, Gitea Actions or CircleCI, 1 under Travis, AppVeyor,
//    GitLab CI, Buildkite, Drone or Codeship, else the forced level; TEAMCITY_VERSION: 1 from
//    version 9.1 on, else 0
//  - COLORTERM truecolor or 24bit, TERM xterm-kitty, xterm-ghostty or wezterm: 3
//  - TERM_PROGRAM iTerm.app: 3 from version 3 on, else 2; Apple_Terminal: 2
//  - TERM ending in -256 or -256color: 2; TERM starting with screen, xterm, vt100, vt220 or
//    rxvt, or holding color, ansi, cygwin or linux: 1; COLORTERM set: 1
//  - else the forced level
// `outputIsTerminal`: standard output is a terminal.
MarkupFormat TerminalFormat(bool outputIsTerminal, const EnvironmentLookup& variable);

// The space the builder mixes `stops` in when `chosen` is asked for: the chosen one, except that
// the classic rule, which knows exactly two colours without positions, gives way to srgb for any
// other stops. The one place that says when the classic rule applies.
ColorSpace EffectiveSpace(std::span<const ColorStop> stops, ColorSpace chosen);

// The space used when none is chosen: classic for two stops without positions (the classic
// first and last colour), srgb otherwise.
ColorSpace DefaultSpaceFor(std::span<const ColorStop> stops);

// A stretch of neighbouring coloured units in one colour, as a length budget's fit chooses them
// for one text: `units` coloured units (blanks that skipSpaces leaves bare are not counted)
// from `first` to `last`. The two are the same but for minimessage-gradient, whose stretch is a
// <gradient:first:last> tag of its own, each unit taking the colour the tag mixes for it.
struct ColorStretch {
    std::uint32_t units = 0;
    ColorValue first = 0;
    ColorValue last = 0;

    bool operator==(const ColorStretch&) const = default;
};

struct GradientOptions {
    std::vector<ColorStop> stops{ColorStop{}, ColorStop{}};
    ColorSpace space = ColorSpace::Classic;
    MarkupFormat format = MarkupFormat::Font;
    TextUnit unit = TextUnit::CodeUnit;
    HueMethod hue = HueMethod::Shorter; // oklch and hsl: which way round the hue circle
    bool skipSpaces = false;            // a white-space unit is written bare and takes no colour
    bool merge = false;                 // neighbouring units of the same colour share one element
    bool escape = false;                // & < > " in the text become entities (font and span only)
    std::uint8_t styles = 0;            // TextStyle bits
    bool accessible = false;            // font and span: a copy of the text for screen readers, the
                                        // units hidden from them
    std::u16string unitTemplate;        // the template format's text (ParseUnitTemplate)
    std::u16string prefix;              // written before each line
    std::u16string suffix;              // written after each line
    // Coloured units that share one colour, each block the colour of the full gradient at its
    // first unit (so the first unit keeps the first stop and the colours are not stretched);
    // 0 and 1: every unit its own.
    std::uint32_t blockSize = 1;
    // What a U+00A7 (the section sign) of the text becomes in a format a Minecraft client reads,
    // which takes it for the start of a formatting code wherever it stands (ReadsSectionSign).
    // nullopt: such a text cannot be written, and the front ends refuse it
    // (UnwritableSectionSign). Not empty, and holding neither a section sign nor a character
    // the format has to close its element after (& in the & and section-sign formats).
    std::optional<std::u16string> sectionSign;
    // The colours of one text fitted into a length limit (FitLength), in place of the
    // gradient's: stretch after stretch from the first coloured unit. Empty: the gradient's own.
    // Units past the last stretch take its last colour.
    std::vector<ColorStretch> stretches;

    bool operator==(const GradientOptions&) const = default;
};

// What makes `options` unusable, in one English sentence, or empty when they are fine: fewer
// than 2 or more than 16 stops, a position outside 0 .. 100 or below an earlier one, the classic
// space with other than two stops or with a position, a style the format cannot write, a
// template that cannot be read, a hue method other than shorter outside oklch and hsl, --accessible
// outside font and span, minimessage-gradient with grapheme units or bare spaces, a section-sign
// replacement that is empty or would itself begin a code. The builder still
// accepts options that fail this check (see BuildGradient) and never fails on them.
std::u16string CheckGradientOptions(const GradientOptions& options);

// Whether `options` give the classic markup, which BuildGradientMarkup writes: two stops without
// positions, the classic space, font, code units, nothing skipped, merged, escaped, styled,
// labelled or put around the line. The builders (markupwriter.h) decide with it;
// callers need not.
bool IsClassicMarkup(const GradientOptions& options);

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

} // namespace kirumeo::core

/*
 * Holds the table of the command line's options and answers questions about it: which entry a
 * typed name or a favourite's key means, and how the entries read as help text. The table is built
 * once, on the first call of OptionCatalogue, and does not change afterwards; the lookups hand out
 * pointers into it. OptionListHelp walks it group by group and puts each entry together from
 * OptionSynopsis, HelpLine and AppendWrapped. The order of the entries counts, for it is the order
 * of the help and decides which switches share one help text. The values given to options are
 * neither read nor checked here, only described.
 */
#include "core/optioncatalogue.h"

#include "core/animation.h"
#include "core/markupformat.h"
#include "core/markupreader.h"
#include "core/vocabulary.h"

#include <array>
#include <cstddef>
#include <vector>

namespace kirumeo::core {
namespace {

// The words of an option whose values are one of the enum's, as NameOf writes them and in the
// enum's order (the order in which a wrong value's message lists them).
template <typename Enum, std::size_t N> std::vector<OptionWord> NamesOf(const Enum (&values)[N]) {
    std::vector<OptionWord> words;
    // The words get no help of their own, so OptionListHelp prints no list for them; an option
    // that uses them names them in its help line, by {words} or in plain text.
    for (const Enum v : values)
        words.push_back({NameOf(v), {}});
    return words;
}

// The words of --format with what each format writes. As that text goes into the word's help,
// OptionListHelp prints the words as a list below the option, which is why the help line of
// --format ends in a colon.
std::vector<OptionWord> FormatWords() {
    std::vector<OptionWord> words;
    for (const FormatRow& row : FormatRows())
        words.push_back({row.name, row.writes});
    return words;
}

// What --from reads: auto, every format's reader by the format's word, and the families of
// forms other tools write.
std::vector<OptionWord> FromWords() {
    // auto comes first and has a help text, so it heads the list printed below --from.
    std::vector<OptionWord> words{{"auto", "the reader that each line's codes call for"}};
    // The formats carry no help here: they count as words of --from, but the printed list leaves
    // them out, since the option's help line already sends the reader to the words of --format.
    for (const MarkupFormat format : kMarkupFormats)
        words.push_back({NameOf(format), {}});
    for (const ReadSyntax syntax : kReadSyntaxes) {
        // A syntax whose name is also a format's word was added by the loop above; without this
        // test it would stand in the list twice.
        if (ParseMarkupFormat(NameOf(syntax)))
            continue;
        switch (syntax) {
        case ReadSyntax::Html:
            words.push_back({NameOf(syntax), "<font color>, <span style=\"color:...\">, <b> ..."});
            break;
        case ReadSyntax::Sgr:
            words.push_back({NameOf(syntax), "ESC[...m of 24-bit, 256 or 16 colours"});
            break;
        case ReadSyntax::AmpCodes:
            words.push_back({NameOf(syntax), "the & and \u00a7 codes alone"});
            break;
        case ReadSyntax::Legacy:
            words.push_back({NameOf(syntax), "&0-&f, &k-&r, &#RRGGBB, &x&R&R&G&G&B&B, {#RRGGBB}, "
                                             "<##RRGGBB>, <#RRGGBB>, and with \u00a7"});
            break;
        // A syntax without a description is still a word of the option and shows in WordList, but
        // OptionListHelp passes over it until it gets a help text in a case of its own.
        default:
            words.push_back({NameOf(syntax), {}});
            break;
        }
    }
    return words;
}

// These short lists have no help texts, so OptionListHelp prints nothing below their options; the
// help line of each option explains the words itself and has to be changed along with them.
constexpr OptionWord kSpacesWords[] = {{"color", {}}, {"skip", {}}};
constexpr OptionWord kFrameListWords[] = {{"lines", {}}, {"yaml", {}}};
constexpr OptionWord kCountWords[] = {{"units", {}}, {"codepoints", {}}, {"bytes", {}}};
// --size takes Text, not Word, so OptionListHelp never reaches these words; WordList would give
// them as "1, 2, 3, 4, 5, 6, 7".
constexpr OptionWord kSizeWords[] = {{"1", {}}, {"2", {}}, {"3", {}}, {"4", {}},
                                     {"5", {}}, {"6", {}}, {"7", {}}};

constexpr std::string_view kStyleHelp =
    "text styles in the form of the format; a style the format cannot write is an error "
    "(obfuscated: the game-chat formats only)";

// Builds the entries, in the order in which the help shows them within each group. The designated
// initializers must follow the order in which OptionEntry declares its fields, and a field left
// out keeps its default. An entry without .value, such as --merge, is a switch.
std::vector<OptionEntry> MakeCatalogue() {
    // The computed word lists are static so that they outlast this call: the entries that refer to
    // them live on in the catalogue. A local vector would be gone by the time the help is printed.
    static const std::vector<OptionWord> spaceWords = NamesOf(kColorSpaces);
    static const std::vector<OptionWord> formatWords = FormatWords();
    static const std::vector<OptionWord> unitWords = NamesOf(kTextUnits);
    static const std::vector<OptionWord> hueWords = NamesOf(kHueMethods);
    static const std::vector<OptionWord> fromWords = FromWords();
    using enum OptionValue;
    using enum OptionGroup;
    // An option goes by different names in different places, so none can be derived from another:
    // --max-length has the settings key lengthlimit and the favourite key maxLength, --spaces has
    // skipspaces, spaces and skip-spaces. A default stands in .defaultValue and often again in the
    // words of .help, and both must change together: 67108864 of --line-limit is 64 * 1024 * 1024,
    // the 64 MiB its help names. The bound 2^40 is shifted from a 64-bit one, as an int of 32 bits
    // cannot be shifted that far.
    return {
        {.name = "--first",
         .value = Colour,
         .valueName = "COLOR",
         .defaultValue = "#FFFFFF",
         .help = "the first colour (default #FFFFFF)",
         .group = Colours,
         .favouriteKey = "first"},
        {.name = "--last",
         .value = Colour,
         .valueName = "COLOR",
         .defaultValue = "#FFFFFF",
         .help = "the last colour (default #FFFFFF)",
         .group = Colours,
         .favouriteKey = "last"},
        {.name = "--stops",
         .value = StopList,
         .valueName = "LIST",
         .help = "2 to 16 colours instead of --first and --last, each optionally at a "
                 "position: #FF0000,#FFFF00@30%,#0000FF",
         .manual = "Separated by commas, each colour optionally followed by @ and a position "
                   "in percent. Positions must not decrease; stops without one are spread "
                   "evenly.",
         .group = Colours,
         .favouriteKey = "stops",
         .webField = "stops"},
        {.name = "--preset",
         .value = Preset,
         .valueName = "NAME",
         .help = "the stops and space of a named gradient, or the options of one of your "
                 "favourites (--list-presets)",
         .group = Colours,
         .favouriteKey = "preset",
         .webField = "preset"},
        {.name = "--space",
         .value = Word,
         .valueName = "SPACE",
         .words = spaceWords,
         .help = "how colours are mixed: {words}",
         .manual = "The default is classic for two colours without positions, srgb "
                   "otherwise.",
         .group = Colours,
         .settingsKey = "space",
         .favouriteKey = "space",
         .webField = "space"},
        {.name = "--format",
         .value = Word,
         .valueName = "FORMAT",
         .words = formatWords,
         .defaultValue = "font",
         .help = "what each coloured character becomes; default font:",
         .group = Markup,
         .settingsKey = "format",
         .favouriteKey = "format",
         .webField = "format"},
        {.name = "--unit",
         .value = Word,
         .valueName = "UNIT",
         .words = unitWords,
         .defaultValue = "codeunit",
         .help = "what takes one colour: codeunit (default), codepoint or grapheme; codeunit "
                 "and codepoint give the same markup, as a character above U+FFFF stays "
                 "whole in both",
         .manual = "A grapheme is a letter with its accents, or a whole emoji sequence.",
         .group = Markup,
         .settingsKey = "unit",
         .favouriteKey = "unit",
         .webField = "unit"},
        {.name = "--spaces",
         .value = Word,
         .valueName = "MODE",
         .words = kSpacesWords,
         .defaultValue = "color",
         .help = "color (default), or skip: white space stays uncoloured",
         .group = Markup,
         .settingsKey = "skipspaces",
         .favouriteKey = "spaces",
         .webField = "skip-spaces"},
        {.name = "--merge",
         .help = "neighbouring characters of one colour share one element",
         .group = Markup,
         .settingsKey = "merge",
         .favouriteKey = "merge",
         .webField = "merge"},
        {.name = "--escape",
         .help = "write & < > \" of the text as entities (font and span)",
         .group = Markup,
         .settingsKey = "escape",
         .favouriteKey = "escape",
         .webField = "escape"},
        {.name = "--size",
         .value = Text,
         .valueName = "TEXT",
         .words = kSizeWords,
         .help = "size of the outer element (given empty, written empty)",
         .group = Markup,
         .favouriteKey = "size",
         .webField = "size"},
        {.name = "--face",
         .value = Text,
         .valueName = "NAME",
         .help = "typeface of the outer element",
         .group = Markup,
         .favouriteKey = "face",
         .webField = "face"},
        {.name = "--extra",
         .value = Text,
         .valueName = "TEXT",
         .help = "further attributes of the outer element, as they are",
         .group = Markup,
         .favouriteKey = "extra",
         .webField = "extra"},
        {.name = "--template",
         .value = Text,
         .valueName = "T",
         .help = "for --format template: {c} the text, {HEX} {hex} the colour, {r} {g} {b} "
                 "its channels, {R1}..{R6} its digits one by one, {styles} the style codes "
                 "(&l&o&n&m&k), {{ and }} braces",
         .group = Markup,
         .settingsKey = "template",
         .favouriteKey = "template",
         .webField = "template"},
        {.name = "--prefix",
         .value = Text,
         .valueName = "TEXT",
         .help = "written before each line, as it is",
         .group = Markup,
         .settingsKey = "prefix",
         .favouriteKey = "prefix",
         .webField = "prefix"},
        {.name = "--suffix",
         .value = Text,
         .valueName = "TEXT",
         .help = "written after each line, as it is",
         .group = Markup,
         .settingsKey = "suffix",
         .favouriteKey = "suffix",
         .webField = "suffix"},
        {.name = "--bold",
         .help = kStyleHelp,
         .group = Markup,
         .settingsKey = "bold",
         .favouriteKey = "bold",
         .webField = "style-bold"},
        {.name = "--italic",
         .help = kStyleHelp,
         .group = Markup,
         .settingsKey = "italic",
         .favouriteKey = "italic",
         .webField = "style-italic"},
        {.name = "--underline",
         .help = kStyleHelp,
         .group = Markup,
         .settingsKey = "underline",
         .favouriteKey = "underline",
         .webField = "style-underline"},
        {.name = "--strike",
         .help = kStyleHelp,
         .group = Markup,
         .settingsKey = "strike",
         .favouriteKey = "strike",
         .webField = "style-strike"},
        {.name = "--obfuscated",
         .help = kStyleHelp,
         .group = Markup,
         .settingsKey = "obfuscated",
         .favouriteKey = "obfuscated",
         .webField = "style-obfuscated"},
        {.name = "--accessible",
         .help = "font and span: the whole text once more in an element that shows nothing, "
                 "and each coloured element aria-hidden, so a screen reader reads the word",
         .group = Markup,
         .settingsKey = "accessible",
         .favouriteKey = "accessible",
         .webField = "accessible"},
        {.name = "--file",
         .value = File,
         .valueName = "FILE",
         .help = "colour each line of FILE (- for standard input); may be given more than "
                 "once, the files then follow each other",
         .manual = "A file that cannot be opened is reported and the others still follow.",
         .group = InputOutput},
        {.name = "--encoding",
         .value = Encoding,
         .valueName = "NAME",
         .defaultValue = "UTF-8",
         .help = "encoding of the input and the output, any name that iconv knows (CP932, "
                 "EUC-JP, UTF-16); default UTF-8",
         .manual = "In font and span, a character that the encoding cannot hold is written as "
                   "a character reference. Arguments are UTF-8 whatever the encoding.",
         .group = InputOutput},
        {.name = "--line-limit",
         .value = Number,
         .valueName = "BYTES",
         .least = 1,
         .most = std::uint64_t{1} << 40,
         .defaultValue = "67108864",
         .help = "the longest line of standard input or a FILE taken, in bytes of UTF-8 "
                 "(default 67108864, 64 MiB): a longer line is not written but told on standard "
                 "error, the lines after it follow, and the exit status is 2",
         .manual = "Memory stays within about the limit, whatever the input: an endless line "
                   "(/dev/zero) is read on and dropped without being held.",
         .group = InputOutput},
        {.name = "--hue",
         .value = Word,
         .valueName = "METHOD",
         .words = hueWords,
         .defaultValue = "shorter",
         .help = "for oklch and hsl, which way round the hue circle, as in CSS: {words}; "
                 "default shorter",
         .group = Colours,
         .favouriteKey = "hue"},
        {.name = "--reverse",
         .help = "the stops in the opposite order, positions mirrored",
         .group = Colours,
         .favouriteKey = "reverse"},
        {.name = "--random",
         .help = "a random gradient of 2 to 4 colours, mixed in oklch, instead of --stops; "
                 "its seed goes to standard error",
         .group = Colours,
         .favouriteKey = "random"},
        {.name = "--seed",
         .value = Number,
         .valueName = "N",
         .least = 0,
         .most = UINT64_MAX,
         .help = "with --random: the same N gives the same gradient",
         .group = Colours,
         .favouriteKey = "seed"},
        {.name = "--background",
         .value = Colour,
         .valueName = "COLOR",
         .help = "with --random: the colour the text is read on (default #000000); every "
                 "character stands at least 3:1 against it (WCAG contrast)",
         .group = Colours,
         .favouriteKey = "background"},
        {.name = "--list-presets",
         .help = "list the presets, one a line: name, space and stops; then your "
                 "favourites, marked as such",
         .group = InputOutput},
        {.name = "--help",
         .shortName = 'h',
         .help = "show this text and exit",
         .group = InputOutput},
        {.name = "--version",
         .shortName = 'V',
         .help = "show the version and exit",
         .group = InputOutput},
        {.name = "--max-length",
         .value = Number,
         .valueName = "N",
         .least = 1,
         .most = UINT64_MAX,
         .help = "fit each line, prefix and suffix included, into N: merged first, then "
                 "stretches of one colour each, chosen so that no character lies further from "
                 "its own colour than N makes necessary; a line that cannot fit is not "
                 "written (exit status 3)",
         .manual = "The colour error is the distance in OKLab times 100 between a character's "
                   "colour and the one it would have without the limit; each stretch takes the "
                   "colour in the middle of its characters' colours. In minimessage-gradient a "
                   "stretch may be a <gradient> of its own.",
         .group = Length,
         .settingsKey = "lengthlimit",
         .favouriteKey = "maxLength"},
        {.name = "--count",
         .value = Word,
         .valueName = "WHAT",
         .words = kCountWords,
         .defaultValue = "units",
         .help = "what N counts: units (UTF-16 code units, default), codepoints or bytes, "
                 "of what is written in the --encoding",
         .manual = "A character the encoding cannot hold counts as the reference written in "
                   "its place (&#128512;, nine units).",
         .group = Length,
         .favouriteKey = "count"},
        {.name = "--blocks",
         .value = Number,
         .valueName = "K",
         .least = 1,
         .most = UINT32_MAX,
         .help = "equal blocks of K characters, each one element in the colour of its "
                 "first (with --max-length: K or more, the smallest that fits)",
         .group = Length,
         .favouriteKey = "blocks"},
        {.name = "--verbose",
         .help = "with --max-length: how each line was fitted, on standard error (the "
                 "stretches and the largest colour error); with --from: the reader of each "
                 "line and the stops --regradient found",
         .group = Length},
        {.name = "--save-preset",
         .value = Text,
         .valueName = "NAME",
         .help = "keep the other options given as your favourite NAME (in "
                 "~/.config/kirumeo/favourites.json), and exit",
         .manual = "The file is written whole or not at all, and a file that could not be "
                   "read is never replaced. --preset NAME then uses it; a built-in preset of "
                   "the same name comes first.",
         .group = InputOutput},
        {.name = "--section-sign",
         .value = Text,
         .valueName = "TEXT",
         .help = "what to write for a \u00a7 of the text in the formats a Minecraft client "
                 "reads (amp-*, section-x, json, minimessage, minimessage-gradient, a template "
                 "of & or \u00a7 codes): the client takes \u00a7 for a code wherever it stands, "
                 "so without this option such a line is refused",
         .manual = "TEXT takes the place and the colour of the \u00a7; it is neither empty nor "
                   "holds \u00a7, nor & in the & and \u00a7 formats.",
         .group = Markup,
         .favouriteKey = "sectionSign"},
        {.name = "--from",
         .value = Word,
         .valueName = "FORMAT",
         .words = fromWords,
         .help = "read each line as markup of FORMAT and write its text, each character in "
                 "the colour it was read with, in --format; every other option applies, and a "
                 "line without colour codes is written as it came. FORMAT is a --format word "
                 "or:",
         .manual = "What cannot be read stays text and is told on standard error with its "
                   "column. The lines of a ```ansi block are read in the chat's colours.",
         .group = Conversion},
        {.name = "--regradient",
         .help = "with --from: each line's colours written afresh as the fewest stops of "
                 "--space that keep every character within 2 of its colour in each channel",
         .manual = "A line with text that has no colour among coloured text, or that needs more "
                   "than 16 stops, keeps the colours it was read with; standard error says so.",
         .group = Conversion},
        {.name = "--frames",
         .value = Number,
         .valueName = "N",
         .least = kMinFrames,
         .most = kMaxFrames,
         .help = "write each line as N frames of a moving gradient: the stops and back from "
                 "the last to the first, turned by 1/N of the way each frame, so that frame "
                 "N+1 would be the first again",
         .manual = "Every format, style, space, unit and --max-length apply to each frame; a "
                   "frame that cannot be written leaves its line out, and the message names the "
                   "frame. A moving gradient takes at most 13 colours.",
         .group = Animation,
         .settingsKey = "frames",
         .favouriteKey = "frames"},
        {.name = "--frames-as",
         .value = Word,
         .valueName = "FORM",
         .words = kFrameListWords,
         .defaultValue = "lines",
         .help = "lines (one frame a line) or yaml (each line's frames as a list of quoted "
                 "texts, indented for an animation file's texts:, a line after the first as a "
                 "YAML document of its own)",
         .group = Animation,
         .settingsKey = "framesas",
         .favouriteKey = "framesAs"},
        {.name = "--sweep",
         .help = "the frames go half way round the loop and back, instead of round it",
         .group = Animation,
         .settingsKey = "sweep",
         .favouriteKey = "sweep"},
        {.name = "--animate",
         .help = "draw the frames of the lines in place on the terminal until interrupted "
                 "(24 frames unless --frames says), in the terminal's format unless --format "
                 "names one of ansi, ansi256, ansi16, term, plain",
         .manual = "Standard output must be a terminal. SIGINT, SIGTERM and SIGHUP end it with "
                   "the colours and the cursor put back. At most 64 KiB of text is drawn.",
         .group = Animation},
        {.name = "--fps",
         .value = Number,
         .valueName = "N",
         .least = 1,
         .most = kMaxFramesPerSecond,
         .defaultValue = "12",
         .help = "with --animate: frames a second (default 12)",
         .group = Animation},
    };
}

// Appends `text` wrapped to `width` columns, each line after the first led by `indent`
// blanks; the first line continues what `out` holds from column `column`.
void AppendWrapped(std::string& out, std::string_view text, std::size_t column, std::size_t indent,
                   std::size_t width) {
    // True while nothing has been written on the current line by this call. The first word then
    // gets no blank before it and is never moved to a new line, so a word wider than the space
    // left is written whole and runs past `width` instead of breaking again and again.
    bool lineStart = true;
    while (!text.empty()) {
        // Words end at single blanks. Of two blanks in a row the second gives an empty word, which
        // still writes its blank, so inner spacing is kept; a blank at the very end is dropped, as
        // nothing is left to loop over.
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // Columns, not bytes: a character of two bytes (U+00A7) takes one.
        std::size_t columns = 0;
        // In UTF-8 a byte whose top two bits are 10 continues a character and adds nothing: U+00A7
        // is the bytes C2 A7, of which C2 counts one and A7 none. Each code point counts as one
        // column, whatever its width on a terminal.
        for (const char c : word)
            columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        // The 1 is the blank that would go before the word. With a width of 79 and 70 columns
        // filled, a word of 8 still fits (70 + 1 + 8 = 79), while one of 9 starts a new line.
        if (!lineStart && column + 1 + columns > width) {
            out += '\n';
            // The indent is written here and not counted as a word, so `column` restarts at it and
            // the next word follows without a blank.
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += columns;
        lineStart = false;
    }
}

// A column here is the number of characters already on the line, so a line may hold 79 of them,
// and text that starts at column 23 has 23 blanks or other characters before it.
constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpColumn = 23;     // where the help lines start
constexpr std::size_t kWordColumn = 25;     // where --format's words start
constexpr std::size_t kWordHelpColumn = 38; // and what they mean

} // namespace

// The heading of a group in the help, without its colon, which OptionListHelp adds.
std::string_view TitleOf(OptionGroup group) {
    // There is no default label, so that a compiler which warns of enumerators missing from a
    // switch can point to a new group without a title.
    switch (group) {
    case OptionGroup::Colours:
        return "Colours";
    case OptionGroup::Length:
        return "Length";
    case OptionGroup::Markup:
        return "Markup";
    case OptionGroup::Conversion:
        return "Conversion";
    case OptionGroup::Animation:
        return "Animation";
    case OptionGroup::InputOutput:
        return "Input and output";
    }
    // Reached only by a value that has no case above; the empty title would leave a heading of a
    // lone colon in the help.
    return {};
}

// The one way to the table. The local static is built by the first caller, safely even if several
// threads call at once, and is const, so the span and the addresses of its entries stay valid
// while the program runs.
std::span<const OptionEntry> OptionCatalogue() {
    static const std::vector<OptionEntry> catalogue = MakeCatalogue();
    return catalogue;
}

// Looks for the exact long name, dashes included; a short name such as -h is not found here. The
// pointer leads into the catalogue and must not be freed; null means that no option has this name.
const OptionEntry* FindOption(std::string_view name) {
    for (const OptionEntry& entry : OptionCatalogue())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// The entry that a key of a saved favourite stands for. The first match wins, so each key must
// belong to one option only.
const OptionEntry* FindFavouriteOption(std::string_view key) {
    // Options that are not kept in a favourite, such as --file or --help, set no key. Without this
    // test an empty key would match the first of them.
    if (key.empty())
        return nullptr;
    for (const OptionEntry& entry : OptionCatalogue())
        if (entry.favouriteKey == key)
            return &entry;
    return nullptr;
}

// Finds an option by its full name or by a beginning that no other option shares: --ba gives
// --background, while --pre fits both --preset and --prefix and gives null. Null thus stands for
// an unknown name as well as for an ambiguous one. A value joined to the name by = must be cut off
// before the call, since no name contains that sign.
const OptionEntry* ResolveOption(std::string_view given) {
    // The exact name goes first because one name can begin another: --frames would otherwise be
    // ambiguous with --frames-as and could never be given.
    if (const OptionEntry* entry = FindOption(given))
        return entry;
    const OptionEntry* found = nullptr;
    for (const OptionEntry& entry : OptionCatalogue()) {
        // More than two characters are asked for, so the bare dashes, with which every name
        // starts, are not taken as an abbreviation, nor is a short option.
        if (given.size() > 2 && entry.name.starts_with(given)) {
            // A second match makes the beginning ambiguous, and the search ends without preferring
            // the entry that comes first in the table.
            if (found != nullptr)
                return nullptr;
            found = &entry;
        }
    }
    return found;
}

// The option as the help shows it: "-h, --help" with a short name, "--first COLOR" with a value,
// "--merge" for a plain switch.
std::string OptionSynopsis(const OptionEntry& entry) {
    std::string synopsis;
    // A NUL character stands for an option without a short name.
    if (entry.shortName != '\0')
        synopsis = std::string("-") + entry.shortName + ", ";
    synopsis += entry.name;
    if (entry.takesValue())
        synopsis += " " + std::string(entry.valueName);
    return synopsis;
}

// Writes the help of the whole catalogue, one section for each group. The catalogue is gone
// through once for every group, so the entries of a group need not stand together in it; --hue,
// for one, is listed under Colours though it follows the input options.
std::string OptionListHelp() {
    const std::span<const OptionEntry> catalogue = OptionCatalogue();
    std::string out;
    for (const OptionGroup group : kOptionGroups) {
        // A blank line goes between sections, not before the first.
        if (!out.empty())
            out += '\n';
        out += TitleOf(group);
        out += ":\n";
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            const OptionEntry& entry = catalogue[i];
            if (entry.group != group)
                continue;
            // Switches of one group with the same help line as this one: listed with it.
            std::string synopsis = OptionSynopsis(entry);
            std::size_t last = i;
            // Only direct neighbours in the catalogue are joined, so an entry put between two such
            // switches separates them in the help. The texts are compared as they stand in the
            // table, and options that take a value are never joined, as their value names would be
            // lost among the others.
            while (!entry.takesValue() && last + 1 < catalogue.size() &&
                   catalogue[last + 1].group == group && !catalogue[last + 1].takesValue() &&
                   catalogue[last + 1].help == entry.help) {
                ++last;
                synopsis += ", " + OptionSynopsis(catalogue[last]);
            }
            // Goes on after the joined switches, which would otherwise be listed again one by one.
            // `entry` still refers to the first of them, and its help serves for all.
            i = last;
            // A short name with its comma and blank ("-h, ") takes four columns, so two blanks
            // before it and six before a name without one make all long names start at column 6.
            const std::string lead = (entry.shortName != '\0' ? "  " : "      ") + synopsis;
            out += lead;
            std::size_t column = lead.size();
            // At least two blanks must part the option from its help. "--format FORMAT" ends at
            // column 21 and just fits before 23; "--background COLOR" ends at 24 and sends its
            // help to the next line.
            if (column + 2 > kHelpColumn) {
                // Too long for the column: the help line starts on a line of its own.
                out += '\n';
                column = 0;
            }
            // The column is now 21 at most, or 0 after the line break, so in both cases blanks
            // fill the line up to the help column.
            if (column < kHelpColumn) {
                out.append(kHelpColumn - column, ' ');
                column = kHelpColumn;
            }
            // The string that HelpLine returns lives until this call ends, long enough for the
            // view that AppendWrapped takes of it.
            AppendWrapped(out, HelpLine(entry), column, kHelpColumn, kHelpWidth);
            out += '\n';
            // Only options of the kind Word have their words listed; --size has words too, but
            // takes other text as well.
            if (entry.value != OptionValue::Word)
                continue;
            for (const OptionWord& word : entry.words) {
                // Words without a text of their own are left to the option's help line, so --space
                // or --unit gets no list at all, and --from shows just auto and the forms that are
                // not formats.
                if (word.help.empty())
                    continue;
                out.append(kWordColumn, ' ');
                out += word.word;
                // Counts bytes, so the column is right as long as the words are ASCII.
                column = kWordColumn + word.word.size();
                // One blank at least must follow the word. From column 25 a word of 12 characters
                // ends at 37 and keeps its text on the same line; one of 13 ends at 38 and moves
                // the text to the next, where 38 blanks lead it.
                if (column + 1 > kWordHelpColumn) {
                    out += '\n';
                    column = 0;
                }
                out.append(kWordHelpColumn - column, ' ');
                AppendWrapped(out, word.help, kWordHelpColumn, kWordHelpColumn, kHelpWidth);
                out += '\n';
            }
        }
    }
    return out;
}

// The help text with its first {words} replaced by the option's words, so the line cannot fall
// behind the list it is drawn from. Other braces, such as {c} or {HEX} in the help of --template,
// stay as they are.
std::string HelpLine(const OptionEntry& entry) {
    std::string line(entry.help);
    const std::size_t at = line.find("{words}");
    if (at == std::string::npos)
        return line;
    std::string words;
    // Commas part the words, and "or" stands before the last: three words give "a, b or c", two
    // give "a or b". The test for the first word comes before the one for the last, so a single
    // word gets nothing in front.
    for (std::size_t i = 0; i < entry.words.size(); ++i)
        words += (i == 0                        ? ""
                  : i + 1 == entry.words.size() ? " or "
                                                : ", ") +
                 std::string(entry.words[i].word);
    // 7 is the length of "{words}"; it must change with the placeholder searched for above.
    return line.replace(at, 7, words);
}

// All words of the option in their order, parted by commas alone, with or without a help text. An
// option without words gives an empty string.
std::string WordList(const OptionEntry& entry) {
    std::string list;
    for (const OptionWord& word : entry.words)
        list += (list.empty() ? "" : ", ") + std::string(word.word);
    return list;
}

} // namespace kirumeo::core

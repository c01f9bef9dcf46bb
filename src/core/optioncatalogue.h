#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Every option a user can give, each defined once: its name, the value it takes, the words it
// allows, its default, its help line, and the names it goes by in the settings file, in
// favourites and the web module, and on the page. The command line's parser and --help read
// it at run time; the manual page's option list and the shell completions are written from it
// when the program is built; the settings, favourites and the page take their names from it.
// The options window's captions are its own, in its translation file with the rest of its
// texts. A new option is one entry here plus what it does (commandoptions.cpp).
namespace kirumeo::core {

// What follows an option.
enum class OptionValue : std::uint8_t {
    None,     // a switch: nothing
    Colour,   // #RRGGBB, RRGGBB or #RGB
    StopList, // colours with optional positions, "#FF0000,#FFFF00@30%,#0000FF"
    Word,     // one of the entry's words, nothing else
    Text,     // any text (the entry's words, if any, are only offered)
    Number,   // a whole number from `least` to `most`, in decimal digits alone
    File,     // a file's name, or "-" for standard input
    Encoding, // an encoding's name, as iconv knows it
    Preset,   // the name of a built-in preset or of a favourite
};

// Where --help and the manual page list an option.
enum class OptionGroup : std::uint8_t {
    Colours,
    Length,
    Markup,
    Conversion,
    Animation,
    InputOutput
};

// The heading of each group: "Length", "Input and output".
std::string_view TitleOf(OptionGroup group);
inline constexpr OptionGroup kOptionGroups[] = {OptionGroup::Colours,   OptionGroup::Length,
                                                OptionGroup::Markup,    OptionGroup::Conversion,
                                                OptionGroup::Animation, OptionGroup::InputOutput};

// A word an option takes, and what it means ("font", "<FONT color=\"#RRGGBB\">c</FONT>"); the
// meaning is empty where the help line already says it.
struct OptionWord {
    std::string_view word = {};
    std::string_view help = {};
};

struct OptionEntry {
    std::string_view name = {}; // with its dashes: "--space"
    char shortName = '\0';      // -h for --help; '\0' for none
    OptionValue value = OptionValue::None;
    std::string_view valueName = {}; // what help calls the value: "SPACE"; empty for a switch
    std::span<const OptionWord> words = {};
    std::uint64_t least = 0; // Number: the smallest and largest value taken
    std::uint64_t most = 0;
    std::string_view defaultValue = {}; // as the user would write it; empty: none, or it depends
    // One line for --help, in the program's words; the help and the manual page wrap it. Options
    // that follow each other with the same help line are listed together ("--bold, --italic").
    // "{words}" in it stands for the entry's words ("classic, srgb, linear or hsl"): HelpLine.
    std::string_view help = {};
    // What the manual page says after the help line; empty for nothing more.
    std::string_view manual = {};
    OptionGroup group = OptionGroup::Markup;
    // The key in the settings file's [GRADIENT] section; empty where the window keeps none.
    std::string_view settingsKey = {};
    // The option's name in favourites and in the web module's options object: the name in
    // camelCase ("maxLength"); empty for an option a favourite never holds. A favourite holds
    // only options that shape the gradient and its markup, never one that reads or writes a
    // file or does something else (--file, --encoding, --save-preset, --help); its value there
    // is of the option's kind: `true` or `false` for a switch, a JSON number for a Number, a
    // text for the others.
    std::string_view favouriteKey = {};
    // The id of the page's control that sets it ("skip-spaces"); empty where the page has none
    // (it is then given in the page's further options). A checkbox sets a switch, or a word
    // option to the checkbox's value; a select or a text field sets the value it holds.
    std::string_view webField = {};

    bool takesValue() const { return value != OptionValue::None; }
};

// All options, in the order in which a shortened name that fits several lists them; --help
// and the manual page list them in this order within each group.
std::span<const OptionEntry> OptionCatalogue();

// The entry of the long option `name` (with its dashes: "--space"); nullptr for none.
const OptionEntry* FindOption(std::string_view name);

// The entry whose favouriteKey is `key` ("maxLength"); nullptr for an option that a favourite
// cannot hold.
const OptionEntry* FindFavouriteOption(std::string_view key);

// The option that `given` names on the command line (with its dashes): itself, or the one
// option of which it is a prefix of more than two characters ("--fir"); nullptr for none or
// several.
const OptionEntry* ResolveOption(std::string_view given);

// "--space SPACE", "-h, --help": the option as --help names it.
std::string OptionSynopsis(const OptionEntry& entry);

// The option list of --help: for each group its title and its options, each with its help
// line wrapped to 79 columns, the words of --format each with its meaning.
std::string OptionListHelp();

// The entry's help line with "{words}" written out: "codeunit, codepoint or grapheme".
std::string HelpLine(const OptionEntry& entry);

// "classic, srgb, linear": an entry's words as a wrong value's message lists them.
std::string WordList(const OptionEntry& entry);

} // namespace kirumeo::core

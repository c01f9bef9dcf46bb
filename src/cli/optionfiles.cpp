// kirumeo-option-files: writes the files that list kirumeo-cli's options, from the option
// catalogue, when the program is built: the manual page's option list and the bash, zsh and
// fish completions. Not installed; its output is.
//
//   kirumeo-option-files man TEMPLATE OUTPUT   the page with the marker line replaced
//   kirumeo-option-files bash TEMPLATE OUTPUT  the same for the bash completion
//   kirumeo-option-files zsh OUTPUT
//   kirumeo-option-files fish OUTPUT

#include "core/optioncatalogue.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace core = kirumeo::core;
using core::OptionEntry;
using core::OptionValue;

// The line of a template that the option list takes the place of.
constexpr std::string_view kManMarker = ".\\\" The option list goes here.";
// The marker is matched byte for byte, so the four leading blanks belong to it, and the template
// line has to be indented the same way.
constexpr std::string_view kBashMarker = "    # The option cases go here.";

// Runs of switches with one help line, as --help lists them together.
std::vector<std::span<const OptionEntry>> HelpRuns(core::OptionGroup group) {
    // The spans handed back point into the catalogue and copy no entries.
    const std::span<const OptionEntry> all = core::OptionCatalogue();
    std::vector<std::span<const OptionEntry>> runs;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].group != group)
            continue;
        std::size_t end = i + 1;
        // An option that takes a value stands alone, even when its neighbour has the same help
        // line. Switches join only while they are adjacent and in one group, so the catalogue's
        // order decides what is grouped.
        while (!all[i].takesValue() && end < all.size() && all[end].group == group &&
               !all[end].takesValue() && all[end].help == all[i].help)
            ++end;
        runs.push_back(all.subspan(i, end - i));
        // The loop's own ++i then lands on the first entry after the run: with equal switches at 4
        // and 5, end is 6, the span is (4, 2), i becomes 5 and the next round starts at 6.
        i = end - 1;
    }
    return runs;
}

// ---- the manual page -------------------------------------------------------------------

// `text` as roff text: backslashes and minus signs escaped, characters beyond ASCII by their
// code point, and a leading dot or quote kept from starting a request.
std::string Roff(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            // A bare minus may be set as a hyphen, which would spoil an option name copied from
            // the page.
            out += "\\-";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A UTF-8 sequence; the catalogue holds only valid ones.
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. For C3 A9, C3 gives 3, and the loop below makes (3 << 6) |
            // 0x29 = 0xE9, written as \[u00E9].
            char32_t point = c & (0x7F >> length);
            for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
                point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            // Leaves i on the last byte of the sequence, since the for loop adds one more.
            i += length - 1;
            char name[16];
            // At least four digits, padded with zeros. Six digits with the brackets and the
            // terminator take 11 bytes, so the buffer is large enough for any code point.
            std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(point));
            out += name;
        }
    }
    return out;
}

// A help line as a sentence: a full stop at the end, and a capital first letter unless the line
// starts with one of the option's own words ("color (default), or skip"), which stays as typed.
std::string Sentence(const OptionEntry& entry) {
    std::string text = core::HelpLine(entry);
    // A view into text, so it may be used only until text changes below. For "color (default), or
    // skip" it is "color"; with none of the separators present it is the whole line.
    const std::string_view first = std::string_view(text).substr(0, text.find_first_of(" ,:("));
    const bool ownWord = std::any_of(entry.words.begin(), entry.words.end(),
                                     [&](const core::OptionWord& w) { return w.word == first; });
    // Only ASCII letters are raised; a line that starts with a digit, a dash or a UTF-8 sequence
    // stays as it is.
    if (!ownWord && !text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    // A closing colon is kept, because a full stop after it would read wrongly.
    if (!text.empty() && text.back() != '.' && text.back() != ':')
        text += '.';
    return text;
}

// Roff text as input lines of at most 79 bytes, broken at blanks (which the formatter fills
// again); a line that would start with a dot or a quote is kept from starting a request.
std::string RoffLines(std::string_view text) {
    // Escaping comes before breaking, so the limit counts the bytes really written. No escape
    // contains a blank, so none is split between lines.
    const std::string roff = Roff(text);
    std::string out;
    std::size_t lineStart = 0; // in out
    std::size_t at = 0;        // in roff
    while (at < roff.size()) {
        std::size_t end = roff.find(' ', at);
        if (end == std::string::npos)
            end = roff.size();
        // The pending line already includes its trailing blank: after 70 bytes a word of 9 still
        // fits, and one of 10 makes 80 and moves down. The second condition lets an overlong word
        // stand whole on a line of its own, and guarantees that out ends in a blank when the next
        // statement overwrites it.
        if (out.size() - lineStart + (end - at) > 79 && out.size() > lineStart) {
            out.back() = '\n'; // the blank before this word
            lineStart = out.size();
        }
        // \& prints nothing, but it keeps the dot or quote from being the first character of the
        // input line. The test comes after the break, so it also covers words that have just been
        // moved to a new line.
        if (out.size() == lineStart && (roff[at] == '.' || roff[at] == '\''))
            out += "\\&";
        out.append(roff, at, end - at);
        if (end < roff.size())
            out += ' ';
        // Steps over the blank; after the last word this passes the end and stops the loop.
        at = end + 1;
    }
    return out + "\n";
}

// ".BI \-\-space " SPACE"", ".BR \-h ", " \-\-help": the tag line of one option or a run.
std::string ManTag(std::span<const OptionEntry> run) {
    const OptionEntry& first = run.front();
    // .BI sets its arguments in bold and italic by turns with nothing between them, so the blank
    // before the value name has to be inside the quotes.
    if (run.size() == 1 && first.takesValue())
        return ".BI " + Roff(first.name) + " \" " + Roff(first.valueName) + "\"";
    std::vector<std::string> names;
    for (const OptionEntry& entry : run) {
        if (entry.shortName != '\0')
            names.push_back(Roff(std::string("-") + entry.shortName));
        // The short name goes in before the long one, and the entries of a run follow in catalogue
        // order.
        names.push_back(Roff(entry.name));
    }
    // With one name there is nothing to alternate, so plain .B will do.
    if (names.size() == 1)
        return ".B " + names.front();
    // .BR alternates bold and roman: the names fall on the bold places and the quoted ", "
    // separators on the roman ones.
    std::string tag = ".BR";
    for (std::size_t i = 0; i < names.size(); ++i)
        tag += (i == 0 ? " " : " \", \" ") + names[i];
    return tag;
}

std::string ManOptions() {
    std::string out;
    for (const core::OptionGroup group : core::kOptionGroups) {
        out += ".SS " + Roff(core::TitleOf(group)) + "\n";
        for (const std::span<const OptionEntry> run : HelpRuns(group)) {
            // The first entry speaks for the whole run. The help lines are equal, but manual text
            // and words are taken from this entry alone, so in a run they belong on the first
            // switch.
            const OptionEntry& entry = run.front();
            out += ".TP\n" + ManTag(run) + "\n" + RoffLines(Sentence(entry));
            if (!entry.manual.empty())
                out += RoffLines(entry.manual);
            bool list = false;
            for (const core::OptionWord& word : entry.words) {
                if (word.help.empty())
                    continue;
                // The indent is opened at the first word that has help, and closed below only if
                // it was opened, so .RS and .RE stay paired and an option whose words have no help
                // gets no empty list.
                if (!list)
                    out += ".RS\n";
                list = true;
                out += ".TP\n.B " + Roff(word.word) + "\n" + RoffLines(word.help);
            }
            if (list)
                out += ".RE\n";
        }
    }
    return out;
}

// ---- bash ------------------------------------------------------------------------------

std::string BashCases() {
    // The result is the inside of a case statement. The template has to supply the case and esac
    // around it, the variable cur and the _kirumeo_cli_offer functions.
    std::string out;
    std::vector<std::string_view> quiet; // take a value, but nothing to offer
    for (const OptionEntry& entry : core::OptionCatalogue()) {
        const std::string name(entry.name);
        switch (entry.value) {
        case OptionValue::None:
            // A switch gets no branch of its own and so falls to the final *) branch, where the
            // next option can be completed.
            break;
        case OptionValue::Preset:
            out += "    " + name + ") _kirumeo_cli_offer_presets ;;\n";
            break;
        case OptionValue::File:
            out += "    " + name + ") _kirumeo_cli_offer_files ;;\n";
            break;
        case OptionValue::Encoding:
            out += "    " + name + ") _kirumeo_cli_offer_encodings ;;\n";
            break;
        default:
            if (entry.words.empty()) {
                // These still need a branch that does nothing; otherwise *) would offer option
                // names where a value is due.
                quiet.push_back(entry.name);
                break;
            }
            // The words are written without quotes, so each has to be plain text to the shell.
            // Words a and b of --x give "--x) _kirumeo_cli_offer a b ;;".
            out += "    " + name + ") _kirumeo_cli_offer";
            for (const core::OptionWord& word : entry.words)
                out += " " + std::string(word.word);
            out += " ;;\n";
            break;
        }
    }
    // With no such options the pattern would be empty, which is a syntax error in bash.
    if (!quiet.empty()) {
        out += "    ";
        for (std::size_t i = 0; i < quiet.size(); ++i)
            out += (i == 0 ? "" : " | ") + std::string(quiet[i]);
        out += ") ;;\n";
    }
    // Bash takes the first pattern that matches, so this catch-all has to come after the named
    // branches. It offers options only once a dash has been typed.
    out += "    *)\n        [[ $cur == -* ]] && _kirumeo_cli_offer";
    std::string shorts;
    for (const OptionEntry& entry : core::OptionCatalogue()) {
        out += " " + std::string(entry.name);
        if (entry.shortName != '\0')
            shorts += std::string(" -") + entry.shortName;
    }
    // Short names are gathered apart so that they follow all the long ones; the bare -- that ends
    // the options comes last.
    out += shorts + " --\n        ;;\n";
    return out;
}

// ---- zsh -------------------------------------------------------------------------------

// `text` inside a single-quoted zsh word and an _arguments description in brackets.
std::string ZshDescription(std::string_view text) {
    // A quote closes the word, adds an escaped quote and opens the word again: don't becomes
    // don'\''t. Brackets and backslashes get a backslash, since a bare ] would end the description
    // early.
    std::string out;
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

std::string Zsh() {
    // The helper functions are defined ahead of the _arguments call that names them; their names
    // must agree with those written in the switch below. The call is left open with a trailing
    // backslash, and the loop adds one specification per line.
    std::string out =
        "#compdef kirumeo-cli\n"
        "# zsh completion for kirumeo-cli: its options, and the values of those that take a "
        "fixed set.\n"
        "# Written from kirumeo-cli's option catalogue when the program is built.\n"
        "\n"
        "# The first blank-separated word of each line of `kirumeo-cli --list-presets`.\n"
        "_kirumeo_cli_presets() {\n"
        "    local -a names\n"
        "    names=(${(f)\"$(_call_program presets ${(q)words[1]} --list-presets 2>/dev/null "
        "</dev/null)\"})\n"
        "    names=(${names%%[[:blank:]]*})\n"
        "    compadd -a names\n"
        "}\n"
        "\n"
        "_kirumeo_cli_encodings() {\n"
        "    local -a names\n"
        "    names=(${(f)\"$(iconv -l 2>/dev/null | tr -s ', ' '\\n' | sed 's,//$,,' | grep "
        ".)\"})\n"
        "    compadd -a names\n"
        "}\n"
        "\n"
        "_arguments -S \\\n";
    for (const OptionEntry& entry : core::OptionCatalogue()) {
        const std::string help = ZshDescription(core::HelpLine(entry));
        std::string argument;
        if (entry.shortName != '\0') {
            // '(-h --help)'{-h,--help}'[...]': either name, and neither again after one.
            const std::string shortName = {'-', entry.shortName};
            // The braces stand outside the quotes so that zsh expands them into one specification
            // per name. The list mixes literals, locals and catalogue text, hence the conversions
            // to one type; shortName and help outlive the views on them.
            for (const std::string_view part :
                 {std::string_view("'("), std::string_view(shortName), std::string_view(" "),
                  entry.name, std::string_view(")'{"), std::string_view(shortName),
                  std::string_view(","), entry.name, std::string_view("}'["),
                  std::string_view(help), std::string_view("]'")})
                argument += part;
        } else {
            // A leading * tells _arguments that the option may be given more than once; here that
            // is so for options that take a file.
            const bool repeated = entry.value == OptionValue::File;
            argument = repeated ? "'*" : "'";
            argument += entry.name;
            // The = lets the value come either after an equals sign or as the next word.
            argument += entry.takesValue() ? "=[" : "[";
            argument += help + "]";
            if (entry.takesValue()) {
                // What follows is the message and then the action. An option --mode with value
                // name M and words a and b becomes '--mode=[help]:M:(a b)'.
                argument += ":" + std::string(entry.valueName) + ":";
                switch (entry.value) {
                case OptionValue::File:
                    argument += "_files";
                    break;
                case OptionValue::Preset:
                    argument += "_kirumeo_cli_presets";
                    break;
                case OptionValue::Encoding:
                    argument += "_kirumeo_cli_encodings";
                    break;
                default:
                    if (entry.words.empty()) {
                        // A single blank as the action means that a value is required but no
                        // matches can be offered.
                        argument += " ";
                    } else {
                        argument += "(";
                        for (std::size_t i = 0; i < entry.words.size(); ++i)
                            argument += (i == 0 ? "" : " ") + std::string(entry.words[i].word);
                        argument += ")";
                    }
                }
            }
            argument += "'";
        }
        out += "    " + argument + " \\\n";
    }
    // The last specification has no backslash, which ends the command. It covers the remaining
    // arguments and, with a blank action, offers nothing for them.
    out += "    '*:text: '\n";
    return out;
}

// ---- fish ------------------------------------------------------------------------------

// `text` inside a single-quoted fish word.
std::string FishQuoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

std::string Fish() {
    // The preset helper runs the first word of the command line being completed, so the list comes
    // from the same program the user is about to start.
    std::string out =
        "# fish completion for kirumeo-cli: its options, and the values of those that take a "
        "fixed set.\n"
        "# Written from kirumeo-cli's option catalogue when the program is built.\n"
        "\n"
        "# The first blank-separated word of each line of `kirumeo-cli --list-presets`.\n"
        "function __kirumeo_cli_presets\n"
        "    set -l program (commandline -opc)[1]\n"
        "    $program --list-presets 2>/dev/null </dev/null | string replace -r '[ \\t].*' ''"
        " | string match -v ''\n"
        "end\n"
        "\n"
        "function __kirumeo_cli_encodings\n"
        "    iconv -l 2>/dev/null | string split -n ' ' | string replace -r '[,/]+$' '' | "
        "string match -v ''\n"
        "end\n"
        "\n"
        "# The text is no file name.\n"
        "complete -c kirumeo-cli -f\n";
    for (const OptionEntry& entry : core::OptionCatalogue()) {
        out += "complete -c kirumeo-cli";
        if (entry.shortName != '\0')
            out += std::string(" -s ") + entry.shortName;
        // fish wants the long name without its dashes. The name must therefore begin with two of
        // them; substr would throw on one shorter than that.
        out += " -l " + std::string(entry.name.substr(2));
        switch (entry.value) {
        case OptionValue::None:
            break;
        case OptionValue::File:
            // -r demands a value, and -F brings file names back for this option after the general
            // -f above turned them off.
            out += " -r -F";
            break;
        case OptionValue::Preset:
            // The parentheses are a command substitution. In single quotes it is stored as text
            // and run at each completion, not when the file is loaded.
            out += " -x -a '(__kirumeo_cli_presets)'";
            break;
        case OptionValue::Encoding:
            out += " -x -a '(__kirumeo_cli_encodings)'";
            break;
        default:
            // -x demands a value and keeps file names out; without words, nothing is offered.
            out += " -x";
            if (!entry.words.empty()) {
                std::string words;
                for (const core::OptionWord& word : entry.words)
                    words += (words.empty() ? "" : " ") + std::string(word.word);
                // fish splits the -a text at blanks, so all the words travel in one quoted string.
                out += " -a " + FishQuoted(words);
            }
        }
        out += " -d " + FishQuoted(core::HelpLine(entry)) + "\n";
    }
    return out;
}

// ---- files -----------------------------------------------------------------------------

bool ReadFile(const std::string& path, std::string& text) {
    // Binary mode leaves line endings as they are, which matters because Fill looks for the marker
    // with a bare newline after it.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so an error such as a full disk may show only here. A failed
    // open or write leaves its error bit set, so the one test after the close covers all three
    // steps.
    out.close();
    return static_cast<bool>(out);
}

// The template with its marker line replaced by `list`; false when it has no such line.
bool Fill(std::string& text, std::string_view marker, const std::string& list) {
    // The newline is part of the search, so a marker on a last line without one is not found. It
    // is replaced too, which is why the lists end in a newline of their own.
    const std::string line = std::string(marker) + "\n";
    const std::size_t at = text.find(line);
    // The marker must start a line; at the very start of the text there is no earlier byte to look
    // at.
    if (at == std::string::npos || (at != 0 && text[at - 1] != '\n'))
        return false;
    text.replace(at, line.size(), list);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string text;
    std::string output;
    // The size is tested first, so args[0] is not read when there are no arguments.
    if (args.size() == 3 && (args[0] == "man" || args[0] == "bash")) {
        const bool man = args[0] == "man";
        if (!ReadFile(args[1], text)) {
            std::cerr << "kirumeo-option-files: cannot read " << args[1] << "\n";
            return 1;
        }
        // Only the chosen list is built. A missing marker ends the run before the output file is
        // opened, so an earlier output stays untouched.
        if (!Fill(text, man ? kManMarker : kBashMarker, man ? ManOptions() : BashCases())) {
            std::cerr << "kirumeo-option-files: " << args[1] << " has no line \""
                      << (man ? kManMarker : kBashMarker) << "\"\n";
            return 1;
        }
        output = args[2];
    } else if (args.size() == 2 && (args[0] == "zsh" || args[0] == "fish")) {
        text = args[0] == "zsh" ? Zsh() : Fish();
        output = args[1];
    } else {
        std::cerr << "usage: kirumeo-option-files man|bash TEMPLATE OUTPUT\n"
                     "       kirumeo-option-files zsh|fish OUTPUT\n";
        // Wrong usage gives 2, while trouble with a file or its marker gives 1, so a build can
        // tell them apart.
        return 2;
    }
    if (!WriteFile(output, text)) {
        std::cerr << "kirumeo-option-files: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

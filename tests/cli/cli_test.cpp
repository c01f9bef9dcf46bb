// Runs the real kirumeo-cli binary with arguments and standard input.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ShellQuote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "") {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kirumeo-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << input;
    std::string command = ShellQuote(KIRUMEO_CLI);
    for (const auto& arg : args)
        command += " " + ShellQuote(arg);
    command += " <" + ShellQuote((dir / "in").string()) + " >" +
               ShellQuote((dir / "out").string()) + " 2>" + ShellQuote((dir / "err").string());
    const int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out"),
               ReadFile(dir / "err")};
    std::filesystem::remove_all(dir);
    return run;
}

const std::string kAb = "<FONT color=\"#7F007F\">a</FONT><FONT color=\"#0000FF\">b</FONT>";

TEST(Cli, EachInputLineGivesOneMarkupLine) {
    const CliRun run = RunCli({"--first", "#FF0000", "--last", "#0000FF"}, "ab\r\nab\n\nab");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kAb + "\n" + kAb + "\n\n" + kAb + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, ArgumentsAreJoinedWithBlanks) {
    const CliRun run = RunCli({"--first=#FF0000", "--last", "#0000FF", "a", "b"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "<FONT color=\"#A90055\">a</FONT><FONT color=\"#5400AA\"> </FONT>"
                       "<FONT color=\"#0000FF\">b</FONT>\n");
}

TEST(Cli, OuterAttributesAndDefaults) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"x"}, "<FONT color=\"#FFFFFF\">x</FONT>\n"},
        {{"--size", "", "x"}, "<FONT size=\"\"><FONT color=\"#FFFFFF\">x</FONT></FONT>\n"},
        {{"--size", "3", "--face", "\xEF\xBC\xAD\xEF\xBC\xB3", "--extra", "class=x", "x"}, // ＭＳ
         "<FONT size=\"3\" face=\"\xEF\xBC\xAD\xEF\xBC\xB3\" class=x>"
         "<FONT color=\"#FFFFFF\">x</FONT></FONT>\n"},
        {{"--", "--size"},
         "<FONT color=\"#FFFFFF\">-</FONT><FONT color=\"#FFFFFF\">-</FONT>"
         "<FONT color=\"#FFFFFF\">s</FONT><FONT color=\"#FFFFFF\">i</FONT>"
         "<FONT color=\"#FFFFFF\">z</FONT><FONT color=\"#FFFFFF\">e</FONT>\n"},
        // U+1F600 stays one character.
        {{"\xF0\x9F\x98\x80"}, "<FONT color=\"#FFFFFF\">\xF0\x9F\x98\x80</FONT>\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(Cli, StandardInputGivesTheMarkupOfTheSameText) {
    // A line of standard input and the same text as an argument take different ways through the
    // program (the line stays in UTF-8); the markup must be the same byte for byte.
    struct Case {
        std::vector<std::string> options;
        std::string text;
    };
    const Case cases[] = {
        {{"--first", "#FF0000", "--last", "#0000FF"}, "plain ASCII, long enough for runs"},
        // é (2 bytes), ぁ (3), U+1F600 (4), a byte-order mark inside the line.
        {{"--first", "000000", "--last", "#FFFFFF"}, "Ã©ãðxï»¿ð"},
        {{"--size", "", "--face", "ï¼­ï¼³", "--extra", "class=Ã©", "--first", "#12AB34", "--last",
          "#F0a"},
         "ãã"},
        {{"--first", "#808080", "--last", "#808080"}, std::string(300, 'q') + "ð"},
        {{"--merge"}, "Ã©Ã©x"}, // not the classic markup: the other way for both
    };
    for (const auto& c : cases) {
        std::vector<std::string> withText = c.options;
        withText.push_back("--");
        withText.push_back(c.text);
        const CliRun fromArgument = RunCli(withText);
        const CliRun fromInput = RunCli(c.options, c.text + "\n");
        EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
        EXPECT_EQ(fromInput.out, fromArgument.out) << c.text;
    }
}

TEST(Cli, LinesBeforeAnInvalidLineStayWritten) {
    const CliRun run =
        RunCli({"--first", "#FF0000", "--last", "#0000FF"}, "ab\nab\n\xE3\x81\nab\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, kAb + "\n" + kAb + "\n");
    EXPECT_EQ(run.err, "kirumeo-cli: line 3 of standard input is not valid UTF-8; give its "
                       "encoding with --encoding\n");
}

TEST(Cli, ErrorsExitTwoWithOneLineAndNoOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    };
    const Case cases[] = {
        {{"--colour", "x"},
         "",
         "unknown option '--colour'; put -- before a text that starts with -"},
        {{"-x"}, "", "unknown option '-x'; put -- before a text that starts with -"},
        {{"--f", "x"},
         "",
         "option '--f' is ambiguous: --first, --format, --face, --file, --from, --frames, "
         "--frames-as, --fps"},
        {{"--sp", "x"}, "", "option '--sp' is ambiguous: --space, --spaces"},
        {{"--first", "red", "a"}, "", "--first: 'red' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {{"--last=#GG0000", "a"}, "", "--last: '#GG0000' is not a colour"},
        {{"--first", "", "a"}, "", "--first: '' is not a colour"},
        {{"--first", "zzzzzz", "a"}, "", "--first: 'zzzzzz' is not a colour"},
        {{"--first", "#FF00", "a"}, "", "--first: '#FF00' is not a colour"},
        {{"--file", "x", "a"}, "", "TEXT and --file: give one or the other"},
        {{"--encoding", "NO-SUCH-CODE", "a"}, "", "--encoding: 'NO-SUCH-CODE' is not an encoding"},
        {{"--help=1"}, "", "option '--help' takes no value"},
        {{"--merge=yes", "a"}, "", "option '--merge' takes no value"},
        {{"--stops", "#FF0000,red", "a"},
         "",
         "--stops: 'red' is not a colour (#RRGGBB, RRGGBB or #RGB)"},
        {{"--stops", "#FF0000", "a"}, "", "--stops: a stop list needs at least 2 colours"},
        {{"--stops", "#F00,#00F", "--first", "#000000", "a"},
         "",
         "--stops takes the place of --first and --last"},
        {{"--preset", "ocean", "--stops", "#F00,#00F", "a"},
         "",
         "--preset takes the place of --stops, --first and --last"},
        {{"--preset", "sea", "a"},
         "",
         "--preset: 'sea' is not one of rainbow, sunset, ocean, forest, fire, pastel, mono"},
        {{"--space", "lab", "a"},
         "",
         "--space: 'lab' is not one of classic, srgb, linear, oklab, oklch, hsl"},
        {{"--format=html", "a"},
         "",
         "--format: 'html' is not one of font, span, bbcode, minimessage, ansi"},
        {{"--unit", "word", "a"}, "", "--unit: 'word' is not one of codeunit, codepoint, grapheme"},
        {{"--spaces", "keep", "a"}, "", "--spaces: 'keep' is not one of color, skip"},
        {{"--escape", "--format", "bbcode", "a"},
         "",
         "--escape works with --format font or span only"},
        {{"--stops", "#F00,#0F0,#00F", "--space", "classic", "a"},
         "",
         "the classic space takes exactly two colours without positions"},
        {{"--first"}, "", "option '--first' needs a value"},
        {{"--face"}, "", "option '--face' needs a value"},
        {{},
         "\xFF\n",
         "line 1 of standard input is not valid UTF-8; give its encoding with --encoding"},
        {{"\xC3"}, "", "argument 1 is not valid UTF-8"},
        {{"--extra", "\xC3"}, "", "the value of --extra is not valid UTF-8"},
        {{"--format", "template", "--template", "{c}{HEX", "a"},
         "",
         "a { without its } in the template"},
        {{"--format", "template", "--template", "{c}{rgb}", "a"},
         "",
         "unknown placeholder {rgb} in the template"},
        {{"--format", "template", "a"}, "", "the format template needs a template"},
        {{"--template", "{c}", "a"}, "", "--template works with --format template only"},
        {{"--accessible", "--format", "bbcode", "a"},
         "",
         "accessible markup is for the formats font and span only"},
        {{"--bold=yes", "a"}, "", "option '--bold' takes no value"},
        {{"--format", "minimessage-gradient", "--unit", "grapheme", "a"},
         "",
         "minimessage-gradient colours every code point"},
        {{"--hue", "up", "a"},
         "",
         "--hue: 'up' is not one of shorter, longer, increasing, decreasing"},
        {{"--stops", "#F00,#00F", "--space", "srgb", "--hue", "longer", "a"},
         "",
         "the hue method longer takes the space oklch or hsl"},
        {{"--seed", "1", "a"}, "", "--seed works with --random only"},
        {{"--background", "#FFFFFF", "a"}, "", "--background works with --random only"},
        {{"--random", "--background", "white", "a"}, "", "--background: 'white' is not a colour"},
        {{"--random", "--seed", "-1", "a"}, "", "--seed: '-1' is not a whole number"},
        {{"--random", "--seed", "18446744073709551616", "a"}, "", "is not a whole number"},
        {{"--random", "--preset", "ocean", "a"}, "", "--random takes the place of --stops"},
        {{"--reverse=1", "a"}, "", "option '--reverse' takes no value"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// What a user gave comes back in a message quoted as the GNU tools quote it: on one line,
// control characters (and the bytes of C1 controls, and bytes that are not UTF-8) as escapes,
// so a terminal gets nothing but text; a long value cut after 64 characters with its length.
TEST(Cli, ValuesInMessagesAreQuotedOnOneLine) {
    const std::string longValue(120000, 'a');
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--space", "a\nb", "x"}, "--space: 'a\\nb' is not one of"},
        // ESC [ 3 1 m, which would turn the terminal red.
        {{"--space", "\x1b[31mred", "x"}, "--space: '\\033[31mred' is not one of"},
        {{"--format", "\t\r\a\b\f\v\x7f", "x"},
         "--format: '\\t\\r\\a\\b\\f\\v\\177' is not one of"},
        // U+009B, the one-byte CSI of a terminal, is C2 9B in UTF-8.
        {{"--unit",
          "\xc2\x9b"
          "2J",
          "x"},
         "--unit: '\\302\\2332J' is not one of"},
        {{"--spaces", "it's \\", "x"}, "--spaces: 'it\\'s \\\\' is not one of"},
        {{"--preset", "\xff\xfe", "x"}, "--preset: '\\377\\376' is not one of"},
        // e with diaeresis (C3 AB) is text and stays as it is.
        {{"--space", "\xc3\xab", "x"}, "--space: '\xc3\xab' is not one of"},
        {{"--stops", "#FF0000,\x1b[2J", "x"}, "--stops: '\\033[2J' is not a colour"},
        {{"--\x1b[1m", "x"}, "unknown option '--\\033[1m'"},
        {{"--space", longValue, "x"},
         "--space: '" + std::string(64, 'a') + "'... (120000 bytes) is not one of"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err.rfind("kirumeo-cli: " + c.message, 0), 0U) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 300U) << run.err.substr(0, 300);
    }
}

TEST(Cli, HelpAndVersion) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: kirumeo-cli", 0), 0U);
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The package's name and the release, then copyright and licence.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')),
              "kirumeo-cli (Kirumeo) " + std::string(KIRUMEO_VERSION));
    EXPECT_NE(version.out.find("\nCopyright (C) 2"), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("\nLicense MIT: "), std::string::npos) << version.out;
    // The short forms, and either one wins over the text.
    EXPECT_EQ(RunCli({"-h", "x"}).out, help.out);
    EXPECT_EQ(RunCli({"-V"}).out, version.out);
    // The option list: each option at the start of a line, after blanks.
    for (const char* option :
         {"  -h, --help", "  -V, --version", "      --stops LIST", "      --space SPACE",
          "      --format FORMAT", "      --unit UNIT", "      --spaces MODE", "      --merge",
          "      --escape", "      --preset NAME", "      --list-presets", "      --file FILE",
          "      --encoding NAME", "      --from FORMAT", "      --regradient", "      --verbose",
          "Exit status:", "Report bugs to: "})
        EXPECT_NE(help.out.find(std::string("\n") + option), std::string::npos) << option;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79U) << line;
}

// --from: each line read as markup and written again in --format; a line without codes as it
// came; a block's fences left out; what was kept as text, and with --verbose the reader, told
// on standard error with the line's place.
TEST(Cli, FromReadsEachLineAndWritesItAgain) {
    const CliRun legacy = RunCli({"--from", "legacy", "--format", "minimessage", "--merge"},
                                 "&cab&r c\nplain <x> & y\n");
    EXPECT_EQ(legacy.exitCode, 0) << legacy.err;
    // The blank keeps no colour of its own; the c after it is without one.
    EXPECT_EQ(legacy.out, "<#FF5555>ab <reset>c\nplain <x> & y\n");
    EXPECT_EQ(legacy.err, "");

    const CliRun discord = RunCli({"--from", "auto", "--verbose", "--format", "span"},
                                  "```ansi\n\x1b[31ma\x1b[0m\n```\n");
    EXPECT_EQ(discord.exitCode, 0) << discord.err;
    EXPECT_EQ(discord.out, "<span style=\"color:#DC322F\">a</span>\n");
    EXPECT_NE(discord.err.find("kirumeo-cli: line 2 of standard input: read as discord\n"),
              std::string::npos)
        << discord.err;

    const CliRun kept = RunCli({"--from", "minimessage", "--format", "bbcode"}, "<red>a<foo>b\n");
    EXPECT_EQ(kept.out, "[color=#FF5555]a[/color][color=#FF5555]<[/color][color=#FF5555]f[/color]"
                        "[color=#FF5555]o[/color][color=#FF5555]o[/color][color=#FF5555]>[/color]"
                        "[color=#FF5555]b[/color]\n");
    EXPECT_EQ(kept.err, "kirumeo-cli: line 1 of standard input, column 7: kept as text: an "
                        "unknown MiniMessage tag\n");

    // A style the target cannot write leaves the line out, as when writing.
    const CliRun style = RunCli({"--from", "legacy", "--format", "irc"}, "&c&kab\nok\n");
    EXPECT_EQ(style.exitCode, 2);
    EXPECT_EQ(style.out, "ok\n");
    EXPECT_EQ(style.err, "kirumeo-cli: line 1 of standard input: the line is obfuscated, which "
                         "irc cannot write\n");

    for (const auto& [args, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--regradient", "a"}, "--regradient works with --from only"},
             {{"--from", "css", "a"}, "--from: 'css' is not one of auto, font, span"}}) {
        const CliRun wrong = RunCli(args);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_NE(wrong.err.find(message), std::string::npos) << wrong.err;
    }
}

// --regradient: a line of 600 characters coloured one by one from two stops comes back as the
// two stops, which the budget then fits.
TEST(Cli, RegradientWritesTheStopsAfresh) {
    std::string line;
    for (int i = 0; i < 600; ++i) {
        char code[16];
        // From #FF0080 to #0040FF in sRGB, rounded half up: Kirumeo's own srgb gradient.
        const auto channel = [i](int a, int b) {
            return (2 * (a * 599 + (b - a) * i) + 599) / 1198;
        };
        std::snprintf(code, sizeof code, "&#%02X%02X%02X", channel(0xFF, 0x00), channel(0x00, 0x40),
                      channel(0x80, 0xFF));
        line += code;
        line += 'x';
    }
    const CliRun run = RunCli({"--from", "amp-hex", "--regradient", "--space", "srgb", "--format",
                               "minimessage-gradient", "--max-length", "640", "--verbose"},
                              line + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "<gradient:#FF0080:#0040FF>" + std::string(600, 'x') + "\n");
    EXPECT_NE(run.err.find("stops #FF0080,#0040FF"), std::string::npos) << run.err;
}

// Every format with every style: written in the format's own form, or refused with status 2
// naming the format and the style.
TEST(Cli, EveryFormatWritesOrRefusesEveryStyle) {
    struct Row {
        const char* format;
        const char* forms[5]; // bold, italic, underline, strike, obfuscated; nullptr: refused
    };
    const Row rows[] = {
        {"font", {"<B>", "<I>", "<U>", "<S>", nullptr}},
        {"span",
         {"font-weight:bold", "font-style:italic", "text-decoration:underline",
          "text-decoration:line-through", nullptr}},
        {"bbcode", {"[b]", "[i]", "[u]", "[s]", nullptr}},
        {"minimessage", {"<b>", "<i>", "<u>", "<st>", "<obf>"}},
        {"minimessage-gradient", {"<b>", "<i>", "<u>", "<st>", "<obf>"}},
        {"amp-hex", {"&#FF0000&la", "&#FF0000&oa", "&#FF0000&na", "&#FF0000&ma", "&#FF0000&ka"}},
        {"amp-x", {"&0&0&la", "&0&0&oa", "&0&0&na", "&0&0&ma", "&0&0&ka"}},
        {"section-x", {"\xC2\xA7l", "\xC2\xA7o", "\xC2\xA7n", "\xC2\xA7m", "\xC2\xA7k"}}, // §l ...
        {"json",
         {"\"bold\":true", "\"italic\":true", "\"underlined\":true", "\"strikethrough\":true",
          "\"obfuscated\":true"}},
        {"mfm", {"**$[", "<i>$[", nullptr, "~~$[", nullptr}},
        {"ansi", {";0;0;1ma", ";0;0;3ma", ";0;0;4ma", ";0;0;9ma", nullptr}},
        {"ansi256", {";196;1ma", ";196;3ma", ";196;4ma", ";196;9ma", nullptr}},
        {"ansi16", {"[91;1ma", "[91;3ma", "[91;4ma", "[91;9ma", nullptr}},
        {"discord", {"[31;1ma", nullptr, "[31;4ma", nullptr, nullptr}},
        {"irc", {"\x02\x03", "\x1D\x03", "\x1F\x03", "\x1E\x03", nullptr}},
        {"plain", {nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    const char* const styles[] = {"bold", "italic", "underline", "strike", "obfuscated"};
    for (const Row& row : rows) {
        for (int k = 0; k < 5; ++k) {
            const CliRun run = RunCli({"--stops", "#FF0000,#0000FF", "--space", "srgb", "--format",
                                       row.format, std::string("--") + styles[k], "ab"});
            const std::string what = std::string(row.format) + " " + styles[k];
            if (row.forms[k]) {
                EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err;
                EXPECT_NE(run.out.find(row.forms[k]), std::string::npos) << what << ": " << run.out;
            } else {
                EXPECT_EQ(run.exitCode, 2) << what;
                EXPECT_NE(run.err.find(std::string("the format ") + row.format + " cannot write " +
                                       styles[k]),
                          std::string::npos)
                    << what << ": " << run.err;
            }
        }
    }
    // The template writes the & codes where it says {styles}; term follows the terminal.
    const CliRun styled =
        RunCli({"--stops", "#FF0000,#0000FF", "--space", "srgb", "--format", "template",
                "--template", "<#{HEX}>{styles}{c}", "--bold", "--strike", "a"});
    EXPECT_EQ(styled.out, "<#FF0000>&l&ma\n");
}

TEST(Cli, TermFollowsTheEnvironment) {
    struct Case {
        const char* env;
        std::string out;
    };
    // Standard output is a pipe here: colours only where FORCE_COLOR asks for them.
    const Case cases[] = {
        {"COLORTERM=truecolor TERM=xterm", "ab\n"},
        {"FORCE_COLOR=1 COLORTERM=truecolor TERM=xterm",
         "\x1B[38;2;255;0;0ma\x1B[38;2;0;0;255mb\x1B[0m\n"},
        {"FORCE_COLOR=1 COLORTERM= TERM=xterm-256color", "\x1B[38;5;196ma\x1B[38;5;21mb\x1B[0m\n"},
        {"FORCE_COLOR=1 COLORTERM= TERM=vt100", "\x1B[91ma\x1B[34mb\x1B[0m\n"},
        {"FORCE_COLOR=2 COLORTERM= TERM=dumb", "\x1B[38;5;196ma\x1B[38;5;21mb\x1B[0m\n"},
        {"FORCE_COLOR=0 COLORTERM=truecolor TERM=xterm", "ab\n"},
        {"NO_COLOR=1 COLORTERM=truecolor TERM=xterm", "ab\n"},
    };
    for (const Case& c : cases) {
        const std::string command = std::string("env -u NO_COLOR -u FORCE_COLOR -u CI ") + c.env +
                                    " " + KIRUMEO_CLI +
                                    " --stops '#FF0000,#0000FF' --space srgb --format term ab";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[256];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0) << c.env;
        EXPECT_EQ(out, c.out) << c.env;
    }
}

TEST(Cli, GradientOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;
    };
    const std::string esc = "\x1B";
    const Case cases[] = {
        {{"--stops", "#FF0000,#00FF00,#0000FF", "--space", "srgb", "--format", "span", "abc"},
         "",
         "<span style=\"color:#FF0000\">a</span><span style=\"color:#00FF00\">b</span>"
         "<span style=\"color:#0000FF\">c</span>\n"},
        // Three stops default to srgb; two plain stops to the classic rule, as --first/--last.
        {{"--stops=ff0000,#0F0,#00f", "abc"},
         "",
         "<FONT color=\"#FF0000\">a</FONT><FONT color=\"#00FF00\">b</FONT>"
         "<FONT color=\"#0000FF\">c</FONT>\n"},
        {{"--stops", "#FF0000,#0000FF", "ab"}, "", kAb + "\n"},
        // U+3000 stays bare; e + U+0301 is one unit.
        {{"--stops", "#FF0000,#0000FF", "--space", "srgb", "--spaces", "skip", "--unit", "grapheme",
          "--format", "minimessage", "e\xCC\x81\xE3\x80\x80x"},
         "",
         "<#FF0000>e\xCC\x81\xE3\x80\x80<#0000FF>x\n"},
        // Classic #000000 to #010101 over 4: 0, 0, 0, 1.
        {{"--first", "#000000", "--last", "#010101", "--merge", "--escape", "a<&d"},
         "",
         "<FONT color=\"#000000\">a&lt;&amp;</FONT><FONT color=\"#010101\">d</FONT>\n"},
        {{"--preset", "mono", "--format", "ansi", "--space", "srgb", "ab"},
         "",
         esc + "[38;2;0;0;0ma" + esc + "[38;2;255;255;255mb" + esc + "[0m\n"},
        // Two plain stops take the classic rule: a single unit takes the last colour.
        {{"--stops", "#000,#FFF", "--format", "bbcode", "--size", "4", "--face", "F", "x"},
         "",
         "[size=4][font=F][color=#FFFFFF]x[/color][/font][/size]\n"},
        // A byte-order mark at the start of the input is not a character; later, it is one.
        {{"--first", "#FF0000", "--last", "#0000FF"},
         "\xEF\xBB\xBF"
         "ab\n\xEF\xBB\xBFx\n",
         kAb + "\n<FONT color=\"#7F007F\">\xEF\xBB\xBF</FONT><FONT color=\"#0000FF\">x</FONT>\n"},
        {{"-"}, "", "<FONT color=\"#FFFFFF\">-</FONT>\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args.back();
    }
}

// --reverse is the gradient with its stops written the other way round; --random's seed goes
// to standard error and gives the same gradient again, with or without --seed at first.
TEST(Cli, ReverseAndRandomGradients) {
    const CliRun reversed = RunCli(
        {"--stops", "#FF0000,#00FF00@20%,#0000FF", "--reverse", "--format", "amp-hex", "abcdef"});
    const CliRun written =
        RunCli({"--stops", "#0000FF,#00FF00@80%,#FF0000", "--format", "amp-hex", "abcdef"});
    EXPECT_EQ(reversed.exitCode, 0) << reversed.err;
    EXPECT_EQ(reversed.out, written.out);

    const CliRun first = RunCli({"--random", "--format", "amp-hex", "abcdefgh"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string prefix = "kirumeo-cli: random gradient, seed ";
    ASSERT_EQ(first.err.rfind(prefix, 0), 0u) << first.err;
    const std::string seed = first.err.substr(prefix.size(), first.err.size() - prefix.size() - 1);
    const CliRun again = RunCli({"--random", "--seed", seed, "--format", "amp-hex", "abcdefgh"});
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(again.err, first.err);

    const CliRun seeded = RunCli({"--random", "--seed", "7", "--format", "amp-hex", "abcdefgh"});
    EXPECT_EQ(seeded.out,
              RunCli({"--random", "--seed", "7", "--format", "amp-hex", "abcdefgh"}).out);
    EXPECT_EQ(seeded.err, prefix + "7\n");
    EXPECT_NE(seeded.out,
              RunCli({"--random", "--seed", "8", "--format", "amp-hex", "abcdefgh"}).out);
    // Seed 12345 on black: #F18252 to #CC84E0 (as written down for the core); on white the same
    // hues darker, so each stands 3:1 against it.
    EXPECT_EQ(RunCli({"--random", "--seed", "12345", "--format", "amp-hex", "ab"}).out,
              "&#F18252a&#CC84E0b\n");
    const CliRun white = RunCli(
        {"--random", "--seed", "12345", "--background", "#FFFFFF", "--format", "amp-hex", "ab"});
    EXPECT_EQ(white.exitCode, 0) << white.err;
    EXPECT_NE(white.out, "&#F18252a&#CC84E0b\n");
}

TEST(Cli, ColoursAndShortenedNames) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        // #RGB doubles each digit, either case, as in --stops.
        {{"--first", "#F00", "--last", "#00f", "ab"}, kAb + "\n"},
        {{"--first", "ff0000", "--last", "0000FF", "ab"}, kAb + "\n"},
        // Any prefix that names one option only; --space is whole although --spaces exists.
        {{"--fir=#FF0000", "--la", "#0000FF", "ab"}, kAb + "\n"},
        {{"--stops", "#FF0000,#0000FF", "--space", "srgb", "--form", "span", "ab"},
         "<span style=\"color:#FF0000\">a</span><span style=\"color:#0000FF\">b</span>\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[1];
    }
}

TEST(Cli, FilesFollowEachOther) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kirumeo-cli-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "one", std::ios::binary) << "ab\r\nab";
    std::ofstream(dir / "two", std::ios::binary) << "ab\n";
    const std::string one = (dir / "one").string();
    const std::string two = (dir / "two").string();
    const std::vector<std::string> colours = {"--first", "#FF0000", "--last", "#0000FF"};
    auto args = colours;
    args.insert(args.end(), {"--file", one, "--file=-", "--file", two});
    CliRun run = RunCli(args, "ab\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kAb + "\n" + kAb + "\n" + kAb + "\n" + kAb + "\n");

    // A missing file is reported, the others still follow, and the status says it.
    args = colours;
    args.insert(args.end(), {"--file", (dir / "missing").string(), "--file", two});
    run = RunCli(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, kAb + "\n");
    EXPECT_EQ(run.err, "kirumeo-cli: cannot read " + (dir / "missing").string() +
                           ": No such file or directory\n");

    // A line that is not UTF-8 names its file and ends the run.
    std::ofstream(dir / "bad", std::ios::binary) << "ab\n\xFF\n";
    args = colours;
    args.insert(args.end(), {"--file", (dir / "bad").string(), "--file", two});
    run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, kAb + "\n");
    EXPECT_EQ(run.err, "kirumeo-cli: line 2 of " + (dir / "bad").string() +
                           " is not valid UTF-8; give its encoding with --encoding\n");
    std::filesystem::remove_all(dir);
}

// Each byte of an ASCII text followed by a zero byte: its UTF-16LE form.
std::string Utf16Le(const std::string& ascii) {
    std::string wide;
    for (const char c : ascii)
        wide += std::string{c, '\0'};
    return wide;
}

TEST(Cli, EncodingOfInputAndOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string out;
        std::string err;
    };
    const std::string aiCp932 = "\x82\xA0\x82\xA2"; // あい in CP932
    const std::string aiEucJp = "\xA4\xA2\xA4\xA4"; // あい in EUC-JP
    const std::string classicAi = "<FONT color=\"#7F7F7F\">\x82\xA0</FONT>"
                                  "<FONT color=\"#FFFFFF\">\x82\xA2</FONT>\n";
    const std::vector<std::string> grey = {"--first", "#000000", "--last", "#FFFFFF"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), grey.begin(), grey.end());
        return more;
    };
    const Case cases[] = {
        // Both ways of the program: the classic markup, and the options' builder (--merge).
        {with({"--encoding", "CP932"}), aiCp932 + "\r\n", 0, classicAi, ""},
        {with({"--encoding", "cp932", "--merge"}), aiCp932 + "\n", 0, classicAi, ""},
        {with({"--encoding", "EUC-JP"}), aiEucJp + "\n", 0,
         "<FONT color=\"#7F7F7F\">\xA4\xA2</FONT><FONT color=\"#FFFFFF\">\xA4\xA4</FONT>\n", ""},
        {with({"--encoding", "UTF-16LE"}), Utf16Le("ab\n"), 0,
         Utf16Le("<FONT color=\"#7F7F7F\">a</FONT><FONT color=\"#FFFFFF\">b</FONT>\n"), ""},
        // A character the encoding cannot hold: a character reference in HTML, else an error.
        {with({"--encoding", "CP932", "--", "\xF0\x9F\x98\x80"}), "", 0,
         "<FONT color=\"#FFFFFF\">&#128512;</FONT>\n", ""},
        // What came before it is written.
        {with({"--encoding", "CP932", "--format", "ansi", "--", "\xF0\x9F\x98\x80"}), "", 2,
         "\x1B[38;2;255;255;255m",
         "kirumeo-cli: the markup holds U+1F600, which CP932 cannot hold\n"},
        // A line that is not CP932 (0x82 0xFF), and one cut inside a character at the end.
        {with({"--encoding", "CP932"}), aiCp932 + "\n\x82\xFF\n" + aiCp932 + "\n", 2, classicAi,
         "kirumeo-cli: line 2 of standard input is not valid CP932; give its encoding with "
         "--encoding\n"},
        {with({"--encoding", "EUC-JP"}), "ab\n\xA4", 2,
         "<FONT color=\"#7F7F7F\">a</FONT><FONT color=\"#FFFFFF\">b</FONT>\n",
         "kirumeo-cli: line 2 of standard input is not valid EUC-JP; give its encoding with "
         "--encoding\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[5];
        EXPECT_EQ(run.err, c.err);
    }
    // A long input crosses the reading blocks, which then cut characters.
    std::string many = "x";
    std::string expected;
    for (int i = 0; i < 30000; ++i) {
        many += aiCp932 + "\n";
        expected += classicAi;
    }
    const CliRun run = RunCli(with({"--encoding", "CP932"}), many);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t firstEnd = run.out.find('\n') + 1;
    EXPECT_EQ(run.out.substr(firstEnd), expected.substr(expected.find('\n') + 1));
}

// A 60-character line in amp-hex (8 units of colour each, 540 in all) fits 256 units in
// stretches of one colour: 8 for each stretch and 60 for the text leave room for 24 of them
// ((256 - 60) / 8 = 24.5), which the best fit all takes; --verbose says so. --blocks 3 alone
// writes 20 blocks, one element each. A limit below the one-colour line (8 + 60) leaves the
// line out, names it and ends with status 3.
TEST(Cli, MaxLengthFitsTheLineOrLeavesItOut) {
    const std::string text(60, 'x');
    const CliRun fitted = RunCli({"--max-length", "256", "--format", "amp-hex", "--stops",
                                  "#FF0000,#0000FF", "--verbose", text});
    EXPECT_EQ(fitted.exitCode, 0) << fitted.err;
    EXPECT_EQ(fitted.out.size(), 24 * 8 + 60 + 1u);
    EXPECT_EQ(std::count(fitted.out.begin(), fitted.out.end(), '&'), 24);
    // As the README's worked example says (its text has the same colours).
    EXPECT_EQ(fitted.err, "kirumeo-cli: the text: 24 stretches of one colour, worst colour error "
                          "1.10 (mean 0.66), 252 long\n");

    // Blocks of 3 from the first unit: the colours of units 1, 4, 7 ... (the classic rule of
    // 60 units: unit 1 is 255 - 255 / 60 = 250.75, so FA, and 4 / 60 of blue, 0x04).
    const CliRun blocks =
        RunCli({"--blocks", "3", "--format", "amp-hex", "--stops", "#FF0000,#0000FF", text});
    EXPECT_EQ(blocks.out.size(), 20 * 8 + 60 + 1u);
    EXPECT_EQ(blocks.out.substr(0, 22), "&#FA0004xxx&#ED0011xxx");

    const CliRun tooLong =
        RunCli({"--max-length", "67", "--format", "amp-hex", "--stops", "#FF0000,#0000FF"},
               "ab\n" + text + "\nab\n");
    EXPECT_EQ(tooLong.exitCode, 3);
    EXPECT_EQ(tooLong.out, "&#7F007Fa&#0000FFb\n&#7F007Fa&#0000FFb\n");
    EXPECT_EQ(tooLong.err, "kirumeo-cli: line 2 of standard input: the markup needs at least 68 "
                           "code units, the limit is 67\n");
    EXPECT_EQ(RunCli({"--max-length", "0", "x"}).exitCode, 2);
    EXPECT_EQ(RunCli({"--count", "chars", "x"}).exitCode, 2);
}

// A Minecraft client reads § as a code wherever it stands: a line holding one is left out with a
// message naming the character's place, the other lines are written, and the run ends with 2;
// --section-sign says what to write instead.
TEST(Cli, SectionSignIsRefusedOrReplacedForMinecraftFormats) {
    const std::string message =
        " is \xC2\xA7 (U+00A7), which a Minecraft client reads as the start "
        "of a formatting code wherever it stands; --section-sign TEXT "
        "writes TEXT in its place\n";
    for (const char* format :
         {"amp-hex", "amp-x", "section-x", "json", "minimessage", "minimessage-gradient"}) {
        SCOPED_TRACE(format);
        // \xC3\xA9 is é, \xF0\x9F\x98\x80 U+1F600: the place counts characters.
        const CliRun run = RunCli({"--format", format, "--merge"},
                                  "ab\n\xC3\xA9\xF0\x9F\x98\x80\xC2\xA7kabc \xC2\xA7lx\ncd\n");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "kirumeo-cli: line 2 of standard input: character 3" + message);
        EXPECT_EQ(run.out, RunCli({"--format", format, "--merge"}, "ab\ncd\n").out);

        const CliRun words = RunCli({"--format", format, "--", "a\xC2\xA7"});
        EXPECT_EQ(words.exitCode, 2);
        EXPECT_EQ(words.err, "kirumeo-cli: the text: character 2" + message);
        EXPECT_EQ(words.out, "");
    }
    // The replacement takes the §'s place and colour, as text of the format.
    const std::vector<std::string> redToBlue = {"--stops", "#FF0000,#0000FF", "--space", "srgb"};
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), redToBlue.begin(), redToBlue.end());
        return RunCli(args);
    };
    // § (\xC2\xA7) before each character of `codes`.
    const auto section = [](std::string_view codes) {
        std::string out;
        for (const char c : codes)
            out += std::string("\xC2\xA7") + c;
        return out;
    };
    EXPECT_EQ(with({"--format", "section-x", "--section-sign", "S", "\xC2\xA7k"}).out,
              section("xFF0000") + "S" + section("x0000FF") + "k\n");
    EXPECT_EQ(with({"--format", "json", "--merge", "--section-sign", "\\", "\xC2\xA7k"}).out,
              "[\"\",{\"text\":\"\\\\\",\"color\":\"#FF0000\"},{\"text\":\"k\",\"color\":\"#"
              "0000FF\"}]\n");
    EXPECT_EQ(with({"--format", "minimessage", "--section-sign", "<", "\xC2\xA7"}).out,
              "<#FF0000>\\<\n");
    // A template of & codes is for the game too; one of HTML is not.
    EXPECT_EQ(RunCli({"--format", "template", "--template", "&{HEX}{c}", "\xC2\xA7"}).exitCode, 2);
    EXPECT_EQ(RunCli({"--format", "template", "--template", "<{HEX}>{c}", "\xC2\xA7"}).out,
              "<FFFFFF>\xC2\xA7\n");
    // Other formats write it as it is.
    EXPECT_EQ(RunCli({"--format", "span", "\xC2\xA7"}).out,
              "<span style=\"color:#FFFFFF\">\xC2\xA7</span>\n");
    const CliRun wrong = RunCli({"--format", "amp-hex", "--section-sign", "&k", "x"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.err,
              "kirumeo-cli: the text to write instead of \xC2\xA7 must not hold & in the "
              "format amp-hex (see kirumeo-cli --help)\n");
}

// Frames of a moving gradient. Red to blue loops as red at 0 %, blue at 50 %, red at 100 %;
// of three units at 0, 1/2 and 1, frame k of 4 shows the loop at t + k/4: frame 0 red, blue,
// red; frame 1 (a quarter on) the middle of red and blue (255 / 2 = 127.5, up: #800080), then
// at 3/4 the same purple on the way back, and purple again; frame 2 blue, red, blue.
TEST(Cli, FramesOfAMovingGradient) {
    const std::vector<std::string> redBlue{"--stops", "#FF0000,#0000FF", "--format", "amp-hex"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = redBlue;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const CliRun loop = RunCli(with({"--frames", "4", "--", "abc"}));
    EXPECT_EQ(loop.exitCode, 0) << loop.err;
    EXPECT_EQ(loop.out, "&#FF0000a&#0000FFb&#FF0000c\n"
                        "&#800080a&#800080b&#800080c\n"
                        "&#0000FFa&#FF0000b&#0000FFc\n"
                        "&#800080a&#800080b&#800080c\n");
    // Swept, the loop turns by 1/4 a frame up to half way and back: turns 0, 1/4, 1/2, 1/4.
    const CliRun sweep = RunCli(with({"--frames", "4", "--sweep", "--", "abc"}));
    EXPECT_EQ(sweep.out, "&#FF0000a&#0000FFb&#FF0000c\n"
                         "&#800080a&#800080b&#800080c\n"
                         "&#0000FFa&#FF0000b&#0000FFc\n"
                         "&#800080a&#800080b&#800080c\n");
    // Each line's frames, as a YAML list under the line's own document. Two units lie at both
    // ends of the loop, so they share a colour in every frame: red, then half way round, blue.
    const CliRun yaml = RunCli(with({"--frames", "2", "--frames-as", "yaml"}), "abc\n\"d\n");
    EXPECT_EQ(yaml.out, "  - \"&#FF0000a&#0000FFb&#FF0000c\"\n"
                        "  - \"&#0000FFa&#FF0000b&#0000FFc\"\n"
                        "---\n"
                        "  - \"&#FF0000\\\"&#FF0000d\"\n"
                        "  - \"&#0000FF\\\"&#0000FFd\"\n");
    // A frame that cannot fit leaves its line out, named with the frame; the others go on.
    const CliRun tooLong = RunCli({"--stops", "#0000FF,#FF0000", "--format", "ansi256", "--frames",
                                   "4", "--max-length", "15"},
                                  "a\n");
    EXPECT_EQ(tooLong.exitCode, 3);
    EXPECT_EQ(tooLong.out, "");
    EXPECT_EQ(tooLong.err.rfind("kirumeo-cli: line 1 of standard input, frame 3 of 4: ", 0), 0U)
        << tooLong.err;

    struct Refused {
        std::vector<std::string> args;
        std::string message;
    };
    const Refused refused[] = {
        {{"--frames", "1", "a"}, "--frames: '1' is not a whole number from 2 to 1000"},
        {{"--frames", "1001", "a"}, "--frames: '1001' is not a whole number from 2 to 1000"},
        {{"--frames-as", "yaml", "a"}, "--frames-as works with --frames only"},
        {{"--frames", "3", "--frames-as", "json", "a"},
         "--frames-as: 'json' is not one of lines, yaml"},
        {{"--sweep", "a"}, "--sweep works with --frames or --animate only"},
        {{"--fps", "10", "--frames", "3", "a"}, "--fps works with --animate only"},
        {{"--animate", "--fps", "61", "a"}, "--fps: '61' is not a whole number from 1 to 60"},
        {{"--animate", "--frames", "3", "--frames-as", "yaml", "a"},
         "--animate draws its frames on a terminal: leave out --frames-as"},
        {{"--animate", "--format", "span", "a"},
         "--animate draws terminal formats only: ansi, ansi256, ansi16, term or plain"},
        {{"--animate", "a"},
         "--animate draws on a terminal, and standard output is not one; --frames writes the "
         "frames as lines"},
        {{"--frames", "3", "--stops",
          "#000,#111,#222,#333,#444,#555,#666,#777,#888,#999,#AAA,#BBB,#CCC,#DDD", "a"},
         "--frames: a moving gradient takes at most 13 colours"},
    };
    for (const Refused& r : refused) {
        const CliRun run = RunCli(r.args);
        EXPECT_EQ(run.exitCode, 2) << r.message;
        EXPECT_EQ(run.out, "") << r.message;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
}

// With --encoding the limit counts what is written there: an emoji that CP932 cannot hold is
// the reference &#128512; (9 units, 9 bytes), a kana two bytes of CP932, and UTF-16 two bytes
// for every unit. The lengths are those of the bytes written, read back with iconv's tables.
TEST(Cli, MaxLengthCountsTheEncodingWrittenIn) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::uint64_t limit;
    };
    // U+1F600 twice; あ (U+3042) twice.
    const std::string emoji = "\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
    const std::string kana = "\xE3\x81\x82\xE3\x81\x82";
    const Case cases[] = {
        // font, per character <FONT color="#RRGGBB">&#128512;</FONT>: 2 * (29 + 9) = 76.
        {"cp932 units", {"--encoding", "CP932", "--count", "units", "--", emoji}, 76},
        {"cp932 bytes, references", {"--encoding", "CP932", "--count", "bytes", "--", emoji}, 76},
        // 2 * (29 + 2 bytes of あ) = 62.
        {"cp932 bytes, kana", {"--encoding", "CP932", "--count", "bytes", "--", kana}, 62},
        // UTF-16: 2 * 30 units of two bytes each.
        {"utf-16 bytes", {"--encoding", "UTF-16LE", "--count", "bytes", "--", kana}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At the exact length the line is written as it is; one less and it takes one colour
        // (one element for both characters), well within.
        for (const std::uint64_t limit : {c.limit, c.limit - 1}) {
            std::vector<std::string> args = {"--max-length", std::to_string(limit),
                                             "--format",     "font",
                                             "--first",      "#FF0000",
                                             "--last",       "#0000FF"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const CliRun run = RunCli(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            // The line break is one byte in CP932, two in UTF-16; every character written for
            // the units case is ASCII, one byte and one unit.
            const std::size_t written = run.out.size() - (c.args[1] == "UTF-16LE" ? 2 : 1);
            if (limit == c.limit)
                EXPECT_EQ(written, limit);
            else
                EXPECT_LT(written, limit - 10);
        }
    }
}

TEST(Cli, ListPresetsStartsEachLineWithAName) {
    const CliRun run = RunCli({"--list-presets"});
    EXPECT_EQ(run.exitCode, 0);
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const std::string name = line.substr(0, line.find(' '));
        ++count;
        // Each name is usable as it stands.
        EXPECT_EQ(RunCli({"--preset", name, "ab"}).exitCode, 0) << name;
    }
    EXPECT_GE(count, 7);
}

// Runs `script` under bash and gives its exit status.
int Shell(const std::string& script) {
    const int status = std::system(("bash -c " + ShellQuote(script)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Cli, EveryFailedWriteEndsWithStatusOne) {
    const std::string cli = ShellQuote(KIRUMEO_CLI);
    const auto dir =
        std::filesystem::temp_directory_path() / ("kirumeo-cli-full-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string err = ShellQuote((dir / "err").string());
    // A short line, a line longer than the output buffer, and the modes that print no markup.
    const std::string runs[] = {
        cli + " ab",
        "head -c 200000 /dev/zero | tr '\\0' a | " + cli + " --space oklab",
        "head -c 200000 /dev/zero | tr '\\0' a | " + cli,
        cli + " --help",
        cli + " --version",
        cli + " --list-presets",
    };
    for (const auto& run : runs) {
        EXPECT_EQ(Shell(run + " >/dev/full 2>" + err), 1) << run;
        const std::string message = ReadFile(dir / "err");
        EXPECT_EQ(message, "kirumeo-cli: cannot write standard output: No space left on device\n")
            << run;
    }
    std::filesystem::remove_all(dir);
}

TEST(Cli, IgnoredSigpipeStillEndsTheRun) {
    // With SIGPIPE ignored, a reader that went away shows as EPIPE: the run must stop, not
    // spin on failing writes. timeout turns a run that never ends into status 124.
    const std::string cli = ShellQuote(KIRUMEO_CLI);
    EXPECT_EQ(Shell("trap '' PIPE; yes abc 2>/dev/null | timeout 30 " + cli +
                    " 2>/dev/null | head -c1 >/dev/null; exit ${PIPESTATUS[1]}"),
              1);
}

TEST(Cli, LongLineStaysWithinBoundedMemory) {
    // 20 MB on one line under a 400 MiB address-space limit (the markup alone is 720 MB): the
    // markup goes out in pieces. Under 60 MiB the same line cannot even be held, and the run
    // says so instead of aborting.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
#endif
    const std::string cli = ShellQuote(KIRUMEO_CLI);
    const std::string line = "head -c 20000000 /dev/zero | tr '\\0' a | ";
    EXPECT_EQ(Shell(line + "prlimit --as=419430400 " + cli +
                    " --space srgb --format span | wc -c | grep -qx 720000001"),
              0);
    EXPECT_EQ(Shell(line + "prlimit --as=419430400 " + cli + " | wc -c | grep -qx 600000001"), 0);
    EXPECT_EQ(Shell(line + "prlimit --as=62914560 " + cli +
                    " --space srgb >/dev/null 2>&1; exit ${PIPESTATUS[2]}"),
              1);
}

TEST(Cli, LongLineIsReadWholeAcrossItsPieces) {
    // A line of over a megabyte outside the classic markup is converted a megabyte at a time;
    // cuts at 1, 2 and 3 MiB fall, with the lead-in of each case, inside characters of two and
    // four bytes and before lead bytes. In one colour every character's element is the same
    // text around it, so the whole markup is known: a character lost, doubled or split at a cut
    // shows.
    const std::string pattern = "a\xC3\xA9\xE3\x81\x81\xF0\x9F\x98\x80"; // a é ぁ U+1F600
    const std::string characters[] = {"a", "\xC3\xA9", "\xE3\x81\x81", "\xF0\x9F\x98\x80"};
    for (const std::size_t leadIn : {0, 3}) {
        std::string line(leadIn, 'x');
        std::string expected;
        const auto element = [](const std::string& c) {
            return "<span style=\"color:#808080\">" + c + "</span>";
        };
        for (std::size_t i = 0; i < leadIn; ++i)
            expected += element("x");
        for (int i = 0; i < 350000; ++i) {
            line += pattern;
            for (const std::string& c : characters)
                expected += element(c);
        }
        const CliRun run =
            RunCli({"--stops", "#808080,#808080", "--format", "span"}, line + "\n" + "ab\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out == expected + "\n" + element("a") + element("b") + "\n")
            << "lead-in " << leadIn << ": " << run.out.size() << " bytes, not "
            << expected.size() + 1 + 2 * element("a").size() + 1;
    }
    // A character cut short right at the first cut is still found invalid.
    const std::string broken = std::string((1 << 20) - 1, 'a') + "\xE3\x81" + "aaaa";
    const CliRun run = RunCli({"--space", "srgb"}, "ab\n" + broken + "\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "kirumeo-cli: line 2 of standard input is not valid UTF-8; give its "
                       "encoding with --encoding\n");
}

TEST(Cli, ManyLinesStream) {
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += "ab\n";
    const CliRun run = RunCli({"--first", "#FF0000", "--last", "#0000FF"}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.size(), 20000 * (kAb.size() + 1));
}

} // namespace

namespace {

// HOME and XDG_CONFIG_HOME pointed at a fresh folder while a test runs, and put back.
class OwnHome final {
public:
    OwnHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kirumeo-home-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        Keep("HOME", m_home);
        Keep("XDG_CONFIG_HOME", m_config);
        setenv("HOME", m_path.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~OwnHome() {
        Restore("HOME", m_home);
        Restore("XDG_CONFIG_HOME", m_config);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

    std::filesystem::path favourites() const {
        return m_path / ".config" / "kirumeo" / "favourites.json";
    }

private:
    static void Keep(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name))
            slot = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }
    std::filesystem::path m_path;
    std::optional<std::string> m_home;
    std::optional<std::string> m_config;
};

} // namespace

TEST(Cli, FavouritesAreKeptAndUsedByName) {
    const OwnHome home;
    // 夕焼け, saved with the options given and used by its name as a preset.
    const std::string name = "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91";
    const CliRun saved = RunCli(
        {"--save-preset", name, "--stops", "#FF5E62,#FF9966", "--space", "oklab", "--merge"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "");

    const CliRun direct = RunCli(
        {"--stops", "#FF5E62,#FF9966", "--space", "oklab", "--merge", "--format", "span", "abc"});
    const CliRun byName = RunCli({"--preset", name, "--format", "span", "abc"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    EXPECT_EQ(byName.out, direct.out);
    // The options given with the favourite win over its own.
    const CliRun overridden = RunCli({"--pres=" + name, "--space", "srgb", "abc"});
    EXPECT_EQ(overridden.out,
              RunCli({"--stops", "#FF5E62,#FF9966", "--space", "srgb", "--merge", "abc"}).out);
    EXPECT_NE(RunCli({"--list-presets"}).out.find(name + "  (favourite) --stops"),
              std::string::npos);

    // A damaged file: the favourite is gone for now, the file stays as it is, nothing is saved.
    std::ofstream(home.favourites(), std::ios::binary | std::ios::trunc) << "{damaged";
    const CliRun damaged = RunCli({"--preset", name, "abc"});
    EXPECT_EQ(damaged.exitCode, 2);
    EXPECT_NE(damaged.err.find("it is left as it is"), std::string::npos) << damaged.err;
    EXPECT_EQ(RunCli({"--save-preset", "other", "--merge"}).exitCode, 1);
    EXPECT_EQ(ReadFile(home.favourites()), "{damaged");

    EXPECT_EQ(RunCli({"--save-preset", " padded", "--merge"}).exitCode, 2);
}

TEST(Cli, UnknownPresetNamesTheFavouritesToo) {
    const OwnHome home;
    const auto unknown = [] {
        const CliRun run = RunCli({"--preset", "sea", "a"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        return run.err;
    };
    const std::string builtIn =
        "--preset: 'sea' is not one of rainbow, sunset, ocean, forest, fire, pastel, mono, ";
    // None kept yet: where they would be.
    EXPECT_NE(unknown().find(builtIn +
                             "nor one of your favourites (--save-preset NAME keeps one "
                             "in '" +
                             home.favourites().string() + "')"),
              std::string::npos)
        << unknown();

    // 夕焼け and a name with a comma, quoted so that the list reads.
    ASSERT_EQ(RunCli({"--save-preset", "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91", "--merge"}).exitCode,
              0);
    ASSERT_EQ(RunCli({"--save-preset", "a, b", "--merge"}).exitCode, 0);
    EXPECT_NE(unknown().find(builtIn + "nor one of your favourites: "
                                       "'\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91', 'a, b' (see"),
              std::string::npos)
        << unknown();

    // Many: the first ten, and how many more.
    for (int k = 0; k < 10; ++k)
        ASSERT_EQ(RunCli({"--save-preset", "f" + std::to_string(k), "--merge"}).exitCode, 0);
    EXPECT_NE(unknown().find("'f7' and 2 more (--list-presets) (see"), std::string::npos)
        << unknown();
}

// A favourite holds the options that shape a gradient and its markup, each of its option's
// kind, and nothing that reads or writes files or does something else: such a favourite, or one
// planted so by hand, does nothing but say so, naming the favourite and the option.
TEST(Cli, FavouritesHoldOnlyGradientOptions) {
    const OwnHome home;
    // The text after -- is no option of the favourite.
    ASSERT_EQ(RunCli({"--save-preset", "y", "--format", "span", "--", "ab"}).exitCode, 0);
    const CliRun used = RunCli({"--preset", "y", "ab"});
    ASSERT_EQ(used.exitCode, 0) << used.err;
    EXPECT_EQ(used.out, RunCli({"--format", "span", "ab"}).out);
    EXPECT_EQ(ReadFile(home.favourites()).find("\"\""), std::string::npos)
        << ReadFile(home.favourites());

    struct Refused {
        std::vector<std::string> args;
        std::string message;
    };
    const Refused refusedOnSave[] = {
        {{"--save-preset", "f", "--file", "/etc/hostname"}, "favourite 'f': option '--file'"},
        {{"--save-preset", "f", "--encoding", "CP932", "--merge"}, "option '--encoding'"},
        {{"--save-preset", "rainbow", "--merge"}, "'rainbow' is the name of a built-in preset"},
        {{"--save-preset",
          "a\xC2\x9B"
          "b",
          "--merge"},
         "'a\\302\\233b' is not a name"},
        {{"--save-preset", "a\xFF", "--merge"}, "'a\\377' is not a name"},
    };
    for (const Refused& r : refusedOnSave) {
        const CliRun run = RunCli(r.args);
        EXPECT_EQ(run.exitCode, 2) << r.message;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
    // Planted by hand: each refused when used, the favourite and the option named.
    std::ofstream(home.favourites(), std::ios::binary | std::ios::trunc) << R"({"version": 1,
        "favourites": [
          {"name": "mine", "options": {"stops": "#000000,#FFFFFF"}},
          {"name": "reads", "options": {"file": "/etc/hostname"}},
          {"name": "replaces", "options": {"savePreset": "mine"}},
          {"name": "words", "options": {"merge": "secret words"}},
          {"name": "prefix", "options": {"prefix": true, "format": "amp-hex"}},
          {"name": "space", "options": {"space": "nowhere"}},
          {"name": "escape", "options": {"prefix": "\u001b[2J"}}]})";
    const std::string planted = ReadFile(home.favourites());
    const Refused refusedOnUse[] = {
        {{"--preset", "reads", "x"}, "entry 2 ('reads') skipped: option 'file' cannot be kept"},
        {{"--preset", "replaces", "x"}, "entry 3 ('replaces') skipped: option 'savePreset'"},
        {{"--preset", "words", "x"}, "entry 4 ('words') skipped: option 'merge' is a switch"},
        {{"--preset", "prefix", "x"}, "entry 5 ('prefix') skipped: option 'prefix' is a text"},
        {{"--preset", "space", "x"}, "favourite 'space': --space: 'nowhere' is not one of"},
    };
    for (const Refused& r : refusedOnUse) {
        const CliRun run = RunCli(r.args);
        EXPECT_EQ(run.exitCode, 2) << r.message;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(home.favourites()), planted);
    // Stored values are listed as messages quote them.
    const CliRun list = RunCli({"--list-presets"});
    EXPECT_NE(list.out.find("escape  (favourite) --prefix '\\033[2J'"), std::string::npos)
        << list.out;
    EXPECT_EQ(list.out.find('\x1B'), std::string::npos);
    EXPECT_NE(list.out.find("mine  (favourite) --stops '#000000,#FFFFFF'"), std::string::npos);
}

TEST(Cli, AnEmptyEncodingIsRefused) {
    const CliRun run = RunCli({"--encoding", "", "ab"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--encoding: '' is not an encoding"), std::string::npos) << run.err;
}

// A line longer than --line-limit is told with its number and the limit and left out; the lines
// around it are written and the run ends with status 2. The limit counts the line without its
// line break (LF or CR LF).
TEST(Cli, LinesOverTheLimitAreLeftOutAndTheOthersFollow) {
    const CliRun run = RunCli({"--line-limit", "5", "--format", "plain"},
                              "abcde\nabcdef\nabcde\r\nabcdef\r\n\n12345678901234567890\nend");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "abcde\nabcde\n\nend\n");
    const std::string told = " is longer than 5 bytes; it is left out (--line-limit BYTES takes "
                             "longer lines)\n";
    EXPECT_EQ(run.err, "kirumeo-cli: line 2 of standard input" + told +
                           "kirumeo-cli: line 4 of standard input" + told +
                           "kirumeo-cli: line 6 of standard input" + told);
    EXPECT_EQ(RunCli({"--line-limit", "0", "a"}).exitCode, 2);
}

TEST(Cli, AnEndlessLineStaysWithinBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit an address-space limit";
#endif
#endif
    const std::string cli = ShellQuote(KIRUMEO_CLI);
    // 300 MB on one line, then a short one, under a 400 MiB address-space limit: the long line
    // is told and dropped as it is read, the short one written.
    EXPECT_EQ(Shell("(head -c 300000000 /dev/zero; printf '\\nab\\n') | prlimit --as=419430400 " +
                    cli +
                    " --format plain 2>&1 >/dev/null | grep -qx 'kirumeo-cli: line 1 of "
                    "standard input is longer than 67108864 bytes; it is left out "
                    "(--line-limit BYTES takes longer lines)'"),
              0);
    // minimessage-gradient, whose tags stretch over the line, writes them as it goes too: a
    // 20 MB line under a 200 MiB limit (its markup held whole took 800 MB).
    EXPECT_EQ(
        Shell("head -c 20000000 /dev/zero | tr '\\0' a | prlimit --as=209715200 " + cli +
              " --stops '#FF0000,#00FF00,#0000FF' --space oklab --format "
              "minimessage-gradient | wc -c | awk '$1 > 20000000 { ok = 1 } END { exit !ok }'"),
        0);
    // A line that never ends: still running when it is stopped, not out of memory.
    EXPECT_EQ(Shell("timeout 2 prlimit --as=419430400 " + cli +
                    " --file /dev/zero 2>/dev/null "
                    ">/dev/null; exit $?"),
              124);
}

TEST(Cli, EmptyLinesFilesAndInput) {
    // Each empty: no line, one empty line, an empty file.
    EXPECT_EQ(RunCli({}, "").out, "");
    const CliRun empty = RunCli({}, "\n");
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out, "\n");
    const CliRun lines = RunCli({"--format", "plain"}, "\n\r\n\na\n");
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(lines.out, "\n\n\na\n");
    const CliRun file = RunCli({"--file", "/dev/null"});
    EXPECT_EQ(file.exitCode, 0) << file.err;
    EXPECT_EQ(file.out, "");
}

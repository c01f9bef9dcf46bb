// kirumeo-cli: the gradient markup for scripts. One markup line per input line, in UTF-8.

#include "core/gradient.h"
#include "core/utf8.h"
#include "settings/versiontext.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kirumeo::core::BuildGradientMarkup;

constexpr std::string_view kUsage =
    "Usage: kirumeo-cli [--first COLOR] [--last COLOR] [--size TEXT] [--face NAME]\n"
    "                   [--extra TEXT] [TEXT...]\n"
    "\n"
    "Writes HTML in which every character of TEXT has its own <FONT color=\"#RRGGBB\">,\n"
    "the colours stepping from the first colour to the last.\n"
    "\n"
    "  --first COLOR  colour of the first character, as the colour field holds it\n"
    "                 (\"#FF8000\" or six digits alone); default #FFFFFF\n"
    "  --last COLOR   colour of the last character; default #FFFFFF\n"
    "  --size TEXT    size attribute of an outer <FONT> (given empty, it is written empty)\n"
    "  --face NAME    face attribute of the outer <FONT>\n"
    "  --extra TEXT   further attributes of the outer <FONT>, written as they are\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "With TEXT, the words are joined with single blanks and one line is written.\n"
    "Without TEXT, every line of standard input gives one line of markup.\n"
    "Input and output are UTF-8.\n";

struct Options {
    std::u16string first = u"#FFFFFF";
    std::u16string last = u"#FFFFFF";
    std::optional<std::u16string> size;
    std::optional<std::u16string> face;
    std::u16string extra;
    std::vector<std::u16string> words;
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;
};

std::u16string Decode(std::string_view bytes, std::string_view what) {
    auto text = kirumeo::utf8::ToUtf16(bytes);
    if (!text)
        throw UsageError{std::string(what) + " is not valid UTF-8"};
    return *std::move(text);
}

Options Parse(int argc, char** argv) {
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
            options.words.push_back(Decode(arg, "argument " + std::to_string(i)));
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        std::u16string* target = nullptr;
        std::optional<std::u16string>* optionalTarget = nullptr;
        if (name == "--first")
            target = &options.first;
        else if (name == "--last")
            target = &options.last;
        else if (name == "--extra")
            target = &options.extra;
        else if (name == "--size")
            optionalTarget = &options.size;
        else if (name == "--face")
            optionalTarget = &options.face;
        else
            throw UsageError{"unknown option '" + std::string(name) + "'"};
        if (!value) {
            if (i + 1 >= argc)
                throw UsageError{"option '" + std::string(name) + "' needs a value"};
            value = argv[++i];
        }
        std::u16string decoded = Decode(*value, "the value of " + std::string(name));
        if (target)
            *target = std::move(decoded);
        else
            *optionalTarget = std::move(decoded);
    }
    return options;
}

void WriteLine(const Options& options, std::u16string_view text) {
    std::string line = kirumeo::utf8::FromUtf16(BuildGradientMarkup(
        text, options.first, options.last, options.size, options.face, options.extra));
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "kirumeo-cli: %s (see kirumeo-cli --help)\n", error.message.c_str());
        return 2;
    }
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n",
                    kirumeo::utf8::FromUtf16(kirumeo::settings::BuildVersionText()).c_str());
        return 0;
    }

    if (!options.words.empty()) {
        std::u16string text;
        for (const auto& word : options.words) {
            if (&word != &options.words.front())
                text += u' ';
            text += word;
        }
        WriteLine(options, text);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // One line at a time, so memory stays flat however long the input is. A line already
    // written stays written when a later line turns out to be invalid.
    std::ios::sync_with_stdio(false);
    std::string line;
    long lineNumber = 0;
    while (std::getline(std::cin, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto text = kirumeo::utf8::ToUtf16(line);
        if (!text) {
            std::fflush(stdout);
            std::fprintf(stderr, "kirumeo-cli: line %ld of standard input is not valid UTF-8\n",
                         lineNumber);
            return 2;
        }
        WriteLine(options, *text);
    }
    if (std::cin.bad()) {
        std::fprintf(stderr, "kirumeo-cli: cannot read standard input\n");
        return 1;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kirumeo-cli: cannot write standard output\n");
        return 1;
    }
    return 0;
}

// kirumeo-cli: the gradient markup for scripts. One markup line per input line, in UTF-8.

#include "core/commandoptions.h"
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "core/utf8.h"
#include "settings/versiontext.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace core = kirumeo::core;

constexpr std::string_view kUsage =
    "Usage: kirumeo-cli [OPTION]... [TEXT]...\n"
    "Write TEXT, or each line of standard input, as markup in which the characters run\n"
    "through a colour gradient: by default every character in its own <FONT color>,\n"
    "stepping from the first colour to the last.\n"
    "\n"
    "Colours:\n"
    "      --first COLOR    colour of the first character, as the colour field holds it\n"
    "                       (\"#FF8000\" or six digits alone); default #FFFFFF\n"
    "                       e.g. --first '#FF0000'\n"
    "      --last COLOR     colour of the last character; default #FFFFFF\n"
    "                       e.g. --last '#0000FF'\n"
    "      --stops LIST     2 to 16 colours (#RRGGBB, RRGGBB or #RGB), each optionally at\n"
    "                       a position in percent; instead of --first and --last\n"
    "                       e.g. --stops '#FF0000,#FFFF00@30%,#0000FF'\n"
    "      --preset NAME    the stops and space of a named gradient (see --list-presets)\n"
    "                       e.g. --preset ocean\n"
    "      --space SPACE    how colours are mixed: classic, srgb, linear, oklab, oklch or\n"
    "                       hsl; default classic for two colours without positions,\n"
    "                       srgb otherwise\n"
    "                       e.g. --space oklab\n"
    "      --hue METHOD     oklch and hsl: which way round the hue circle, as CSS\n"
    "                       does it: shorter (default), longer, increasing, decreasing\n"
    "                       e.g. --space hsl --hue longer\n"
    "      --reverse        the stops in the opposite order, positions mirrored\n"
    "      --random         a random gradient of 2 to 4 colours (mixed in oklch), its\n"
    "                       seed written to standard error; instead of --stops\n"
    "      --seed N         with --random: the same N gives the same gradient\n"
    "                       e.g. --random --seed 42\n"
    "\n"
    "Markup:\n"
    "      --format FORMAT  what each coloured character becomes; default font:\n"
    "                         font         <FONT color=\"#RRGGBB\">c</FONT>\n"
    "                         span         <span style=\"color:#RRGGBB\">c</span>\n"
    "                         bbcode       [color=#RRGGBB]c[/color]\n"
    "                         minimessage  <#RRGGBB>c\n"
    "                         minimessage-gradient\n"
    "                                      <gradient:#A:#B>text</gradient> stretches,\n"
    "                                      each unit within 2 of its colour\n"
    "                         amp-hex      &#RRGGBBc\n"
    "                         amp-x        &x&R&R&G&G&B&Bc\n"
    "                         section-x    the same with \u00a7 (U+00A7)\n"
    "                         json         [\"\",{\"text\":\"c\",\"color\":\"#RRGGBB\"},...]\n"
    "                         mfm          $[fg.color=RRGGBB c]\n"
    "                         ansi         ESC[38;2;R;G;Bm (24-bit), ESC[0m after\n"
    "                         ansi256      ESC[38;5;Nm, the nearest of 256 colours\n"
    "                         ansi16       ESC[3Xm or ESC[9Xm, the nearest of 16\n"
    "                         discord      a ```ansi block, its 8 colours\n"
    "                         irc          ^CNN, the nearest of 99 IRC colours\n"
    "                         term         ansi, ansi256 or ansi16 as COLORTERM\n"
    "                                      and TERM say; the text alone under\n"
    "                                      NO_COLOR or TERM=dumb\n"
    "                         template     --template for each character\n"
    "                         plain        the text alone\n"
    "                       e.g. --format span\n"
    "      --template T     for --format template: {c} the text, {HEX} {hex}\n"
    "                       the colour, {r} {g} {b} its channels, {R1}..{R6}\n"
    "                       its digits one by one, {styles} the style codes\n"
    "                       (&l&o&n&m&k), {{ and }} braces\n"
    "                       e.g. --template '{{#{HEX}}}{c}'\n"
    "      --prefix TEXT    written before each line, as it is\n"
    "                       e.g. --prefix '/nick '\n"
    "      --suffix TEXT    written after each line, as it is\n"
    "      --bold, --italic, --underline, --strike, --obfuscated\n"
    "                       text styles in the form of the format; a style\n"
    "                       the format cannot write is an error (obfuscated:\n"
    "                       the game-chat formats only)\n"
    "                       e.g. --bold\n"
    "      --accessible     font and span: the whole text as aria-label of\n"
    "                       the outer element and each coloured element\n"
    "                       aria-hidden, so a screen reader reads the word\n"
    "                       e.g. --accessible\n"
    "      --unit UNIT      what takes one colour: codeunit, codepoint or grapheme;\n"
    "                       default codeunit\n"
    "                       e.g. --unit grapheme\n"
    "      --spaces MODE    color (default), or skip: white space stays bare and uncoloured\n"
    "                       e.g. --spaces skip\n"
    "      --merge          neighbouring characters of one colour share one element\n"
    "                       e.g. --merge\n"
    "      --escape         write & < > \" of the text as entities (font and span)\n"
    "                       e.g. --escape\n"
    "      --size TEXT      size of the outer element (given empty, it is written empty)\n"
    "                       e.g. --size 5\n"
    "      --face NAME      typeface of the outer element\n"
    "                       e.g. --face 'IPAGothic'\n"
    "      --extra TEXT     further attributes of the outer element, written as they are\n"
    "                       e.g. --extra 'class=title'\n"
    "\n"
    "Other:\n"
    "      --list-presets   list the presets, one a line: name, space and stops\n"
    "  -h, --help           show this text and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "With TEXT, the words are joined with single blanks and one line is written.\n"
    "Without TEXT, every line of standard input gives one line of markup. Input and\n"
    "output are UTF-8; a byte-order mark at the start of the input is skipped. Put --\n"
    "before a TEXT that starts with -.\n"
    "\n"
    "The text always stays text: each format writes the characters that would\n"
    "begin one of its codes in a form that cannot (minimessage: \\\\ and \\<;\n"
    "json: its escapes; mfm: <plain>; bbcode, the & and \u00a7 formats and\n"
    "discord: the element closed and opened again after [, & or \u00a7, `), and\n"
    "the terminal and irc formats show control characters as their pictures\n"
    "(ESC as U+241B) instead of sending them.\n"
    "\n"
    "Examples:\n"
    "  kirumeo-cli --first '#FF0000' --last '#0000FF' ab\n"
    "  kirumeo-cli --stops '#FF0000,#00FF00,#0000FF' --space srgb --format span abc\n"
    "  kirumeo-cli --preset rainbow --format ansi --unit grapheme < notes.txt\n"
    "\n"
    "Exit status:\n"
    "  0  the markup was written\n"
    "  1  the output could not be written, the input could not be read, or memory ran out\n"
    "  2  an unknown option, a wrong value or colour, or input that is not UTF-8\n";

// A failed write of standard output, with its errno.
struct WriteError {
    int error;
};

// Standard output through one 256 KiB buffer, every write checked. write(2) directly, so a
// failure (a full disk, a closed pipe with SIGPIPE ignored) is seen at the write that hit it.
// The UTF-8 builder writes straight into the buffer. 256 KiB writes to a file took a quarter
// less kernel time than 64 KiB ones, and the buffer still stays in the nearer caches.
class Output final : public core::ByteSink {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 18;

    Output() : m_buffer(std::make_unique_for_overwrite<char[]>(kCapacity)) {}

    // Room for `bytes` (at most kCapacity) at the returned place; Commit says how many.
    char* Reserve(std::size_t bytes) {
        if (m_used + bytes > kCapacity)
            Flush();
        return m_buffer.get() + m_used;
    }
    void Commit(std::size_t bytes) override { m_used += bytes; }

    // All the room left, at least `bytes` (at most kCapacity).
    std::span<char> Room(std::size_t bytes) override {
        if (kCapacity - m_used < bytes)
            Flush();
        return {m_buffer.get() + m_used, kCapacity - m_used};
    }

    void Put(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), kCapacity);
            std::memcpy(Reserve(n), bytes.data(), n);
            Commit(n);
            bytes.remove_prefix(n);
        }
    }

    void Flush() {
        std::size_t done = 0;
        while (done < m_used) {
            const ssize_t n = ::write(STDOUT_FILENO, m_buffer.get() + done, m_used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw WriteError{n < 0 ? errno : EIO};
            done += static_cast<std::size_t>(n);
        }
        m_used = 0;
    }

private:
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

// Markup pieces straight into the output as UTF-8.
class Utf8OutputSink final : public core::MarkupSink {
public:
    explicit Utf8OutputSink(Output& output) : m_output(output) {}

    void Write(std::u16string_view piece) override {
        constexpr std::size_t kUnits = 8192;
        while (!piece.empty()) {
            const std::u16string_view part = piece.substr(0, kUnits);
            char* out = m_output.Reserve(kirumeo::utf8::Utf8Encoder::MaxBytes(part.size()));
            m_output.Commit(m_encoder.Encode(part, out));
            piece.remove_prefix(part.size());
        }
    }

    void EndLine() {
        char* out = m_output.Reserve(4);
        const std::size_t n = m_encoder.Finish(out);
        out[n] = '\n';
        m_output.Commit(n + 1);
    }

private:
    Output& m_output;
    kirumeo::utf8::Utf8Encoder m_encoder;
};

using Options = core::CommandOptions;

void WriteLine(const Options& options, std::u16string_view text, Output& output) {
    Utf8OutputSink sink(output);
    core::WriteGradient(text, options.gradient, options.outer, sink);
    sink.EndLine();
}

void ListPresets(Output& output) {
    for (const core::GradientPreset& preset : core::GradientPresets()) {
        std::string line(preset.name);
        line.resize(std::max<std::size_t>(line.size() + 1, 9), ' ');
        line += core::NameOf(preset.space);
        line.resize(std::max<std::size_t>(line.size() + 1, 17), ' ');
        line += kirumeo::utf8::FromUtf16(core::FormatStopList(preset.stops));
        line += '\n';
        output.Put(line);
    }
}

// The bytes of one input line, in memory of its own that grows where it lies (mremap moves the
// pages, it does not copy them): a long line never has its old and its new buffer resident at
// once, as a string that doubles would. What the program has read from a line it can give
// back while it reads on (Release).
class LineBuffer {
public:
    LineBuffer() = default;
    ~LineBuffer() {
        if (m_data != nullptr)
            munmap(m_data, m_capacity);
    }
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    std::string_view View() const { return {m_data, m_size}; }
    std::size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }

    void Append(const char* bytes, std::size_t n) {
        if (n > m_capacity - m_size)
            Grow(m_size + n);
        std::memcpy(m_data + m_size, bytes, n);
        m_size += n;
    }
    void DropBack(std::size_t n) { m_size -= n; }
    void DropFront(std::size_t n) {
        std::memmove(m_data, m_data + n, m_size - n);
        m_size -= n;
    }

    // The memory of the bytes before `offset` (whole pages of it) goes back to the system; the
    // line must not be read there any more.
    void Release(std::size_t offset) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t bytes = offset / page * page;
        if (bytes > 0)
            madvise(m_data, bytes, MADV_DONTNEED);
    }

private:
    void Grow(std::size_t need) {
        constexpr std::size_t kFirst = std::size_t{1} << 16;
        std::size_t capacity = std::max(kFirst, m_capacity);
        while (capacity < need) {
            if (capacity > SIZE_MAX / 2)
                throw std::bad_alloc();
            capacity *= 2;
        }
        void* data = m_data == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                       : mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<char*>(data);
        m_capacity = capacity;
    }

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// The lines of standard input, read in blocks: LF ends a line and a CR before it is dropped;
// a last line without LF still counts. A UTF-8 byte-order mark at the very start is skipped.
class LineReader {
public:
    LineReader() : m_block(std::make_unique_for_overwrite<char[]>(kBlock)) {}

    // The next line into `line`; false at the end of the input.
    bool Next(LineBuffer& line) {
        line.Clear();
        if (!NextLine(line))
            return false;
        if (m_firstLine && line.View().starts_with("\xEF\xBB\xBF"))
            line.DropFront(3);
        m_firstLine = false;
        return true;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 16;

    bool NextLine(LineBuffer& line) {
        while (true) {
            if (m_at == m_size) {
                if (m_eof) {
                    // A text after the last LF is a line too.
                    if (line.Size() == 0)
                        return false;
                    break;
                }
                Fill();
                continue;
            }
            const char* start = m_block.get() + m_at;
            const auto* lf = static_cast<const char*>(std::memchr(start, '\n', m_size - m_at));
            if (!lf) {
                line.Append(start, m_size - m_at);
                m_at = m_size;
                continue;
            }
            line.Append(start, static_cast<std::size_t>(lf - start));
            m_at = static_cast<std::size_t>(lf - m_block.get()) + 1;
            break;
        }
        if (line.View().ends_with('\r'))
            line.DropBack(1);
        return true;
    }

    void Fill() {
        ssize_t n;
        do
            n = ::read(STDIN_FILENO, m_block.get(), kBlock);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            throw std::runtime_error(std::string("cannot read standard input: ") +
                                     std::strerror(errno));
        m_at = 0;
        m_size = static_cast<std::size_t>(n);
        m_eof = n == 0;
    }

    std::unique_ptr<char[]> m_block;
    std::size_t m_at = 0;
    std::size_t m_size = 0;
    bool m_eof = false;
    bool m_firstLine = true;
};

// The UTF-16 form of a line, or nullopt when it is not valid UTF-8, made a megabyte at a time:
// each piece's memory goes back as soon as it is converted, so a long line and its UTF-16
// copy are not both held whole. A cut falls before a lead byte, where no valid character
// spans it, so the pieces are valid exactly when the line is.
std::optional<std::u16string> ToUtf16Releasing(LineBuffer& line) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::string_view bytes = line.View();
    if (bytes.size() <= kPiece)
        return kirumeo::utf8::ToUtf16(bytes);
    const auto continuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    // Exactly the units the text takes, for valid UTF-8: one per character, two for a
    // character of four bytes.
    std::size_t units = 0;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        units += ((b & 0xC0) != 0x80 ? 1 : 0) + (b >= 0xF0 ? 1 : 0);
    }
    std::u16string text;
    text.reserve(units);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = std::min(at + kPiece, bytes.size());
        // Back to the lead byte of a character (at most three continuation bytes follow one).
        for (int back = 0; back < 3 && end < bytes.size() && continuation(end); ++back)
            --end;
        const std::optional<std::u16string> piece =
            kirumeo::utf8::ToUtf16(bytes.substr(at, end - at));
        if (!piece)
            return std::nullopt;
        text += *piece;
        line.Release(end);
        at = end;
    }
    return text;
}

int Run(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    core::CommandParse parsed = core::ParseCommandLine(args, core::NewRandomSeed);
    if (!parsed.ok()) {
        std::fprintf(stderr, "kirumeo-cli: %s (see kirumeo-cli --help)\n", parsed.error.c_str());
        return 2;
    }
    Options options = std::move(parsed.options);
    if (options.randomSeed)
        std::fprintf(stderr, "kirumeo-cli: random gradient, seed %llu\n",
                     static_cast<unsigned long long>(*options.randomSeed));
    if (options.gradient.format == core::MarkupFormat::Term)
        options.gradient.format = core::TerminalFormat(
            std::getenv("NO_COLOR"), std::getenv("COLORTERM"), std::getenv("TERM"));
    Output output;
    if (options.help) {
        output.Put(kUsage);
    } else if (options.version) {
        output.Put("kirumeo-cli " +
                   kirumeo::utf8::FromUtf16(kirumeo::settings::BuildVersionText()) + "\n");
    } else if (options.listPresets) {
        ListPresets(output);
    } else if (!options.words.empty()) {
        std::u16string text;
        for (const auto& word : options.words) {
            if (&word != &options.words.front())
                text += u' ';
            text += word;
        }
        WriteLine(options, text, output);
    } else {
        // One line at a time, so memory stays bounded by the longest line. A line already
        // written stays written when a later line turns out to be invalid.
        LineReader reader;
        LineBuffer line;
        std::uint64_t lineNumber = 0;
        const bool classic = core::IsClassicMarkup(options.gradient);
        while (reader.Next(line)) {
            ++lineNumber;
            const auto invalid = [&] {
                output.Flush();
                std::fprintf(stderr,
                             "kirumeo-cli: line %llu of standard input is not valid UTF-8\n",
                             static_cast<unsigned long long>(lineNumber));
                return 2;
            };
            if (classic) {
                // The classic markup is made from the UTF-8 line as it is: its template is
                // ASCII, so only the characters themselves are multi-byte.
                if (!kirumeo::utf8::IsValid(line.View()))
                    return invalid();
                core::WriteGradientMarkupUtf8(line.View(), options.gradient.stops[0].color,
                                              options.gradient.stops[1].color, options.outer,
                                              output);
                *output.Reserve(1) = '\n';
                output.Commit(1);
                continue;
            }
            // A long line's bytes go as they are converted, before its markup is made.
            std::optional<std::u16string> text = ToUtf16Releasing(line);
            if (!text)
                return invalid();
            WriteLine(options, *text, output);
        }
    }
    output.Flush();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const WriteError& error) {
        std::fprintf(stderr, "kirumeo-cli: cannot write standard output: %s\n",
                     std::strerror(error.error));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kirumeo-cli: out of memory\n");
    } catch (const std::length_error&) {
        std::fprintf(stderr, "kirumeo-cli: out of memory (a line too long to hold)\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kirumeo-cli: %s\n", error.what());
    }
    return 1;
}

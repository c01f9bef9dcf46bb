// kirumeo-cli: the gradient markup for scripts. One markup line per input line, in UTF-8 or
// the encoding --encoding names.

#include "cli/favouritecommands.h"
#include "cli/lineinput.h"
#include "cli/terminalanimation.h"
#include "core/animation.h"
#include "core/bytesinks.h"
#include "core/commandoptions.h"
#include "core/conversion.h"
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/linewriter.h"
#include "core/messagequote.h"
#include "core/optioncatalogue.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "core/utf16.h"
#include "core/utf8.h"
#include "kirumeo/version.h"
#include "settings/favourites.h"
#include "settings/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iconv.h>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

namespace core = kirumeo::core;
using kirumeo::cli::Converter;
using kirumeo::cli::ExpandFavourite;
using kirumeo::cli::FavouritesPath;
using kirumeo::cli::InputFile;
using kirumeo::cli::LineBuffer;
using kirumeo::cli::LineReader;
using kirumeo::cli::NotAFavouriteEither;
using kirumeo::cli::ReadFavourites;
using kirumeo::cli::SaveFavourite;

// Before the option list, which the option catalogue gives.
constexpr std::string_view kUsage =
    "Usage: kirumeo-cli [OPTION]... [TEXT]...\n"
    "  or:  kirumeo-cli [OPTION]... --file FILE...\n"
    "Write TEXT, or each line of standard input or of each FILE, as markup in which\n"
    "the characters run through a colour gradient: by default every character in its\n"
    "own <FONT color>, stepping from the first colour to the last.\n"
    "\n"
    "Colours are written #RRGGBB, RRGGBB or #RGB; anything else is an error.\n"
    "\n";

// After the option list.
constexpr std::string_view kUsageEnd =
    "\n"
    "Which colour a character takes:\n"
    "  The classic rule applies to two colours without positions (--first and\n"
    "  --last, or two stops) unless --space says otherwise: of N characters the\n"
    "  i-th takes first + (last - first) * i / N, each channel rounded down, so the\n"
    "  first character is already one step on and only the last one takes the last\n"
    "  colour exactly. In every other case (more stops, positions, another --space)\n"
    "  the first character takes the first colour and the last one the last colour,\n"
    "  the others mixed in between, rounded to the nearest value.\n"
    "\n"
    "With TEXT, the words are joined with single blanks and one line is written.\n"
    "Otherwise every line of standard input, or of the files, gives one line of\n"
    "markup; a byte-order mark at the start of the input is skipped. Option names\n"
    "may be shortened where only one option starts so. Put -- before a TEXT that\n"
    "starts with -. Arguments are UTF-8 whatever --encoding says.\n"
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
    "  kirumeo-cli --stops '#F00,#0F0,#00F' --space oklab --format span abc\n"
    "  kirumeo-cli --preset rainbow --format ansi --unit grapheme --file notes.txt\n"
    "  kirumeo-cli --encoding CP932 --size 5 < sjis.txt > out.html\n"
    "\n"
    "Exit status:\n"
    "  0  the markup was written\n"
    "  1  the output could not be written, an input could not be read, or memory\n"
    "     ran out\n"
    "  2  an unknown option, a wrong value or colour, input that is not valid in\n"
    "     its encoding, or a line holding \u00a7 in a format a Minecraft client\n"
    "     reads (that line is left out; see --section-sign)\n"
    "  3  a line does not fit --max-length even in one colour: it is left out and\n"
    "     the length it needs at least and the limit are written to standard error\n";

// The name of the encoding the input is read in and the output written in.
std::string g_encodingName = "UTF-8";

// Input that is not valid in its encoding, or output that the encoding cannot hold.
struct EncodingError {
    std::string message;
};

bool IsUtf8Name(std::string_view name) {
    std::string upper;
    for (const char c : name)
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper == "UTF-8" || upper == "UTF8";
}

// The code point of the valid UTF-8 sequence at the start of `bytes`, and its length.
std::pair<char32_t, std::size_t> CodePointAt(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && i < bytes.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return {c, std::min(length, bytes.size())};
}

// A failed write of standard output, with its errno.
struct WriteError {
    int error;
};

// Standard output through one 1 MiB buffer, every write checked. write(2) directly, so a
// failure (a full disk, a closed pipe with SIGPIPE ignored) is seen at the write that hit it.
// The line writer writes straight into the buffer. Into a file, 1 MiB writes took a sixth less
// kernel time than 256 KiB ones (and those a quarter less than 64 KiB ones): the page cache
// takes larger writes in larger pieces. Beyond 1 MiB the gain was lost in the noise.
class Output final : public core::ByteSink {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 20;
    // Beyond kCapacity, room for the start of a character that a conversion keeps back.
    static constexpr std::size_t kSize = kCapacity + 4;

    Output() : m_buffer(std::make_unique_for_overwrite<char[]>(kSize)) {}

    // Room for `bytes` (at most kCapacity) at the returned place; Commit says how many.
    char* Reserve(std::size_t bytes) {
        if (m_used + bytes > kSize)
            Flush();
        return m_buffer.get() + m_used;
    }
    void Commit(std::size_t bytes) override { m_used += bytes; }

    // All the room left, at least `bytes` (at most kCapacity).
    std::span<char> Room(std::size_t bytes) override {
        if (kSize - m_used < bytes)
            Flush();
        return {m_buffer.get() + m_used, kSize - m_used};
    }

    void Put(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), kCapacity);
            std::memcpy(Reserve(n), bytes.data(), n);
            Commit(n);
            bytes.remove_prefix(n);
        }
    }

    // The output from here on in `encoding` (converted from UTF-8 with `converter`).
    // `characterReferences`: a character the encoding cannot hold is written as an HTML
    // numeric character reference (&#128512;), else it ends the run.
    void ConvertWith(Converter& converter, bool characterReferences) {
        m_converter = &converter;
        m_characterReferences = characterReferences;
        m_converted = std::make_unique_for_overwrite<char[]>(kCapacity);
    }

    void Flush() {
        if (!m_converter) {
            WriteAll(m_buffer.get(), m_used);
            m_used = 0;
            return;
        }
        const char* in = m_buffer.get();
        std::size_t inLeft = m_used;
        while (true) {
            char* out = m_converted.get();
            std::size_t outLeft = kCapacity;
            const int error = m_converter->Convert(in, inLeft, out, outLeft);
            WriteAll(m_converted.get(), kCapacity - outLeft);
            if (error == E2BIG)
                continue;
            if (error == EILSEQ) {
                const auto [codePoint, length] = CodePointAt(std::string_view(in, inLeft));
                if (!m_characterReferences) {
                    Discard();
                    char name[16];
                    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
                    throw EncodingError{"the markup holds " + std::string(name) + ", which " +
                                        g_encodingName + " cannot hold"};
                }
                // ASCII in every encoding iconv converts to here.
                const std::string reference = "&#" + std::to_string(codePoint) + ";";
                const char* refIn = reference.data();
                std::size_t refLeft = reference.size();
                out = m_converted.get();
                outLeft = kCapacity;
                m_converter->Convert(refIn, refLeft, out, outLeft);
                WriteAll(m_converted.get(), kCapacity - outLeft);
                in += length;
                inLeft -= length;
                continue;
            }
            break; // all converted, or a character cut at the buffer's end (EINVAL)
        }
        // The start of a character cut at the end waits for the rest of it.
        std::memmove(m_buffer.get(), in, inLeft);
        m_used = inLeft;
    }

    // Forgets what is not written yet.
    void Discard() { m_used = 0; }

private:
    static void WriteAll(const char* bytes, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(STDOUT_FILENO, bytes + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw WriteError{n < 0 ? errno : EIO};
            done += static_cast<std::size_t>(n);
        }
    }

    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    Converter* m_converter = nullptr;
    bool m_characterReferences = false;
    std::unique_ptr<char[]> m_converted;
};

using Options = core::CommandOptions;

// The UTF-8 bytes of a code point (a surrogate as U+FFFD, which is what is written for one).
std::string Utf8Of(char32_t c) {
    if (kirumeo::utf16::IsSurrogate(c))
        c = 0xFFFD;
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

// Each character's length as the output holds it in `encoding`, as --count counts it: its own
// bytes there, or, where the encoding cannot hold it, those of the character reference written
// in its place (--format font and span), whose every character is one unit and one code point.
// Measured once per character with a converter of its own: the bytes "a" and the character
// take less those "a" takes alone, so a byte-order mark or a shift sequence at the start of
// each conversion is not counted.
class EncodedLengths final : public core::CharacterLengths {
public:
    EncodedLengths(const std::string& encoding, core::LengthCount count, bool references)
        : m_converter(encoding, "UTF-8"), m_count(count), m_references(references) {}

    std::uint64_t LengthOf(char32_t codePoint) const override {
        if (codePoint < 0x80 && m_count != core::LengthCount::Bytes)
            return 1;
        if (const auto known = m_known.find(codePoint); known != m_known.end())
            return known->second;
        const std::uint64_t length = Measure(codePoint);
        m_known.emplace(codePoint, length);
        return length;
    }

private:
    std::uint64_t Measure(char32_t codePoint) const {
        const std::optional<std::size_t> bytes = Bytes(Utf8Of(codePoint));
        if (bytes) {
            if (m_count == core::LengthCount::Bytes)
                return *bytes;
            return m_count == core::LengthCount::Units && codePoint > 0xFFFF ? 2 : 1;
        }
        if (!m_references) // the run ends at this character in any case
            return 1;
        const std::string reference = "&#" + std::to_string(codePoint) + ";";
        if (m_count != core::LengthCount::Bytes)
            return reference.size();
        return Bytes(reference).value_or(reference.size());
    }

    // The bytes `utf8` takes in the encoding, or nullopt when the encoding cannot hold it.
    std::optional<std::size_t> Bytes(const std::string& utf8) const {
        const auto convert = [this](const std::string& in) -> std::optional<std::size_t> {
            char out[64];
            const char* from = in.data();
            std::size_t fromLeft = in.size();
            char* to = out;
            std::size_t toLeft = sizeof out;
            m_converter.Reset();
            if (m_converter.Convert(from, fromLeft, to, toLeft) != 0)
                return std::nullopt;
            // The shift back to the initial state, for encodings that have one.
            m_converter.Finish(to, toLeft);
            return sizeof out - toLeft;
        };
        const std::optional<std::size_t> alone = convert("a");
        const std::optional<std::size_t> with = convert("a" + utf8);
        if (!alone || !with)
            return std::nullopt;
        return *with - *alone;
    }

    mutable Converter m_converter;
    core::LengthCount m_count;
    bool m_references;
    mutable std::unordered_map<char32_t, std::uint64_t> m_known;
};

// Set when a line could not be fitted into --max-length: the run ends with status 3.
bool g_lineTooLong = false;
// Set when a line held a character its format cannot write: the run ends with status 2.
bool g_lineRefused = false;

// --line-limit: the longest input line taken, in bytes of UTF-8.
std::uint64_t g_lineLimit = core::kDefaultLineLimit;

// Which line a message is about: the `number`-th of the input `name`, or the TEXT arguments
// (name nullptr).
struct LinePlace {
    std::uint64_t number = 0;
    const std::string* name = nullptr;
};

// "line 3 of notes.txt", or "the text" for the TEXT arguments.
std::string Where(LinePlace place) {
    if (!place.name)
        return "the text";
    return "line " + std::to_string(place.number) + " of " + *place.name;
}

// --verbose with --max-length: how each line was fitted goes to standard error.
bool g_tellFit = false;

// Writes the markup of one line and its line break; a line that cannot be fitted into
// --max-length, or that holds a character the format cannot write, is left out and told on
// standard error. False when the line is not valid UTF-8.
bool WriteLine(core::LineWriter& writer, std::string_view line, Output& output, LinePlace place,
               core::LineRelease* release = nullptr) {
    switch (writer.Write(line, output, release)) {
    case core::LineStatus::Written:
        *output.Reserve(1) = '\n';
        output.Commit(1);
        if (g_tellFit) {
            // The markup first, so that the two streams read in order on a terminal.
            output.Flush();
            std::fprintf(stderr, "kirumeo-cli: %s: %s, %llu long\n", Where(place).c_str(),
                         core::FitSummary(writer.fit()).c_str(),
                         static_cast<unsigned long long>(writer.fit().length));
        }
        return true;
    case core::LineStatus::TooLong:
        output.Flush();
        std::fprintf(stderr, "kirumeo-cli: %s: %s\n", Where(place).c_str(),
                     writer.message().c_str());
        g_lineTooLong = true;
        return true;
    case core::LineStatus::Unwritable:
        output.Flush();
        std::fprintf(stderr, "kirumeo-cli: %s: %s\n", Where(place).c_str(),
                     writer.message().c_str());
        g_lineRefused = true;
        return true;
    case core::LineStatus::InvalidUtf8:
        break;
    }
    return false;
}

// Where a message about a line points: "line 3 of notes.txt" or "the text".
std::string PlaceText(LinePlace place) {
    if (!place.name)
        return "the text";
    return "line " + std::to_string(place.number) + " of " + *place.name;
}

// Writes one line read as markup (--from) in the output format, and what the reading could not
// keep to standard error; a line without colour or style codes goes out as it came. False when
// the line is not valid UTF-8.
bool ConvertLine(const Options& options, core::LineConverter& converter, std::string_view line,
                 Output& output, LinePlace place) {
    const std::optional<std::u16string> text = kirumeo::utf8::ToUtf16(line);
    if (!text)
        return false;
    const core::Conversion converted = converter.Convert(*text);
    const std::string where = PlaceText(place);
    const bool tell = options.verbose || !converted.notes.empty() ||
                      converted.status == core::ConversionStatus::TooLong ||
                      converted.status == core::ConversionStatus::Unwritable;
    if (tell)
        output.Flush();
    if (options.verbose) {
        std::string said =
            "kirumeo-cli: " + where + ": read as " + std::string(core::NameOf(converted.syntax));
        if (!converted.stops.empty())
            said += ", stops " + kirumeo::utf8::FromUtf16(core::FormatStopList(converted.stops));
        std::fprintf(stderr, "%s\n", said.c_str());
    }
    for (const std::string& note : converted.notes)
        std::fprintf(stderr, "kirumeo-cli: %s, %s\n", where.c_str(), note.c_str());
    switch (converted.status) {
    case core::ConversionStatus::Written:
        output.Put(kirumeo::utf8::FromUtf16(converted.markup));
        output.Put("\n");
        break;
    case core::ConversionStatus::Unchanged:
        output.Put(line);
        output.Put("\n");
        break;
    case core::ConversionStatus::Fence:
        break;
    case core::ConversionStatus::TooLong:
        std::fprintf(stderr, "kirumeo-cli: %s: %s\n", where.c_str(), converted.message.c_str());
        g_lineTooLong = true;
        break;
    case core::ConversionStatus::Unwritable:
        std::fprintf(stderr, "kirumeo-cli: %s: %s\n", where.c_str(), converted.message.c_str());
        g_lineRefused = true;
        break;
    }
    return true;
}

// Writes one input line; false when it is not valid UTF-8.
using LineStep = std::function<bool(std::string_view, LinePlace, core::LineRelease*)>;

// Writes every frame of one line (--frames) as WriteLine writes a still line; a frame that
// cannot be written leaves the whole line out, and the message names the frame.
bool WriteFrameLine(core::FrameWriter& writer, std::string_view line, Output& output,
                    LinePlace place) {
    const core::LineStatus status = writer.Write(line, output);
    if (status == core::LineStatus::Written)
        return true;
    if (status == core::LineStatus::InvalidUtf8)
        return false;
    output.Flush();
    const std::string frame = "frame " + std::to_string(writer.failedFrame() + 1) + " of " +
                              std::to_string(writer.frames());
    if (place.name)
        std::fprintf(stderr, "kirumeo-cli: line %llu of %s, %s: %s\n",
                     static_cast<unsigned long long>(place.number), place.name->c_str(),
                     frame.c_str(), writer.message().c_str());
    else
        std::fprintf(stderr, "kirumeo-cli: the text, %s: %s\n", frame.c_str(),
                     writer.message().c_str());
    (status == core::LineStatus::TooLong ? g_lineTooLong : g_lineRefused) = true;
    return true;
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
    const std::optional<std::filesystem::path> path = FavouritesPath();
    std::error_code error;
    if (!path || !std::filesystem::exists(*path, error))
        return;
    const kirumeo::settings::FavouritesFile file = ReadFavourites(*path);
    for (const kirumeo::settings::Favourite& favourite : file.favourites()) {
        // The values as messages quote them: a hand-edited file may hold anything.
        std::string line = favourite.name + "  (favourite)";
        for (const kirumeo::settings::FavouriteOption& option : favourite.options) {
            const core::OptionEntry* entry = core::FindFavouriteOption(option.name);
            line += " " + (entry != nullptr ? std::string(entry->name) : option.name);
            if (option.value)
                line += " " + core::QuoteValue(*option.value);
        }
        output.Put(line + "\n");
    }
}

// Writes the markup of every line of `reader` with `step(line, place, release)`, which is
// false for a line that is not valid UTF-8; 2 at a line that is not valid in its encoding,
// else 0. A line already written stays written when a later line turns out to be invalid.
int ConvertLines(const LineStep& step, LineReader& reader, Output& output) {
    // One line at a time, so memory stays bounded by the longest line.
    LineBuffer line;
    std::uint64_t lineNumber = 0;
    while (true) {
        const LineReader::Result result = reader.Next(line);
        if (result == LineReader::Result::End)
            return 0;
        ++lineNumber;
        const auto invalid = [&] {
            output.Flush();
            std::fprintf(stderr,
                         "kirumeo-cli: line %llu of %s is not valid %s; give its encoding with "
                         "--encoding\n",
                         static_cast<unsigned long long>(lineNumber), reader.name().c_str(),
                         g_encodingName.c_str());
            return 2;
        };
        if (result == LineReader::Result::TooLong) {
            output.Flush();
            std::fprintf(stderr,
                         "kirumeo-cli: line %llu of %s is longer than %llu bytes; it is left out "
                         "(--line-limit BYTES takes longer lines)\n",
                         static_cast<unsigned long long>(lineNumber), reader.name().c_str(),
                         static_cast<unsigned long long>(g_lineLimit));
            g_lineRefused = true;
            continue;
        }
        // A long line's bytes go as they are converted, before its markup is made.
        if (result == LineReader::Result::Invalid ||
            !step(line.View(), {lineNumber, &reader.name()}, &line))
            return invalid();
    }
}

// At most this much text is drawn by --animate: a terminal shows far less.
constexpr std::size_t kMostAnimatedBytes = std::size_t{1} << 16;

// --animate: reads the lines (the TEXT, or standard input or the files), checks that every
// frame of each can be written, and draws them on the terminal until a signal ends it.
int Animate(const Options& options, core::FrameWriter& frames, Converter* toUtf8) {
    if (::isatty(STDOUT_FILENO) != 1) {
        std::fprintf(stderr, "kirumeo-cli: --animate draws on a terminal, and standard output "
                             "is not one; --frames writes the frames as lines\n");
        return 2;
    }
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    const auto take = [&](std::string_view line, LinePlace place, core::LineRelease*) {
        bytes += line.size() + 1;
        if (bytes > kMostAnimatedBytes)
            return true; // told below
        // Each frame is written once first, so that a line none of whose frames can be drawn
        // is told before the drawing starts.
        core::DiscardingByteSink nowhere;
        const core::LineStatus status = frames.Write(line, nowhere);
        if (status == core::LineStatus::InvalidUtf8)
            return false;
        if (status != core::LineStatus::Written) {
            Output output;
            WriteFrameLine(frames, line, output, place);
            return true;
        }
        lines.emplace_back(line);
        return true;
    };
    int status = 0;
    if (!options.words.empty()) {
        std::u16string text;
        for (const auto& word : options.words)
            text += (&word == &options.words.front() ? u"" : u" ") + word;
        take(kirumeo::utf8::FromUtf16(text), {}, nullptr);
    } else {
        std::vector<std::string> paths = options.files;
        if (paths.empty())
            paths.emplace_back("-");
        for (const std::string& path : paths) {
            const InputFile file(path);
            if (file.fd() < 0) {
                std::fprintf(stderr, "kirumeo-cli: cannot read %s: %s\n", path.c_str(),
                             std::strerror(errno));
                return 1;
            }
            Output unused;
            LineReader reader(file.fd(), path == "-" ? "standard input" : path, toUtf8,
                              g_lineLimit);
            status = ConvertLines(take, reader, unused);
            if (status != 0)
                return status;
        }
    }
    if (bytes > kMostAnimatedBytes) {
        std::fprintf(stderr,
                     "kirumeo-cli: --animate draws at most %zu bytes of text; this is "
                     "%zu\n",
                     kMostAnimatedBytes, bytes);
        return 2;
    }
    if (g_lineRefused || g_lineTooLong)
        return g_lineRefused ? 2 : 3;
    if (lines.empty())
        return 0;
    return kirumeo::cli::AnimateInTerminal(frames, lines, options.fps);
}

void WriteVersion(Output& output) {
    output.Put(std::string("kirumeo-cli (Kirumeo) ") + kirumeo::kVersion + "\n" + "Copyright (C) " +
               kirumeo::kCopyright + "\n" +
               "License MIT: <https://opensource.org/licenses/MIT>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
}

int Run(int argc, char** argv) {
    std::optional<kirumeo::settings::FavouritesFile> favourites;
    std::string favouriteProblem;
    const std::vector<std::string> given =
        ExpandFavourite(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), favourites,
                        favouriteProblem);
    const auto usageError = [](const std::string& message) {
        std::fprintf(stderr, "kirumeo-cli: %s (see kirumeo-cli --help)\n", message.c_str());
        return 2;
    };
    if (!favouriteProblem.empty())
        return usageError(favouriteProblem);
    const std::vector<std::string_view> args(given.begin(), given.end());
    core::CommandParse parsed = core::ParseCommandLine(args, core::NewRandomSeed);
    if (!parsed.ok())
        return usageError(parsed.error +
                          (parsed.unknownPreset ? NotAFavouriteEither(favourites) : ""));
    Options options = std::move(parsed.options);
    g_lineLimit = options.lineLimit;
    if (options.randomSeed)
        std::fprintf(stderr, "kirumeo-cli: random gradient, seed %llu\n",
                     static_cast<unsigned long long>(*options.randomSeed));
    // Drawn on a terminal, --animate takes the terminal's format unless one was chosen.
    if (options.animate && !options.formatGiven)
        options.gradient.format = core::MarkupFormat::Term;
    if (options.gradient.format == core::MarkupFormat::Term)
        options.gradient.format = core::TerminalFormat(
            ::isatty(STDOUT_FILENO) == 1, [](const char* name) { return std::getenv(name); });

    Output output;
    std::unique_ptr<Converter> toUtf8;
    std::unique_ptr<Converter> fromUtf8;
    // iconv takes an empty name for the locale's own encoding, which is not what was asked.
    if (options.encoding && options.encoding->empty())
        return usageError("--encoding: '' is not an encoding that iconv knows (iconv -l lists "
                          "them)");
    if (options.encoding && !IsUtf8Name(*options.encoding)) {
        g_encodingName = *options.encoding;
        toUtf8 = std::make_unique<Converter>("UTF-8", g_encodingName);
        fromUtf8 = std::make_unique<Converter>(g_encodingName, "UTF-8");
        if (!toUtf8->ok() || !fromUtf8->ok())
            return usageError("--encoding: " + core::QuoteValue(g_encodingName) +
                              " is not an encoding that iconv knows (iconv -l lists them)");
        output.ConvertWith(*fromUtf8, core::IsHtmlFormat(options.gradient.format));
    }

    if (options.savePreset && !options.help && !options.version)
        return SaveFavourite(*options.savePreset, given);

    // A limit counts what is written, in the encoding it is written in.
    std::unique_ptr<EncodedLengths> encodedLengths;
    if (fromUtf8)
        encodedLengths = std::make_unique<EncodedLengths>(
            g_encodingName, options.lengthCount, core::IsHtmlFormat(options.gradient.format));
    g_tellFit = options.verbose && options.maxLength.has_value();
    if (options.animate && !core::IsTerminalFormat(options.gradient.format))
        return usageError("--animate draws terminal formats only: ansi, ansi256, ansi16, "
                          "term or plain");
    std::optional<core::FrameWriter> frames;
    if (options.frames && !options.help && !options.version && !options.listPresets) {
        std::string error;
        const std::vector<core::GradientOptions> frameOptions =
            core::FrameOptions(options.gradient, *options.frames, options.motion, error);
        if (frameOptions.empty())
            return usageError("--frames: " + error);
        frames.emplace(frameOptions, options.outer, options.maxLength,
                       core::LengthMeasure{options.lengthCount, encodedLengths.get()},
                       options.frameList);
        if (options.animate)
            return Animate(options, *frames, toUtf8.get());
    }
    // What does not change from line to line is made once, here.
    core::LineWriter writer(options.gradient, options.outer, options.maxLength,
                            {options.lengthCount, encodedLengths.get()});
    // --from: each line read, then written again (conversion.h).
    std::optional<core::LineConverter> converter;
    if (options.convert) {
        core::ConversionOptions conversion;
        conversion.from = options.from;
        conversion.regradient = options.regradient;
        conversion.maxLength = options.maxLength;
        conversion.measure = {options.lengthCount, encodedLengths.get()};
        converter.emplace(options.gradient, options.outer, conversion);
    }
    const LineStep step = [&](std::string_view line, LinePlace place, core::LineRelease* release) {
        if (options.convert)
            return ConvertLine(options, *converter, line, output, place);
        if (frames)
            return WriteFrameLine(*frames, line, output, place);
        return WriteLine(writer, line, output, place, release);
    };
    int status = 0;
    if (options.help) {
        output.Put(kUsage);
        output.Put(core::OptionListHelp());
        output.Put(kUsageEnd);
        output.Put(std::string("\nReport bugs to: ") + kirumeo::kBugAddress +
                   "\nKirumeo home page: <" + kirumeo::kHomepage + ">\n");
    } else if (options.version) {
        WriteVersion(output);
    } else if (options.listPresets) {
        ListPresets(output);
    } else if (!options.words.empty()) {
        std::u16string text;
        for (const auto& word : options.words) {
            if (&word != &options.words.front())
                text += u' ';
            text += word;
        }
        // The words were read as UTF-8, so they come back as they were given.
        step(kirumeo::utf8::FromUtf16(text), {}, nullptr);
    } else if (options.files.empty()) {
        LineReader reader(STDIN_FILENO, "standard input", toUtf8.get(), g_lineLimit);
        status = ConvertLines(step, reader, output);
    } else {
        // As cat does: a file that cannot be opened is reported and the others still follow;
        // a line that is not valid ends the run.
        for (const std::string& path : options.files) {
            const InputFile file(path);
            if (file.fd() < 0) {
                output.Flush();
                std::fprintf(stderr, "kirumeo-cli: cannot read %s: %s\n", path.c_str(),
                             std::strerror(errno));
                status = 1;
                continue;
            }
            LineReader reader(file.fd(), path == "-" ? "standard input" : path, toUtf8.get(),
                              g_lineLimit);
            if (ConvertLines(step, reader, output) == 2)
                return 2;
        }
    }
    output.Flush();
    if (status == 0 && g_lineRefused)
        return 2;
    return status == 0 && g_lineTooLong ? 3 : status;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const WriteError& error) {
        std::fprintf(stderr, "kirumeo-cli: cannot write standard output: %s\n",
                     std::strerror(error.error));
    } catch (const EncodingError& error) {
        std::fprintf(stderr, "kirumeo-cli: %s\n", error.message.c_str());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kirumeo-cli: out of memory\n");
    } catch (const std::length_error&) {
        std::fprintf(stderr, "kirumeo-cli: out of memory (a line too long to hold)\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kirumeo-cli: %s\n", error.what());
    }
    return 1;
}

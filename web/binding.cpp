// The C entry points of the WebAssembly module, which kirumeo.mjs wraps. Texts cross in the
// module's memory: the text and the markup as UTF-16, option names, values and messages as
// UTF-8. The options come as the command line's (name, value) pairs and are read by the same
// code as kirumeo-cli's, so the module takes the same options and gives the same messages.

#include "core/animation.h"
#include "core/bytesinks.h"
#include "core/colorcode.h"
#include "core/colorspace.h"
#include "core/commandoptions.h"
#include "core/conversion.h"
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/markupformat.h"
#include "core/markupreader.h"
#include "core/markupwriter.h"
#include "core/optioncatalogue.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "core/targetlook.h"
#include "core/utf8.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define KIRUMEO_EXPORT(name) __attribute__((used, export_name(name)))

namespace {

namespace core = kirumeo::core;

// What the last call made: its status (0 done, 1 wrong options, 2 a text the format cannot
// write), and its bytes: the markup (UTF-16), the units (three 32-bit numbers each) or the
// message (UTF-8; after status 2 the number of the character at fault, a tab and the message).
struct Result {
    std::uint32_t status = 0;
    std::uint32_t size = 0; // in bytes
    const void* data = nullptr;
};

Result g_result;
std::u16string g_markup;
std::vector<std::uint32_t> g_units;
std::vector<std::uint8_t> g_read;
std::string g_text;

const Result* Done(const void* data, std::size_t bytes) {
    g_result = {0, static_cast<std::uint32_t>(bytes), data};
    return &g_result;
}

const Result* Failed(std::string message, std::uint32_t status = 1) {
    g_text = std::move(message);
    g_result = {status, static_cast<std::uint32_t>(g_text.size()), g_text.data()};
    return &g_result;
}

// A text the options cannot write: a § for a Minecraft client (the character counted in code
// points from 1).
const Result* Unwritable(std::u16string_view text, std::size_t at) {
    std::uint64_t character = 1;
    for (std::size_t i = 0; i < at; ++i)
        character +=
            (text[i] & 0xFC00) == 0xDC00 && i > 0 && (text[i - 1] & 0xFC00) == 0xD800 ? 0 : 1;
    return Failed(std::to_string(character) + "\t" + core::SectionSignMessage(character), 2);
}

// The pairs of an options block: for each option a 32-bit name length, the name, a 32-bit
// value length (0xFFFFFFFF for an option without a value) and the value, lengths in bytes,
// little-endian as WebAssembly is. The pairs point into the block.
std::vector<core::CommandOption> ReadOptions(const char* block, std::size_t size) {
    std::vector<core::CommandOption> options;
    std::size_t at = 0;
    const auto length = [&] {
        std::uint32_t n = 0;
        std::memcpy(&n, block + at, sizeof n);
        at += sizeof n;
        return n;
    };
    // A length that runs past the block ends it (kirumeo.js never writes one).
    while (size - at >= 8) {
        const std::uint32_t nameLength = length();
        if (nameLength > size - at - 4)
            break;
        core::CommandOption option{{block + at, nameLength}, std::nullopt};
        at += nameLength;
        if (const std::uint32_t valueLength = length(); valueLength != 0xFFFFFFFF) {
            if (valueLength > size - at)
                break;
            option.value = std::string_view(block + at, valueLength);
            at += valueLength;
        }
        options.push_back(option);
    }
    return options;
}

// The options as kirumeo-cli reads them; --random without --seed picks a seed. The actions of
// the command line (--help, --version, --list-presets) make no markup, and what only a program
// with files can do (--file, --encoding, --save-preset) cannot be done here: both are refused,
// never passed over.
// --from is taken only by the call that reads.
// What a call makes of the options: one line's markup (build, units), its frames, or (read)
// a line of markup read.
enum class Making : std::uint8_t { Line, Frames, Reading };

// Whether the parse under way drew a seed for --random (then its result is never reused).
bool g_seedDrawn = false;

std::uint64_t DrawSeed() {
    g_seedDrawn = true;
    return core::NewRandomSeed();
}

core::CommandParse ParseAnew(const char* block, std::size_t size, Making making) {
    core::CommandParse parsed = core::ParseCommandOptions(ReadOptions(block, size), DrawSeed);
    if (parsed.unknownPreset)
        parsed.error += ", nor one of your favourites (the module keeps none: give a favourite's "
                        "options themselves)";
    if (!parsed.ok())
        return parsed;
    const core::CommandOptions& options = parsed.options;
    if (options.help || options.version || options.listPresets)
        parsed.error = "--help, --version and --list-presets make no markup";
    else if (!options.files.empty())
        parsed.error = "--file reads files, which the module cannot: give it the text itself";
    else if (options.encoding)
        parsed.error = "--encoding: the module takes and gives JavaScript strings, whatever "
                       "encoding they came in or go out in";
    else if (options.savePreset)
        parsed.error = "--save-preset keeps a favourite in kirumeo-cli's configuration folder, "
                       "which the module cannot reach";
    else if (options.animate)
        parsed.error = "--animate draws on a terminal: give the frames' options to frames()";
    else if (making == Making::Line && options.frames)
        parsed.error = "--frames makes many frames of a line, and build() one line: give the "
                       "frames' options to frames()";
    else if (making == Making::Frames && !options.frames)
        parsed.error = "frames() needs frames: how many frames to make";
    else if (options.convert && making != Making::Reading)
        parsed.error = "--from reads markup, and build() writes it: give the markup to read()";
    return parsed;
}

// The last options block read and what it gave. A page builds line after line under one set
// of options, and reading them again for every line cost more than a short line's markup; the
// block is kept as a copy, so the parse never points into memory the caller frees. A parse
// that drew a seed is not kept: --random without --seed is a new gradient each call.
struct ParseCache {
    std::string block;
    Making making = Making::Line;
    bool kept = false;
    core::CommandParse parsed;
};

ParseCache g_parseCache;

const core::CommandParse& Parse(const char* block, std::size_t size, Making making = Making::Line) {
    ParseCache& cache = g_parseCache;
    if (cache.kept && cache.making == making &&
        std::string_view(cache.block) == std::string_view(block, size))
        return cache.parsed;
    cache.kept = false;
    cache.block.assign(block, size);
    cache.making = making;
    g_seedDrawn = false;
    cache.parsed = ParseAnew(cache.block.data(), cache.block.size(), making);
    cache.kept = !g_seedDrawn;
    return cache.parsed;
}

void AppendLine(std::string& text, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            text += '\t';
        text += field;
        first = false;
    }
    text += '\n';
}

// The stops, one line each: "#RRGGBB", a tab, and the position in percent (empty when it has
// none).
const Result* StopLines(const std::vector<core::ColorStop>& stops) {
    g_text.clear();
    for (const core::ColorStop& stop : stops) {
        std::string position;
        if (stop.position) {
            char digits[32];
            const int n = std::snprintf(digits, sizeof digits, "%.17g", *stop.position);
            position.assign(digits, static_cast<std::size_t>(n));
        }
        AppendLine(g_text,
                   {kirumeo::utf8::FromUtf16(core::ColorToHtmlCode(stop.color, 1)), position});
    }
    return Done(g_text.data(), g_text.size());
}

// The name of an option in the module's options object: its favourites name, else its long
// name in camelCase ("--size" is size).
std::string WebName(const core::OptionEntry& entry) {
    if (!entry.favouriteKey.empty())
        return std::string(entry.favouriteKey);
    std::string name;
    bool upper = false;
    for (const char c : entry.name.substr(2)) {
        if (c == '-') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return name;
}

// Appends a 32-bit number, little-endian as WebAssembly is.
void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

void PutBytes(std::vector<std::uint8_t>& out, std::string_view bytes) {
    PutNumber(out, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::uint32_t RgbOf(std::optional<core::ColorValue> color) {
    if (!color)
        return 0xFFFFFFFF;
    const auto c = static_cast<std::uint32_t>(*color);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// One line of markup read: the reader --from names (auto, or none given: the one the codes
// call for), and the gradient its colours make under the options' unit, spaces and space, as
// --regradient finds it. The bytes, in 32-bit numbers and counted pieces:
//   the reader's word (its byte count, then UTF-8, padded with zeros to a multiple of 4);
//   the text (its length in code units, then UTF-16);
//   the stretches: their count, then for each start and length (code units of the text), the
//     colour as 0xRRGGBB (0xFFFFFFFF: none) and the styles (bold 1, italic 2, underline 4,
//     strike 8, obfuscated 16);
//   the kept pieces: their count (with those beyond kMaxReadIssues), then for each its place
//     and length in the markup (code units) and what it was (UTF-8);
//   the stops: their count (0 when none fit), then for each 0xRRGGBB and its position in
//     millionths of a percent (0xFFFFFFFF: none); then why there are none (UTF-8, empty when
//     there are);
//   1 when the line only fences a block, else 0.
const Result* ReadLineBytes(const core::ReadLine& line, core::ReadSyntax syntax,
                            const core::GradientOptions& options) {
    g_read.clear();
    PutBytes(g_read, core::NameOf(syntax));
    g_read.resize((g_read.size() + 3) / 4 * 4); // the text starts at a multiple of 4
    PutNumber(g_read, static_cast<std::uint32_t>(line.text.size()));
    for (const char16_t unit : line.text) {
        g_read.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        g_read.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    PutNumber(g_read, static_cast<std::uint32_t>(line.spans.size()));
    for (const core::ReadSpan& span : line.spans) {
        PutNumber(g_read, static_cast<std::uint32_t>(span.start));
        PutNumber(g_read, static_cast<std::uint32_t>(span.length));
        PutNumber(g_read, RgbOf(span.color));
        PutNumber(g_read, span.styles);
    }
    PutNumber(g_read, static_cast<std::uint32_t>(line.kept.size()));
    PutNumber(g_read, static_cast<std::uint32_t>(line.moreKept));
    for (const core::ReadIssue& issue : line.kept) {
        PutNumber(g_read, static_cast<std::uint32_t>(issue.at));
        PutNumber(g_read, static_cast<std::uint32_t>(issue.length));
        PutBytes(g_read, issue.what);
    }
    const core::Regradient fresh = line.Styled() ? core::RegradientOf(line, options)
                                                 : core::Regradient{{}, options, "no colour"};
    const std::vector<core::ColorStop> none;
    const std::vector<core::ColorStop>& stops = fresh.stops ? *fresh.stops : none;
    PutNumber(g_read, static_cast<std::uint32_t>(stops.size()));
    for (const core::ColorStop& stop : stops) {
        PutNumber(g_read, RgbOf(stop.color));
        PutNumber(g_read, stop.position
                              ? static_cast<std::uint32_t>(std::lround(*stop.position * 1000000.0))
                              : 0xFFFFFFFF);
    }
    PutBytes(g_read, fresh.why);
    PutNumber(g_read, line.fence ? 1 : 0);
    return Done(g_read.data(), g_read.size());
}

// Appends the units of `text` under `gradient` (fitted first as `given` says) to g_units:
// start and length in code units and the colour as 0xRRGGBB, or 0xFFFFFFFF for a blank left
// bare.
void AppendUnits(std::u16string_view text, const core::GradientOptions& gradient,
                 const core::CommandOptions& given) {
    const core::LineFit fitted =
        core::FitLine(text, gradient, given.outer, given.maxLength, {given.lengthCount});
    for (const core::GradientUnit& unit :
         core::GradientUnits(text, fitted.writable() ? fitted.options() : gradient)) {
        std::uint32_t rgb = 0xFFFFFFFF;
        if (unit.color) {
            const auto c = static_cast<std::uint32_t>(*unit.color);
            rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
        g_units.insert(g_units.end(), {static_cast<std::uint32_t>(unit.start),
                                       static_cast<std::uint32_t>(unit.length), rgb});
    }
}

// A text as a JSON string of ASCII alone: every code unit outside printable ASCII, and the
// quote and backslash, as \uXXXX, so a lone surrogate crosses as it is.
void PutJsonString(std::string& out, std::u16string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += '"';
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
            out += static_cast<char>(unit);
            continue;
        }
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kDigits[(unit >> shift) & 15];
    }
    out += '"';
}

void PutJsonColor(std::string& out, core::ColorValue color) {
    out += '"';
    out += kirumeo::utf8::FromUtf16(core::ColorToHtmlCode(color, 1));
    out += '"';
}

std::string_view LookName(core::TargetLook look) {
    switch (look) {
    case core::TargetLook::Html:
        return "html";
    case core::TargetLook::Chat:
        return "chat";
    case core::TargetLook::Discord:
        return "discord";
    case core::TargetLook::Terminal:
        return "terminal";
    case core::TargetLook::Irc:
        return "irc";
    case core::TargetLook::Misskey:
        return "misskey";
    case core::TargetLook::Page:
        break;
    }
    return "page";
}

} // namespace

extern "C" {

KIRUMEO_EXPORT("kirumeo_allocate") void* kirumeo_allocate(std::size_t bytes) {
    return std::malloc(bytes);
}

KIRUMEO_EXPORT("kirumeo_free") void kirumeo_free(void* pointer) {
    std::free(pointer);
}

// The markup of text[0 .. units) under the options, or the message for the first wrong one.
KIRUMEO_EXPORT("kirumeo_build")
const Result* kirumeo_build(const char16_t* text, std::size_t units, const char* options,
                            std::size_t optionBytes) {
    const core::CommandParse& parsed = Parse(options, optionBytes);
    if (!parsed.ok())
        return Failed(parsed.error);
    if (const std::optional<std::size_t> at =
            core::UnwritableSectionSign({text, units}, parsed.options.gradient))
        return Unwritable({text, units}, *at);
    const core::LineFit fitted =
        core::FitLine({text, units}, parsed.options.gradient, parsed.options.outer,
                      parsed.options.maxLength, {parsed.options.lengthCount});
    if (!fitted.writable())
        return Failed(fitted.message);
    g_markup = core::BuildGradient({text, units}, fitted.options(), parsed.options.outer);
    return Done(g_markup.data(), g_markup.size() * sizeof(char16_t));
}

// The units of the text with their colours, as the markup colours them: start and length in
// code units and the colour as 0xRRGGBB, or 0xFFFFFFFF for a blank left bare.
KIRUMEO_EXPORT("kirumeo_units")
const Result* kirumeo_units(const char16_t* text, std::size_t units, const char* options,
                            std::size_t optionBytes) {
    const core::CommandParse& parsed = Parse(options, optionBytes);
    if (!parsed.ok())
        return Failed(parsed.error);
    g_units.clear();
    AppendUnits({text, units}, parsed.options.gradient, parsed.options);
    return Done(g_units.data(), g_units.size() * sizeof(std::uint32_t));
}

// The frames of the line text[0 .. units) under options with frames (FrameWriter), as
// kirumeo-cli --frames writes them, in UTF-8: each frame and a line break, or the YAML list
// of --frames-as yaml. A frame that cannot be written fails the call, its message naming it.
KIRUMEO_EXPORT("kirumeo_frames")
const Result* kirumeo_frames(const char16_t* text, std::size_t units, const char* options,
                             std::size_t optionBytes) {
    const core::CommandParse& parsed = Parse(options, optionBytes, Making::Frames);
    if (!parsed.ok())
        return Failed(parsed.error);
    const core::CommandOptions& given = parsed.options;
    if (const std::optional<std::size_t> at =
            core::UnwritableSectionSign({text, units}, given.gradient))
        return Unwritable({text, units}, *at);
    std::string error;
    const std::vector<core::GradientOptions> frames =
        core::FrameOptions(given.gradient, *given.frames, given.motion, error);
    if (frames.empty())
        return Failed("--frames: " + error);
    core::FrameWriter writer(frames, given.outer, given.maxLength, {given.lengthCount},
                             given.frameList);
    g_text.clear();
    core::StringByteSink out(g_text);
    const core::LineStatus status = writer.Write(kirumeo::utf8::FromUtf16({text, units}), out);
    if (status != core::LineStatus::Written)
        return Failed("frame " + std::to_string(writer.failedFrame() + 1) + " of " +
                      std::to_string(writer.frames()) + ": " + writer.message());
    return Done(g_text.data(), g_text.size());
}

// The units of each frame of the line, as kirumeo_units gives them for a still line: the
// frames one after the other, each with the same units.
KIRUMEO_EXPORT("kirumeo_frame_units")
const Result* kirumeo_frame_units(const char16_t* text, std::size_t units, const char* options,
                                  std::size_t optionBytes) {
    const core::CommandParse& parsed = Parse(options, optionBytes, Making::Frames);
    if (!parsed.ok())
        return Failed(parsed.error);
    const core::CommandOptions& given = parsed.options;
    std::string error;
    const std::vector<core::GradientOptions> frames =
        core::FrameOptions(given.gradient, *given.frames, given.motion, error);
    if (frames.empty())
        return Failed("--frames: " + error);
    g_units.clear();
    for (const core::GradientOptions& frame : frames)
        AppendUnits({text, units}, frame, given);
    return Done(g_units.data(), g_units.size() * sizeof(std::uint32_t));
}

// The markup text[0 .. units) read by the reader the options' --from names (auto or none:
// the one its codes call for), as ReadLineBytes writes it; or the options' message.
KIRUMEO_EXPORT("kirumeo_read")
const Result* kirumeo_read(const char16_t* text, std::size_t units, const char* options,
                           std::size_t optionBytes) {
    const core::CommandParse& parsed = Parse(options, optionBytes, Making::Reading);
    if (!parsed.ok())
        return Failed(parsed.error);
    const std::u16string_view markup(text, units);
    const core::ReadSyntax syntax =
        parsed.options.from ? *parsed.options.from : core::DetectSyntax(markup);
    return ReadLineBytes(core::ReadMarkup(markup, syntax), syntax, parsed.options.gradient);
}

// The markup text[0 .. units) as the target of the options' --format shows it, for the page's
// previews, in JSON (UTF-8): {"look": the look's word, "cut": whether the markup held more
// than the preview shows, "panels": [{"behind", "box" (the box's opaque colour), "alpha",
// "foreground", "shadow", "pixelFont", "monospace", "lines": [[{"text", "color", "shadow"
// (the shadow's colour, or null), "styles"}]]}]}, colours as "#RRGGBB". No panels for HTML.
KIRUMEO_EXPORT("kirumeo_preview")
const Result* kirumeo_preview(const char16_t* text, std::size_t units, const char* options,
                              std::size_t optionBytes) {
    const core::CommandParse parsed = Parse(options, optionBytes);
    if (!parsed.ok())
        return Failed(parsed.error);
    const core::MarkupFormat format = parsed.options.gradient.format;
    const core::TargetLook look = core::LookOf(format);
    const std::vector<core::PanelLook> panels = core::PanelsOf(look);
    const core::PreviewText read =
        panels.empty() ? core::PreviewText{} : core::ReadForPreview({text, units}, format);
    std::string& out = g_text;
    out.clear();
    out += "{\"look\":\"";
    out += LookName(look);
    out += read.cut ? "\",\"cut\":true,\"panels\":[" : "\",\"cut\":false,\"panels\":[";
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const core::PanelLook& panel = panels[p];
        out += p == 0 ? "{\"behind\":" : ",{\"behind\":";
        PutJsonColor(out, panel.behind);
        out += ",\"box\":";
        PutJsonColor(out, core::BoxColor(panel));
        out += ",\"alpha\":" + std::to_string(panel.backgroundAlpha) + ",\"foreground\":";
        PutJsonColor(out, panel.foreground);
        out += panel.shadow ? ",\"shadow\":true" : ",\"shadow\":false";
        out += panel.pixelFont ? ",\"pixelFont\":true" : ",\"pixelFont\":false";
        out += panel.monospace ? ",\"monospace\":true" : ",\"monospace\":false";
        out += ",\"lines\":[";
        for (std::size_t l = 0; l < read.lines.size(); ++l) {
            const core::ReadLine& line = read.lines[l];
            out += l == 0 ? "[" : ",[";
            for (std::size_t s = 0; s < line.spans.size(); ++s) {
                const core::ReadSpan& span = line.spans[s];
                const core::ColorValue shown = core::ShownColor(panel, span.color);
                out += s == 0 ? "{\"text\":" : ",{\"text\":";
                PutJsonString(out, std::u16string_view(line.text).substr(span.start, span.length));
                out += ",\"color\":";
                PutJsonColor(out, shown);
                out += ",\"shadow\":";
                if (panel.shadow)
                    PutJsonColor(out, core::ShadowOf(shown));
                else
                    out += "null";
                out += ",\"styles\":" + std::to_string(span.styles) + "}";
            }
            out += "]";
        }
        out += "]}";
    }
    out += "]}";
    return Done(out.data(), out.size());
}

// The stops of a stop list as --stops reads it, as StopLines writes them; or --stops's
// message.
KIRUMEO_EXPORT("kirumeo_stops")
const Result* kirumeo_stops(const char16_t* text, std::size_t units, const char*, std::size_t) {
    const core::StopListParse parsed = core::ParseStopList({text, units});
    if (!parsed.ok())
        return Failed("--stops: " + kirumeo::utf8::FromUtf16(parsed.error));
    return StopLines(parsed.stops);
}

// The same stops the other way round, their positions mirrored, as the options window turns
// them.
KIRUMEO_EXPORT("kirumeo_reversed_stops")
const Result* kirumeo_reversed_stops(const char16_t* text, std::size_t units, const char*,
                                     std::size_t) {
    const core::StopListParse parsed = core::ParseStopList({text, units});
    if (!parsed.ok())
        return Failed("--stops: " + kirumeo::utf8::FromUtf16(parsed.error));
    return StopLines(core::ReversedStops(parsed.stops));
}

// The stops of the random gradient of the seed given in decimal as the text, as --random
// --seed draws them; or the message for a seed that is no number.
KIRUMEO_EXPORT("kirumeo_random_stops")
const Result* kirumeo_random_stops(const char16_t* text, std::size_t units, const char*,
                                   std::size_t) {
    const std::optional<std::uint64_t> seed =
        core::ParseWholeNumber(kirumeo::utf8::FromUtf16({text, units}));
    if (!seed)
        return Failed("--seed: not a number from 0 to 18446744073709551615");
    return StopLines(core::RandomGradient(*seed));
}

// How the text is fitted into the options' length limit, one tab-separated line: the step
// (asIs, merged, blocks or stretches), "fits" or "long", the number of stretches (or blocks),
// the worst and the mean colour error, the length, the limit and the block size; empty without
// a limit.
KIRUMEO_EXPORT("kirumeo_fit")
const Result* kirumeo_fit(const char16_t* text, std::size_t units, const char* options,
                          std::size_t optionBytes) {
    const core::CommandParse& parsed = Parse(options, optionBytes);
    if (!parsed.ok())
        return Failed(parsed.error);
    g_text.clear();
    if (!parsed.options.maxLength)
        return Done(g_text.data(), 0);
    const core::LineFit fitted =
        core::FitLine({text, units}, parsed.options.gradient, parsed.options.outer,
                      parsed.options.maxLength, {parsed.options.lengthCount});
    static constexpr const char* kSteps[] = {"asIs", "merged", "blocks", "stretches"};
    char worst[32];
    char mean[32];
    std::snprintf(worst, sizeof worst, "%.2f", fitted.fit.worstError);
    std::snprintf(mean, sizeof mean, "%.2f", fitted.fit.meanError);
    AppendLine(g_text,
               {kSteps[static_cast<int>(fitted.fit.step)], fitted.fit.fits ? "fits" : "long",
                std::to_string(fitted.fit.stretches), worst, mean,
                std::to_string(fitted.fit.length), std::to_string(fitted.limit),
                std::to_string(fitted.fit.options.blockSize)});
    return Done(g_text.data(), g_text.size());
}

// What the core offers, one tab-separated line each: "space NAME JAPANESE ENGLISH" (the names
// the page shows), "unit NAME", "format NAME HTML JAPANESE ENGLISH" (HTML "html" for the formats
// that write HTML, else empty), "stops LEAST MOST" (how many colours a gradient takes),
// "preset NAME SPACE STOPS", and "option NAME KIND WORDS HELP" for each option build() and
// units() take (those of the colours, the length and the markup; --verbose tells the command
// line's standard error how a line was fitted, which has nothing to tell here): its name in
// the options object, switch, number or text, the words it takes separated by commas (for a
// word option) and its help line; and "favourite KEY KIND" for each option a favourite may
// hold, KIND switch, number or text (what its value in a favourite is).
KIRUMEO_EXPORT("kirumeo_describe") const Result* kirumeo_describe() {
    g_text.clear();
    for (const core::ColorSpaceRow& row : core::ColorSpaceRows())
        AppendLine(g_text, {"space", row.name, row.labelJa, row.labelEn});
    for (const core::TextUnit unit : core::kTextUnits)
        AppendLine(g_text, {"unit", core::NameOf(unit)});
    for (const core::FormatRow& row : core::FormatRows())
        AppendLine(g_text, {"format", row.name, row.html ? "html" : "", row.labelJa, row.labelEn});
    AppendLine(g_text, {"stops", std::to_string(core::kMinStops), std::to_string(core::kMaxStops)});
    for (const core::GradientPreset& preset : core::GradientPresets())
        AppendLine(g_text, {"preset", preset.name, core::NameOf(preset.space),
                            kirumeo::utf8::FromUtf16(core::FormatStopList(preset.stops))});
    for (const core::OptionEntry& entry : core::OptionCatalogue()) {
        const bool taken = entry.group == core::OptionGroup::Colours ||
                           entry.group == core::OptionGroup::Length ||
                           entry.group == core::OptionGroup::Markup;
        if (!taken || entry.name == "--verbose")
            continue;
        std::string words;
        if (entry.value == core::OptionValue::Word)
            for (const core::OptionWord& word : entry.words)
                words += (words.empty() ? "" : ",") + std::string(word.word);
        const std::string_view kind = entry.value == core::OptionValue::None     ? "switch"
                                      : entry.value == core::OptionValue::Number ? "number"
                                      : entry.value == core::OptionValue::Word   ? "word"
                                                                                 : "text";
        // Then the id of the page's control that sets it and its default, each empty for none.
        AppendLine(g_text, {"option", WebName(entry), kind, words, core::HelpLine(entry),
                            entry.webField, entry.defaultValue});
    }
    // What a favourite may hold: the favourite's name of each such option and the kind of
    // its value there (switch, number or text).
    for (const core::OptionEntry& entry : core::OptionCatalogue())
        if (!entry.favouriteKey.empty())
            AppendLine(g_text, {"favourite", entry.favouriteKey,
                                entry.value == core::OptionValue::None     ? "switch"
                                : entry.value == core::OptionValue::Number ? "number"
                                                                           : "text"});
    return Done(g_text.data(), g_text.size());
}

} // extern "C"

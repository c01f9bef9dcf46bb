#pragma once

#include "core/animation.h"
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/markupreader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line's options, read into the gradient options record: the option names, their
// values and the English messages for a wrong one. kirumeo-cli reads its argv with it; a front
// end without an argv (the web page) hands it the options as name and value pairs and gets the
// same record and the same messages.
namespace kirumeo::core {

// The longest input line taken unless --line-limit says otherwise: 64 MiB.
inline constexpr std::uint64_t kDefaultLineLimit = std::uint64_t{64} << 20;

struct CommandOptions {
    GradientOptions gradient;
    OuterAttributes outer;
    std::vector<std::u16string> words;   // the TEXT arguments, in order
    std::vector<std::string> files;      // --file, in order; "-" is standard input
    std::optional<std::string> encoding; // --encoding: of the input and the output
    // --line-limit: the longest input line taken, in bytes of UTF-8.
    std::uint64_t lineLimit = kDefaultLineLimit;
    bool help = false;
    bool version = false;
    bool listPresets = false;
    // --save-preset: the name to keep the other options under, as a favourite of the user's.
    std::optional<std::string> savePreset;
    // --random: the seed of the random gradient that replaced the stops (to be shown to the
    // user, who can get the same gradient back with --seed).
    std::optional<std::uint64_t> randomSeed;
    // --max-length: each line fitted into this many of lengthCount (FitLength).
    std::optional<std::uint64_t> maxLength;
    LengthCount lengthCount = LengthCount::Units;
    // --from: each line is markup to read (conversion.h) and write again, by this reader;
    // nullopt with `convert`: the reader each line's codes call for (--from auto).
    bool convert = false;
    std::optional<ReadSyntax> from;
    // --regradient: with --from, each line's colours as the fewest stops that give them.
    bool regradient = false;
    // --verbose: how each line was fitted into --max-length, and with --from the reader each
    // line was read by, on standard error.
    bool verbose = false;
    bool formatGiven = false; // --format was given (--animate chooses one for a terminal if not)
    // --frames: each line as this many frames of its moving gradient (FrameOptions), in the
    // form --frames-as says, moving as --sweep says; --animate draws them on a terminal, --fps
    // frames a second, kAnimateFrames of them unless --frames says otherwise.
    std::optional<std::uint32_t> frames;
    FrameList frameList = FrameList::Lines;
    FrameMotion motion = FrameMotion::Loop;
    bool animate = false;
    std::uint32_t fps = kDefaultFramesPerSecond;

    bool operator==(const CommandOptions&) const = default;
};

// The options read, or the message for the first wrong one (without the program's name).
struct CommandParse {
    CommandOptions options;
    std::string error; // empty when the options were read
    // The error is a --preset that names no built-in preset (a front end that keeps presets of
    // its own may say so).
    bool unknownPreset = false;

    bool ok() const { return error.empty(); }
};

// One option as a front end without an argv gives it: the long name with its dashes
// ("--stops"), and the value, nullopt for an option that takes none ("--merge").
struct CommandOption {
    std::string_view name;
    std::optional<std::string_view> value;
};

// A whole number in decimal digits alone, 0 to 2^64 - 1, as the number options take it;
// nullopt for anything else (a sign, a blank, a number too large).
std::optional<std::uint64_t> ParseWholeNumber(std::string_view digits);

// Where --random without --seed gets its seed; nullptr: nowhere, and such a --random is an error.
using SeedSource = std::uint64_t (*)();

// The arguments after the program's name. "--name VALUE" and "--name=VALUE", where the name
// may be cut to any prefix that names one option only ("--fir" for "--first"); -h, -V; "--"
// ends the options; any other argument is a word of the text. Values and words are UTF-8.
// --first and --last take "#RRGGBB", "RRGGBB" or "#RGB", as the stops do.
// Whether the long option `name` (with its dashes: "--stops") takes a value.
bool LongOptionTakesValue(std::string_view name);

CommandParse ParseCommandLine(std::span<const std::string_view> args, SeedSource newSeed = nullptr);

// The same options as pairs, read as the command line reads them; no words.
CommandParse ParseCommandOptions(std::span<const CommandOption> options,
                                 SeedSource newSeed = nullptr);

} // namespace kirumeo::core

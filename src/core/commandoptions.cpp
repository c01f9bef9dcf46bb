#include "core/commandoptions.h"

#include "core/lengthbudget.h"
#include "core/messagequote.h"
#include "core/optioncatalogue.h"
#include "core/presets.h"
#include "core/shaping.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kirumeo::core {
namespace {

constexpr ColorValue kWhite = 0xFFFFFF;
constexpr ColorValue kBlack = 0;

constexpr std::string_view kPutDashes = "; put -- before a text that starts with -";

// The values of the options as given, checked together once all are read.
struct Given {
    std::optional<ColorValue> first;
    std::optional<ColorValue> last;
    std::optional<std::string> stops;
    std::optional<std::string> preset;
    std::optional<ColorSpace> space;
    bool escape = false;
    bool unitTemplate = false;
    bool reverse = false;
    bool random = false;
    std::optional<std::uint64_t> seed;
    std::optional<ColorValue> background;
    bool framesAs = false;
    bool sweep = false;
    bool fps = false;
};

// The style options and the style each sets.
constexpr std::pair<std::string_view, TextStyle> kStyleOptions[] = {
    {"--bold", TextStyle::Bold},
    {"--italic", TextStyle::Italic},
    {"--underline", TextStyle::Underline},
    {"--strike", TextStyle::Strike},
    {"--obfuscated", TextStyle::Obfuscated}};

// Reads the options one at a time; the first wrong one leaves its message in `error` and every
// step after it returns false. No exceptions, so the same code runs where they are switched off.
class Reader {
public:
    explicit Reader(SeedSource newSeed) : m_newSeed(newSeed) {}

    CommandParse result;

    bool Word(std::string_view arg, std::size_t position) {
        std::optional<std::u16string> text = Decode(arg, "argument " + std::to_string(position));
        if (!text)
            return false;
        result.options.words.push_back(*std::move(text));
        return true;
    }

    // `name` with its dashes; `value` nullopt when none was given with it.
    // `next` gives the following argument as the value when one is needed and none was
    // given (nullopt at the end).
    template <typename NextValue>
    bool Option(std::string_view given, std::optional<std::string_view> value, NextValue&& next) {
        CommandOptions& options = result.options;
        const OptionEntry* option = Resolve(given);
        if (!option)
            return false;
        const std::string_view name = option->name;
        if (!option->takesValue()) {
            if (value)
                return Fail("option " + QuoteValue(name) + " takes no value");
            for (const auto& [styleName, style] : kStyleOptions) {
                if (name == styleName) {
                    options.gradient.styles |= Bit(style);
                    return true;
                }
            }
            bool* const on = name == "--merge"          ? &options.gradient.merge
                             : name == "--accessible"   ? &options.gradient.accessible
                             : name == "--escape"       ? &m_given.escape
                             : name == "--reverse"      ? &m_given.reverse
                             : name == "--random"       ? &m_given.random
                             : name == "--sweep"        ? &m_given.sweep
                             : name == "--animate"      ? &options.animate
                             : name == "--list-presets" ? &options.listPresets
                             : name == "--verbose"      ? &options.verbose
                             : name == "--help"         ? &options.help
                             : name == "--version"      ? &options.version
                             : name == "--regradient"   ? &options.regradient
                                                        : nullptr;
            if (on == nullptr)
                return Unhandled(name);
            *on = true;
            return true;
        }
        if (!value) {
            value = next();
            if (!value)
                return Fail("option " + QuoteValue(name) + " needs a value");
        }
        // The checks that the value's kind makes, the same for every option of that kind.
        std::optional<std::uint64_t> number;
        switch (option->value) {
        case OptionValue::Number:
            number = ParseWholeNumber(*value);
            if (!number || *number < option->least || *number > option->most)
                return Fail(std::string(name) + ": " + QuoteValue(*value) +
                            " is not a whole number from " + std::to_string(option->least) +
                            " to " + std::to_string(option->most));
            break;
        case OptionValue::Word:
            if (std::none_of(option->words.begin(), option->words.end(),
                             [&](const OptionWord& w) { return w.word == *value; }))
                return Fail(std::string(name) + ": " + QuoteValue(*value) + " is not one of " +
                            WordList(*option));
            break;
        default:
            break;
        }
        const std::string what = "the value of " + std::string(name);
        const auto text = [&](auto& target) {
            std::optional<std::u16string> decoded = Decode(*value, what);
            if (!decoded)
                return false;
            target = *std::move(decoded);
            return true;
        };
        if (name == "--from") {
            // A word of the catalogue's: auto, or a reader ParseReadSyntax knows.
            options.convert = true;
            options.from = ParseReadSyntax(*value);
            return true;
        }
        if (name == "--first")
            return Color(name, *value, m_given.first);
        if (name == "--last")
            return Color(name, *value, m_given.last);
        if (name == "--background")
            return Color(name, *value, m_given.background);
        if (name == "--file") {
            options.files.emplace_back(*value);
            return true;
        }
        if (name == "--encoding") {
            options.encoding = std::string(*value);
            return true;
        }
        if (name == "--size")
            return text(options.outer.size);
        if (name == "--face")
            return text(options.outer.face);
        if (name == "--extra")
            return text(options.outer.extra);
        if (name == "--template") {
            m_given.unitTemplate = true;
            return text(options.gradient.unitTemplate);
        }
        if (name == "--prefix")
            return text(options.gradient.prefix);
        if (name == "--suffix")
            return text(options.gradient.suffix);
        if (name == "--section-sign")
            return text(options.gradient.sectionSign.emplace());
        if (name == "--stops") {
            m_given.stops = std::string(*value);
            return true;
        }
        if (name == "--preset") {
            m_given.preset = std::string(*value);
            return true;
        }
        if (name == "--save-preset") {
            options.savePreset = std::string(*value);
            return true;
        }
        // The words were checked above; a word of the catalogue that its parser does not know
        // is the program's fault.
        const auto take = [&](auto& target, auto parsed) {
            if (!parsed)
                return Unhandled(name);
            // Target is the plain enum or an optional of it; the value goes into either.
            target = *parsed; // NOLINT(bugprone-optional-value-conversion)
            return true;
        };
        if (name == "--space")
            return take(m_given.space, ParseColorSpace(*value));
        if (name == "--format") {
            options.formatGiven = true;
            return take(options.gradient.format, ParseMarkupFormat(*value));
        }
        if (name == "--unit")
            return take(options.gradient.unit, ParseTextUnit(*value));
        if (name == "--hue")
            return take(options.gradient.hue, ParseHueMethod(*value));
        if (name == "--count")
            return take(options.lengthCount, ParseLengthCount(*value));
        if (name == "--frames-as") {
            options.frameList = *value == "yaml" ? FrameList::Yaml : FrameList::Lines;
            m_given.framesAs = true;
        } else if (name == "--frames") {
            options.frames = static_cast<std::uint32_t>(*number);
        } else if (name == "--fps") {
            options.fps = static_cast<std::uint32_t>(*number);
            m_given.fps = true;
        } else if (name == "--spaces")
            options.gradient.skipSpaces = *value == "skip";
        else if (name == "--seed")
            m_given.seed = number;
        else if (name == "--line-limit")
            options.lineLimit = *number;
        else if (name == "--blocks")
            options.gradient.blockSize = static_cast<std::uint32_t>(*number);
        else if (name == "--max-length")
            options.maxLength = number;
        else
            return Unhandled(name);
        return true;
    }

    bool UnknownShort(std::string_view arg) {
        return Fail("unknown option " + QuoteValue(arg) + std::string(kPutDashes));
    }

    // Checks the options together, once all are read.
    void Finish() {
        CommandOptions& options = result.options;
        if (!options.help && !options.version && !options.listPresets)
            Combine();
        options.gradient.escape = m_given.escape;
    }

private:
    // The option that `given` names: itself, or the one option it is a prefix of.
    const OptionEntry* Resolve(std::string_view given) {
        const OptionEntry* found = nullptr;
        std::string candidates;
        if (const OptionEntry* option = FindOption(given))
            return option;
        for (const OptionEntry& option : OptionCatalogue()) {
            if (given.size() > 2 && option.name.starts_with(given)) {
                found = found ? nullptr : &option;
                candidates += (candidates.empty() ? "" : ", ") + std::string(option.name);
            }
        }
        if (candidates.find(',') != std::string::npos) {
            Fail("option " + QuoteValue(given) + " is ambiguous: " + candidates);
            return nullptr;
        }
        if (!found)
            Fail("unknown option " + QuoteValue(given) + std::string(kPutDashes));
        return found;
    }

    bool Color(std::string_view option, std::string_view value, std::optional<ColorValue>& target) {
        const std::optional<std::u16string> text =
            Decode(value, "the value of " + std::string(option));
        if (!text)
            return false;
        target = ParseColorText(*text);
        if (!target)
            return Fail(std::string(option) + ": " + QuoteValue(value) +
                        " is not a colour (#RRGGBB, RRGGBB or #RGB)");
        return true;
    }

    // An option of the catalogue that the reader has nothing for: a fault of the program's,
    // reported rather than read as some other option.
    bool Unhandled(std::string_view name) {
        return Fail("option " + QuoteValue(name) + " is not understood by this program");
    }

    bool Fail(std::string message) {
        result.error = std::move(message);
        return false;
    }

    std::optional<std::u16string> Decode(std::string_view bytes, const std::string& what) {
        std::optional<std::u16string> text = utf8::ToUtf16(bytes);
        if (!text)
            Fail(what + " is not valid UTF-8");
        return text;
    }

    void Combine() {
        GradientOptions& gradient = result.options.gradient;
        const Given& given = m_given;
        if (given.seed && !given.random) {
            Fail("--seed works with --random only");
            return;
        }
        if (given.background && !given.random) {
            Fail("--background works with --random only");
            return;
        }
        if (given.random && (given.stops || given.first || given.last || given.preset)) {
            Fail("--random takes the place of --stops, --first, --last and --preset");
            return;
        }
        if (given.stops && (given.first || given.last)) {
            Fail("--stops takes the place of --first and --last: give one or the other");
            return;
        }
        if (given.preset && (given.stops || given.first || given.last)) {
            Fail("--preset takes the place of --stops, --first and --last");
            return;
        }
        if (given.stops) {
            const std::optional<std::u16string> text = Decode(*given.stops, "--stops");
            if (!text)
                return;
            const StopListParse parsed = ParseStopList(*text);
            if (!parsed.ok()) {
                Fail("--stops: " + utf8::FromUtf16(parsed.error));
                return;
            }
            gradient.stops = parsed.stops;
            gradient.space = DefaultSpaceFor(gradient.stops);
        } else if (given.preset) {
            const GradientPreset* preset = FindGradientPreset(*given.preset);
            if (!preset) {
                std::string names;
                for (const auto& p : GradientPresets())
                    names += (names.empty() ? "" : ", ") + std::string(p.name);
                Fail("--preset: " + QuoteValue(*given.preset) + " is not one of " + names);
                result.unknownPreset = true;
                return;
            }
            ApplyPreset(*preset, gradient);
        } else if (given.random) {
            if (!given.seed && m_newSeed == nullptr) {
                Fail("--random needs --seed here");
                return;
            }
            const std::uint64_t seed = given.seed ? *given.seed : m_newSeed();
            result.options.randomSeed = seed;
            gradient.stops = RandomGradient(seed, given.background.value_or(kBlack));
            gradient.space = ColorSpace::Oklch;
        } else {
            gradient.stops = {{given.first.value_or(kWhite), std::nullopt},
                              {given.last.value_or(kWhite), std::nullopt}};
        }
        if (given.space)
            gradient.space = *given.space;
        if (given.reverse)
            gradient.stops = ReversedStops(gradient.stops);
        if (!result.options.files.empty() && !result.options.words.empty()) {
            Fail("TEXT and --file: give one or the other");
            return;
        }
        if (result.options.regradient && !result.options.convert) {
            Fail("--regradient works with --from only");
            return;
        }
        if (given.escape && !IsHtmlFormat(gradient.format)) {
            Fail("--escape works with --format font or span only");
            return;
        }
        if (given.unitTemplate && gradient.format != MarkupFormat::Template) {
            Fail("--template works with --format template only");
            return;
        }
        if (const std::u16string problem = CheckGradientOptions(gradient); !problem.empty()) {
            Fail(utf8::FromUtf16(problem));
            return;
        }
        CombineFrames();
    }

    // The moving gradient's options, each with what it needs.
    void CombineFrames() {
        CommandOptions& options = result.options;
        if (m_given.framesAs && !options.frames) {
            Fail("--frames-as works with --frames only");
            return;
        }
        if (m_given.sweep && !options.frames && !options.animate) {
            Fail("--sweep works with --frames or --animate only");
            return;
        }
        if (m_given.fps && !options.animate) {
            Fail("--fps works with --animate only");
            return;
        }
        if (options.animate && options.frameList == FrameList::Yaml) {
            Fail("--animate draws its frames on a terminal: leave out --frames-as");
            return;
        }
        if (options.animate && !options.frames)
            options.frames = kAnimateFrames;
        options.motion = m_given.sweep ? FrameMotion::Sweep : FrameMotion::Loop;
        if (options.frames && options.gradient.stops.size() + 3 > kMaxStops)
            Fail("--frames: a moving gradient takes at most " + std::to_string(kMaxStops - 3) +
                 " colours (its loop adds the first colour again, and each frame its colour at "
                 "the turn at both ends)");
    }

    SeedSource m_newSeed;
    Given m_given;
};

} // namespace

std::optional<std::uint64_t> ParseWholeNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 20)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (number > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        number = number * 10 + digit;
    }
    return number;
}

bool LongOptionTakesValue(std::string_view name) {
    const OptionEntry* option = FindOption(name);
    return option != nullptr && option->takesValue();
}

CommandParse ParseCommandLine(std::span<const std::string_view> args, SeedSource newSeed) {
    Reader reader(newSeed);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!reader.Word(arg, i + 1))
                return std::move(reader.result);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (arg == "-h") {
            name = "--help";
        } else if (arg == "-V") {
            name = "--version";
        } else if (arg[1] != '-') {
            reader.UnknownShort(arg);
            return std::move(reader.result);
        } else if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            // --name=VALUE
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const auto next = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (!reader.Option(name, value, next))
            return std::move(reader.result);
    }
    reader.Finish();
    return std::move(reader.result);
}

CommandParse ParseCommandOptions(std::span<const CommandOption> options, SeedSource newSeed) {
    Reader reader(newSeed);
    for (const CommandOption& option : options) {
        if (!reader.Option(option.name, option.value,
                           [] { return std::optional<std::string_view>(); }))
            return std::move(reader.result);
    }
    reader.Finish();
    return std::move(reader.result);
}

} // namespace kirumeo::core

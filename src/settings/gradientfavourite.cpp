#include "settings/gradientfavourite.h"

#include "core/commandoptions.h"
#include "core/markupformat.h"
#include "core/shaping.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace kirumeo::settings {
namespace {

// The style options in the order of core::kTextStyles.
constexpr std::string_view kStyleOptions[] = {"--bold", "--italic", "--underline", "--strike",
                                              "--obfuscated"};

// The options of the command line that say nothing about the gradient, or that the window keeps
// elsewhere: applying a favourite leaves them out.
constexpr std::string_view kNotTheWindows[] = {"--size", "--face", "--extra", "--file",
                                               "--encoding"};

std::string Utf8(std::u16string_view text) {
    return utf8::FromUtf16(text);
}

} // namespace

std::vector<std::string> GradientArguments(const GradientSettings& gradient) {
    const core::GradientOptions options = BuilderOptions(gradient);
    std::vector<std::string> arguments = {"--stops",  Utf8(core::FormatStopList(options.stops)),
                                          "--space",  std::string(core::NameOf(options.space)),
                                          "--format", std::string(core::NameOf(options.format)),
                                          "--unit",   std::string(core::NameOf(options.unit))};
    const auto add = [&arguments](std::string_view name, std::optional<std::string> value = {}) {
        arguments.emplace_back(name);
        if (value)
            arguments.push_back(std::move(*value));
    };
    if (options.hue != core::HueMethod::Shorter)
        add("--hue", std::string(core::NameOf(options.hue)));
    if (options.skipSpaces)
        add("--spaces", "skip");
    if (options.merge)
        add("--merge");
    // The builder escapes only HTML, and the command line takes --escape only there.
    if (options.escape && core::IsHtmlFormat(options.format))
        add("--escape");
    for (std::size_t k = 0; k < std::size(core::kTextStyles); ++k)
        if ((options.styles & core::Bit(core::kTextStyles[k])) != 0)
            add(kStyleOptions[k]);
    if (options.accessible)
        add("--accessible");
    if (options.format == core::MarkupFormat::Template) {
        add("--template", Utf8(options.unitTemplate));
        if (!options.prefix.empty())
            add("--prefix", Utf8(options.prefix));
        if (!options.suffix.empty())
            add("--suffix", Utf8(options.suffix));
    }
    if (options.sectionSign)
        add("--section-sign", Utf8(*options.sectionSign));
    if (options.blockSize > 1)
        add("--blocks", std::to_string(options.blockSize));
    if (gradient.fitsToLimit())
        add("--max-length", std::to_string(gradient.lengthLimit));
    return arguments;
}

std::string FavouriteProblem(const GradientSettings& gradient) {
    return utf8::FromUtf16(core::CheckGradientOptions(BuilderOptions(gradient)));
}

Favourite FavouriteOfGradient(std::string name, const GradientSettings& gradient) {
    return FavouriteFromArguments(std::move(name), GradientArguments(gradient)).favourite;
}

FavouriteGradient GradientOfFavourite(const Favourite& favourite, const GradientSettings& current) {
    FavouriteGradient result;
    const std::vector<std::string> all = FavouriteArguments(favourite);
    // The options the window takes, and the names of the others.
    std::vector<std::string_view> taken;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view argument = all[i];
        const bool hasValue = argument.starts_with("--") && core::LongOptionTakesValue(argument) &&
                              i + 1 < all.size();
        const bool elsewhere = std::find(std::begin(kNotTheWindows), std::end(kNotTheWindows),
                                         argument) != std::end(kNotTheWindows);
        const bool countOfUnits = argument == "--count" && hasValue && all[i + 1] == "units";
        if (elsewhere || (argument == "--count" && !countOfUnits)) {
            result.ignored.emplace_back(argument);
        } else {
            taken.push_back(argument);
            if (hasValue)
                taken.emplace_back(all[i + 1]);
        }
        if (hasValue)
            ++i;
    }
    const core::CommandParse parsed = core::ParseCommandLine(taken, core::NewRandomSeed);
    if (!parsed.ok()) {
        result.problem = parsed.error;
        return result;
    }
    const core::CommandOptions& options = parsed.options;
    if (!options.words.empty()) {
        result.problem = "it holds a value that belongs to no option (\"" +
                         utf8::FromUtf16(options.words.front()) + "\")";
        return result;
    }
    if (options.help || options.version || options.listPresets || options.savePreset) {
        result.problem = "it holds an option that is no gradient option";
        return result;
    }
    if (std::find(std::begin(kWindowFormats), std::end(kWindowFormats), options.gradient.format) ==
        std::end(kWindowFormats)) {
        result.problem = "its format " + std::string(core::NameOf(options.gradient.format)) +
                         " is for a terminal, which the window does not write";
        return result;
    }
    GradientSettings gradient;
    gradient.options = options.gradient;
    gradient.lengthLimit = current.lengthLimit;
    if (options.maxLength) {
        if (*options.maxLength > static_cast<std::uint64_t>(INT32_MAX)) {
            result.problem = "its --max-length is larger than the window measures";
            return result;
        }
        gradient.lengthLimit = static_cast<std::int32_t>(*options.maxLength);
        gradient.fitToLimit = true;
    }
    result.gradient = std::move(gradient);
    return result;
}

} // namespace kirumeo::settings

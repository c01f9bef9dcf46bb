#include "core/gradientoptions.h"

#include "core/colorspace.h"
#include "core/detail/gradientsampling.h"
#include "core/markupformat.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kirumeo::core {
namespace {

std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

} // namespace

ColorSpace EffectiveSpace(std::span<const ColorStop> stops, ColorSpace chosen) {
    const bool anyPosition =
        std::any_of(stops.begin(), stops.end(), [](const ColorStop& s) { return s.position; });
    if (chosen == ColorSpace::Classic && (stops.size() != 2 || anyPosition))
        return RowOf(chosen).mixesAs;
    return chosen;
}

ColorSpace DefaultSpaceFor(std::span<const ColorStop> stops) {
    return EffectiveSpace(stops, ColorSpace::Classic);
}

std::u16string CheckGradientOptions(const GradientOptions& options) {
    const auto& stops = options.stops;
    if (stops.size() < kMinStops || stops.size() > kMaxStops)
        return u"a gradient takes 2 to 16 colours";
    std::optional<double> latest;
    for (const ColorStop& stop : stops) {
        if (!stop.position)
            continue;
        if (!(*stop.position >= 0 && *stop.position <= 100))
            return u"a position lies outside 0% to 100%";
        if (latest && *stop.position < *latest)
            return u"positions must not decrease";
        latest = stop.position;
    }
    if (options.space == ColorSpace::Classic &&
        EffectiveSpace(stops, ColorSpace::Classic) != ColorSpace::Classic)
        return u"the classic space takes exactly two colours without positions";
    if (options.hue != HueMethod::Shorter && !RowOf(options.space).hue)
        return u"the hue method " + Widen(NameOf(options.hue)) +
               u" takes the space oklch or hsl, which have a hue";
    const std::u16string format = Widen(NameOf(options.format));
    for (const TextStyle style : kTextStyles)
        if ((options.styles & Bit(style)) && !(StylesOf(options.format) & Bit(style)))
            return u"the format " + format + u" cannot write " + Widen(NameOf(style)) + u" text";
    if (options.accessible && !IsHtmlFormat(options.format))
        return u"accessible markup is for the formats font and span only";
    if (options.format == MarkupFormat::Template) {
        if (options.unitTemplate.empty())
            return u"the format template needs a template";
        if (const UnitTemplate parsed = ParseUnitTemplate(options.unitTemplate); !parsed.ok())
            return parsed.error;
    }
    if (options.format == MarkupFormat::MiniMessageGradient &&
        (options.unit == TextUnit::Grapheme || options.skipSpaces))
        return u"minimessage-gradient colours every code point, as MiniMessage does: it takes "
               u"neither grapheme units nor bare spaces";
    if (std::u16string problem = SectionSignProblem(options); !problem.empty())
        return problem;
    return {};
}

bool IsClassicMarkup(const GradientOptions& options) {
    return options.space == ColorSpace::Classic &&
           EffectiveSpace(options.stops, options.space) == ColorSpace::Classic &&
           options.format == MarkupFormat::Font && options.unit == TextUnit::CodeUnit &&
           !options.skipSpaces && !options.merge && !options.escape && options.styles == 0 &&
           !options.accessible && options.prefix.empty() && options.suffix.empty() &&
           options.blockSize <= 1 && options.stretches.empty();
}

namespace {

// The whole number at the start of `text` as JavaScript's parseInt reads one (blanks, a sign,
// digits), kept within -4 .. 4, which is all the callers tell apart; nullopt when there is none.
std::optional<int> LeadingNumber(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string_view::npos)
        return std::nullopt;
    const bool negative = text[at] == '-';
    if (text[at] == '+' || text[at] == '-')
        ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    int number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        number = std::min(number * 10 + (text[at] - '0'), 4);
    return negative ? -number : number;
}

// FORCE_COLOR's level as the libraries read it, or nullopt when it says nothing: true or empty
// 1, false 0, else a leading whole number of 0 or more (at most 3).
std::optional<int> ForcedLevel(const char* value) {
    if (value == nullptr)
        return std::nullopt;
    const std::string_view text = value;
    if (text == "true" || text.empty())
        return 1;
    if (text == "false")
        return 0;
    const std::optional<int> number = LeadingNumber(text);
    if (!number || *number < 0)
        return std::nullopt;
    return std::min(*number, 3);
}

bool StartsWithAnyOf(std::string_view text, std::initializer_list<std::string_view> starts) {
    return std::any_of(starts.begin(), starts.end(),
                       [text](std::string_view start) { return text.starts_with(start); });
}

// TERM as terminal colour libraries match it, without regard to case.
std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

int ColorLevel(bool outputIsTerminal, const EnvironmentLookup& variable) {
    const auto set = [&variable](const char* name) { return variable(name) != nullptr; };
    const auto value = [&variable](const char* name) {
        const char* v = variable(name);
        return std::string_view(v ? v : "");
    };
    const std::optional<int> forced = ForcedLevel(variable("FORCE_COLOR"));
    if (forced == 0)
        return 0;
    if (!forced && !value("NO_COLOR").empty())
        return 0;
    if (set("TF_BUILD") && set("AGENT_NAME")) // Azure Pipelines, whose log shows colours
        return 1;
    if (!forced && !outputIsTerminal)
        return 0;
    const int least = forced.value_or(0);
    const std::string_view term = value("TERM");
    if (term == "dumb")
        return least;
    if (set("CI")) {
        if (set("GITHUB_ACTIONS") || set("GITEA_ACTIONS") || set("CIRCLECI"))
            return 3;
        if (set("TRAVIS") || set("APPVEYOR") || set("GITLAB_CI") || set("BUILDKITE") ||
            set("DRONE") || value("CI_NAME") == "codeship")
            return 1;
        return least;
    }
    if (set("TEAMCITY_VERSION")) {
        // 9.1 and later: a major version of 9 with a minor above 0, or of two digits or more.
        const std::string_view version = value("TEAMCITY_VERSION");
        const std::size_t dot = version.find('.');
        const std::string_view major = version.substr(0, dot);
        const bool digits =
            !major.empty() && major.find_first_not_of("0123456789") == std::string_view::npos;
        bool later = digits && major.size() >= 2 && dot != std::string_view::npos;
        if (digits && major == "9" && dot != std::string_view::npos) {
            const std::string_view minor = version.substr(dot + 1);
            const std::size_t end = minor.find_first_not_of("0123456789");
            const std::string_view number = minor.substr(0, end);
            later = end != std::string_view::npos && minor[end] == '.' &&
                    number.find_first_not_of('0') != std::string_view::npos;
        }
        return later ? 1 : 0;
    }
    const std::string_view colorTerm = value("COLORTERM");
    if (colorTerm == "truecolor" || colorTerm == "24bit" || term == "xterm-kitty" ||
        term == "xterm-ghostty" || term == "wezterm")
        return 3;
    if (set("TERM_PROGRAM")) {
        const std::string_view program = value("TERM_PROGRAM");
        const std::optional<int> version = LeadingNumber(value("TERM_PROGRAM_VERSION"));
        if (program == "iTerm.app")
            return version && *version >= 3 ? 3 : 2;
        if (program == "Apple_Terminal")
            return 2;
    }
    const std::string lower = Lowered(term);
    if (lower.ends_with("-256") || lower.ends_with("-256color"))
        return 2;
    if (StartsWithAnyOf(lower, {"screen", "xterm", "vt100", "vt220", "rxvt"}) ||
        lower.find("color") != std::string::npos || lower.find("ansi") != std::string::npos ||
        lower.find("cygwin") != std::string::npos || lower.find("linux") != std::string::npos)
        return 1;
    if (set("COLORTERM"))
        return 1;
    return least;
}

} // namespace

MarkupFormat TerminalFormat(bool outputIsTerminal, const EnvironmentLookup& variable) {
    constexpr MarkupFormat kByLevel[] = {MarkupFormat::Plain, MarkupFormat::Ansi16,
                                         MarkupFormat::Ansi256, MarkupFormat::Ansi};
    return kByLevel[ColorLevel(outputIsTerminal, variable)];
}

std::vector<GradientUnit> GradientUnits(std::u16string_view text, const GradientOptions& options) {
    std::vector<GradientUnit> units;
    detail::ForEachUnit(
        text, options,
        [&units](std::size_t start, std::size_t length, std::optional<ColorValue> color) {
            units.push_back({start, length, color});
        });
    return units;
}

} // namespace kirumeo::core

#include "core/stoplist.h"

#include "core/messagequote.h"

#include <algorithm>
#include <charconv>

namespace kirumeo::core {
namespace {

std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

// A percentage: digits with an optional fraction, "%" optional, 0 .. 100.
std::optional<double> ParsePercent(std::u16string_view text) {
    if (!text.empty() && text.back() == u'%')
        text.remove_suffix(1);
    if (text.empty() || text.size() > 32)
        return std::nullopt;
    char ascii[32];
    bool digit = false;
    int dots = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.')
            ++dots;
        else
            return std::nullopt;
        ascii[i] = static_cast<char>(c);
    }
    if (!digit || dots > 1)
        return std::nullopt;
    double value = 0;
    const auto result =
        std::from_chars(ascii, ascii + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != ascii + text.size() || value > 100)
        return std::nullopt;
    return value;
}

std::u16string PercentText(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return Widen(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

} // namespace

std::optional<ColorValue> ParseColorText(std::u16string_view text) {
    const bool hash = !text.empty() && text.front() == u'#';
    if (hash)
        text.remove_prefix(1);
    if (text.size() != 6 && !(hash && text.size() == 3))
        return std::nullopt;
    int digits[6];
    for (std::size_t i = 0; i < text.size(); ++i) {
        digits[i] = HexDigitValue(text[i]);
        if (digits[i] < 0)
            return std::nullopt;
    }
    if (text.size() == 3)
        return Rgb(digits[0] * 17, digits[1] * 17, digits[2] * 17);
    return Rgb(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]);
}

StopListParse ParseStopList(std::u16string_view text) {
    StopListParse result;
    std::optional<double> latest;
    while (true) {
        const std::size_t comma = std::min(text.find(u','), text.size());
        const std::u16string_view item = Trimmed(text.substr(0, comma));
        const std::size_t at = item.find(u'@');
        const std::u16string_view colorText = Trimmed(item.substr(0, at));
        ColorStop stop;
        if (const auto color = ParseColorText(colorText)) {
            stop.color = *color;
        } else {
            result.error = QuoteValue(colorText) + u" is not a colour (#RRGGBB, RRGGBB or #RGB)";
            break;
        }
        if (at != std::u16string_view::npos) {
            const std::u16string_view positionText = Trimmed(item.substr(at + 1));
            stop.position = ParsePercent(positionText);
            if (!stop.position) {
                result.error = QuoteValue(positionText) + u" is not a position (0% to 100%)";
                break;
            }
            if (latest && *stop.position < *latest) {
                result.error = u"the position of " + QuoteValue(item) +
                               u" lies before an earlier one (positions must not decrease)";
                break;
            }
            latest = stop.position;
        }
        result.stops.push_back(stop);
        if (result.stops.size() > kMaxStops) {
            result.error = u"a stop list holds at most 16 colours";
            break;
        }
        if (comma == text.size())
            break;
        text.remove_prefix(comma + 1);
    }
    if (result.error.empty() && result.stops.size() < kMinStops)
        result.error = u"a stop list needs at least 2 colours";
    if (!result.error.empty())
        result.stops.clear();
    return result;
}

std::u16string FormatStopList(std::span<const ColorStop> stops) {
    std::u16string text;
    for (const ColorStop& stop : stops) {
        if (!text.empty())
            text += u',';
        text += ColorToHtmlCode(stop.color, 1);
        if (stop.position)
            text += u"@" + PercentText(*stop.position) + u"%";
    }
    return text;
}

std::vector<double> ResolvedPositions(std::span<const ColorStop> stops) {
    const std::size_t n = stops.size();
    std::vector<double> out(n);
    if (n == 0)
        return out;
    std::vector<std::optional<double>> pinned(n);
    for (std::size_t i = 0; i < n; ++i)
        pinned[i] = stops[i].position;
    if (!pinned.front())
        pinned.front() = 0.0;
    if (!pinned.back())
        pinned.back() = 100.0;
    double floor = 0.0;
    for (std::optional<double>& p : pinned)
        if (p)
            floor = *p = std::clamp(*p, floor, 100.0);
    out[0] = *pinned[0];
    std::size_t previous = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (!pinned[i])
            continue;
        const double from = *pinned[previous];
        const double to = *pinned[i];
        for (std::size_t k = previous + 1; k <= i; ++k)
            out[k] = from + (to - from) * static_cast<double>(k - previous) /
                                static_cast<double>(i - previous);
        previous = i;
    }
    return out;
}

} // namespace kirumeo::core

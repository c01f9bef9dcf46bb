// BuildGradient over random options and texts. For every option: the markup reads back as the
// format's elements around the text's units in order (nothing lost, nothing added), the colours
// are the ones GradientUnits gives, the first and last coloured units take the first and last
// stop outside the classic space, and merging only joins neighbours of one colour.
//
// Input: a byte each for space, format and unit, a flag byte (skip, merge, escape, size, face,
// extra), the stop count, three colour bytes and a position byte per stop, then the text as
// UTF-16 (two bytes a unit). Characters that start markup in some format are replaced in the
// text, so the markup can be read back without ambiguity.

#include "core/colorcode.h"
#include "core/gradientoptions.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using kirumeo::fuzz::Check;
namespace core = kirumeo::core;

namespace {

struct Segment {
    std::optional<core::ColorValue> color;
    std::u16string text;
};

int Hex(char16_t c) {
    return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
}

std::u16string_view Prefix(core::MarkupFormat format) {
    switch (format) {
    case core::MarkupFormat::Font:
        return u"<FONT color=\"";
    case core::MarkupFormat::Span:
        return u"<span style=\"color:";
    case core::MarkupFormat::Bbcode:
        return u"[color=";
    case core::MarkupFormat::MiniMessage:
        return u"<";
    case core::MarkupFormat::Ansi:
        return u"\x1B[38;2;";
    default:
        // The later formats have worked examples and read-back tests of their own; this
        // fuzzer draws only the five above.
        break;
    }
    return {};
}

// The colour written at `pos` by the unit opening (whatever its format) and its end.
core::ColorValue ReadColor(std::u16string_view markup, std::size_t& pos,
                           core::MarkupFormat format) {
    if (format == core::MarkupFormat::Ansi) {
        int channel[3] = {};
        for (int k = 0; k < 3; ++k) {
            int digits = 0;
            while (pos < markup.size() && markup[pos] >= u'0' && markup[pos] <= u'9') {
                channel[k] = channel[k] * 10 + (markup[pos++] - u'0');
                ++digits;
            }
            Check(digits > 0 && channel[k] <= 255, "an ansi channel is 0 .. 255");
            Check(pos < markup.size() && markup[pos] == (k < 2 ? u';' : u'm'), "ansi separators");
            ++pos;
        }
        return channel[0] | channel[1] << 8 | channel[2] << 16;
    }
    Check(pos + 7 <= markup.size() && markup[pos] == u'#', "a colour starts with #");
    core::ColorValue color = 0;
    for (int k = 0; k < 3; ++k) {
        const int high = Hex(markup[pos + 1 + 2 * k]);
        const int low = Hex(markup[pos + 2 + 2 * k]);
        Check(high >= 0 && low >= 0, "six upper-case hexadecimal digits");
        color |= (high * 16 + low) << (8 * k);
    }
    pos += 7;
    const std::u16string_view end =
        format == core::MarkupFormat::Font || format == core::MarkupFormat::Span ? u"\">"
        : format == core::MarkupFormat::Bbcode                                   ? u"]"
                                                                                 : u">";
    Check(markup.substr(pos, end.size()) == end, "the opening is closed");
    pos += end.size();
    return color;
}

// The markup's segments between the outer element's opening and closing.
std::vector<Segment> ReadBack(std::u16string_view markup, core::MarkupFormat format) {
    const std::u16string_view prefix = Prefix(format);
    const std::u16string_view closing = core::UnitClosing(format);
    std::vector<Segment> segments;
    std::size_t pos = 0;
    while (pos < markup.size()) {
        Segment segment;
        if (markup.substr(pos, prefix.size()) == prefix) {
            pos += prefix.size();
            segment.color = ReadColor(markup, pos, format);
        }
        // The text runs to the unit's closing, or to the next opening.
        std::size_t end = markup.find(prefix, pos);
        if (segment.color && !closing.empty()) {
            end = markup.find(closing, pos);
            Check(end != std::u16string_view::npos, "every element is closed");
        }
        end = std::min(end, markup.size());
        segment.text = markup.substr(pos, end - pos);
        pos = end;
        if (segment.color && !closing.empty())
            pos += closing.size();
        Check(segment.color || !segment.text.empty() || pos < markup.size(), "progress");
        segments.push_back(std::move(segment));
    }
    return segments;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    core::GradientOptions options;
    options.space = static_cast<core::ColorSpace>(provider.ConsumeIntegralInRange(0, 5));
    options.format = static_cast<core::MarkupFormat>(provider.ConsumeIntegralInRange(0, 4));
    options.unit = static_cast<core::TextUnit>(provider.ConsumeIntegralInRange(0, 2));
    const auto flags = provider.ConsumeIntegral<std::uint8_t>();
    options.skipSpaces = flags & 1;
    options.escape = flags & 4;
    core::OuterAttributes outer;
    if (flags & 8)
        outer.size = u"3";
    if (flags & 16)
        outer.face = u"F";
    if (flags & 32)
        outer.extra = u"class=x";
    kirumeo::fuzz::ConsumeStops(provider, options, 16);
    std::u16string text = kirumeo::fuzz::Units(provider.ConsumeRemainingBytesAsString());
    for (char16_t& unit : text)
        if (unit == u'<' || unit == u'[' || unit == u'\x1B' || unit == u'&' || unit == u'>' ||
            unit == u'"' || unit == u']' || unit == u'\\' ||
            (unit < 0x20 && unit != u'\t' && unit != u'\n') || (unit >= 0x7F && unit < 0xA0))
            unit = u'x';
    Check(core::CheckGradientOptions(options).empty(), "the fuzzer makes usable options");

    const std::u16string opening = core::OuterOpening(options.format, outer);
    const std::u16string closing = core::OuterClosing(options.format, outer);
    const auto inner = [&](const std::u16string& markup) {
        std::u16string_view view = markup;
        Check(view.substr(0, opening.size()) == opening, "the outer opening comes first");
        view.remove_prefix(opening.size());
        Check(view.size() >= closing.size() && view.substr(view.size() - closing.size()) == closing,
              "the outer closing comes last");
        view.remove_suffix(closing.size());
        const std::u16string_view lineEnd = core::LineEnd(options.format);
        if (!lineEnd.empty() && view.size() >= lineEnd.size() &&
            view.substr(view.size() - lineEnd.size()) == lineEnd)
            view.remove_suffix(lineEnd.size());
        return ReadBack(view, options.format);
    };

    options.merge = false;
    const std::vector<Segment> plain = inner(core::BuildGradient(text, options, outer));
    const std::vector<core::GradientUnit> units = core::GradientUnits(text, options);
    Check(plain.size() == units.size() || options.skipSpaces, "one element per unit");
    std::u16string joined;
    std::vector<core::ColorValue> colors;
    for (const Segment& s : plain) {
        joined += s.text;
        if (s.color)
            colors.push_back(*s.color);
    }
    Check(joined == text, "the markup holds the text whole and in order");
    std::vector<core::ColorValue> unitColors;
    std::size_t next = 0;
    for (const core::GradientUnit& u : units) {
        Check(u.start == next && u.length > 0, "the units cover the text");
        next += u.length;
        if (u.color)
            unitColors.push_back(*u.color);
    }
    Check(next == text.size(), "the units end with the text");
    Check(colors == unitColors, "the markup's colours are the units' colours");
    if (!colors.empty() && options.space != core::ColorSpace::Classic) {
        // Stops that share the 0% position change the colour there at once, so the first unit
        // takes the last of them (as CSS does); otherwise the first stop.
        std::size_t atStart = 0;
        for (std::size_t k = 1; k < options.stops.size(); ++k) {
            const auto& position = options.stops[k].position;
            if (position && *position > 1e-6)
                break;
            if (position)
                atStart = k;
        }
        bool takesAStartStop = false;
        for (std::size_t k = 0; k <= atStart; ++k)
            takesAStartStop = takesAStartStop || colors.front() == options.stops[k].color;
        Check(atStart > 0 ? takesAStartStop : colors.front() == options.stops.front().color,
              "the first unit takes the first stop, or the last of those at 0%");
        // A single unit is the first one.
        Check(colors.size() == 1 || colors.back() == options.stops.back().color,
              "the last unit takes the last stop");
    }
    if (!colors.empty() && options.space == core::ColorSpace::Classic)
        Check(colors.back() == options.stops.back().color,
              "the classic last unit is the last colour");

    // Merged: the plain segments with neighbours of one colour joined.
    options.merge = true;
    const std::vector<Segment> merged = inner(core::BuildGradient(text, options, outer));
    // Without closings a bare unit reads back as part of the element before it, so in both
    // kinds of format only neighbouring coloured segments can join.
    std::vector<Segment> expected;
    for (const Segment& s : plain) {
        if (s.color && !expected.empty() && expected.back().color == s.color)
            expected.back().text += s.text;
        else
            expected.push_back(s);
    }
    Check(merged.size() == expected.size(), "merge joins only neighbours of one colour");
    for (std::size_t i = 0; i < merged.size(); ++i)
        Check(merged[i].color == expected[i].color && merged[i].text == expected[i].text,
              "merge keeps every colour and every unit");
    return 0;
}

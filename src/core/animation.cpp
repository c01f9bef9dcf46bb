#include "core/animation.h"

#include "core/colorspace.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>

namespace kirumeo::core {

double FrameTurn(std::uint32_t frame, std::uint32_t frames, FrameMotion motion) {
    if (frames == 0)
        return 0.0;
    frame %= frames;
    const double n = frames;
    if (motion == FrameMotion::Loop)
        return frame / n;
    // Half way round in the first half of the frames, back in the second.
    return (2 * frame <= frames ? frame : frames - frame) / n;
}

namespace {

struct LoopStop {
    ColorValue color;
    double at; // 0 .. 1 along the loop
};

// The loop of the stops: the given ones at p * (m - 1) / m, the first again at 1.
std::vector<LoopStop> LoopOf(std::span<const ColorStop> stops) {
    const std::vector<double> at = ResolvedPositions(stops);
    const double m = static_cast<double>(stops.size());
    std::vector<LoopStop> loop;
    for (std::size_t i = 0; i < stops.size(); ++i)
        loop.push_back({stops[i].color, at[i] / 100.0 * (m - 1) / m});
    loop.push_back({stops.front().color, 1.0});
    return loop;
}

} // namespace

std::vector<ColorStop> TurnedLoopStops(const GradientOptions& options, double turn) {
    std::vector<ColorStop> given = options.stops;
    if (given.empty())
        given = {ColorStop{}, ColorStop{}};
    if (given.size() == 1)
        given.push_back(given.front());
    if (given.size() + 3 > kMaxStops)
        return {};
    const ColorSpace space =
        options.space == ColorSpace::Classic ? ColorSpace::Srgb : options.space;
    const std::vector<LoopStop> loop = LoopOf(given);
    turn = std::clamp(turn, 0.0, 1.0);
    if (turn == 1.0)
        turn = 0.0;

    // The loop's colour at the turn: of stops that share that place the last, as the builder
    // colours a unit exactly at such a place.
    std::size_t segment = 0;
    while (segment + 2 < loop.size() && loop[segment + 1].at <= turn)
        ++segment;
    const LoopStop& a = loop[segment];
    const LoopStop& b = loop[segment + 1];
    const double width = b.at - a.at;
    const ColorValue atTurn =
        width <= 0 ? b.color
                   : ColorMixer(a.color, b.color, space, options.hue).At((turn - a.at) / width);

    const auto percent = [](double fraction) { return std::clamp(fraction * 100.0, 0.0, 100.0); };
    std::vector<ColorStop> turned;
    if (turn == 0.0) {
        for (const LoopStop& stop : loop)
            turned.push_back({stop.color, percent(stop.at)});
        return turned;
    }
    turned.push_back({atTurn, 0.0});
    // After the turn, to the loop's end (the first stop again)...
    for (std::size_t i = 1; i < loop.size(); ++i)
        if (loop[i].at > turn)
            turned.push_back({loop[i].color, percent(loop[i].at - turn)});
    // ... then round from its start (that first stop is already there, at the end of the way
    // before) up to the turn. Stops right at the turn end the frame, the last of them being the
    // colour the frame starts with; elsewhere that colour closes the frame.
    for (std::size_t i = 1; i + 1 < loop.size(); ++i)
        if (loop[i].at <= turn)
            turned.push_back({loop[i].color, percent(loop[i].at + 1.0 - turn)});
    if (turned.back() != ColorStop{atTurn, 100.0})
        turned.push_back({atTurn, 100.0});
    return turned;
}

std::vector<GradientOptions> FrameOptions(const GradientOptions& options, std::uint32_t frames,
                                          FrameMotion motion, std::string& error) {
    error.clear();
    if (frames < kMinFrames || frames > kMaxFrames) {
        error = "the frame count must be " + std::to_string(kMinFrames) + " to " +
                std::to_string(kMaxFrames);
        return {};
    }
    if (options.stops.size() + 3 > kMaxStops) {
        error = "a moving gradient takes at most " + std::to_string(kMaxStops - 3) +
                " colours (its loop adds the first colour again, and each frame its colour at "
                "the turn at both ends)";
        return {};
    }
    std::vector<GradientOptions> list;
    list.reserve(frames);
    for (std::uint32_t k = 0; k < frames; ++k) {
        GradientOptions frame = options;
        frame.stops = TurnedLoopStops(options, FrameTurn(k, frames, motion));
        if (frame.space == ColorSpace::Classic)
            frame.space = ColorSpace::Srgb;
        list.push_back(std::move(frame));
    }
    return list;
}

std::string YamlQuoted(std::u16string_view text) {
    return YamlQuoted(std::string_view(utf8::FromUtf16(text))); // a lone surrogate is U+FFFD
}

std::string YamlQuoted(std::string_view bytes) {
    std::string out = "\"";
    out.reserve(bytes.size() + 2);
    const auto escape = [&out](const char* form, unsigned value) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, form, value);
        out.append(digits, static_cast<std::size_t>(n));
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const auto next = [&](std::size_t k) {
            return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0U;
        };
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == 0x1B) {
            out += "\\e";
        } else if (c < 0x20 || c == 0x7F) {
            escape("\\x%02X", c);
        } else if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            escape("\\x%02X", next(1)); // a C1 control, U+0080 .. U+009F
            ++i;
        } else if ((c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) ||
                   (c == 0xEF && next(1) == 0xBB && next(2) == 0xBF) ||
                   (c == 0xEF && next(1) == 0xBF && (next(2) == 0xBE || next(2) == 0xBF))) {
            // U+2028, U+2029 (line breaks to a reader), U+FEFF, U+FFFE, U+FFFF
            escape("\\u%04X", (c & 0x0FU) << 12 | (next(1) & 0x3FU) << 6 | (next(2) & 0x3FU));
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

} // namespace kirumeo::core

#include "core/animation.h"

#include "core/bytesinks.h"
#include "core/colorspace.h"
#include "core/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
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
    const ColorSpace space = RowOf(options.space).mixesAs;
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

namespace {

// The length of the sequence at `c` that YAML must see escaped (1 .. 3 bytes), what its escape
// is, or 0 for a byte written as it is; -1 when the sequence may be one but is cut short.
int EscapeAt(const unsigned char* c, std::size_t left, std::string& escape) {
    const auto at = [&](std::size_t k) { return k < left ? c[k] : 0U; };
    char digits[16];
    const auto form = [&](const char* f, unsigned value) {
        const int n = std::snprintf(digits, sizeof digits, f, value);
        escape.assign(digits, static_cast<std::size_t>(n));
    };
    switch (c[0]) {
    case '"':
        escape = "\\\"";
        return 1;
    case '\\':
        escape = "\\\\";
        return 1;
    case '\t':
        escape = "\\t";
        return 1;
    case '\n':
        escape = "\\n";
        return 1;
    case '\r':
        escape = "\\r";
        return 1;
    case 0x1B:
        escape = "\\e";
        return 1;
    default:
        break;
    }
    if (c[0] < 0x20 || c[0] == 0x7F) {
        form("\\x%02X", c[0]);
        return 1;
    }
    if (c[0] == 0xC2) { // U+0080 .. U+00BF: the C1 controls are 80 .. 9F
        if (left < 2)
            return -1;
        if (at(1) <= 0x9F) {
            form("\\x%02X", at(1));
            return 2;
        }
        return 0;
    }
    if (c[0] == 0xE2 || c[0] == 0xEF) { // U+2028, U+2029; U+FEFF, U+FFFE, U+FFFF
        if (left < 3)
            return -1;
        const unsigned code = (c[0] & 0x0FU) << 12 | (at(1) & 0x3FU) << 6 | (at(2) & 0x3FU);
        if (code == 0x2028 || code == 0x2029 || code == 0xFEFF || code == 0xFFFE ||
            code == 0xFFFF) {
            form("\\u%04X", code);
            return 3;
        }
    }
    return 0;
}

} // namespace

void YamlQuotingSink::Open() {
    PutBytes("\"", m_out);
}

void YamlQuotingSink::Close() {
    if (m_held > 0) // a cut character that never went on: as it is (not valid UTF-8 anyway)
        Put({m_room, m_held});
    m_held = 0;
    PutBytes("\"", m_out);
}

std::span<char> YamlQuotingSink::Room(std::size_t) {
    return {m_room + m_held, kLargestRoom};
}

void YamlQuotingSink::Commit(std::size_t bytes) {
    const std::size_t size = m_held + bytes;
    const auto* c = reinterpret_cast<const unsigned char*>(m_room);
    std::string escape;
    std::size_t plain = 0; // start of the bytes that go as they are
    std::size_t i = 0;
    m_held = 0;
    while (i < size) {
        const int n = EscapeAt(c + i, size - i, escape);
        if (n == 0) {
            ++i;
            continue;
        }
        Put({m_room + plain, i - plain});
        if (n < 0) { // cut short: kept for the next piece
            m_held = size - i;
            std::memmove(m_room, m_room + i, m_held);
            return;
        }
        Put(escape);
        i += static_cast<std::size_t>(n);
        plain = i;
    }
    Put({m_room + plain, size - plain});
}

void YamlQuotingSink::Put(std::string_view bytes) {
    PutBytes(bytes, m_out);
}

FrameWriter::FrameWriter(const std::vector<GradientOptions>& frames, const OuterAttributes& outer,
                         std::optional<std::uint64_t> maxLength, const LengthMeasure& measure,
                         FrameList list)
    : m_checkFirst(maxLength.has_value()), m_list(list) {
    const std::size_t budget = kLineSkeletonBytes / std::max<std::size_t>(1, frames.size());
    for (const GradientOptions& frame : frames)
        m_writers.push_back(std::make_unique<LineWriter>(frame, outer, maxLength, measure, budget));
}

FrameWriter::~FrameWriter() = default;

LineStatus FrameWriter::Write(std::string_view line, ByteSink& sink) {
    if (m_checkFirst) {
        DiscardingByteSink nowhere; // a line is first only checked
        for (std::size_t k = 0; k < m_writers.size(); ++k) {
            const LineStatus status = m_writers[k]->Write(line, nowhere);
            if (status != LineStatus::Written) {
                m_failedFrame = k;
                m_message = m_writers[k]->message();
                return status;
            }
        }
    }
    return WriteFrames(line, sink);
}

LineStatus FrameWriter::WriteFrame(std::size_t frame, std::string_view line, ByteSink& sink) {
    const LineStatus status = m_writers.at(frame)->Write(line, sink);
    if (status != LineStatus::Written) {
        m_failedFrame = frame;
        m_message = m_writers[frame]->message();
    }
    return status;
}

LineStatus FrameWriter::WriteFrames(std::string_view line, ByteSink& sink) {
    // Without a limit only the first frame can fail (a line that is not valid UTF-8, or holds a
    // character the format cannot write), and then before anything is written: every frame
    // has the same text and format.
    if (m_list == FrameList::Yaml && !m_firstLine)
        PutBytes("---\n", sink);
    for (std::size_t k = 0; k < m_writers.size(); ++k) {
        LineStatus status = LineStatus::Written;
        if (m_list == FrameList::Yaml) {
            PutBytes("  - ", sink);
            YamlQuotingSink quoting(sink);
            quoting.Open();
            status = m_writers[k]->Write(line, quoting);
            quoting.Close();
        } else {
            status = m_writers[k]->Write(line, sink);
        }
        if (status != LineStatus::Written) {
            m_failedFrame = k;
            m_message = m_writers[k]->message();
            return status;
        }
        PutBytes("\n", sink);
    }
    m_firstLine = false;
    return LineStatus::Written;
}

std::string YamlQuoted(std::u16string_view text) {
    return YamlQuoted(std::string_view(utf8::FromUtf16(text))); // a lone surrogate is U+FFFD
}

std::string YamlQuoted(std::string_view utf8Text) {
    std::string quoted;
    StringByteSink out(quoted);
    YamlQuotingSink quoting(out);
    quoting.Open();
    PutBytes(utf8Text, quoting);
    quoting.Close();
    return quoted;
}

} // namespace kirumeo::core

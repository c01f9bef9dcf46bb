#pragma once

#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/linewriter.h"
#include "core/stoplist.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Frames of a moving gradient, for what shows a list of texts one after another (animated tab
// lists, scoreboards and holograms) and for terminals. Each frame is an ordinary still
// gradient, so every format, style, space, unit and length budget applies to it as to any line.
//
// The moving gradient is the loop of the stops: the stops in order and then back from the last
// to the first, so that it has no seam. Its stops keep their proportions: of m stops, the loop
// puts the given ones at p * (m - 1) / m of its length and the first stop again at the end, so
// evenly spread stops stay evenly spread (red, blue becomes red at 0 %, blue at 50 %, red at
// 100 %). Frame k of n is that loop turned by k / n of its length: the stops that lie after
// k / n move to the start, those before it go round to the end, and the loop's colour at
// k / n (mixed as the builder mixes) is the frame's first and last stop. So frame n would be
// frame 0 again.
namespace kirumeo::core {

enum class FrameMotion : std::uint8_t {
    Loop,  // the loop goes round once in n frames, one way, by 1 / n a frame
    Sweep, // the loop turns half way round (to where its way back begins) and back again,
           // by 1 / n a frame
};

inline constexpr std::uint32_t kMinFrames = 2;
inline constexpr std::uint32_t kMaxFrames = 1000;
// Drawn on a terminal (kirumeo-cli --animate): frames a second, and frames of the loop.
inline constexpr std::uint32_t kDefaultFramesPerSecond = 12;
inline constexpr std::uint32_t kMaxFramesPerSecond = 60;
inline constexpr std::uint32_t kAnimateFrames = 24;

// How far frame `frame` (0 .. frames - 1) has turned the loop, as a fraction 0 .. 1 of its
// length.
double FrameTurn(std::uint32_t frame, std::uint32_t frames, FrameMotion motion);

// The stops of the loop of `options`' stops turned by `turn` (0 .. 1), with positions; in the
// space and hue the options mix in (the classic rule, which knows two colours only, mixes in
// sRGB here). Up to kMaxStops - 3 stops can be turned: the loop adds the first stop again and a
// turn adds its colour at both ends; more give an empty list.
std::vector<ColorStop> TurnedLoopStops(const GradientOptions& options, double turn);

// The options of each of `frames` frames: `options` with the turned stops and the space they
// are mixed in. Empty, with `error` saying why, when there are too many stops or the frame
// count is out of range.
std::vector<GradientOptions> FrameOptions(const GradientOptions& options, std::uint32_t frames,
                                          FrameMotion motion, std::string& error);

// How a list of frames is written: one frame a line, or as a YAML list of double-quoted
// texts indented by two spaces, ready to go under an animation's key (texts:).
enum class FrameList : std::uint8_t { Lines, Yaml };

// Many lines, each written as all the frames of its moving gradient: the frames' writers
// are made once, for every line (and share one budget for the markups of lengths seen before,
// kLineSkeletonBytes). Lines form: each frame then a line break. Yaml form: each frame as
// "  - " and its quoted markup, then a line break; the list of a line after the first begins
// with a line "---", so that lines are YAML documents of their own.
class FrameWriter {
public:
    FrameWriter(const std::vector<GradientOptions>& frames, const OuterAttributes& outer,
                std::optional<std::uint64_t> maxLength, const LengthMeasure& measure,
                FrameList list);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // All frames of `line` into `sink`, or nothing: when a frame cannot be written the status
    // says why, failedFrame() which (0-based) and message() what LineWriter said. A limit on the
    // length is checked for every frame before any is written, so a line costs twice then.
    LineStatus Write(std::string_view line, ByteSink& sink);
    std::size_t failedFrame() const { return m_failedFrame; }
    // Frame `frame` of `line` alone, without a line break (for drawing frames one at a time).
    LineStatus WriteFrame(std::size_t frame, std::string_view line, ByteSink& sink);
    std::size_t frames() const { return m_writers.size(); }
    const std::string& message() const { return m_message; }

private:
    LineStatus WriteFrames(std::string_view line, ByteSink& sink);

    std::vector<std::unique_ptr<LineWriter>> m_writers;
    bool m_checkFirst;
    FrameList m_list;
    bool m_firstLine = true;
    std::size_t m_failedFrame = 0;
    std::string m_message;
};

// A text as a YAML scalar in double quotes, which any YAML reader gives back as the text:
// " and \ escaped, the C0 and C1 controls, DEL, the line and paragraph separators, U+FEFF,
// U+FFFE and U+FFFF written as escapes; everything else as it is, in UTF-8. From UTF-16 a lone
// surrogate becomes U+FFFD (no YAML text can hold one); the UTF-8 form takes valid UTF-8.
std::string YamlQuoted(std::u16string_view text);
std::string YamlQuoted(std::string_view utf8Text);

// The same quoting for markup that arrives in pieces, as the builders write it: what is
// committed to this sink goes on to `out` quoted, a character cut between two pieces
// included. Open() writes the opening quote, Close() the closing one.
class YamlQuotingSink final : public ByteSink {
public:
    explicit YamlQuotingSink(ByteSink& out) : m_out(out) {}

    void Open();
    void Close();
    std::span<char> Room(std::size_t bytes) override;
    void Commit(std::size_t bytes) override;

private:
    void Put(std::string_view bytes);

    ByteSink& m_out;
    char m_room[kLargestRoom + 2];
    std::size_t m_held = 0; // bytes of a character cut at the end of the last piece
};

} // namespace kirumeo::core

// The frames of a moving gradient: writing N frames of a line against writing the still line N
// times, the cost a frame list should have (the frames' writers are made once, for all lines).
#include "core/animation.h"
#include "core/linewriter.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace kirumeo::core;

constexpr std::uint32_t kFrames = 24;

// Counts the bytes the writers hand over, and keeps none.
class Discard final : public ByteSink {
public:
    std::size_t bytes = 0;
    std::span<char> Room(std::size_t) override { return m_room; }
    void Commit(std::size_t n) override { bytes += n; }

private:
    char m_room[kLargestRoom];
};

GradientOptions Options() {
    GradientOptions options;
    options.stops = {{0x3D5EFF, {}}, {0x71C3FF, {}}, {0xFE4FAC, {}}};
    options.space = ColorSpace::Oklch;
    options.format = MarkupFormat::MiniMessage;
    return options;
}

// Lines of chat length whose lengths differ, as a list of messages has them.
std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < 64; ++n)
        lines.emplace_back(20 + (n * 37) % 60, static_cast<char>('a' + n % 26));
    return lines;
}

void BM_FramesOfEachLine(benchmark::State& state) {
    std::string error;
    FrameWriter writer(FrameOptions(Options(), kFrames, FrameMotion::Loop, error), {}, std::nullopt,
                       {}, FrameList::Lines);
    const std::vector<std::string> lines = Lines();
    Discard out;
    for (auto _ : state)
        for (const std::string& line : lines)
            writer.Write(line, out);
    benchmark::DoNotOptimize(out.bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_FramesOfEachLine);

void BM_StillLineTimesFrames(benchmark::State& state) {
    LineWriter writer(Options(), {});
    const std::vector<std::string> lines = Lines();
    Discard out;
    for (auto _ : state)
        for (const std::string& line : lines)
            for (std::uint32_t k = 0; k < kFrames; ++k)
                writer.Write(line, out);
    benchmark::DoNotOptimize(out.bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_StillLineTimesFrames);

const bool kFramesRatio =
    AddRatioLine({"24 frames of a line / the still line 24 times", "BM_FramesOfEachLine",
                  "BM_StillLineTimesFrames", "oklch minimessage, chat-length lines"});

} // namespace

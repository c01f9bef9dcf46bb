// The gradient builder on the longest text the input field holds, beside a memcpy and a memset
// of the same number of output bytes, and on a usual short line.
// Run: build/bin/core_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// (the ratios then carry their spread over the repetitions)
#include "core/gradient.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

void ReportOptionRatios(const RatioReporter& reporter); // core_bench_options.cpp

namespace {

constexpr std::size_t kLength = 32766;
constexpr std::size_t kShortLength = 20;

// Kana and ASCII in turn, as a Japanese line with Latin words might hold.
std::u16string MixedText(std::size_t length) {
    std::u16string t;
    for (std::size_t i = 0; i < length; ++i)
        t += static_cast<char16_t>(i % 2 ? u'a' + i % 26 : 0x3042 + i % 80);
    return t;
}

const std::u16string& Text() {
    static const std::u16string text = MixedText(kLength);
    return text;
}

std::size_t MarkupBytes() {
    static const std::size_t bytes =
        kirumeo::core::BuildGradientMarkup(Text(), u"#FF0000", u"#0000FF", u"3", std::nullopt, u"")
            .size() *
        sizeof(char16_t);
    return bytes;
}

void BM_BuildGradientMarkup(benchmark::State& state) {
    const std::optional<std::u16string> size = u"3";
    for (auto _ : state) {
        auto markup = kirumeo::core::BuildGradientMarkup(Text(), u"#FF0000", u"#0000FF", size,
                                                         std::nullopt, u"");
        benchmark::DoNotOptimize(markup.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MarkupBytes()));
}
BENCHMARK(BM_BuildGradientMarkup);

// The same markup handed on in pieces to a sink that only looks at each piece.
class DiscardingSink final : public kirumeo::core::MarkupSink {
public:
    void Write(std::u16string_view piece) override { benchmark::DoNotOptimize(piece.data()); }
};

void BM_WriteGradientMarkup(benchmark::State& state) {
    const std::optional<std::u16string> size = u"3";
    DiscardingSink sink;
    for (auto _ : state)
        kirumeo::core::WriteGradientMarkup(Text(), u"#FF0000", u"#0000FF", size, std::nullopt, u"",
                                           sink);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MarkupBytes()));
}
BENCHMARK(BM_WriteGradientMarkup);

void BM_MemcpyOfMarkupSize(benchmark::State& state) {
    const std::vector<char> source(MarkupBytes(), 'x');
    std::vector<char> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MarkupBytes()));
}
BENCHMARK(BM_MemcpyOfMarkupSize);

// Writing the bytes without reading any: what no builder can beat.
void BM_MemsetOfMarkupSize(benchmark::State& state) {
    std::vector<char> target(MarkupBytes());
    for (auto _ : state) {
        std::memset(target.data(), 'x', target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MarkupBytes()));
}
BENCHMARK(BM_MemsetOfMarkupSize);

// A usual line: here the fixed costs count, not the bytes.
void BM_BuildGradientMarkupShortLine(benchmark::State& state) {
    const std::u16string text = MixedText(kShortLength);
    const std::optional<std::u16string> size = u"3";
    for (auto _ : state) {
        auto markup = kirumeo::core::BuildGradientMarkup(text, u"#FF0000", u"#0000FF", size,
                                                         std::nullopt, u"");
        benchmark::DoNotOptimize(markup.data());
    }
}
BENCHMARK(BM_BuildGradientMarkupShortLine);

[[maybe_unused]] const bool kBuilderRatio =
    AddRatioLine({"builder / memcpy of the same output bytes", "BM_BuildGradientMarkup",
                  "BM_MemcpyOfMarkupSize", "target: within 1.2x"});
[[maybe_unused]] const bool kStreamRatio =
    AddRatioLine({"streaming builder / memcpy of the same output bytes", "BM_WriteGradientMarkup",
                  "BM_MemcpyOfMarkupSize", ""});
[[maybe_unused]] const bool kMemsetRatio =
    AddRatioLine({"memset / memcpy of the same output bytes", "BM_MemsetOfMarkupSize",
                  "BM_MemcpyOfMarkupSize", ""});

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    ReportOptionRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

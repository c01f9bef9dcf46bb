// The gradient builder on the longest text the input field holds, beside a memcpy of the same
// number of output bytes. Run: build/bin/core_bench
#include "core/gradient.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

void ReportOptionRatios(const RatioReporter& reporter); // core_bench_options.cpp

namespace {

constexpr std::size_t kLength = 32766;

const std::u16string& Text() {
    static const std::u16string text = [] {
        std::u16string t;
        for (std::size_t i = 0; i < kLength; ++i)
            t += static_cast<char16_t>(i % 2 ? u'a' + i % 26 : 0x3042 + i % 80); // kana and ASCII
        return t;
    }();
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

void BM_MemcpyOfMarkupSize(benchmark::State& state) {
    const std::vector<char> source(MarkupBytes(), 'x');
    std::vector<char> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MarkupBytes()));
}
BENCHMARK(BM_MemcpyOfMarkupSize);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double builder = reporter.Time("BM_BuildGradientMarkup");
    const double copy = reporter.Time("BM_MemcpyOfMarkupSize");
    if (builder > 0 && copy > 0)
        std::printf("builder / memcpy of the same output bytes: %.2fx (target: within 4x)\n",
                    builder / copy);
    ReportOptionRatios(reporter);
    benchmark::Shutdown();
    return 0;
}

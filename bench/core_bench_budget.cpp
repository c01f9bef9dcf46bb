// The cost of fitting a line into a length limit, as a ratio to one build of the same line,
// on the longest text the input field holds. The limits make the fit go the whole way: one
// that needs blocks of a middle size (bisection over the block size) and one that nothing meets.
// Run: build/bin/core_bench --benchmark_filter='Budget'
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

namespace core = kirumeo::core;

constexpr std::size_t kUnits = 32766;

const std::u16string& BudgetText() {
    static const std::u16string text(kUnits, u'x');
    return text;
}

core::GradientOptions BudgetOptions() {
    core::GradientOptions options;
    options.stops = {{core::Rgb(0xFF, 0, 0), {}}, {core::Rgb(0, 0, 0xFF), {}}};
    options.space = core::ColorSpace::Srgb;
    options.format = core::MarkupFormat::AmpHex;
    return options;
}

void BM_BudgetOneBuild(benchmark::State& state) {
    const core::GradientOptions options = BudgetOptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            core::MarkupLength(BudgetText(), options, {}, {core::LengthCount::Units}));
}
BENCHMARK(BM_BudgetOneBuild);

void BM_BudgetFitInBlocks(benchmark::State& state) {
    const core::GradientOptions options = BudgetOptions();
    // Room for about a thousand colours: blocks of some 32 units.
    const std::uint64_t limit = kUnits + 1000 * 8;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            core::FitLength(BudgetText(), options, {}, limit, {core::LengthCount::Units}));
}
BENCHMARK(BM_BudgetFitInBlocks);

void BM_BudgetNothingFits(benchmark::State& state) {
    const core::GradientOptions options = BudgetOptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            core::FitLength(BudgetText(), options, {}, 256, {core::LengthCount::Units}));
}
BENCHMARK(BM_BudgetNothingFits);

const bool kFitRatio = AddRatioLine(
    {"fit in blocks / one build, 32766 units", "BM_BudgetFitInBlocks", "BM_BudgetOneBuild", ""});
const bool kNothingRatio = AddRatioLine({"fit that nothing meets / one build, 32766 units",
                                         "BM_BudgetNothingFits", "BM_BudgetOneBuild", ""});

} // namespace

// The options builder on the longest text the input field holds: each colour space with font
// and span markup, with and without merge, and each text unit, each as a ratio to the classic
// builder measured in the same run. Also the size of merged markup against unmerged.
// Run: build/bin/core_bench --benchmark_filter='Options|Classic'
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/markupwriter.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

namespace core = kirumeo::core;

constexpr std::size_t kUnits = 32766;

const std::u16string& BenchText() {
    static const std::u16string text = [] {
        std::u16string t;
        for (std::size_t i = 0; i < kUnits; ++i)
            t += static_cast<char16_t>(i % 2 ? u'a' + i % 26 : 0x3042 + i % 80); // kana and ASCII
        return t;
    }();
    return text;
}

core::GradientOptions BenchOptions(core::ColorSpace space, core::MarkupFormat format, bool merge,
                                   core::TextUnit unit) {
    core::GradientOptions options;
    options.stops = core::ParseStopList(u"#FF0000,#0000FF").stops;
    options.space = space;
    options.format = format;
    options.merge = merge;
    options.unit = unit;
    return options;
}

void BM_ClassicBuilder(benchmark::State& state) {
    const std::optional<std::u16string> size = u"3";
    for (auto _ : state) {
        auto markup =
            core::BuildGradientMarkup(BenchText(), u"#FF0000", u"#0000FF", size, std::nullopt, u"");
        benchmark::DoNotOptimize(markup.data());
    }
}
BENCHMARK(BM_ClassicBuilder);

void BM_Options(benchmark::State& state) {
    const auto options =
        BenchOptions(static_cast<core::ColorSpace>(state.range(0)),
                     static_cast<core::MarkupFormat>(state.range(1)), state.range(2) != 0,
                     static_cast<core::TextUnit>(state.range(3)));
    const core::OuterAttributes outer{u"3", std::nullopt, u""};
    for (auto _ : state) {
        auto markup = core::BuildGradient(BenchText(), options, outer);
        benchmark::DoNotOptimize(markup.data());
    }
}

void OptionArguments(benchmark::internal::Benchmark* bench) {
    for (const auto space : core::kColorSpaces)
        for (const auto format : {core::MarkupFormat::Font, core::MarkupFormat::Span})
            for (const int merge : {0, 1})
                bench->Args({static_cast<int>(space), static_cast<int>(format), merge,
                             static_cast<int>(core::TextUnit::CodeUnit)});
    for (const auto unit : {core::TextUnit::CodePoint, core::TextUnit::Grapheme})
        bench->Args({static_cast<int>(core::ColorSpace::Srgb),
                     static_cast<int>(core::MarkupFormat::Font), 0, static_cast<int>(unit)});
}
BENCHMARK(BM_Options)->Apply(OptionArguments);

std::string RunName(const std::vector<std::int64_t>& args) {
    std::string name = "BM_Options";
    for (const auto a : args)
        name += "/" + std::to_string(a);
    return name;
}

} // namespace

// Called by core_bench's main after the run.
void ReportOptionRatios(const RatioReporter& reporter) {
    if (reporter.Time("BM_ClassicBuilder") <= 0)
        return;
    std::printf("\noptions builder / classic builder, %zu units (target: every row within 2x, "
                "grapheme 3x):\n",
                kUnits);
    for (const auto space : core::kColorSpaces) {
        for (const auto format : {core::MarkupFormat::Font, core::MarkupFormat::Span}) {
            for (const int merge : {0, 1}) {
                const std::string ratio = reporter.Ratio(
                    RunName({static_cast<int>(space), static_cast<int>(format), merge, 0}),
                    "BM_ClassicBuilder");
                if (!ratio.empty())
                    std::printf("  %-8s %-5s %-9s %s\n", std::string(core::NameOf(space)).c_str(),
                                std::string(core::NameOf(format)).c_str(), merge ? "merge" : "",
                                ratio.c_str());
            }
        }
    }
    for (const auto unit : {core::TextUnit::CodePoint, core::TextUnit::Grapheme}) {
        const std::string ratio = reporter.Ratio(
            RunName({static_cast<int>(core::ColorSpace::Srgb), 0, 0, static_cast<int>(unit)}),
            "BM_ClassicBuilder");
        if (!ratio.empty())
            std::printf("  srgb     font  %-9s %s\n", std::string(core::NameOf(unit)).c_str(),
                        ratio.c_str());
    }
    // How much shorter merged markup is, classic rule, font.
    for (const auto stops : {u"#FF0000,#0000FF", u"#336699,#3366AA"}) {
        core::GradientOptions options;
        options.stops = core::ParseStopList(stops).stops;
        options.unit = core::TextUnit::CodePoint;
        const std::size_t plain = core::BuildGradient(BenchText(), options, {}).size();
        options.merge = true;
        const std::size_t merged = core::BuildGradient(BenchText(), options, {}).size();
        std::printf("merge, %s over %zu units: %zu -> %zu units, %.1fx shorter\n",
                    stops[1] == u'F' ? "#FF0000->#0000FF" : "#336699->#3366AA", kUnits, plain,
                    merged, static_cast<double>(plain) / static_cast<double>(merged));
    }
}

// The cost of fitting a line into a length limit, as a ratio to one build of the same line:
// on the longest text the input field holds, with a limit that needs many stretches and one
// that nothing meets; and on chat-sized lines (20 to 200 characters, 2 to 5 stops, a 256-unit
// limit in amp-hex, minimessage and json), fitted and written, against the classic markup of
// the same lines.
// Run: build/bin/core_bench --benchmark_filter='Budget|Chat'
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/markupwriter.h"
#include "ratioreporter.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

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
    // Room for about a thousand colours: stretches of some 32 units.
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

const bool kFitRatio = AddRatioLine({"fit in a thousand stretches / one build, 32766 units",
                                     "BM_BudgetFitInBlocks", "BM_BudgetOneBuild", ""});
const bool kNothingRatio = AddRatioLine({"fit that nothing meets / one build, 32766 units",
                                         "BM_BudgetNothingFits", "BM_BudgetOneBuild", ""});

// Chat lines: words of ASCII and now and then kana, 20 to 200 units, each with its own stops
// (2 to 5 colours) and format, drawn from a fixed seed.
struct ChatLine {
    std::u16string text;
    core::GradientOptions options;
};

const std::vector<ChatLine>& ChatLines() {
    static const std::vector<ChatLine> lines = [] {
        // The same lines in every run: a fixed sequence (xorshift), not a random one.
        std::uint64_t state = 256;
        const auto random = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        const char16_t* words[] = {u"hello",    u"gg",       u"anyone",
                                   u"up",       u"for",      u"a",
                                   u"raid",     u"tonight?", u"\u3042\u308A\u304C\u3068\u3046",
                                   u"lol",      u"the",      u"server",
                                   u"restarts", u"at",       u"9",
                                   u"see",      u"you"};
        const core::MarkupFormat formats[] = {
            core::MarkupFormat::AmpHex, core::MarkupFormat::MiniMessage, core::MarkupFormat::Json};
        std::vector<ChatLine> made;
        for (int k = 0; k < 64; ++k) {
            ChatLine line;
            const std::size_t length = 20 + random() % 181;
            while (line.text.size() < length) {
                if (!line.text.empty())
                    line.text += u' ';
                line.text += words[random() % std::size(words)];
            }
            line.text.resize(length);
            const std::size_t stops = 2 + random() % 4;
            line.options.stops.clear();
            for (std::size_t s = 0; s < stops; ++s)
                line.options.stops.push_back(
                    {core::Rgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                               static_cast<int>(random() % 256)),
                     {}});
            line.options.space = core::ColorSpace::Oklab;
            line.options.format = formats[random() % std::size(formats)];
            made.push_back(std::move(line));
        }
        return made;
    }();
    return lines;
}

// The classic markup (every character its own <FONT color>) of each chat line.
void BM_ChatClassicLine(benchmark::State& state) {
    const core::GradientOptions classic;
    for (auto _ : state)
        for (const ChatLine& line : ChatLines())
            benchmark::DoNotOptimize(core::BuildGradient(line.text, classic, {}));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChatLines().size()));
}
BENCHMARK(BM_ChatClassicLine);

// Each chat line in its own options, unfitted.
void BM_ChatUnfittedLine(benchmark::State& state) {
    for (auto _ : state)
        for (const ChatLine& line : ChatLines())
            benchmark::DoNotOptimize(core::BuildGradient(line.text, line.options, {}));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChatLines().size()));
}
BENCHMARK(BM_ChatUnfittedLine);

// Each chat line fitted into 256 units and written.
void BM_ChatFittedLine(benchmark::State& state) {
    for (auto _ : state) {
        for (const ChatLine& line : ChatLines()) {
            const core::LengthFit fit =
                core::FitLength(line.text, line.options, {}, 256, {core::LengthCount::Units});
            benchmark::DoNotOptimize(core::BuildGradient(line.text, fit.options, {}));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ChatLines().size()));
}
BENCHMARK(BM_ChatFittedLine);

const bool kChatRatio = AddRatioLine({"chat line fitted into 256 and written / classic line",
                                      "BM_ChatFittedLine", "BM_ChatClassicLine", ""});
const bool kChatUnfittedRatio =
    AddRatioLine({"chat line fitted into 256 and written / the same unfitted", "BM_ChatFittedLine",
                  "BM_ChatUnfittedLine", ""});

} // namespace

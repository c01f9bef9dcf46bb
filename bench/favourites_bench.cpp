// The favourites file at its largest: 4 MiB, the most that is read, of some 240,000 short
// entries, each with a name of its own. Reading it, writing it again, and adding a favourite to
// it (as kirumeo-cli --save-preset does: read, put, write) must each take time in proportion to
// the file, not to the square of its entries: compare the time per entry at a quarter of the
// entries with the time per entry at all of them.

#include "settings/favourites.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using kirumeo::settings::FavouritesDocument;
using kirumeo::settings::FavouritesJson;
using kirumeo::settings::ParseFavourites;

// `entries` entries of 16 to 17 bytes each: {"name":"f123456"}, joined by commas.
std::string FavouritesText(std::int64_t entries) {
    std::string text = R"({"version":1,"favourites":[)";
    for (std::int64_t k = 0; k < entries; ++k) {
        text += k == 0 ? "" : ",";
        text += R"({"name":"f)" + std::to_string(k) + R"("})";
    }
    return text + "]}";
}

void Parse(benchmark::State& state) {
    const std::string text = FavouritesText(state.range(0));
    for (auto _ : state) {
        FavouritesDocument document = ParseFavourites(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void ParseAndWrite(benchmark::State& state) {
    const std::string text = FavouritesText(state.range(0));
    for (auto _ : state) {
        FavouritesDocument document = ParseFavourites(text);
        document.favourites.push_back({"new", {{"merge", std::nullopt}}, {}});
        std::string written = FavouritesJson(document);
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 60,000 and 240,000 entries: 1 MiB and 4 MiB.
BENCHMARK(Parse)->Arg(60'000)->Arg(240'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndWrite)->Arg(60'000)->Arg(240'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

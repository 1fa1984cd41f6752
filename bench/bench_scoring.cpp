// Scoring and replaying deals: a replayed deal must cost well under a
// microsecond, so loading a long game is instant.
#include "core/game.h"
#include "core/scoring.h"

#include "benchgames.h"
#include "ratioreport.h"

#include <benchmark/benchmark.h>

namespace {

using velmora::bench::gameOf;

void BM_CalculScore(benchmark::State &state)
{
    const velmora::Game g = gameOf(100000, 5);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::size_t k = 1; k < g.LESPARTIES.size(); ++k)
            sum += velmora::CALCULSCORE(g.LESPARTIES[k], 5).L;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CalculScore)->Unit(benchmark::kMillisecond);

// Replaying 100,000 deals: the per-item time is the cost of one deal.
void BM_ReplayDeals(benchmark::State &state)
{
    velmora::Game g = gameOf(static_cast<int>(state.range(0)), 5);
    for (auto _ : state) {
        auto rows = g.replayDeals();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplayDeals)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return velmora::bench::runWithRatios(
        argc, argv,
        {{"replaying 100,000 deals / 1,000 deals", "BM_ReplayDeals/100000", "BM_ReplayDeals/1000", 120},
         {"replaying 100,000 deals / scoring them alone", "BM_ReplayDeals/100000", "BM_CalculScore"}});
}

// Scoring and replaying deals: a replayed deal must cost well under a
// microsecond, so loading a long game is instant.
#include "core/game.h"
#include "core/scoring.h"

#include "ratioreport.h"

#include <benchmark/benchmark.h>

namespace {

velmora::TCALCUL dealNumber(int k, int nombre)
{
    velmora::TCALCUL d;
    d.NUMERO = k;
    d.VISIBLE = true;
    d.PRENEUR = 1 + k % nombre;
    d.APPELE = nombre == 5 ? 1 + (k * 3) % nombre : 0;
    d.POINTS = 30 + k % 40;
    d.POINTSPRENEUR = k % 3 != 0;
    d.NBBOUTS = k % 4;
    d.BOUTSPRENEUR = true;
    static const int contracts[] = {1, 2, 4, 6};
    d.CONTRAT = contracts[k % 4];
    d.PETITAUBOUT = k % 7 == 0;
    d.PETITAUBOUTPRENEUR = k % 2 == 0;
    d.SIMPLE = k % 11 == 0;
    d.CHELEMOK = k % 97 == 0;
    return d;
}

velmora::Game gameOf(int deals, int nombre)
{
    velmora::Game g;
    g.NOMBRE = static_cast<std::uint8_t>(nombre);
    for (int n = 1; n <= nombre; ++n)
        g.JOUEUR[n].NOMS = "J" + std::to_string(n);
    for (int k = 1; k <= deals; ++k)
        g.storeDeal(k, dealNumber(k, nombre));
    return g;
}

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

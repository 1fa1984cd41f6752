#pragma once

// Long made-up games for the benchmarks: every contract, bonus and side in
// turn, a cancelled deal every fifty.
#include "core/game.h"

#include <string>

namespace velmora::bench {

inline TCALCUL dealNumber(int k, int nombre)
{
    TCALCUL d;
    d.NUMERO = k;
    d.VISIBLE = k % 50 != 0;
    d.PRENEUR = 1 + k % nombre;
    d.APPELE = nombre == 5 ? 1 + (k * 3) % nombre : 0;
    d.QUAND = 40607.0 + k / 20 + (k % 20) * 0.03125;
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

// A game of `deals` deals at `nombre` active seats, its figures replayed.
inline Game gameOf(int deals, int nombre)
{
    Game g;
    g.NOMBRE = static_cast<std::uint8_t>(nombre);
    for (int n = 1; n <= nombre; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = "Joueur " + std::to_string(n);
    for (int k = 1; k <= deals; ++k)
        g.storeDeal(k, dealNumber(k, nombre));
    g.replayDeals();
    return g;
}

}  // namespace velmora::bench

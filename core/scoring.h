#pragma once

#include "game.h"

#include <cstdint>

namespace velmora {

// A deal's score and the values it is built from.
struct DealScore {
    std::int32_t B = 0;   // the taker's oudlers
    std::int32_t P = 0;   // the taker's card points (the half point given away)
    std::int32_t T = 0;   // the points he needed (0 for an impossible B)
    std::int32_t M = 0;   // the margin P - T; made when 0 or more
    std::int32_t L1 = 0;  // after the forfeit and the petit au bout
    std::int32_t L2 = 0;  // L1 times the contract
    std::int32_t Q = 0;   // poignée bonus: 0, 20, 30 or 40 (every poignée's, under FFT)
    std::int32_t chelem = 0;  // -200, 0, 200 or 400
    // The taker's points counted to the half point (twice P when no half
    // point was counted): 83 for 41,5.
    std::int32_t halfPoints = 0;
    // A half point was counted and went to the winning side.
    bool half = false;
    // -200 when the defence made a chelem under the federation's rules.
    std::int32_t defenceChelem = 0;
    std::int32_t L = 0;   // the deal score: what each defender pays the attack
    std::int32_t attack = 0;   // the attack's figure (ATTAQUE)
    std::int32_t defense = 0;  // each defender's figure (DEFENSE)
};

// Needed points for a taker with b oudlers: 56, 51, 41, 36; 0 outside 0..3.
std::int32_t neededPoints(std::int64_t b);

// The deal score of a deal's entries at a table of `nombre` active seats,
// by the classic rules.
DealScore CALCULSCORE(const TCALCUL &deal, int nombre);
// The same by the game's rules. At three and five players under the
// federation's rules a half point goes to the side that wins: the margin
// moves one point away from zero (40,5 with two oudlers loses by 1, 41,5
// wins by 1).
DealScore CALCULSCORE(const TCALCUL &deal, int nombre, const Rules &rules);

// The attack's figure for deal score L: three shares at five active seats,
// one per defender otherwise.
std::int32_t attackFigure(std::int32_t L, int nombre);

}  // namespace velmora

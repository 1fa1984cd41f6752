/*
 * Scores a deal in a fixed chain: the margin over the needed points, 25 and the petit au bout, the
 * contract multiplier, then the poignées and chelems, which are not multiplied. Steps run in 64
 * bits and pass through clamp32 before the result is stored.
 */
#include "scoring.h"

#include "arith.h"

namespace velmora {

std::int32_t neededPoints(std::int64_t b)
{
    switch (b) {
    case 0: return 56;
    case 1: return 51;
    case 2: return 41;
    case 3: return 36;
    default: return 0;
    }
}

std::int32_t attackFigure(std::int32_t L, int nombre)
{
    const std::int64_t shares = nombre == 5 ? 3 : static_cast<std::int64_t>(nombre) - 1;
    return clamp32(shares * L);
}

DealScore CALCULSCORE(const TCALCUL &deal, int nombre) { return CALCULSCORE(deal, nombre, Rules{}); }

DealScore CALCULSCORE(const TCALCUL &deal, int nombre, const Rules &rules)
{
    DealScore s;
    // Worked in 64 bits: a damaged file may hold any 32-bit value here.
    const std::int64_t b = deal.BOUTSPRENEUR ? std::int64_t{deal.NBBOUTS} : 3 - std::int64_t{deal.NBBOUTS};
    std::int64_t p = deal.POINTSPRENEUR ? std::int64_t{deal.POINTS} : 91 - std::int64_t{deal.POINTS};
    const std::int64_t t = neededPoints(b);
    std::int64_t m = clamp32(p - t);
    std::int64_t halves = 2 * p;
    if (deal.DEMI && rules.halfPoints(nombre)) {
        // In half points: the typed side's half is the other side's too.
        const std::int64_t typed = 2 * std::int64_t{deal.POINTS} + 1;
        // If the defence's 49 and a half was typed, typed is 99 and the taker has 83 halves. With
        // two oudlers m2 is 1, so m is 1 and p becomes 42.
        halves = deal.POINTSPRENEUR ? typed : 182 - typed;
        const std::int64_t m2 = halves - 2 * t;  // odd: never 0
        m = clamp32(m2 > 0 ? (m2 + 1) / 2 : (m2 - 1) / 2);
        p = t + m;
        s.half = true;
    }

    std::int64_t l = m >= 0 ? m + 25 : m - 25;
    if (deal.PETITAUBOUT)
        l += deal.PETITAUBOUTPRENEUR ? 10 : -10;
    const std::int64_t l1 = clamp32(l);
    const std::int64_t l2 = clamp32(l1 * deal.CONTRAT);

    const std::int64_t q = clamp32(poigneeBonus(deal, rules));
    // The bonus follows the winner: a margin of 8 at contract 2 gives 66, then 86 with a simple at
    // 20; a margin of -5 at contract 1 gives -30, then -50.
    l = l2 > 0 ? l2 + q : l2 - q;

    std::int64_t chelem = 0;
    if (deal.CHELEMOK)
        chelem = deal.ANNONCECHELEM ? 400 : 200;
    else if (deal.ANNONCECHELEM)
        chelem = -200;
    l += chelem;
    // The defence's chelem: each defender takes 200 more from the attack.
    const std::int64_t defenceChelem = deal.CHELEMDEFENSE && rules.federation() ? -kDefenceChelem : 0;
    l += defenceChelem;

    s.B = clamp32(b);
    s.P = clamp32(p);
    s.T = static_cast<std::int32_t>(t);
    s.M = static_cast<std::int32_t>(m);
    s.L1 = static_cast<std::int32_t>(l1);
    s.L2 = static_cast<std::int32_t>(l2);
    s.Q = static_cast<std::int32_t>(q);
    s.chelem = static_cast<std::int32_t>(chelem);
    s.halfPoints = clamp32(halves);
    s.defenceChelem = static_cast<std::int32_t>(defenceChelem);
    s.L = clamp32(l);
    s.attack = attackFigure(s.L, nombre);
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    s.defense = clamp32(-std::int64_t{s.L});
    return s;
}

}  // namespace velmora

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

DealScore CALCULSCORE(const TCALCUL &deal, int nombre)
{
    DealScore s;
    // Worked in 64 bits: a damaged file may hold any 32-bit value here.
    const std::int64_t b = deal.BOUTSPRENEUR ? std::int64_t{deal.NBBOUTS} : 3 - std::int64_t{deal.NBBOUTS};
    const std::int64_t p = deal.POINTSPRENEUR ? std::int64_t{deal.POINTS} : 91 - std::int64_t{deal.POINTS};
    const std::int64_t t = neededPoints(b);
    const std::int64_t m = clamp32(p - t);

    std::int64_t l = m >= 0 ? m + 25 : m - 25;
    if (deal.PETITAUBOUT)
        l += deal.PETITAUBOUTPRENEUR ? 10 : -10;
    const std::int64_t l1 = clamp32(l);
    const std::int64_t l2 = clamp32(l1 * deal.CONTRAT);

    std::int64_t q = 0;
    if (deal.SIMPLE)
        q = 20;
    if (deal.DOUBLE)
        q = 30;
    if (deal.TRIPLE)
        q = 40;
    l = l2 > 0 ? l2 + q : l2 - q;

    std::int64_t chelem = 0;
    if (deal.CHELEMOK)
        chelem = deal.ANNONCECHELEM ? 400 : 200;
    else if (deal.ANNONCECHELEM)
        chelem = -200;
    l += chelem;

    s.B = clamp32(b);
    s.P = clamp32(p);
    s.T = static_cast<std::int32_t>(t);
    s.M = static_cast<std::int32_t>(m);
    s.L1 = static_cast<std::int32_t>(l1);
    s.L2 = static_cast<std::int32_t>(l2);
    s.Q = static_cast<std::int32_t>(q);
    s.chelem = static_cast<std::int32_t>(chelem);
    s.L = clamp32(l);
    s.attack = attackFigure(s.L, nombre);
    s.defense = clamp32(-std::int64_t{s.L});
    return s;
}

}  // namespace velmora

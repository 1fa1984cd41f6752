#pragma once

#include "core/game.h"

#include <cstdint>

// A small builder for deal records in tests: the taker's side by default.
struct DealBuilder {
    velmora::TCALCUL d;

    DealBuilder()
    {
        d.VISIBLE = true;
        d.POINTSPRENEUR = true;
        d.BOUTSPRENEUR = true;
        d.PETITAUBOUTPRENEUR = true;
        d.CONTRAT = 1;
    }
    DealBuilder &points(std::int32_t p, bool taker = true) { d.POINTS = p; d.POINTSPRENEUR = taker; return *this; }
    DealBuilder &bouts(std::int32_t b, bool taker = true) { d.NBBOUTS = b; d.BOUTSPRENEUR = taker; return *this; }
    DealBuilder &contrat(std::int32_t c) { d.CONTRAT = c; return *this; }
    // 0 none, 1 brought by the taker's side, 2 by the defence
    DealBuilder &petit(int side)
    {
        d.PETITAUBOUT = side != 0;
        d.PETITAUBOUTPRENEUR = side != 2;
        return *this;
    }
    // 0 none, 1 simple, 2 double, 3 triple
    DealBuilder &poignee(int kind)
    {
        d.SIMPLE = kind == 1;
        d.DOUBLE = kind == 2;
        d.TRIPLE = kind == 3;
        return *this;
    }
    DealBuilder &chelem(bool announced, bool made) { d.ANNONCECHELEM = announced; d.CHELEMOK = made; return *this; }
    DealBuilder &roles(std::int32_t taker, std::int32_t called = 0, std::int32_t dead1 = 0, std::int32_t dead2 = 0)
    {
        d.PRENEUR = taker;
        d.APPELE = called;
        d.MORT1 = dead1;
        d.MORT2 = dead2;
        return *this;
    }
    // The points carry a half: points(40).demi() is 40,5.
    DealBuilder &demi(bool half = true) { d.DEMI = half; return *this; }
    // Several poignées by side, as counts of simple, double and triple.
    DealBuilder &poignees(velmora::PoigneeCounts attack, velmora::PoigneeCounts defence = {})
    {
        velmora::setPoignees(d, {attack, defence});
        return *this;
    }
    DealBuilder &chelemDefense(bool made = true) { d.CHELEMDEFENSE = made; return *this; }
    DealBuilder &misere(int seat, std::int32_t points)
    {
        d.MISERES[static_cast<std::size_t>(seat)] = points;
        return *this;
    }
    operator velmora::TCALCUL() const { return d; }
};

#include "game.h"

#include "arith.h"
#include "scoring.h"

#include <algorithm>
#include <tuple>

namespace velmora {
namespace {

auto fieldsOf(const TJOUEUR &j)
{
    return std::tie(j.NOMS, j.NBPRISE, j.NBGARDE, j.NBSANS, j.NBCONTRE, j.NBGAGNE, j.NBPERDU, j.SCORE,
                    j.SCOREGAGNE, j.SCOREPERDU, j.ETYPE, j.ETGAGNE, j.ETPERDU, j.NBPETITAUBOUT, j.NBBOUTS,
                    j.NBPOIGNEE, j.NBCHELEM, j.TOTAL);
}

auto fieldsOf(const TCALCUL &c)
{
    return std::tie(c.NUMERO, c.VISIBLE, c.PRENEUR, c.APPELE, c.MORT1, c.MORT2, c.ATTAQUE, c.DEFENSE, c.QUAND,
                    c.POINTS, c.POINTSPRENEUR, c.NBBOUTS, c.BOUTSPRENEUR, c.CONTRAT, c.PETITAUBOUT,
                    c.PETITAUBOUTPRENEUR, c.SIMPLE, c.DOUBLE, c.TRIPLE, c.ANNONCECHELEM, c.CHELEMOK, c.DONNEUR,
                    c.QUANDTEXTE, c.DEMI, c.POIGNEES, c.POIGNEESDEFENSE, c.CHELEMDEFENSE, c.MISERES);
}

// The taker's personal figures for one deal. A deal counts as won when its
// margin is 0 or more, and a petit au bout counts only when the taker's side
// brought it, so a stored deal and the same deal reloaded agree.
void addTakerFigures(TJOUEUR &taker, const TCALCUL &deal, const DealScore &s)
{
    switch (deal.CONTRAT) {
    case 1: addTo(taker.NBPRISE, 1); break;
    case 2: addTo(taker.NBGARDE, 1); break;
    case 4: addTo(taker.NBSANS, 1); break;
    case 6: addTo(taker.NBCONTRE, 1); break;
    default: break;
    }
    if (s.M >= 0)
        addTo(taker.NBGAGNE, 1);
    else
        addTo(taker.NBPERDU, 1);
    addTo(taker.SCORE, s.M);
    if (s.M < 0)
        addTo(taker.SCOREPERDU, s.M);
    else
        addTo(taker.SCOREGAGNE, s.M);
    if (deal.PETITAUBOUT && deal.PETITAUBOUTPRENEUR)
        addTo(taker.NBPETITAUBOUT, 1);
    addTo(taker.NBBOUTS, s.B);
    if (s.Q > 0)
        addTo(taker.NBPOIGNEE, 1);
    if (deal.CHELEMOK)
        addTo(taker.NBCHELEM, 1);
}

// A taker's average scores, from the figures the deals taken so far left:
// each is left as it was while it has no deal to count.
void updateAverages(TJOUEUR &taker)
{
    const std::int64_t taken = std::int64_t{taker.NBGAGNE} + taker.NBPERDU;
    if (taken != 0)
        taker.ETYPE = quotient(taker.SCORE, taken);
    if (taker.NBPERDU != 0)
        taker.ETPERDU = quotient(taker.SCOREPERDU, taker.NBPERDU);
    if (taker.NBGAGNE != 0)
        taker.ETGAGNE = quotient(taker.SCOREGAGNE, taker.NBGAGNE);
}

}  // namespace

bool isBlankName(const std::string &name)
{
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u != 0x7f)
            return false;
    }
    return true;
}

bool TJOUEUR::operator==(const TJOUEUR &o) const { return fieldsOf(*this) == fieldsOf(o); }
bool TCALCUL::operator==(const TCALCUL &o) const { return fieldsOf(*this) == fieldsOf(o); }

Game::Game() { RAZ(); }

void Game::RAZ()
{
    LESPARTIES.assign(1, TCALCUL{});
    for (auto &j : JOUEUR)
        j = TJOUEUR{};
    NOMBRE = 0;
    DONNEUR = 0;
    REGLES = Rules{};
}

int Game::seatsInUse() const { return std::min(int{NOMBRE} + int{MORTS}, kMaxSeats); }

void Game::storeDeal(int k, const TCALCUL &deal)
{
    if (k < 1)
        return;
    // The table only grows: storing a deal never takes the later ones away.
    LESPARTIES.resize(std::max(LESPARTIES.size(), static_cast<std::size_t>(k) + 1));
    LESPARTIES[static_cast<std::size_t>(k)] = deal;
}

void Game::restoreDeal(int k, std::size_t tableSize, const TCALCUL &record)
{
    LESPARTIES.resize(std::max<std::size_t>(tableSize, 1));
    if (k >= 1 && static_cast<std::size_t>(k) < LESPARTIES.size())
        LESPARTIES[static_cast<std::size_t>(k)] = record;
}

bool sitsOut(const TCALCUL &deal, int seat, int morts)
{
    return seat >= 1 && ((morts >= 1 && seat == deal.MORT1) || (morts >= 2 && seat == deal.MORT2));
}

DealShares dealShares(const TCALCUL &deal, std::int32_t L, int nombre, int morts)
{
    DealShares shares{};
    const int last = std::clamp(nombre + morts, 0, kMaxSeats);
    for (int n = 1; n <= last; ++n) {
        std::int64_t share = 0;
        if (!sitsOut(deal, n, morts) && n != deal.PRENEUR && n != deal.APPELE)
            share -= L;
        if (n == deal.APPELE)
            share += L;
        if (n == deal.PRENEUR && nombre == 4)
            share += L;
        if (n == deal.PRENEUR && n == deal.APPELE)
            share += L;
        if (n == deal.PRENEUR)
            share += 2 * std::int64_t{L};
        shares[static_cast<std::size_t>(n)] = share;
    }
    return shares;
}

DealShares dealShares(const TCALCUL &deal, std::int32_t L, int nombre, int morts, const Rules &rules)
{
    DealShares shares = dealShares(deal, L, nombre, morts);
    if (rules.misere == 0)
        return shares;
    // A misère is paid by each other player of the deal, outside the deal
    // score: the dead seats neither pay nor declare one.
    const int last = std::clamp(nombre + morts, 0, kMaxSeats);
    for (int m = 1; m <= last; ++m) {
        const std::int64_t points = miserePoints(deal, m, rules);
        if (points == 0 || sitsOut(deal, m, morts))
            continue;
        for (int n = 1; n <= last; ++n) {
            if (n == m || sitsOut(deal, n, morts))
                continue;
            shares[static_cast<std::size_t>(n)] -= points;
            shares[static_cast<std::size_t>(m)] += points;
        }
    }
    return shares;
}

void Game::applyDeal(const TCALCUL &deal, std::int32_t L)
{
    applyDeal(deal, L, CALCULSCORE(deal, NOMBRE, REGLES), Averages::Now);
}

// `s`: the score of `deal` at this table, worked out once.
void Game::applyDeal(const TCALCUL &deal, std::int32_t L, const DealScore &s, Averages averages)
{
    const int seats = seatsInUse();
    const DealShares shares = dealShares(deal, L, NOMBRE, MORTS, REGLES);
    for (int n = 1; n <= seats; ++n) {
        TJOUEUR &j = JOUEUR[static_cast<std::size_t>(n)];
        addTo(j.TOTAL, shares[static_cast<std::size_t>(n)]);
        if (n == deal.PRENEUR) {
            addTakerFigures(j, deal, s);
            if (averages == Averages::Now)
                updateAverages(j);
        }
    }
}

void Game::AJOUTEPARTIE(int k, std::int32_t L)
{
    if (k < 1 || static_cast<std::size_t>(k) >= LESPARTIES.size())
        return;
    applyDeal(LESPARTIES[static_cast<std::size_t>(k)], L);
}

void Game::CALCULSEUL(int N) { scoreAgain(N, Averages::Now); }

void Game::scoreAgain(int N, Averages averages)
{
    if (N < 1 || static_cast<std::size_t>(N) >= LESPARTIES.size())
        return;
    TCALCUL &deal = LESPARTIES[static_cast<std::size_t>(N)];
    const DealScore s = CALCULSCORE(deal, NOMBRE, REGLES);
    LESCORE = s.L;
    deal.ATTAQUE = s.attack;
    deal.DEFENSE = s.defense;
    applyDeal(deal, s.L, s, averages);
}

std::vector<std::optional<SeatTotals>> Game::replayDeals(Rows kept)
{
    for (std::size_t n = 1; n <= kMaxSeats; ++n) {
        std::string name = std::move(JOUEUR[n].NOMS);
        JOUEUR[n] = TJOUEUR{};
        JOUEUR[n].NOMS = std::move(name);
    }
    // The rows of a long game are memory of their own, first touched here.
    std::vector<std::optional<SeatTotals>> rows(kept == Rows::Kept ? LESPARTIES.size() : 0);
    for (std::size_t k = 1; k < LESPARTIES.size(); ++k) {
        if (!LESPARTIES[k].VISIBLE)
            continue;
        scoreAgain(static_cast<int>(k), Averages::Later);
        if (kept == Rows::Kept)
            rows[k] = totals();
    }
    // The averages come from the figures alone: worked out from the last
    // ones, they are what each deal in turn would have left.
    for (std::size_t n = 1; n <= kMaxSeats; ++n)
        updateAverages(JOUEUR[n]);
    return rows;
}

SeatTotals Game::totals() const
{
    SeatTotals t{};
    for (std::size_t n = 1; n <= kMaxSeats; ++n)
        t[n] = JOUEUR[n].TOTAL;
    return t;
}

}  // namespace velmora

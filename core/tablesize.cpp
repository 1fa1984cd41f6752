/*
 * Works out how many seats and dead players a table has, and refuses a table or a deal that breaks
 * those limits.
 */
#include "tablesize.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace velmora {

int seatsAtTable(const std::array<bool, kMaxSeats + 1> &named)
{
    int seats = kFewestPlayers;
    // Stops at the first gap: with seats 1 to 4 and 6 named, the result is 4.
    while (seats < kMaxSeats && named[static_cast<std::size_t>(seats + 1)])
        ++seats;
    return seats;
}

bool deadCountFits(int seats, int dead)
{
    const int playing = seats - dead;
    return dead >= 0 && dead <= kMostDead && playing >= kFewestPlayers && playing <= kMostPlayers;
}

int deadCountFor(int seats, int current)
{
    const int table = std::clamp(seats, kFewestPlayers, kMaxSeats);
    int best = 0;
    for (int dead = 0; dead <= kMostDead; ++dead) {
        if (!deadCountFits(table, dead))
            continue;
        // The starting 0 may not fit, so the first count that does replaces it whatever its
        // distance: seven seats need 2. On equal distances the smaller count stays.
        if (!deadCountFits(table, best) || std::abs(dead - current) < std::abs(best - current))
            best = dead;
    }
    return best;
}

std::optional<Msg> tableRefusal(const Game &game)
{
    if (game.NOMBRE < kFewestPlayers || game.NOMBRE > kMostPlayers)
        return Msg::rstroisacinqjoueurs;
    return std::nullopt;
}

std::optional<Msg> dealRefusal(const Game &game, const TCALCUL &deal)
{
    // Comes first, so the shares are computed only for three to five players.
    if (const std::optional<Msg> table = tableRefusal(game))
        return table;
    // A deal score of one: the shares of any other score are its multiples.
    const DealShares shares = dealShares(deal, 1, game.NOMBRE, game.MORTS);
    if (std::accumulate(shares.begin(), shares.end(), std::int64_t{0}) != 0)
        return Msg::rspartsdesequilibrees;
    return std::nullopt;
}

} // namespace velmora

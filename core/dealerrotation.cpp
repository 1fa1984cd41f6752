/*
 * Finds the seat that deals, the one that deals next and the seats that sit out, treating the
 * seats as a ring in which blank names are passed over. The searches for a seat share one walk,
 * which gives 0 when nobody is named. The game is only read: a new dealer is returned, not stored.
 */
#include "dealerrotation.h"

namespace velmora {

bool isNamedSeat(const Game &game, std::int32_t seat)
{
    return seat >= 1 && seat <= kMaxSeats && !isBlankName(game.JOUEUR[static_cast<std::size_t>(seat)].NOMS);
}

int namedSeatCount(const Game &game)
{
    int count = 0;
    for (int seat = 1; seat <= kMaxSeats; ++seat)
        count += isNamedSeat(game, seat) ? 1 : 0;
    return count;
}

namespace {

// The first named seat from `seat` on (itself included), wrapping; 0 when
// no seat is named. `seat` is any number: it is first brought into 1 to 7.
int namedFrom(const Game &game, std::int64_t seat)
{
    const int start = seat >= 1 && seat <= kMaxSeats ? static_cast<int>(seat) : 1;
    for (int step = 0; step < kMaxSeats; ++step) {
        // From seat 6, step 3 gives (5 + 3) % 7 + 1 = 2.
        const int candidate = (start - 1 + step) % kMaxSeats + 1;
        if (isNamedSeat(game, candidate))
            return candidate;
    }
    return 0;
}

}  // namespace

int seatAfter(const Game &game, std::int32_t seat)
{
    if (seat < 1 || seat > kMaxSeats)
        return namedFrom(game, 1);
    // The seat itself is tried last, so a lone named player follows himself.
    return namedFrom(game, seat % kMaxSeats + 1);
}

int nextDealer(const Game &game) { return namedFrom(game, game.DONNEUR); }

DeadSeats deadSeatsOf(const Game &game, std::int32_t dealer, int morts)
{
    DeadSeats dead;
    if (morts < 1 || !isNamedSeat(game, dealer))
        return dead;
    dead.first = dealer;
    if (morts >= 2) {
        int facing = dealer;
        // With seats 1, 2, 4, 5 and 6 named and 5 dealing, two steps lead through 6 to 1.
        for (int step = namedSeatCount(game) / 2; step > 0; --step)
            facing = seatAfter(game, facing);
        // At a table too small for two seats out, nobody faces the dealer.
        if (facing != dealer)
            dead.second = facing;
    }
    return dead;
}

int deadSeatCount(const Game &game)
{
    // At least three named seats stay in play; two seats out with four named gives 0, not 1.
    const int named = namedSeatCount(game);
    if (game.MORTS == 1 && named >= 4)
        return 1;
    if (game.MORTS == 2 && named >= 5)
        return 2;
    return 0;
}

int dealerOfDeal(const Game &game, int k)
{
    if (k >= 1 && static_cast<std::size_t>(k) < game.LESPARTIES.size()) {
        const std::int32_t own = game.LESPARTIES[static_cast<std::size_t>(k)].DONNEUR;
        if (isNamedSeat(game, own))
            return own;
    }
    return nextDealer(game);
}

std::int32_t nextDealerAfterStoring(const Game &game, int k, std::int32_t dealer)
{
    // Ask before storing: a new deal's number equals the list's size, and once stored it would
    // pass for a correction, which leaves the dealer unchanged.
    if (k >= 1 && static_cast<std::size_t>(k) < game.LESPARTIES.size())
        return game.DONNEUR;
    return seatAfter(game, dealer);
}

std::int32_t dealerAfterLoading(const Game &game, std::int64_t stored)
{
    // The range is checked in 64 bits, as 4294967297 would narrow to seat 1.
    if (stored >= 1 && stored <= kMaxSeats && isNamedSeat(game, static_cast<std::int32_t>(stored)))
        return static_cast<std::int32_t>(stored);
    // Entry 0 is no deal, so a size of 1 means none was played.
    if (game.LESPARTIES.size() > 1) {
        const std::int32_t last = game.LESPARTIES.back().DONNEUR;
        if (isNamedSeat(game, last))
            return seatAfter(game, last);
    }
    return 0;
}

}  // namespace velmora

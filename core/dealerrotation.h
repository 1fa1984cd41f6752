#pragma once

#include "game.h"

#include <cstdint>

// Who deals and who sits out. The deal goes round the named seats in seat
// order, passing after every deal dealt (a cancelled deal was dealt all the
// same) and after a deal where everybody passed. When players sit out, the
// dealer is the first of them and the player facing him, half the table
// further round, the second.
//
// The named seats are the seats 1 to 7 whose name is not blank; a seat
// number that names none of them is "nobody".
namespace velmora {

// Whether `seat` is 1 to 7 and bears a name that is not blank.
bool isNamedSeat(const Game &game, std::int32_t seat);
// How many seats bear a name.
int namedSeatCount(const Game &game);

// The named seat after `seat` in seat order, wrapping after the last named
// seat; `seat` itself need not be named (the deal then goes to the first
// named seat after it). 0 when no seat is named.
int seatAfter(const Game &game, std::int32_t seat);

// The seat that deals the next deal: the game's DONNEUR when it bears a
// name; when that seat lost its name, the next named seat after it; seat 1
// (or the first named seat) when nobody was chosen. 0 when no seat is named.
int nextDealer(const Game &game);

// The seats that sit out a deal dealt by `dealer` with `morts` dead seats:
// the dealer when `morts` is 1 or 2, and with two the seat ⌊P/2⌋ named seats
// after him (P the number of named seats). 0 for a seat not used, and for
// both when the dealer is nobody.
struct DeadSeats {
    int first = 0;
    int second = 0;
};
DeadSeats deadSeatsOf(const Game &game, std::int32_t dealer, int morts);

// How many seats sit out each deal at this table: MORTS when the names allow
// it (one out needs four names, two out five), else 0.
int deadSeatCount(const Game &game);

// The dealer of deal k about to be stored: a deal already in the game with
// a named dealer keeps it; any other is dealt by the next dealer.
int dealerOfDeal(const Game &game, int k);

// The next dealer once deal k dealt by `dealer` is stored: a deal added
// after the last one passes the deal on; a deal put in place of one inside
// the game leaves the next dealer as it is.
std::int32_t nextDealerAfterStoring(const Game &game, int k, std::int32_t dealer);

// The next dealer of a game read from a file, its names and deals already
// read: `stored` (the file's next dealer) when it is a named seat; else the
// seat after the last deal's dealer when that one is named; else 0.
std::int32_t dealerAfterLoading(const Game &game, std::int64_t stored);

}  // namespace velmora

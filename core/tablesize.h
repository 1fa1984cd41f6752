#pragma once

#include "game.h"
#include "messages.h"

#include <array>
#include <optional>

// Who plays a deal. Tarot is played by three, four or five: at a table of
// six or seven seats one or two players sit each deal out, and the dead
// selector only offers counts that leave three to five in play.
namespace velmora {

constexpr int kFewestPlayers = 3;
constexpr int kMostPlayers = 5;
constexpr int kMostDead = 2;

// The seats at the table as the name fields give them (`named[n]`: seat n
// bears a name): seats 1 to 3 always count, and each of seats 4 to 7 counts
// while it and every seat before it from seat 4 bear a name.
int seatsAtTable(const std::array<bool, kMaxSeats + 1> &named);

// Whether `dead` players sitting out each deal leave three to five in play
// at a table of `seats`.
bool deadCountFits(int seats, int dead);

// The dead count for a table of `seats`: `current` while it fits, otherwise
// the count nearest to it that does.
int deadCountFor(int seats, int current);

// Why no deal can be played at the game's table, or nothing when one can:
// NOMBRE is three, four or five.
std::optional<Msg> tableRefusal(const Game &game);

// Why `deal` cannot be stored at the game's table, or nothing when it can:
// a deal is played by three to five, and what its players receive and pay
// sums to zero (the taker, his partner and the dead seats are different
// players of the table).
std::optional<Msg> dealRefusal(const Game &game, const TCALCUL &deal);

} // namespace velmora

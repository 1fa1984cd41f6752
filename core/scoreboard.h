#pragma once

#include "dealerrotation.h"
#include "game.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// One row of the deals grid: a deal with its taker, its contract and every
// seat's running total right after it.
struct ScoreboardDeal {
    std::int32_t number = 0;
    bool cancelled = false; // a cancelled deal (or a number skipped) counts for nothing
    std::int32_t taker = 0;
    std::int32_t contract = 0; // 1, 2, 4 or 6
    std::array<bool, kMaxSeats + 1> sitsOut{};
    SeatTotals running{};
};

// The game as the main window shows it, worked out from the game alone:
// the seats and their names (the grid's title row), the running totals,
// who deals next and who sits that deal out, and every deal's row.
struct Scoreboard {
    int seats = 0;                    // seats 1 to `seats` are shown
    int scoredSeats = 0;              // the deals were scored over seats 1 to `scoredSeats`
    std::vector<std::string> names;   // seat n at index n - 1
    std::vector<std::int32_t> totals; // seat n at index n - 1
    int dealer = 0;                   // 0 while the table has fewer than three names
    DeadSeats out;
    std::vector<ScoreboardDeal> deals; // deal 1 first
};

// The seats the main window shows: those the deals were scored over, and
// every seat up to the last one bearing a name.
int shownSeats(const Game &game);

Scoreboard scoreboard(const Game &game);

} // namespace velmora

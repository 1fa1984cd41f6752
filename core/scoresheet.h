#pragma once

#include "game.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// Each seat's sum in one column pair of the score sheet (index 0 unused).
using SeatSums = std::array<std::int64_t, kMaxSeats + 1>;

// A poignée shown in a deal, as the sheet names it: its kind (0 simple, 1
// double, 2 triple), its value under the game's rules and the side that
// showed it.
struct SheetPoignee {
    int kind = 0;
    std::int32_t value = 0;
    bool defence = false;

    bool operator==(const SheetPoignee &o) const
    {
        return kind == o.kind && value == o.value && defence == o.defence;
    }
};

// A misère a player of the deal declared, and the points it takes from
// each other player.
struct SheetMisere {
    std::int32_t seat = 0;
    std::int32_t points = 0;

    bool operator==(const SheetMisere &o) const { return seat == o.seat && points == o.points; }
};

// The taker's chelem as the deal's record has it.
enum class SheetChelem : std::uint8_t { None, Made, AnnouncedMade, AnnouncedFailed };

// What a deal's primes were, as the game's rules count them: only what
// changed the score is here.
struct SheetPrimes {
    bool petitAuBout = false;
    bool petitAuBoutAttack = false;      // brought to the last trick by the taker's side
    std::vector<SheetPoignee> poignees;  // the attack's first, each side's by kind
    SheetChelem chelem = SheetChelem::None;
    bool defenceChelem = false;          // counted under the federation's rules only
    std::vector<SheetMisere> miseres;    // in seat order, when the table plays misère
    // The card points carried a half, which went to the winning side.
    bool half = false;
    bool halfToAttack = false;

    bool any() const;
};

// One line of the score sheet: one deal, as the players write it on the
// club's sheet. The "-" column holds what the player paid, as a positive
// figure.
struct SheetLine {
    std::int32_t number = 0;
    bool cancelled = false;  // kept on the sheet, marked, without points
    double when = 0.0;       // the deal's date and time (QUAND)
    std::int32_t dealer = 0; // seat of the dealer; 0 when not known
    std::int32_t taker = 0;
    std::int32_t partner = 0;  // called partner; 0 when none was called
    std::int32_t contract = 0; // contract code: 1, 2, 4 or 6
    std::int32_t points = 0;   // the taker's side's card points
    std::int32_t oudlers = 0;  // the taker's side's oudlers
    std::array<bool, kMaxSeats + 1> sitsOut{};  // dead seats of the deal
    SheetPrimes primes;                         // none for a cancelled deal
    SeatSums plus{};
    SeatSums minus{};
    // Each seat's running total after this deal (a cancelled deal repeats
    // the totals before it).
    SeatSums running{};
};

// The sums of the "+" and "-" columns over some lines.
struct ColumnSums {
    SeatSums plus{};
    SeatSums minus{};

    void add(const SheetLine &line);
    // "+" minus "-" of seat n.
    std::int64_t balance(int n) const { return plus[static_cast<std::size_t>(n)] - minus[static_cast<std::size_t>(n)]; }
};

// A player's place in the final ranking.
struct RankedSeat {
    int seat = 0;
    int place = 0;  // 1 for the best bilan; equal bilans share their place
    std::int64_t bilan = 0;
};

// The whole score sheet of a game, worked out from its deal records alone:
// each deal that is not cancelled is scored again, as loading the game does,
// so the bilans are the totals the game reaches when it is loaded.
struct ScoreSheet {
    int seats = 0;                   // named seats, 1 to seats
    std::vector<std::string> names;  // seat n at index n - 1
    std::vector<SheetLine> lines;    // deal 1 first, every record kept
    ColumnSums total;
    SeatSums bilan{};
    std::vector<RankedSeat> ranking;  // best first, seat order among equals
    // The sum of the bilans: 0 for any sound game.
    std::int64_t control = 0;
    int liveDeals = 0;
    // Dates of the first and the last deal that is not cancelled; 0 when none.
    double firstLive = 0.0;
    double lastLive = 0.0;

    bool anyDealer() const;
    bool anyPartner() const;
    bool anyPrimes() const;
};

ScoreSheet scoreSheet(const Game &game);

}  // namespace velmora

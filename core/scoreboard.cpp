#include "scoreboard.h"

#include <algorithm>

namespace velmora {

int shownSeats(const Game &game)
{
    int seats = game.seatsInUse();
    for (int seat = kMaxSeats; seat > seats; --seat) {
        if (isNamedSeat(game, seat))
            return seat;
    }
    return seats;
}

Scoreboard scoreboard(const Game &game)
{
    Scoreboard board;
    board.seats = shownSeats(game);
    board.scoredSeats = game.seatsInUse();
    for (int seat = 1; seat <= board.seats; ++seat) {
        const TJOUEUR &player = game.JOUEUR[static_cast<std::size_t>(seat)];
        board.names.push_back(isBlankName(player.NOMS) ? std::string() : player.NOMS);
        board.totals.push_back(player.TOTAL);
    }
    // The dealer is shown once three seats bear a name, as the window does.
    if (namedSeatCount(game) >= 3) {
        board.dealer = nextDealer(game);
        board.out = deadSeatsOf(game, board.dealer, deadSeatCount(game));
    }

    // The running totals come from a replay of a copy, the very arithmetic
    // that fills the window's grid when a game is scored again.
    Game copy = game;
    const std::vector<std::optional<SeatTotals>> rows = copy.replayDeals();
    board.deals.reserve(rows.empty() ? 0 : rows.size() - 1);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const TCALCUL &deal = game.LESPARTIES[k];
        ScoreboardDeal row;
        row.number = static_cast<std::int32_t>(k);
        row.cancelled = !rows[k].has_value();
        if (!row.cancelled) {
            row.taker = deal.PRENEUR;
            row.contract = deal.CONTRAT;
            row.running = *rows[k];
            for (int seat = 1; seat <= kMaxSeats; ++seat)
                row.sitsOut[static_cast<std::size_t>(seat)] = sitsOut(deal, seat, game.MORTS);
        }
        board.deals.push_back(row);
    }
    return board;
}

} // namespace velmora

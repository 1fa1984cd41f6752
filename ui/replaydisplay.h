#pragma once

#include "mainwindow.h"

#include "core/game.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

// How the main window shows a game that changed during the run: a deal
// added, or the game scored again after a deal was corrected, cancelled,
// undone or redone. The totals read as after a new deal ("+" above zero, red
// below zero, blue otherwise) and the grid shows the row of the change.

// Each seat's score field shows its TOTAL in the given form.
void showTotals(TForm1 &window, const Game &game, TForm1::TotalsForm form);

// Deal k was added past the end of the game: the totals, the counter, row k
// (and the title row while it is empty).
void showDealAppended(TForm1 &window, Game &game, int k, const QString &counter);

// The game was scored again after a change of deal k: the counter, every
// deal row (`rows` as Game::replayDeals() gives them) and the totals.
void showReplayedDeals(TForm1 &window, const Game &game, int k, const QString &counter,
                       const std::vector<std::optional<SeatTotals>> &rows);

}  // namespace velmora

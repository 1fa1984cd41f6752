#pragma once

#include "core/game.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QMouseEvent;
class QTableWidget;
class TPostIt;

namespace velmora {

// Writes deal rows `first` to `last` of the deals grid: for each deal that
// counts, its number and the totals `totalsOf` gives of every seat in use,
// the taker's in bold and a dash for a seat that sat the deal out; a
// cancelled deal's row shows its number and "annulée"; a row beyond the
// deals is blank. With `signedTotals`, totals above zero carry a "+", as
// the rows of new deals do.
void writeDealRows(QTableWidget *grid, const Game &game, int first, int last,
                   const std::function<std::optional<SeatTotals>(int)> &totalsOf, bool signedTotals);

// Writes every deal row of the deals grid as loading a game does; `rows` is
// what Game::replayDeals() returns.
void writeReplayedRows(QTableWidget *grid, const Game &game,
                       const std::vector<std::optional<SeatTotals>> &rows, bool signedTotals = false);

// Cancels deal k and takes it out of the game at once: the deal is marked
// cancelled, the game as changed, and every other deal is scored again as
// loading does. Returns the replayed rows, or nothing when index k holds no
// deal record.
std::optional<std::vector<std::optional<SeatTotals>>> cancelDeal(Game &game, int k);

}  // namespace velmora

// The mouse gestures of the deals grid: a right-button press shows a
// player's summary or a deal's details in the note, a release hides it, and a
// double click cancels a deal after confirmation. The main window passes its
// grid's mouse events to the handlers; a host that does not can let the
// gestures watch the grid's viewport themselves.
class GridGestures : public QObject {
    Q_OBJECT
public:
    using Rows = std::vector<std::optional<velmora::SeatTotals>>;

    // After a deal is cancelled, `redisplay` shows the replayed game (grid
    // rows and score fields) from the rows Game::replayDeals() gave; without
    // it, the grid's deal rows are rewritten here.
    GridGestures(velmora::Game &game, QTableWidget *grid, TPostIt *note,
                 std::function<void(const Rows &)> redisplay = {}, QObject *parent = nullptr);

    // Handlers for the grid's viewport mouse events.
    void StringGrid1MouseDown(QMouseEvent *event);
    void StringGrid1MouseUp(QMouseEvent *event);
    void StringGrid1DblClick(QMouseEvent *event);

    // The same, with positions in the grid's viewport coordinates.
    void StringGrid1MouseDown(Qt::MouseButton button, QPoint pos);
    void StringGrid1MouseUp();
    void StringGrid1DblClick(QPoint pos);

    // The main window's cancellation of deal k, which keeps it for undoing;
    // unset, the deal is cancelled here and the game shown again.
    void setCancelCommand(std::function<void(int)> cancel) { cancel_ = std::move(cancel); }

    // Watches the grid's viewport and calls the handlers.
    void watchGridViewport();
    // Watches the grid's keys: Delete on a deal's row asks "Annuler la donne
    // n° k ?" and cancels it.
    void watchGridKeys();
    void cancelCurrentRow();

    // The note's lines for the cell (column, row); -1 stands for no cell.
    QStringList noteLines(int column, int row) const;

    // The cell under the last right-button press.
    int COLONNE = -1;
    int RANGEE = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cancel(int row);

    velmora::Game &game_;
    QTableWidget *grid_;
    TPostIt *note_;
    std::function<void(const Rows &)> redisplay_;
    std::function<void(int)> cancel_;
};

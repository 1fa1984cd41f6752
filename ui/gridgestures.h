#pragma once

#include "core/game.h"

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QTableWidget;
class TPostIt;

namespace velmora {

// Note lines for the note window.
QStringList toQt(const std::vector<std::string> &lines);

// Writes the deal rows of the deals grid as loading a game does: deal
// number and plain totals of every seat in use for each deal that counts, a
// blank row for a cancelled one. `rows` is what Game::replayDeals() returns.
void writeReplayedRows(QTableWidget *grid, const Game &game,
                       const std::vector<std::optional<SeatTotals>> &rows);

// Cancels deal k and takes it out of the game at once: the deal is marked
// cancelled, the game as changed, and every other deal is scored again as
// loading does. Returns the replayed rows, or nothing when index k holds no
// deal record.
std::optional<std::vector<std::optional<SeatTotals>>> cancelDeal(Game &game, int k);

}  // namespace velmora

// The mouse gestures of the deals grid: a right-button press shows a
// player's summary or a deal's details in the note, a release hides it, and a
// double click cancels a deal after confirmation. It watches the grid's
// viewport itself once built; the handlers are public so that they can be
// driven directly.
class GridGestures : public QObject {
    Q_OBJECT
public:
    // `dealsCounter` gives the text of the deals counter; `redisplay` shows
    // the replayed game in the main window's score fields after a deal was
    // cancelled (the grid rows are rewritten here).
    GridGestures(velmora::Game &game, QTableWidget *grid, std::function<QString()> dealsCounter, TPostIt *note,
                 std::function<void()> redisplay, QObject *parent = nullptr);

    // Positions are in the grid's viewport coordinates.
    void StringGrid1MouseDown(Qt::MouseButton button, QPoint pos);
    void StringGrid1MouseUp();
    void StringGrid1DblClick(QPoint pos);

    // The note's lines for the cell (column, row); -1 stands for no cell.
    QStringList noteLines(int column, int row) const;

    // The cell under the last right-button press.
    int COLONNE = -1;
    int RANGEE = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    velmora::Game &game_;
    QTableWidget *grid_;
    std::function<QString()> dealsCounter_;
    TPostIt *note_;
    std::function<void()> redisplay_;
};

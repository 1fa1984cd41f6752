/*
 * Brings the main window in line with a changed game, by one of two routes. An added deal writes
 * just the rows from the old end of the grid up to k, while a game scored again has its whole grid
 * rewritten. Both routes scroll to row k last, once the row count and the column widths are
 * settled.
 */
#include "replaydisplay.h"

#include "gridgestures.h"
#include "palettecolours.h"
#include "stringgrid.h"
#include "uitext.h"

#include "core/explanation.h"

#include <QLineEdit>

#include <algorithm>

namespace velmora {

void showTotals(TForm1 &window, const Game &game, TForm1::TotalsForm form)
{
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
        const std::int32_t total = game.JOUEUR[static_cast<std::size_t>(seat)].TOTAL;
        QLineEdit *score = window.scoreField(seat);
        // The plain form sets the text alone and leaves the field's colour as it was.
        if (form == TForm1::TotalsForm::Plain) {
            score->setText(QString::number(total));
            continue;
        }
        score->setText(QString::fromStdString(signedText(total)));
        // Red below zero, blue otherwise, in the shades that read on the field.
        setReadableText(score, total < 0 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    }
}

void showDealAppended(TForm1 &window, Game &game, int k, const QString &counter)
{
    TStringGrid *grid = window.StringGrid1;
    window.Edit13->setText(counter);
    showTotals(window, game, TForm1::TotalsForm::Signed);
    game.PARTIES = k;
    // Taken before the grid grows, as it marks the first row to write. With 5 rows and k = 7 the
    // grid grows to 8 rows, and rows 5 to 7 are written, with totals on row 7 alone. With 2 rows
    // and k = 1 nothing grows, and the min() below brings the start back to row 1.
    const int firstNew = grid->rowCount();
    if (k >= 1 && grid->rowCount() < k + 1)
        grid->setRowCount(k + 1);
    // Rows the counter skipped hold no deal: they read as cancelled.
    const SeatTotals totals = game.totals();
    writeDealRows(
        grid, game, std::min(firstNew, k), k,
        [k, &totals](int row) { return row == k ? std::optional<SeatTotals>(totals) : std::nullopt; }, true);
    if (grid->Cells(1, 0).isEmpty()) {
        for (int seat = 1; seat <= kMaxSeats; ++seat) {
            if (seat <= 3 || !window.nameField(seat)->text().isEmpty())
                grid->setCells(seat, 0, window.nameField(seat)->text());
        }
    }
    // The new row may bring the scroll bar: the columns make room for it.
    window.recomputeColumnWidth();
    grid->showRow(k);
}

void showReplayedDeals(TForm1 &window, const Game &game, int k, const QString &counter,
                       const std::vector<std::optional<SeatTotals>> &rows)
{
    TStringGrid *grid = window.StringGrid1;
    window.Edit13->setText(counter);
    // Row 0 is the title row, so the grid keeps at least one row below it even when `rows` is
    // empty.
    grid->setRowCount(std::max<int>(static_cast<int>(rows.size()), 2));
    writeReplayedRows(grid, game, rows, true);
    showTotals(window, game, TForm1::TotalsForm::Signed);
    window.recomputeColumnWidth();
    grid->showRow(k);
}

}  // namespace velmora

#include "gridgestures.h"

#include "dealdate.h"
#include "dialogseam.h"
#include "postit.h"
#include "stringgrid.h"
#include "uitext.h"

#include "core/explanation.h"
#include "core/notes.h"
#include "core/statistics.h"
#include "storage/datetimetext.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>
#include <charconv>

namespace velmora {
namespace {

void setCell(QTableWidget *grid, int column, int row, const QString &text)
{
    if (auto *titled = qobject_cast<TStringGrid *>(grid)) {
        titled->setCells(column, row, text);
        return;
    }
    if (column < 0 || row < 0 || column >= grid->columnCount() || row >= grid->rowCount())
        return;
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// A number as the grid shows it, in `buffer`: with `withPlus`, a "+" above
// zero (signedText's form) without building a string per cell.
QLatin1StringView numberText(char (&buffer)[16], std::int64_t v, bool withPlus)
{
    char *begin = buffer;
    if (withPlus && v > 0)
        *begin++ = '+';
    const auto end = std::to_chars(begin, buffer + sizeof buffer, v).ptr;
    return QLatin1StringView(buffer, end - buffer);
}

// The cell shown at `pos` in the grid's viewport: in the deals grid, the
// titles stay in place over the scrolled body.
TStringGrid::Cell cellUnder(const QTableWidget *grid, QPoint pos)
{
    if (const auto *titled = qobject_cast<const TStringGrid *>(grid))
        return titled->cellAt(pos);
    return {grid->columnAt(pos.x()), grid->rowAt(pos.y())};
}

}  // namespace

void writeReplayedRows(QTableWidget *grid, const Game &game, const std::vector<std::optional<SeatTotals>> &rows,
                       bool signedTotals)
{
    // A long game scored again rewrites thousands of cells, most of them
    // unchanged. Cell by cell, every write would tell each view of the grid
    // (the body and its title views) to repaint that cell: only the cells
    // whose text differs are written, with the model quiet, and the views
    // hear once about the rows that changed.
    QAbstractItemModel *model = grid->model();
    int firstChanged = -1;
    int lastChanged = -1;
    const auto write = [&](int column, int row, QLatin1StringView text) {
        const QTableWidgetItem *item = grid->item(row, column);
        const bool same = item ? item->data(Qt::DisplayRole).toString() == text : text.isEmpty();
        if (same)
            return;
        setCell(grid, column, row, text.isEmpty() ? QString() : QString(text));
        if (firstChanged < 0)
            firstChanged = row;
        lastChanged = row;
    };
    {
        const QSignalBlocker quiet(model);
        const int seats = game.seatsInUse();
        char buffer[16];
        for (int k = 1; k < grid->rowCount(); ++k) {
            const auto index = static_cast<std::size_t>(k);
            const std::optional<SeatTotals> totals = index < rows.size() ? rows[index] : std::nullopt;
            if (!totals) {
                // A cancelled deal's row is blank, also when written over an
                // earlier display of the same game.
                for (int column = 0; column < grid->columnCount(); ++column)
                    write(column, k, QLatin1StringView());
                continue;
            }
            write(0, k, numberText(buffer, k, false));
            for (int n = 1; n <= seats; ++n)
                write(n, k, numberText(buffer, (*totals)[static_cast<std::size_t>(n)], signedTotals));
        }
    }
    if (firstChanged >= 0) {
        emit model->dataChanged(model->index(firstChanged, 0),
                                model->index(lastChanged, std::max(grid->columnCount() - 1, 0)));
    }
}

std::optional<std::vector<std::optional<SeatTotals>>> cancelDeal(Game &game, int k)
{
    if (k < 1 || static_cast<std::size_t>(k) >= game.LESPARTIES.size())
        return std::nullopt;
    game.LESPARTIES[static_cast<std::size_t>(k)].VISIBLE = false;
    game.VMCHANGE = true;
    return game.replayDeals();
}

}  // namespace velmora

GridGestures::GridGestures(velmora::Game &game, QTableWidget *grid, TPostIt *note,
                           std::function<void(const Rows &)> redisplay, QObject *parent)
    : QObject(parent),
      game_(game),
      grid_(grid),
      note_(note),
      redisplay_(std::move(redisplay))
{
}

void GridGestures::watchGridViewport() { grid_->viewport()->installEventFilter(this); }

void GridGestures::StringGrid1MouseDown(QMouseEvent *event)
{
    StringGrid1MouseDown(event->button(), event->position().toPoint());
}

void GridGestures::StringGrid1MouseUp(QMouseEvent *) { StringGrid1MouseUp(); }

void GridGestures::StringGrid1DblClick(QMouseEvent *event)
{
    // Only the left button double-clicks, as in the rest of the desktop. Two
    // quick right presses are two notes: Qt reports the second as a double
    // click.
    if (event->button() == Qt::LeftButton)
        StringGrid1DblClick(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        StringGrid1MouseDown(event);
}

QStringList GridGestures::noteLines(int column, int row) const
{
    if (row == 0 && column >= 1) {
        const auto lines = velmora::playerSummary(game_, column);
        if (!lines.empty())
            return velmora::toQt(lines);
    }
    if (column >= 0 && row >= 1 && row < grid_->rowCount() && velmora::isLiveDeal(game_, row)) {
        const QTableWidgetItem *numberCell = grid_->item(row, 0);
        const QString number = numberCell ? numberCell->text() : QString();
        const double quand = game_.LESPARTIES[static_cast<std::size_t>(row)].QUAND;
        const QString when = velmora::shortDateLongTime(velmora::dateTimeOfDayCount(quand), QLocale());
        return velmora::toQt(velmora::dealDetails(game_, row, number.toStdString(), when.toStdString()));
    }
    return {QString::fromStdString(velmora::noteFixedLine())};
}

void GridGestures::StringGrid1MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::RightButton)
        return;
    const TStringGrid::Cell cell = velmora::cellUnder(grid_, pos);
    COLONNE = cell.col;
    RANGEE = cell.row;
    const QStringList lines = noteLines(COLONNE, RANGEE);
    note_->setLines(lines);

    QWidget *window = grid_->window();
    const int columnWidth =
        grid_->columnCount() > 0 ? grid_->columnWidth(0) : grid_->horizontalHeader()->defaultSectionSize();
    const QPoint gridInWindow = grid_->mapTo(window, QPoint(0, 0));
    const QPoint pointer = grid_->viewport()->mapTo(grid_, pos);
    const QScreen *screen = grid_->screen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    note_->showNote(velmora::gridNoteGeometry(columnWidth, static_cast<int>(lines.size()),
                                              note_->frameNeededFor(lines), gridInWindow, pointer,
                                              window->frameGeometry().topLeft(), screenRect));
}

void GridGestures::StringGrid1MouseUp() { note_->closeNote(); }

void GridGestures::StringGrid1DblClick(QPoint pos)
{
    const int row = velmora::cellUnder(grid_, pos).row;
    if (!velmora::dialogs().ask(grid_->window(), QStringLiteral("suppression"), QStringLiteral("En etes-vous sur ?")))
        return;
    if (cancel_) {
        cancel_(row);
        return;
    }
    const auto rows = velmora::cancelDeal(game_, row);
    if (!rows)
        return;
    if (redisplay_)
        redisplay_(*rows);
    else
        velmora::writeReplayedRows(grid_, game_, *rows);
}

bool GridGestures::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: StringGrid1MouseDown(static_cast<QMouseEvent *>(event)); break;
        case QEvent::MouseButtonRelease: StringGrid1MouseUp(static_cast<QMouseEvent *>(event)); break;
        case QEvent::MouseButtonDblClick: StringGrid1DblClick(static_cast<QMouseEvent *>(event)); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

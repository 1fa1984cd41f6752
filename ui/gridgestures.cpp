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
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>
#include <charconv>
#include <type_traits>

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

void writeDealRows(QTableWidget *grid, const Game &game, int first, int last,
                   const std::function<std::optional<SeatTotals>(int)> &totalsOf, bool signedTotals)
{
    // A long game scored again rewrites thousands of cells, most of them
    // unchanged. Cell by cell, every write would tell each view of the grid
    // (the body and its title views) to repaint that cell: only the cells
    // whose text or weight differs are written, with the model quiet, and
    // the views hear once about the rows that changed.
    QAbstractItemModel *model = grid->model();
    int firstChanged = -1;
    int lastChanged = -1;
    const auto changed = [&](int row) {
        if (firstChanged < 0 || row < firstChanged)
            firstChanged = row;
        lastChanged = std::max(lastChanged, row);
    };
    // A figure new to the grid is written as a compact cell, with its
    // weight, before it joins the grid.
    const bool titled = qobject_cast<const TStringGrid *>(grid) != nullptr;
    const auto write = [&](int column, int row, const auto &text, bool bold = false) {
        QTableWidgetItem *item = grid->item(row, column);
        if constexpr (std::is_same_v<std::decay_t<decltype(text)>, QLatin1StringView>) {
            if (!item && !text.isEmpty() && column < grid->columnCount() && row < grid->rowCount()) {
                auto *cell = new FigureCell(text, bold);
                if (titled)
                    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                grid->setItem(row, column, cell);
                changed(row);
                return;
            }
        }
        const bool same = item ? item->data(Qt::DisplayRole).toString() == text : text.isEmpty();
        if (!same) {
            setCell(grid, column, row, text.isEmpty() ? QString() : QString(text));
            item = grid->item(row, column);
            changed(row);
        }
        const QVariant font = item ? item->data(Qt::FontRole) : QVariant();
        if (item && (font.isValid() && font.value<QFont>().bold()) != bold) {
            if (bold) {
                QFont heavy = grid->font();
                heavy.setBold(true);
                item->setFont(heavy);
            } else {
                item->setData(Qt::FontRole, QVariant());
            }
            changed(row);
        }
    };
    {
        const QSignalBlocker quiet(model);
        const int seats = game.seatsInUse();
        const QString cancelled = msg(Msg::rsfeuilleannulee);
        const QString satOut = QStringLiteral("\u2013");
        char buffer[16];
        const int end = std::min(last, grid->rowCount() - 1);
        for (int k = std::max(first, 1); k <= end; ++k) {
            const auto index = static_cast<std::size_t>(k);
            const std::optional<SeatTotals> totals = totalsOf(k);
            const bool inGame = index < game.LESPARTIES.size();
            // "annulée" reads across the seats' columns of its row.
            const int across = !totals && inGame ? std::max(grid->columnCount() - 1, 1) : 1;
            if (grid->columnCount() > 1 && grid->columnSpan(k, 1) != across)
                grid->setSpan(k, 1, 1, across);
            if (!totals) {
                // A cancelled deal keeps its number and says so, also when
                // written over an earlier display of the same game; a row
                // beyond the deals is blank.
                for (int column = 0; column < grid->columnCount(); ++column) {
                    const QString text = !inGame ? QString()
                                         : column == 0 ? QString::number(k)
                                         : column == 1 ? cancelled
                                                       : QString();
                    write(column, k, text);
                }
                continue;
            }
            write(0, k, numberText(buffer, k, false));
            const TCALCUL *deal = inGame ? &game.LESPARTIES[index] : nullptr;
            for (int n = 1; n <= seats; ++n) {
                // The taker's cell in bold; a seat that sat the deal out
                // shows a dash for it.
                if (deal && sitsOut(*deal, n, game.MORTS))
                    write(n, k, satOut);
                else
                    write(n, k, numberText(buffer, (*totals)[static_cast<std::size_t>(n)], signedTotals),
                          deal && n == deal->PRENEUR);
            }
        }
    }
    if (firstChanged >= 0) {
        emit model->dataChanged(model->index(firstChanged, 0),
                                model->index(lastChanged, std::max(grid->columnCount() - 1, 0)));
    }
}

void writeReplayedRows(QTableWidget *grid, const Game &game, const std::vector<std::optional<SeatTotals>> &rows,
                       bool signedTotals)
{
    writeDealRows(
        grid, game, 1, grid->rowCount() - 1,
        [&rows](int k) {
            const auto index = static_cast<std::size_t>(k);
            return index < rows.size() ? rows[index] : std::nullopt;
        },
        signedTotals);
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

void GridGestures::watchGridKeys() { grid_->installEventFilter(this); }

void GridGestures::cancelCurrentRow()
{
    const int row = grid_->currentRow();
    if (!velmora::isLiveDeal(game_, row))
        return;
    if (velmora::dialogs().ask(grid_->window(), QStringLiteral("suppression"),
                               velmora::msg(velmora::Msg::rsannulerladonne, {QString::number(row)})))
        cancel(row);
}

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
        const velmora::TCALCUL &deal = game_.LESPARTIES[static_cast<std::size_t>(row)];
        // A date-time no form could read is shown as the file holds it.
        const QString when = deal.QUANDTEXTE.empty()
                                 ? velmora::shortDateLongTime(velmora::dateTimeOfDayCount(deal.QUAND), QLocale())
                                 : QString::fromStdString(deal.QUANDTEXTE);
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
    if (velmora::dialogs().ask(grid_->window(), QStringLiteral("suppression"), QStringLiteral("En etes-vous sur ?")))
        cancel(row);
}

void GridGestures::cancel(int row)
{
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
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            cancelCurrentRow();
            return true;
        }
    }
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

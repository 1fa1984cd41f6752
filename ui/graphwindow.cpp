/*
 * Shows the running totals as curves and, while a mouse button is held, the details of the deal
 * under the pointer. Each painting reads the grid and the deals counter again, has the drawing
 * built and paints it, and keeps its scale and plot rectangle. A press is turned into a deal
 * number with that kept scale, so it matches what is on screen. The window holds no copy of the
 * totals.
 */
#include "graphwindow.h"

#include "accessiblenames.h"
#include "postit.h"
#include "uitext.h"
#include "windowfit.h"

#include "core/game.h"
#include "core/messages.h"
#include "core/notes.h"
#include "core/statistics.h"
#include "storage/datetimetext.h"
#include "storage/dealmoment.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>

#include <algorithm>

namespace {

// The drawing area: paints and reports presses through the window.
class PaintArea : public QWidget {
public:
    explicit PaintArea(TFormGraph *owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        owner_->PaintBox1Paint(p);
    }
    void mousePressEvent(QMouseEvent *e) override { owner_->PaintBox1MouseDown(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent *) override { owner_->PaintBox1MouseUp(); }

private:
    TFormGraph *owner_;
};

}  // namespace

TFormGraph::TFormGraph(velmora::Game &game, const QTableWidget *mainGrid, std::function<QString()> dealsCounter,
                       TPostIt *note, QWidget *parent)
    : QWidget(parent, Qt::Window),
      game_(game),
      mainGrid_(mainGrid),
      dealsCounter_(std::move(dealsCounter)),
      note_(note)
{
    setObjectName(QStringLiteral("FormGraph"));
    setWindowTitle(QStringLiteral("Graph Velmora 2"));
    move(428, 111);
    // The window is still hidden, so Qt holds the resize event back until it is shown; by then
    // PaintBox1, which resizeEvent uses, exists.
    resize(600, 436);
    PaintBox1 = new PaintArea(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(8, 8, 585, 416);
    // Escape closes the window, as it closes a dialog.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    velmora::nameControls(*this);
}

void TFormGraph::showFromMainWindow()
{
    // Row 0 holds the names, so three deals need at least four rows.
    if (!mainGrid_ || mainGrid_->rowCount() <= 3)
        return;
    // The first time, room for a long evening's curves, its legend and its
    // names: most of the screen.
    if (!opened_) {
        opened_ = true;
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        // Only ever enlarges: a 1920 by 1080 available area gives 1000 by 700.
        resize(std::max(width(), std::min(1000, screen.width() * 3 / 4)),
               std::max(height(), std::min(700, screen.height() * 3 / 4)));
        velmora::keepOnScreen(*this);
    }
    show();
    raise();
    activateWindow();
}

void TFormGraph::resizeEvent(QResizeEvent *event)
{
    // Margins of 8 at the left and top, 7 at the right and 12 at the bottom.
    PaintBox1->setGeometry(8, 8, std::max(width() - 15, 1), std::max(height() - 20, 1));
    QWidget::resizeEvent(event);
}

void TFormGraph::PaintBox1Paint(QPainter &p)
{
    const velmora::GraphDrawing d = drawing(p.fontMetrics());
    scale_ = d.scale;
    plot_ = d.plot;
    velmora::paintGraph(p, d);
}

velmora::GraphDrawing TFormGraph::drawing(const QFontMetrics &fm) const
{
    // A missing counter or a negative number counts as no deals, which leaves only the legend,
    // names and axes.
    const int nbxy = std::max(velmora::wholeNumberOrZero(dealsCounter_ ? dealsCounter_().toStdString() : ""), 0);
    const int seats = game_.seatsInUse();
    const auto cell = [this](int column, int row) {
        const QTableWidgetItem *item = mainGrid_ ? mainGrid_->item(row, column) : nullptr;
        return item ? item->text() : QString();
    };
    QStringList names;
    for (int n = 1; n <= seats; ++n)
        names << cell(n, 0);
    const velmora::TextMeasure measure{[&fm](const QString &t) { return fm.horizontalAdvance(t); }, fm.height()};
    // Drawn straight on the window's background.
    const QPalette &colours = PaintBox1->palette();
    // Without a grid the row count is 0, so no cell is read and each seat stays at 0.
    return velmora::graphDrawing(PaintBox1->size(), nbxy,
                                 velmora::plottedTotals(cell, seats, nbxy, mainGrid_ ? mainGrid_->rowCount() : 0),
                                 names, measure, colours.color(QPalette::WindowText), colours.color(QPalette::Window));
}

QStringList TFormGraph::noteLines(int N) const
{
    // Deal numbers index LESPARTIES directly from 1; entry 0 is refused. A press left of the axis
    // can give 0 or less.
    if (N < 1 || static_cast<std::size_t>(N) >= game_.LESPARTIES.size())
        return {};
    if (!velmora::isLiveDeal(game_, N))
        return {QString::fromStdString(velmora::tr(velmora::Msg::rspartienulle))};
    const QString when =
        velmora::dealMomentText(game_.LESPARTIES[static_cast<std::size_t>(N)], velmora::DateTimeText(QLocale()));
    return velmora::toQt(velmora::dealDetails(game_, N, std::to_string(N), when.toStdString()));
}

void TFormGraph::PaintBox1MouseDown(QPoint pos)
{
    // Emptied first, so a press outside the deals leaves no earlier deal's text in the note.
    note_->setLines({});
    // With MINX 30 and INCREMENT 10, x = 52 gives 22 / 10 + 1 = deal 3.
    const QStringList lines = noteLines(velmora::graphDealAt(scale_, pos.x()));
    if (lines.isEmpty())
        return;
    note_->setLines(lines);
    const QPoint corner = frameGeometry().topLeft();
    // MINX shifts the note both right and down: frame corner (100, 50), press (200, 80) and MINX
    // 30 give (330, 160).
    note_->showNoteAt(QPoint(corner.x() + pos.x() + scale_.MINX, corner.y() + pos.y() + scale_.MINX));
}

void TFormGraph::PaintBox1MouseUp() { note_->closeNote(); }

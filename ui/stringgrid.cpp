#include "stringgrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Draws the title row and column in the colour of buttons, never as
// selected, so they read as the grid's fixed titles.
class TitleCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!TStringGrid::isTitleCell(index.column(), index.row()))
            return;
        option->backgroundBrush = option->palette.brush(QPalette::Button);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};

// A view of the grid's own cells laid over its body, showing the titles
// only. It takes neither the focus nor the mouse: clicks and the wheel go to
// the grid underneath, which finds the title cell with cellAt().
QTableView *makeTitleView(TStringGrid *grid, const QString &name)
{
    auto *view = new QTableView(grid);
    view->setObjectName(name);
    view->setModel(grid->model());
    view->setItemDelegate(new TitleCellDelegate(view));
    for (QHeaderView *header : {view->horizontalHeader(), view->verticalHeader()}) {
        header->hide();
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setFocusPolicy(Qt::NoFocus);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAutoScroll(false);
    view->setWordWrap(grid->wordWrap());
    view->setShowGrid(grid->showGrid());
    view->setGridStyle(grid->gridStyle());
    view->setTextElideMode(grid->textElideMode());
    return view;
}

// Gives `to` the section sizes of `from` where they differ.
void copyHeaderDefaults(const QHeaderView *from, QHeaderView *to)
{
    if (to->minimumSectionSize() != from->minimumSectionSize())
        to->setMinimumSectionSize(from->minimumSectionSize());
    if (to->defaultSectionSize() != from->defaultSectionSize())
        to->setDefaultSectionSize(from->defaultSectionSize());
}

// Scrolls back until `covered` (the pixels of a cell hidden under a title)
// is no more, or the bar is at its start.
template <typename Covered>
void uncover(QScrollBar *bar, QAbstractItemView::ScrollMode mode, Covered covered)
{
    for (int hidden = covered(); hidden > 0 && bar->value() > bar->minimum(); hidden = covered())
        bar->setValue(bar->value() - (mode == QAbstractItemView::ScrollPerPixel ? hidden : 1));
}

}  // namespace

TStringGrid::TStringGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    // Tab and Shift+Tab go on to the window's next and previous controls;
    // the arrow keys move between cells.
    setTabKeyNavigation(false);
    setItemDelegate(new TitleCellDelegate(this));

    titleColumn_ = makeTitleView(this, QStringLiteral("titleColumn"));
    titleRow_ = makeTitleView(this, QStringLiteral("titleRow"));
    titleCorner_ = makeTitleView(this, QStringLiteral("titleCorner"));
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int width) { followColumnWidth(col, width); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int height) { followRowHeight(row, height); });
    const QAbstractScrollArea *areas[] = {this, titleColumn_, titleRow_, titleCorner_};
    for (const QAbstractScrollArea *area : areas) {
        for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, &TStringGrid::followScrolling);
            connect(bar, &QScrollBar::rangeChanged, this, &TStringGrid::followScrolling);
        }
    }
    updateGeometries();
}

QString TStringGrid::Cells(int col, int row) const
{
    const QTableWidgetItem *cell = item(row, col);
    return cell ? cell->text() : QString();
}

void TStringGrid::setCells(int col, int row, const QString &text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    if (QTableWidgetItem *cell = item(row, col)) {
        cell->setText(text);
        return;
    }
    if (text.isEmpty())
        return;
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, col, cell);
}

int TStringGrid::clientWidth() const
{
    // Whether the bar is wanted follows from the rows, so that the width is
    // right also before the grid is first shown and its bar laid out.
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    const bool barShown = policy == Qt::ScrollBarAlwaysOn ||
                          (policy == Qt::ScrollBarAsNeeded && verticalHeader()->length() > contentsRect().height());
    return contentsRect().width() - (barShown ? verticalScrollBar()->sizeHint().width() : 0);
}

void TStringGrid::setColumnWidths(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width);
}

TStringGrid::Cell TStringGrid::cellAt(const QPoint &pos) const
{
    Cell cell{columnAt(pos.x()), rowAt(pos.y())};
    if (columnCount() > 0 && pos.x() >= 0 && pos.x() < columnWidth(0))
        cell.col = 0;
    if (rowCount() > 0 && pos.y() >= 0 && pos.y() < rowHeight(0))
        cell.row = 0;
    return cell;
}

QModelIndex TStringGrid::indexAt(const QPoint &pos) const
{
    const Cell cell = cellAt(pos);
    if (cell.col < 0 || cell.row < 0)
        return {};
    return model()->index(cell.row, cell.col, rootIndex());
}

QRect TStringGrid::visualRect(const QModelIndex &index) const
{
    QRect rect = QTableWidget::visualRect(index);
    if (!index.isValid() || rect.isNull())
        return rect;
    if (index.row() == 0)
        rect.moveTop(0);
    if (index.column() == 0)
        rect.moveLeft(0);
    return rect;
}

void TStringGrid::showRow(int row)
{
    if (row < 1 || row >= rowCount() || columnCount() < 2)
        return;
    // The scroll bars follow new rows only at the next layout: lay out now.
    updateGeometries();
    scrollTo(model()->index(row, 1));
}

void TStringGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A body cell brought to the top or the left edge would lie under the
    // titles: scroll back until it shows beside them.
    const int row = index.row();
    const int col = index.column();
    if (row > 0)
        uncover(verticalScrollBar(), verticalScrollMode(), [&] { return rowHeight(0) - rowViewportPosition(row); });
    if (col > 0) {
        uncover(horizontalScrollBar(), horizontalScrollMode(),
                [&] { return columnWidth(0) - columnViewportPosition(col); });
    }
}

QItemSelectionModel::SelectionFlags TStringGrid::selectionCommand(const QModelIndex &index,
                                                                  const QEvent *event) const
{
    if (index.isValid() && isTitleCell(index.column(), index.row()))
        return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(index, event);
}

// The right button shows notes over the grid (their owner watches the
// viewport); it never selects a cell nor moves the current one.
void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        event->accept();
    else
        QTableWidget::mousePressEvent(event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        event->accept();
    else
        QTableWidget::mouseReleaseEvent(event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        event->accept();
    else
        QTableWidget::mouseDoubleClickEvent(event);
}

void TStringGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    if (!titleCorner_)
        return;
    for (QTableView *view : {titleColumn_, titleRow_, titleCorner_}) {
        copyHeaderDefaults(horizontalHeader(), view->horizontalHeader());
        copyHeaderDefaults(verticalHeader(), view->verticalHeader());
        view->setHorizontalScrollMode(horizontalScrollMode());
        view->setVerticalScrollMode(verticalScrollMode());
    }
    for (int c = 0; c < columnCount(); ++c)
        followColumnWidth(c, columnWidth(c));
    if (rowCount() > 0)
        followRowHeight(0, rowHeight(0));
    placeTitleViews();
    followScrolling();
}

void TStringGrid::followColumnWidth(int col, int width)
{
    for (QTableView *view : {titleColumn_, titleRow_, titleCorner_}) {
        copyHeaderDefaults(horizontalHeader(), view->horizontalHeader());
        if (col < view->model()->columnCount() && view->columnWidth(col) != width)
            view->setColumnWidth(col, width);
    }
    if (col == 0)
        placeTitleViews();
}

void TStringGrid::followRowHeight(int row, int height)
{
    for (QTableView *view : {titleColumn_, titleRow_, titleCorner_}) {
        // A new default height comes row by row: take it for all at once.
        copyHeaderDefaults(verticalHeader(), view->verticalHeader());
        if (row < view->model()->rowCount() && view->rowHeight(row) != height)
            view->setRowHeight(row, height);
    }
    if (row == 0)
        placeTitleViews();
}

// The title row scrolls sideways with the body, the title column up and
// down; the corner stays.
void TStringGrid::followScrolling()
{
    if (!titleCorner_)
        return;
    const auto follow = [](QScrollBar *bar, int value) {
        if (bar->value() != value)
            bar->setValue(value);
    };
    follow(titleRow_->horizontalScrollBar(), horizontalScrollBar()->value());
    follow(titleRow_->verticalScrollBar(), 0);
    follow(titleColumn_->horizontalScrollBar(), 0);
    follow(titleColumn_->verticalScrollBar(), verticalScrollBar()->value());
    follow(titleCorner_->horizontalScrollBar(), 0);
    follow(titleCorner_->verticalScrollBar(), 0);
}

void TStringGrid::placeTitleViews()
{
    const QRect body = viewport()->geometry();
    const int titleHeight = std::min(rowCount() > 0 ? rowHeight(0) : 0, body.height());
    const int titleWidth = std::min(columnCount() > 0 ? columnWidth(0) : 0, body.width());
    titleRow_->setGeometry(body.x(), body.y(), body.width(), titleHeight);
    titleColumn_->setGeometry(body.x(), body.y(), titleWidth, body.height());
    titleCorner_->setGeometry(body.x(), body.y(), titleWidth, titleHeight);
}

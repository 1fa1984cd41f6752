#include "stringgrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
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
    // The titles lie over the body wherever it scrolls: a new width or
    // height moves them all.
    for (const QHeaderView *header : {horizontalHeader(), verticalHeader()})
        connect(header, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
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
    sharingWidth_ = false;
    giveColumnsWidth(width);
}

void TStringGrid::shareWidth()
{
    sharingWidth_ = true;
    if (columnCount() > 0)
        giveColumnsWidth(clientWidth() / columnCount());
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    if (sharingWidth_)
        shareWidth();
}

void TStringGrid::giveColumnsWidth(int width)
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

// The body is drawn as the table draws it; then the title row, the title
// column and their corner are drawn over it by the same drawing with the
// body scrolled back to the top, to the left and both, so that they look as
// the grid unscrolled.
void TStringGrid::paintEvent(QPaintEvent *event)
{
    QTableWidget::paintEvent(event);
    if (rowCount() == 0 || columnCount() == 0)
        return;
    QHeaderView *across = horizontalHeader();
    QHeaderView *down = verticalHeader();
    const int left = across->offset();
    const int top = down->offset();
    const int titleHeight = rowHeight(0);
    const int titleWidth = columnWidth(0);
    const QRect body = viewport()->rect();
    const auto drawScrolledTo = [&](int x, int y, const QRect &strip) {
        const QRegion dirty = event->region() & strip;
        if (dirty.isEmpty())
            return;
        across->setOffset(x);
        down->setOffset(y);
        QPaintEvent titles(dirty);
        QTableWidget::paintEvent(&titles);
    };
    if (top != 0)
        drawScrolledTo(left, 0, QRect(body.left(), body.top(), body.width(), titleHeight));
    if (left != 0)
        drawScrolledTo(0, top, QRect(body.left(), body.top(), titleWidth, body.height()));
    if (top != 0 || left != 0)
        drawScrolledTo(0, 0, QRect(body.left(), body.top(), titleWidth, titleHeight));
    across->setOffset(left);
    down->setOffset(top);
}

// Scrolling moves the body's pixels; the titles stay, so the whole body is
// drawn again.
void TStringGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    if (dx != 0 || dy != 0)
        viewport()->update();
}

FigureCell::FigureCell(QLatin1StringView text, bool bold) : QTableWidgetItem(UserType), bold_(bold)
{
    size_ = static_cast<std::uint8_t>(std::min<qsizetype>(text.size(), kMostCharacters));
    std::copy_n(text.data(), size_, text_);
}

QFont FigureCell::boldFont() const
{
    QFont font = tableWidget() ? tableWidget()->font() : QFont();
    font.setBold(true);
    return font;
}

QVariant FigureCell::data(int role) const
{
    if (!plain_) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromLatin1(text_, size_);
        if (role == Qt::FontRole)
            return bold_ ? QVariant(boldFont()) : QVariant();
    }
    return QTableWidgetItem::data(role);
}

void FigureCell::setData(int role, const QVariant &value)
{
    if (!plain_) {
        // The text and weight move into the item's own roles first.
        plain_ = true;
        QTableWidgetItem::setData(Qt::DisplayRole, QString::fromLatin1(text_, size_));
        if (bold_)
            QTableWidgetItem::setData(Qt::FontRole, boldFont());
    }
    QTableWidgetItem::setData(role, value);
}

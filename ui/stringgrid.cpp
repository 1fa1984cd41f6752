#include "stringgrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>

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
    setItemDelegate(new TitleCellDelegate(this));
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

QItemSelectionModel::SelectionFlags TStringGrid::selectionCommand(const QModelIndex &index,
                                                                  const QEvent *event) const
{
    if (index.isValid() && isTitleCell(index.column(), index.row()))
        return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(index, event);
}

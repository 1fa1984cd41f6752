/*
 * Shows the game's statistics in a table whose headers act as row 0 and column 0 of one larger
 * grid. The cell methods translate between the two numberings, and the corner, which is no table
 * cell, has its text kept apart and painted by the event filter. Each time the program shows the
 * window, the show event refills labels and figures from the game, then enlarges the window to
 * fit. The game and the main grid are only referred to, so both must outlive the window's use of
 * them.
 */
#include "statwindow.h"

#include "accessiblenames.h"
#include "windowfit.h"

#include "core/game.h"
#include "core/statistics.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableWidget>

namespace {

// Both counts include the title column and row, so the table itself is created one smaller each
// way.
constexpr int kDesignColumns = 8;
constexpr int kDesignRows = 20;
constexpr int kDefaultColumnWidth = 64;
constexpr int kFitMargin = 8;
// The room around the grid: 25 left and 26 right, 14 above and 20 below.
constexpr QSize kGridMargins(51, 34);

}  // namespace

TFormStat::TFormStat(velmora::Game &game, const QTableWidget *mainGrid, QWidget *parent)
    : QWidget(parent, Qt::Window), game_(game), mainGrid_(mainGrid)
{
    setObjectName(QStringLiteral("FormStat"));
    setWindowTitle(QStringLiteral("Statistiques"));
    move(635, 202);
    resize(444, 300);

    // Grid rows 1 to 19 and columns 1 to 7 are the table's own cells; row 0
    // is its horizontal header, column 0 its vertical header, and the corner
    // between them holds the title of row 0.
    //
    // Qt sizes a header from its texts in bold whenever the table's rows or
    // columns change: the headers are left out while the grid is built, and
    // sized when the window first opens, so that a window never opened
    // loads no bold font.
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    // This is the window's 444 by 300 less kGridMargins, the same size that resizeEvent works out.
    StringGrid1->setGeometry(25, 14, 393, 266);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setCornerButtonEnabled(false);
    StringGrid1->setWordWrap(false);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
    StringGrid1->verticalHeader()->setHighlightSections(false);
    // The width of grid column 0 is the header's fixed width; columnWidth and setColumnWidth rely
    // on that.
    StringGrid1->verticalHeader()->setFixedWidth(kDefaultColumnWidth);
    StringGrid1->setRowCount(kDesignRows - 1);
    StringGrid1->setColumnCount(kDesignColumns - 1);
    // Without an item of its own, a header section shows its number; the empty items keep the
    // titles blank until they are filled.
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        StringGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem());
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        StringGrid1->setVerticalHeaderItem(r, new QTableWidgetItem());
    StringGrid1->horizontalHeader()->show();
    StringGrid1->verticalHeader()->show();
    // The table offers no accessor for its corner button, so it is looked up by type. Code that
    // uses the pointer allows for its being null.
    corner_ = StringGrid1->findChild<QAbstractButton *>();
    if (corner_)
        corner_->installEventFilter(this);
    velmora::nameControls(*this);
    StringGrid1->setFocus();
    // Escape closes the window, as it closes a dialog.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void TFormStat::showFromMainWindow()
{
    // The main grid needs at least four rows before the window opens.
    if (!mainGrid_ || mainGrid_->rowCount() <= 3)
        return;
    // On a window already visible this sends no new show event, so its figures stay as they are
    // and the next two calls only bring it forward.
    show();
    raise();
    activateWindow();
}

int TFormStat::columnCount() const { return StringGrid1->columnCount() + 1; }

int TFormStat::rowCount() const { return StringGrid1->rowCount() + 1; }

QString TFormStat::cellText(int column, int row) const
{
    // A position outside the grid reads as empty text, like a cell that has no item.
    if (column < 0 || row < 0 || column >= columnCount() || row >= rowCount())
        return QString();
    const QTableWidgetItem *item = nullptr;
    if (column == 0 && row == 0)
        return cornerText_;
    if (column == 0)
        item = StringGrid1->verticalHeaderItem(row - 1);
    else if (row == 0)
        item = StringGrid1->horizontalHeaderItem(column - 1);
    else
        item = StringGrid1->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

void TFormStat::setCellText(int column, int row, const QString &text)
{
    if (column < 0 || row < 0 || column >= columnCount() || row >= rowCount())
        return;
    if (column == 0 && row == 0) {
        cornerText_ = text;
        // The update asks for a paint event, which eventFilter catches to draw the new text.
        if (corner_)
            corner_->update();
        return;
    }
    if (column == 0) {
        // The table owns the items it is given and deletes the header item that this one replaces.
        StringGrid1->setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
    } else if (row == 0) {
        StringGrid1->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(text));
    } else if (QTableWidgetItem *item = StringGrid1->item(row - 1, column - 1)) {
        item->setText(text);
    } else {
        StringGrid1->setItem(row - 1, column - 1, new QTableWidgetItem(text));
    }
}

int TFormStat::columnWidth(int column) const
{
    // setFixedWidth also sets the minimum width, so this returns the last width set.
    if (column == 0)
        return StringGrid1->verticalHeader()->minimumWidth();
    return StringGrid1->columnWidth(column - 1);
}

void TFormStat::setColumnWidth(int column, int width)
{
    if (column == 0)
        StringGrid1->verticalHeader()->setFixedWidth(width);
    else
        StringGrid1->setColumnWidth(column - 1, width);
}

// The count includes the title column: 5 leaves 4 table columns, and zero or less leaves none
// rather than a negative number.
void TFormStat::setColumnCount(int count) { StringGrid1->setColumnCount(std::max(count, 1) - 1); }

int TFormStat::textWidth(int column, int row) const
{
    const QString text = cellText(column, row);
    if (text.isEmpty())
        return 0;
    const bool title = column == 0 || row == 0;
    const QFontMetrics fm = title ? StringGrid1->horizontalHeader()->fontMetrics() : StringGrid1->fontMetrics();
    // At least 1 for a text that is not empty, since fitColumns takes 0 to mean that a column has
    // nothing in it.
    return std::max(fm.horizontalAdvance(text), 1);
}

void TFormStat::fitColumns()
{
    for (int column = 0; column < columnCount(); ++column) {
        int widest = 0;
        for (int row = 0; row < rowCount(); ++row)
            widest = std::max(widest, textWidth(column, row));
        // A widest text of 52 pixels gives a column of 60; a column without text gets the default
        // 64.
        setColumnWidth(column, widest > 0 ? widest + kFitMargin : kDefaultColumnWidth);
    }
}

void TFormStat::FormShow()
{
    const auto &labels = velmora::statisticsLabels();
    for (int row = 0; row <= 16; ++row)
        setCellText(0, row, QString::fromStdString(labels[static_cast<std::size_t>(row)]));
    // The fit measures what the grid holds at this moment. On the first showing that is the first
    // 17 labels only, so the last two do not widen the title column and the players' columns,
    // still empty, take the default width.
    fitColumns();
    for (int row = 17; row <= 18; ++row)
        setCellText(0, row, QString::fromStdString(labels[static_cast<std::size_t>(row)]));

    const int seats = game_.seatsInUse();
    // One more than the seats, for the title column. Player n then fills grid column n from
    // table.columns[n - 1], and its row 0 goes into the header.
    setColumnCount(seats + 1);
    const velmora::StatisticsTable table = velmora::STATISTIQUES(game_);
    for (int n = 1; n <= seats && n <= static_cast<int>(table.columns.size()); ++n) {
        const auto &cells = table.columns[static_cast<std::size_t>(n - 1)];
        for (int row = 0; row < velmora::kStatRows; ++row)
            setCellText(n, row, QString::fromStdString(cells[static_cast<std::size_t>(row)]));
    }
    // Comes last because it measures the columns that the steps above have set.
    showWholeTable();
}

QSize TFormStat::tableSize() const
{
    const int frame = 2 * StringGrid1->frameWidth();
    const QHeaderView *across = StringGrid1->horizontalHeader();
    const QHeaderView *down = StringGrid1->verticalHeader();
    // The headers' lengths add up all their sections, scrolled out of view or not, so the result
    // does not depend on the window's present size.
    return QSize(down->width() + across->length() + frame, across->sizeHint().height() + down->length() + frame);
}

// The window grows to show every figure without scrolling, as far as the
// screen allows; it never shrinks below its own size.
void TFormStat::showWholeTable()
{
    const QSize table = tableSize() + QSize(kGridMargins.width() + 2, kGridMargins.height() + 2);
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The lower bound is the present size, so a window the user enlarged keeps it. The upper bound
    // is nine tenths of the screen, raised to the present size if that is larger, because
    // std::clamp needs its bounds in order. On a screen 1024 wide, a window of 444 grows to 921 at
    // most.
    resize(std::clamp(table.width(), width(), std::max(width(), screen.width() * 9 / 10)),
           std::clamp(table.height(), height(), std::max(height(), screen.height() * 9 / 10)));
    velmora::keepOnScreen(*this);
}

void TFormStat::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored, and must not recompute the figures. Filling before the window appears lets it open
    // at its final size.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TFormStat::resizeEvent(QResizeEvent *event)
{
    // The grid keeps its design margins when the user enlarges the window.
    StringGrid1->setGeometry(25, 14, std::max(width() - kGridMargins.width(), 50),
                             std::max(height() - kGridMargins.height(), 50));
    QWidget::resizeEvent(event);
}

bool TFormStat::eventFilter(QObject *watched, QEvent *event)
{
    // The corner of the two title rows carries the first row's label, drawn
    // as a header section like the titles around it.
    if (watched == corner_ && event->type() == QEvent::Paint) {
        QStylePainter painter(corner_);
        QStyleOptionHeader opt;
        opt.initFrom(corner_);
        // initFrom copies the button's current look; fixing the color group and the state keeps
        // the corner the same whether or not the window is active or the mouse is over it.
        opt.palette.setCurrentColorGroup(QPalette::Active);
        opt.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
        opt.rect = corner_->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.orientation = Qt::Horizontal;
        opt.text = cornerText_;
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        painter.drawControl(QStyle::CE_Header, opt);
        // Stops the event here, or the button would paint itself over the title.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

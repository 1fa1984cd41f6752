#pragma once

#include <QLatin1StringView>
#include <QTableWidget>

#include <cstdint>

// A grid of text cells with one fixed title row and one fixed title column,
// addressed as cell (column, row) like the deals grid of the main window:
// cell (c, r) is the table's item (r, c). Row 0 and column 0 are cells of the
// table like the others, drawn as titles, and drawn again over the body so
// that they stay in place while the body scrolls under them. Title cells
// cannot be selected; no cell can be edited by the user.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent = nullptr);

    // The text of cell (col, row); empty when the cell does not exist.
    QString Cells(int col, int row) const;
    // Writes cell (col, row); a cell outside the grid is skipped.
    void setCells(int col, int row, const QString &text);

    // Width inside the frame, less the vertical scroll bar when the rows
    // need one.
    int clientWidth() const;
    // Gives every column the same width, also to columns added later.
    void setColumnWidths(int width);
    // Shares the client width out among the columns, now and whenever the
    // grid is resized, until a width is set by hand.
    void shareWidth();

    // Scrolls the body so that row `row` shows, beside the titles; rows
    // just added count already.
    void showRow(int row);

    static bool isTitleCell(int col, int row) { return col == 0 || row == 0; }

    // The cell shown at a point of the viewport: the title row and column
    // where they lie over the body, else the body cell scrolled there. A part
    // is -1 where the point is beyond the last column or row.
    struct Cell {
        int col = -1;
        int row = -1;
    };
    Cell cellAt(const QPoint &pos) const;

    QModelIndex indexAt(const QPoint &pos) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void giveColumnsWidth(int width);

    bool sharingWidth_ = false;
};

// A figure of a grid, its few characters kept in the item itself. A long game
// writes thousands of them as it loads, and a plain item takes three more
// blocks of memory each (its text, the list of its roles and their values),
// each new page of which the system must hand over. It reads as any item
// does; written over, it becomes one.
class FigureCell final : public QTableWidgetItem {
public:
    // At most kMostCharacters Latin-1 characters (more are cut); `bold`: in
    // the grid's font, bold.
    static constexpr int kMostCharacters = 14;
    FigureCell(QLatin1StringView text, bool bold);

    QVariant data(int role) const override;
    void setData(int role, const QVariant &value) override;
    QTableWidgetItem *clone() const override { return new FigureCell(*this); }

private:
    QFont boldFont() const;

    char text_[kMostCharacters];
    std::uint8_t size_ = 0;
    bool bold_ = false;
    // Written over: the item's own roles hold everything.
    bool plain_ = false;
};

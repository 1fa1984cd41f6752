#pragma once

#include <QTableWidget>

// A grid of text cells with one fixed title row and one fixed title column,
// addressed as cell (column, row) like the deals grid of the main window:
// cell (c, r) is the table's item (r, c), row 0 and column 0 being ordinary
// cells drawn as titles. Title cells cannot be selected; no cell can be
// edited by the user.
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

    static bool isTitleCell(int col, int row) { return col == 0 || row == 0; }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
};

#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QTableWidget;

namespace velmora {
class Game;
}

// The statistics window: one row per figure, one column per player. Its
// figures are worked out each time it goes from hidden to shown and stay as
// they were while it remains open.
//
// Its grid keeps the row labels and the players' names in place while the
// figures scroll: column 0 and row 0 are the grid's title column and row.
// Cells are addressed as (column, row) in that whole grid.
class TFormStat : public QWidget {
    Q_OBJECT
public:
    // `mainGrid` is the main window's deals grid (its row count says how
    // many deals are recorded).
    TFormStat(velmora::Game &game, const QTableWidget *mainGrid, QWidget *parent = nullptr);

    // The "Stats" button and menu entry: shows the window once three deals
    // are recorded, or brings it to the front when it is already shown.
    void showFromMainWindow();

    int columnCount() const;
    int rowCount() const;
    QString cellText(int column, int row) const;
    int columnWidth(int column) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void setCellText(int column, int row, const QString &text);
    void setColumnWidth(int column, int width);
    void setColumnCount(int count);
    int textWidth(int column, int row) const;
    void fitColumns();
    // The size the grid needs to show every row and column.
    QSize tableSize() const;
    void showWholeTable();

    velmora::Game &game_;
    const QTableWidget *mainGrid_;
    QTableWidget *StringGrid1 = nullptr;
    QAbstractButton *corner_ = nullptr;
    QString cornerText_;
};

#include "ui/stringgrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;

// A grid of five columns: names in row 0, deal numbers in column 0, a
// number in every other cell; cells of 80 x 20 pixels. With rows or columns
// skipped, the body starts further on: the grid as another one would show
// it scrolled that far.
struct Grid {
    TStringGrid grid;

    explicit Grid(int rows, int skippedRows = 0, int skippedColumns = 0)
    {
        grid.setColumnCount(5 - skippedColumns);
        grid.setRowCount(rows - skippedRows);
        grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
        grid.setColumnWidths(kColumnWidth);
        const char *names[] = {"Nord", "Est", "Sud", "Ouest"};
        for (int col = 1; col < grid.columnCount(); ++col)
            grid.setCells(col, 0, QString::fromLatin1(names[col + skippedColumns - 1]));
        for (int row = 1; row < grid.rowCount(); ++row) {
            const int dealRow = row + skippedRows;
            grid.setCells(0, row, QString::number(dealRow));
            for (int col = 1; col < grid.columnCount(); ++col)
                grid.setCells(col, row, QString::number(dealRow * 10 + col + skippedColumns));
        }
        grid.resize(440, 240);
    }

    bool show()
    {
        grid.show();
        return QTest::qWaitForWindowExposed(&grid);
    }

    // The grid's cells as they show, the titles over the body included.
    QImage picture() { return grid.viewport()->grab().toImage(); }
    // The same, as last put on the screen.
    QImage onScreen()
    {
        const QRect area(grid.viewport()->mapTo(&grid, QPoint(0, 0)), grid.viewport()->size());
        return grid.screen()->grabWindow(grid.winId(), area.x(), area.y(), area.width(), area.height()).toImage();
    }
};

}  // namespace

class TestStringGrid : public QObject {
    Q_OBJECT
private slots:
    void cellAt_data();
    void cellAt();
    void titlesDrawnAsTheBodyDrawsThem();
    void titlesFollowSizes();
    void titleColumnStaysWhileScrolledSideways();
    void leftPressOnATitleWhileScrolled();
    void keyboardStopsBelowTheTitles();
    void cellsAndClientWidth();
    void figureCellsReadAndChangeAsItems_data();
    void figureCellsReadAndChangeAsItems();
};

void TestStringGrid::cellAt_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("firstRowShown");  // the body row just under the titles
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");

    QTest::newRow("a name, at the top") << 41 << 1 << QPoint(100, 5) << 1 << 0;
    QTest::newRow("a name, scrolled") << 41 << 11 << QPoint(100, 5) << 1 << 0;
    QTest::newRow("the last pixel of the title row, scrolled") << 41 << 11 << QPoint(100, 19) << 1 << 0;
    QTest::newRow("the corner, scrolled") << 41 << 11 << QPoint(5, 5) << 0 << 0;
    QTest::newRow("a deal number, scrolled") << 41 << 11 << QPoint(5, 30) << 0 << 11;
    QTest::newRow("a total under the names, scrolled") << 41 << 11 << QPoint(100, 20) << 1 << 11;
    QTest::newRow("a total further down, scrolled") << 41 << 11 << QPoint(250, 75) << 3 << 13;
    QTest::newRow("a total, at the top") << 41 << 1 << QPoint(250, 75) << 3 << 3;
    QTest::newRow("beyond the last column") << 41 << 11 << QPoint(5 * kColumnWidth + 10, 30) << -1 << 11;
    QTest::newRow("beyond the last column, title row") << 41 << 11 << QPoint(5 * kColumnWidth + 10, 5) << -1 << 0;
    QTest::newRow("below the last row") << 3 << 1 << QPoint(100, 70) << 1 << -1;
    QTest::newRow("a title column point below the last row") << 3 << 1 << QPoint(5, 70) << 0 << -1;
}

void TestStringGrid::cellAt()
{
    QFETCH(int, rows);
    QFETCH(int, firstRowShown);
    QFETCH(QPoint, pos);
    QFETCH(int, col);
    QFETCH(int, row);

    Grid g(rows);
    QVERIFY(g.show());
    if (firstRowShown > 1) {
        g.grid.verticalScrollBar()->setValue(firstRowShown - 1);
        QCOMPARE(g.grid.rowViewportPosition(firstRowShown), kRowHeight);
    }
    const TStringGrid::Cell cell = g.grid.cellAt(pos);
    QCOMPARE(cell.col, col);
    QCOMPARE(cell.row, row);

    // The item view's own hit test and cell rectangles say the same.
    const QModelIndex index = g.grid.indexAt(pos);
    QCOMPARE(index.isValid(), col >= 0 && row >= 0);
    if (index.isValid()) {
        QCOMPARE(index.column(), col);
        QCOMPARE(index.row(), row);
        QVERIFY(g.grid.visualRect(index).adjusted(0, 0, 1, 1).contains(pos));
        QCOMPARE(g.grid.itemAt(pos), g.grid.item(row, col));
    }
}

// Scrolled down, the grid shows its names over the rows scrolled there,
// exactly as a grid without the rows scrolled away shows them unscrolled.
void TestStringGrid::titlesDrawnAsTheBodyDrawsThem()
{
    Grid g(41);
    QVERIFY(g.show());
    const QImage atTheTop = g.picture();
    g.grid.verticalScrollBar()->setValue(10);
    QTRY_COMPARE(g.grid.rowViewportPosition(11), kRowHeight);
    const QImage scrolled = g.picture();
    QVERIFY(scrolled != atTheTop);

    Grid without(41, 10);
    QVERIFY(without.show());
    QCOMPARE(scrolled, without.picture());
    // On the screen too, where scrolling moves what was drawn, a row at a
    // time as well.
    QTRY_COMPARE(g.onScreen().convertToFormat(scrolled.format()), scrolled);
    g.grid.verticalScrollBar()->setValue(11);
    QTRY_COMPARE(g.grid.rowViewportPosition(12), kRowHeight);
    QTRY_COMPARE(g.onScreen().convertToFormat(scrolled.format()), g.picture());
    // Back at the top, the body shows as before.
    g.grid.verticalScrollBar()->setValue(0);
    QTRY_COMPARE(g.grid.rowViewportPosition(1), kRowHeight);
    QCOMPARE(g.picture(), atTheTop);
}

// New widths and heights, and cells added, show in the titles too.
void TestStringGrid::titlesFollowSizes()
{
    Grid g(41);
    QVERIFY(g.show());
    g.grid.verticalScrollBar()->setValue(5);
    QTRY_COMPARE(g.grid.rowViewportPosition(6), kRowHeight);
    g.grid.setColumnWidths(70);
    g.grid.verticalHeader()->setDefaultSectionSize(26);
    g.grid.setColumnCount(6);
    g.grid.setCells(5, 0, QStringLiteral("Centre"));
    g.grid.setRowCount(60);

    g.grid.scrollToBottom();
    QTRY_VERIFY(g.grid.rowViewportPosition(1) < 0);
    const QRect titleRow(0, 0, g.grid.viewport()->width(), 26);
    const QImage shown = g.picture();
    g.grid.verticalScrollBar()->setValue(0);
    QTRY_COMPARE(g.grid.rowViewportPosition(1), 26);
    const QImage atTheTop = g.picture();
    QCOMPARE(shown.copy(titleRow), atTheTop.copy(titleRow));
    QVERIFY(shown.copy(titleRow.translated(0, 26)) != atTheTop.copy(titleRow.translated(0, 26)));
}

// Scrolled sideways, the deal numbers stay at the left over the columns
// scrolled there, as a grid without those columns shows them.
void TestStringGrid::titleColumnStaysWhileScrolledSideways()
{
    Grid g(3);
    QVERIFY(g.show());
    g.grid.setColumnWidths(150);
    QTRY_VERIFY(g.grid.horizontalScrollBar()->maximum() > 1);
    g.grid.horizontalScrollBar()->setValue(1);
    QTRY_COMPARE(g.grid.columnViewportPosition(2), 150);
    const QImage scrolled = g.picture();

    Grid without(3, 0, 1);
    without.grid.setColumnWidths(150);
    QVERIFY(without.show());
    const QImage reference = without.picture();
    // Only the first rows are compared: the grid without the columns needs
    // no scroll bar, so it is higher.
    const QRect rows(0, 0, scrolled.width(), 3 * kRowHeight + 5);
    QCOMPARE(scrolled.copy(rows), reference.copy(rows));
    QCOMPARE(g.grid.cellAt(QPoint(5, 5)).col, 0);
    QCOMPARE(g.grid.cellAt(QPoint(5, 30)).row, 1);
    QCOMPARE(g.grid.cellAt(QPoint(160, 5)).col, g.grid.columnAt(160));
}

void TestStringGrid::leftPressOnATitleWhileScrolled()
{
    Grid g(41);
    QVERIFY(g.show());
    g.grid.verticalScrollBar()->setValue(10);
    QTRY_COMPARE(g.grid.rowViewportPosition(11), kRowHeight);
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(100, 5));
    QVERIFY(g.grid.selectedItems().isEmpty());
    QCOMPARE(g.grid.verticalScrollBar()->value(), 10);

    // A cell of the body under the titles is selected where it shows.
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, QPoint(100, 25));
    QCOMPARE(g.grid.selectedItems(), QList<QTableWidgetItem *>{g.grid.item(11, 1)});
}

void TestStringGrid::keyboardStopsBelowTheTitles()
{
    Grid g(41);
    QVERIFY(g.show());
    g.grid.setFocus();
    g.grid.verticalScrollBar()->setValue(10);
    QTRY_COMPARE(g.grid.rowViewportPosition(11), kRowHeight);
    g.grid.setCurrentCell(12, 2);
    QTest::keyClick(&g.grid, Qt::Key_Up);
    QTest::keyClick(&g.grid, Qt::Key_Up);
    QCOMPARE(g.grid.currentRow(), 10);
    // The current row shows just under the names, not under them.
    QCOMPARE(g.grid.rowViewportPosition(10), kRowHeight);
}

void TestStringGrid::cellsAndClientWidth()
{
    TStringGrid grid;
    grid.setColumnCount(4);
    grid.setRowCount(2);
    grid.resize(300, 200);
    grid.setCells(1, 0, QStringLiteral("Nord"));
    grid.setCells(9, 0, QStringLiteral("nulle part"));
    QCOMPARE(grid.Cells(1, 0), QStringLiteral("Nord"));
    QCOMPARE(grid.item(0, 1)->text(), QStringLiteral("Nord"));
    QCOMPARE(grid.Cells(9, 0), QString());
    QCOMPARE(grid.Cells(2, 1), QString());

    // Before the grid is ever shown, the scroll bar's room depends on the rows.
    const int frame = grid.frameWidth() * 2;
    QCOMPARE(grid.clientWidth(), 300 - frame);
    grid.setRowCount(40);
    QCOMPARE(grid.clientWidth(), 300 - frame - grid.verticalScrollBar()->sizeHint().width());
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTRY_VERIFY(grid.verticalScrollBar()->isVisible());
    QCOMPARE(grid.clientWidth(), grid.viewport()->width());
}

QTEST_MAIN(TestStringGrid)
// A figure kept in its item reads as a plain item does, in the grid's font,
// and keeps whatever is written over it; too long a figure is cut, never
// read past.
void TestStringGrid::figureCellsReadAndChangeAsItems_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("change");  // "", "text", "bold", "plain"
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boldAfter");

    QTest::newRow("as written") << "+123" << false << "" << "+123" << false;
    QTest::newRow("as written, bold") << "-45" << true << "" << "-45" << true;
    QTest::newRow("too long") << "123456789012345678" << false << "" << "12345678901234" << false;
    QTest::newRow("new text keeps the weight") << "+7" << true << "text" << "annulée" << true;
    QTest::newRow("made bold") << "+7" << false << "bold" << "+7" << true;
    QTest::newRow("made plain") << "+7" << true << "plain" << "+7" << false;
}

void TestStringGrid::figureCellsReadAndChangeAsItems()
{
    QFETCH(QString, figure);
    QFETCH(bool, bold);
    QFETCH(QString, change);
    QFETCH(QString, text);
    QFETCH(bool, boldAfter);
    TStringGrid grid;
    grid.setColumnCount(2);
    grid.setRowCount(2);
    QFont font = grid.font();
    font.setPointSize(15);
    grid.setFont(font);
    const QByteArray latin1 = figure.toLatin1();
    grid.setItem(1, 1, new FigureCell(QLatin1StringView(latin1), bold));
    QTableWidgetItem *cell = grid.item(1, 1);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    if (change == QLatin1String("text")) {
        cell->setText(text);
    } else if (change == QLatin1String("bold")) {
        QFont heavy = grid.font();
        heavy.setBold(true);
        cell->setFont(heavy);
    } else if (change == QLatin1String("plain")) {
        cell->setData(Qt::FontRole, QVariant());
    }
    QCOMPARE(changed.isEmpty(), change.isEmpty());
    // As the grid's readers and its views read it.
    QCOMPARE(grid.Cells(1, 1), text);
    const QModelIndex index = grid.model()->index(1, 1);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), text);
    QCOMPARE(cell->font().bold(), boldAfter);
    QCOMPARE(index.data(Qt::FontRole).isValid(), boldAfter);
    if (boldAfter)
        QCOMPARE(index.data(Qt::FontRole).value<QFont>().pointSize(), 15);
    const std::unique_ptr<QTableWidgetItem> copy(cell->clone());
    QCOMPARE(copy->text(), text);
    QCOMPARE(copy->flags(), cell->flags());
}

#include "tst_stringgrid.moc"

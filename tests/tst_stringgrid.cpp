#include "ui/stringgrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;

// A grid of five columns: names in row 0, deal numbers in column 0, a
// number in every other cell; cells of 80 x 20 pixels.
struct Grid {
    TStringGrid grid;

    explicit Grid(int rows)
    {
        grid.setColumnCount(5);
        grid.setRowCount(rows);
        grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
        grid.setColumnWidths(kColumnWidth);
        const char *names[] = {"Nord", "Est", "Sud", "Ouest"};
        for (int col = 1; col <= 4; ++col)
            grid.setCells(col, 0, QString::fromLatin1(names[col - 1]));
        for (int row = 1; row < rows; ++row) {
            grid.setCells(0, row, QString::number(row));
            for (int col = 1; col <= 4; ++col)
                grid.setCells(col, row, QString::number(row * 10 + col));
        }
        grid.resize(440, 240);
    }

    bool show()
    {
        grid.show();
        return QTest::qWaitForWindowExposed(&grid);
    }

    QList<QWidget *> titleViews() const
    {
        QList<QWidget *> views;
        for (const char *name : {"titleColumn", "titleRow", "titleCorner"})
            views << grid.findChild<QWidget *>(QString::fromLatin1(name));
        return views;
    }

    QImage picture() { return grid.viewport()->grab().toImage(); }
    // The viewport as the grid shows it, the views over the body included.
    QImage shown() { return grid.grab(grid.viewport()->geometry()).toImage(); }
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

void TestStringGrid::titlesDrawnAsTheBodyDrawsThem()
{
    Grid g(41);
    QVERIFY(g.show());
    const QRect titleRow(0, 0, g.grid.viewport()->width(), kRowHeight);
    const QRect belowTitles(0, kRowHeight, g.grid.viewport()->width(), g.grid.viewport()->height() - kRowHeight);
    // The body's own drawing, at the top, is what the titles look like.
    const QImage bodyAtTheTop = g.picture();

    g.grid.verticalScrollBar()->setValue(10);
    QTRY_COMPARE(g.grid.rowViewportPosition(11), kRowHeight);
    const QImage bodyScrolled = g.picture();
    const QImage shown = g.shown();
    QVERIFY(bodyScrolled.copy(titleRow) != bodyAtTheTop.copy(titleRow));
    QCOMPARE(shown.copy(titleRow), bodyAtTheTop.copy(titleRow));
    // Under the title row, the deal numbers of the rows scrolled there, and
    // the body as it is.
    QCOMPARE(shown.copy(belowTitles), bodyScrolled.copy(belowTitles));
    for (QWidget *view : g.titleViews())
        QVERIFY(view && view->isVisible());
}

void TestStringGrid::titlesFollowSizes()
{
    Grid g(41);
    QVERIFY(g.show());
    g.grid.setColumnWidths(70);
    g.grid.verticalHeader()->setDefaultSectionSize(26);
    g.grid.setColumnCount(6);
    g.grid.setCells(5, 0, QStringLiteral("Centre"));
    g.grid.setRowCount(60);
    QTRY_COMPARE(g.titleViews().at(1)->height(), 26);
    QCOMPARE(g.titleViews().at(0)->width(), 70);
    QCOMPARE(g.titleViews().at(2)->size(), QSize(70, 26));

    g.grid.scrollToBottom();
    QTRY_VERIFY(g.grid.rowViewportPosition(1) < 0);
    const QRect titleRow(0, 0, g.grid.viewport()->width(), 26);
    const QImage shown = g.shown();
    g.grid.verticalScrollBar()->setValue(0);
    QTRY_COMPARE(g.grid.rowViewportPosition(1), 26);
    QCOMPARE(shown.copy(titleRow), g.picture().copy(titleRow));
}

void TestStringGrid::titleColumnStaysWhileScrolledSideways()
{
    Grid g(3);
    QVERIFY(g.show());
    g.grid.setColumnWidths(150);
    QTRY_VERIFY(g.grid.horizontalScrollBar()->maximum() > 0);
    const int height = g.grid.viewport()->height();
    const QRect titleColumn(0, 0, 150, height);
    const QImage bodyAtTheLeft = g.picture();

    g.grid.horizontalScrollBar()->setValue(g.grid.horizontalScrollBar()->maximum());
    QTRY_VERIFY(g.grid.columnViewportPosition(1) < 0);
    const QImage bodyScrolled = g.picture();
    const QImage shown = g.shown();
    QCOMPARE(shown.copy(titleColumn), bodyAtTheLeft.copy(titleColumn));
    // The names beside it scroll with their columns.
    const QRect rest(150, 0, g.grid.viewport()->width() - 150, height);
    QCOMPARE(shown.copy(rest), bodyScrolled.copy(rest));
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
#include "tst_stringgrid.moc"

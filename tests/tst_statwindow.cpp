/*
 * Checks the statistics window against games built deal by deal. MainWindowState holds the game
 * and the grid; its newGame() has to run before add(), which numbers a deal from the counter and
 * scores it for the player count newGame() set. A test hands the game and the grid to a TFormStat
 * and calls showFromMainWindow(), which opens the window with fresh figures, leaves it hidden when
 * there are too few deals, or keeps the figures of a window already open. Cells are read by
 * column, then row, with the labels in column 0 and seat n in column n.
 */
#include "core/game.h"
#include "core/scoring.h"
#include "core/statistics.h"
#include "dealbuilder.h"
#include "ui/statwindow.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using velmora::Game;

namespace {

// The game and the two main-window controls the statistics window reads.
struct MainWindowState {
    Game game;
    QTableWidget grid{2, 4};
    // Kept as text: add() reads it back with toInt(), which gives 0 for anything that is not a
    // number, so a deal added after such text would be stored as number 1.
    QString counter = QStringLiteral("0");

    // The names include those who sit out, so seven names with two dead give NOMBRE 5 and MORTS 2.
    // dead must not exceed the number of names, or the cast to an unsigned byte would wrap.
    void newGame(const QStringList &names, int dead)
    {
        game.RAZ();
        for (int n = 1; n <= names.size(); ++n)
            game.JOUEUR[static_cast<std::size_t>(n)].NOMS = names.at(n - 1).toStdString();
        game.NOMBRE = static_cast<std::uint8_t>(names.size() - dead);
        game.MORTS = static_cast<std::uint8_t>(dead);
        counter = QStringLiteral("0");
        grid.setRowCount(2);
    }

    // The same number k goes to storeDeal() and AJOUTEPARTIE(), and the grid keeps one row more
    // than there are deals: the third deal has k = 3 and leaves four rows.
    void add(const velmora::TCALCUL &deal)
    {
        const int k = counter.toInt() + 1;
        game.storeDeal(k, deal);
        game.AJOUTEPARTIE(k, velmora::CALCULSCORE(deal, game.NOMBRE).L);
        counter = QString::number(k);
        grid.setRowCount(k + 1);
    }
};

// The width expected of a column sized to its texts: the widest one plus 8 pixels, so widths of 30
// and 50 give 58. An empty list, or one of blank texts only, gives 64, the width of a column not
// yet sized.
int fitted(const QFontMetrics &fm, const QStringList &texts)
{
    int widest = 0;
    for (const QString &t : texts)
        widest = std::max(widest, fm.horizontalAdvance(t));
    return widest > 0 ? widest + 8 : 64;
}

QStringList labels(int from, int to)
{
    QStringList out;
    for (int r = from; r <= to; ++r)
        out << QString::fromStdString(velmora::statisticsLabels()[static_cast<std::size_t>(r)]);
    return out;
}

}  // namespace

class TestStatWindow : public QObject {
    Q_OBJECT
private slots:
    void opensFromThreeDeals_data();
    void opensFromThreeDeals();
    void twoGamesInARow();
    void figuresKeptWhileOpen();
    void countersTextNotANumber();
    void titlesLaidOutWhenOpened();
    void opensLargeEnoughAndEscapeCloses_data();
    void opensLargeEnoughAndEscapeCloses();
};

void TestStatWindow::opensFromThreeDeals_data()
{
    QTest::addColumn<int>("deals");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no deal") << 0 << false;
    QTest::newRow("two deals") << 2 << false;
    QTest::newRow("three deals") << 3 << true;
    QTest::newRow("ten deals") << 10 << true;
}

void TestStatWindow::opensFromThreeDeals()
{
    QFETCH(int, deals);
    QFETCH(bool, opens);
    MainWindowState s;
    s.newGame({"Nord", "Est", "Sud"}, 0);
    for (int k = 0; k < deals; ++k)
        s.add(DealBuilder().points(50).bouts(1).roles(1 + k % 3));
    TFormStat form(s.game, &s.grid);
    form.showFromMainWindow();
    QCOMPARE(form.isVisible(), opens);
}

// One form serves both games, since the column widths of the second display depend on what the
// first one left in the cells. It is built before any game begins, so the figures have to be read
// when it is shown.
void TestStatWindow::twoGamesInARow()
{
    MainWindowState s;
    TFormStat form(s.game, &s.grid);
    const QFontMetrics fm(form.font());

    // First game: five players, Alexandre takes every deal.
    s.newGame({"Alexandre", "Bea", "Chloé", "Dominique", "Eve"}, 0);
    s.add(DealBuilder().contrat(2).points(60).bouts(2).roles(1, 3));
    s.add(DealBuilder().contrat(4).points(30).bouts(1).petit(1).roles(1, 2));
    s.add(DealBuilder().contrat(1).points(45).bouts(2).poignee(1).roles(1, 1));
    form.showFromMainWindow();
    QVERIFY(form.isVisible());
    QCOMPARE(form.columnCount(), 6);
    QCOMPARE(form.rowCount(), 20);
    // Worked out from the same game, so the loop checks that the window shows this table
    // faithfully; the literal texts after it pin a few figures independently.
    const velmora::StatisticsTable first = velmora::STATISTIQUES(s.game);
    for (int n = 1; n <= 5; ++n) {
        for (int r = 0; r < velmora::kStatRows; ++r)
            QCOMPARE(form.cellText(n, r),
                     QString::fromStdString(first.columns[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(r)]));
        QCOMPARE(form.cellText(n, 19), QString());
    }
    QCOMPARE(form.cellText(1, 0), QStringLiteral("Alexandre"));
    QCOMPARE(form.cellText(1, 8), QStringLiteral("100%"));
    QCOMPARE(form.cellText(2, 2), QString());
    for (int r = 0; r < velmora::kStatRows; ++r)
        QCOMPARE(form.cellText(0, r), labels(r, r).first());
    // First display: the labels of rows 0 to 16 size column 0, the player
    // columns keep the default width.
    QCOMPARE(form.columnWidth(0), fitted(fm, labels(0, 16)));
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(form.columnWidth(n), 64);
    // Kept now because the second game overwrites these cells, while their texts still set the
    // width of column 1 there.
    QStringList alexandre;
    for (int r = 0; r < velmora::kStatRows; ++r)
        alexandre << form.cellText(1, r);
    // Showing a window that is already open leaves its figures alone, so it has to close before
    // the second game can appear.
    form.close();
    QVERIFY(!form.isVisible());

    // Second game: seven players of whom two sit out; Alexandre never takes.
    s.newGame({"Alexandre", "Bea", "Chloé", "Dominique", "Eve", "Fanny", "Gaspard"}, 2);
    s.add(DealBuilder().contrat(2).points(50).bouts(2).roles(2, 3, 6, 7));
    s.add(DealBuilder().contrat(2).points(30).bouts(2).roles(7, 2, 1, 3));
    s.add(DealBuilder().contrat(6).points(70).bouts(3).roles(6, 6, 4, 5));
    form.showFromMainWindow();
    QCOMPARE(form.columnCount(), 8);
    const velmora::StatisticsTable second = velmora::STATISTIQUES(s.game);
    for (int n = 1; n <= 7; ++n) {
        QVERIFY(!form.cellText(n, 0).isEmpty());
        for (int r = 0; r < velmora::kStatRows; ++r)
            QCOMPARE(form.cellText(n, r),
                     QString::fromStdString(second.columns[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(r)]));
    }
    // Nothing is left over from the first game.
    for (int r = 2; r < velmora::kStatRows; ++r)
        QCOMPARE(form.cellText(1, r), QString());
    // Second display: each column fits what it held before it.
    QCOMPARE(form.columnWidth(0), fitted(fm, labels(0, 18)));
    QCOMPARE(form.columnWidth(1), fitted(fm, alexandre));
    // Columns 6 and 7 did not exist at the first display, so they had no texts to fit and take the
    // default width.
    QCOMPARE(form.columnWidth(6), 64);
    QCOMPARE(form.columnWidth(7), 64);
}

void TestStatWindow::figuresKeptWhileOpen()
{
    MainWindowState s;
    s.newGame({"Nord", "Est", "Sud", "Ouest"}, 0);
    for (int k = 0; k < 3; ++k)
        s.add(DealBuilder().contrat(2).points(50).bouts(1).roles(1));
    TFormStat form(s.game, &s.grid);
    form.showFromMainWindow();
    QCOMPARE(form.cellText(1, 2), QString());
    QCOMPARE(form.cellText(1, 3), QStringLiteral("3"));

    // The fourth deal is in the game but not in the window, where row 3 still reads 3. The 100%
    // alone would not tell, as three out of three and four out of four read the same.
    s.add(DealBuilder().contrat(2).points(50).bouts(1).roles(1));
    form.showFromMainWindow();  // already open: brought forward only
    QCOMPARE(form.cellText(1, 3), QStringLiteral("3"));
    QCOMPARE(form.cellText(1, 8), QStringLiteral("100%"));

    form.hide();
    form.showFromMainWindow();
    QCOMPARE(form.cellText(1, 3), QStringLiteral("4"));
}

// The attack rate counts the deals the game holds, whatever the deals
// counter reads.
void TestStatWindow::countersTextNotANumber()
{
    MainWindowState s;
    s.newGame({"Nord", "Est", "Sud"}, 0);
    for (int k = 0; k < 3; ++k)
        s.add(DealBuilder().points(60).bouts(1).roles(1));
    // Set after the deals, since add() counts from this text.
    s.counter = QStringLiteral("trois");
    TFormStat form(s.game, &s.grid);
    form.showFromMainWindow();
    QCOMPARE(form.cellText(1, 8), QStringLiteral("100%"));
    QCOMPARE(form.cellText(1, 9), QStringLiteral("100%"));
}

// The title row and column are the table's headers: when the window opens
// they stand above and left of the cells, as tall as their bold texts need.
void TestStatWindow::titlesLaidOutWhenOpened()
{
    MainWindowState s;
    s.newGame({"Nord", "Est", "Sud"}, 0);
    for (int k = 0; k < 3; ++k)
        s.add(DealBuilder().points(60).bouts(1).roles(1));
    TFormStat form(s.game, &s.grid);
    form.showFromMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    QVERIFY(grid);
    QHeaderView *top = grid->horizontalHeader();
    QHeaderView *left = grid->verticalHeader();
    QVERIFY(top->isVisible());
    QVERIFY(left->isVisible());
    QFont bold = top->font();
    bold.setBold(true);
    QVERIFY(top->height() >= QFontMetrics(bold).height());
    QCOMPARE(top->height(), top->sizeHint().height());
    QCOMPARE(left->width(), form.columnWidth(0));
    // bottom() and right() of a QRect are the last pixel inside it, so the cells begin one
    // further: a header 24 high from y = 1 ends at 24 and the cells start at 25.
    QCOMPARE(grid->viewport()->geometry().top(), top->geometry().bottom() + 1);
    QCOMPARE(grid->viewport()->geometry().left(), left->geometry().right() + 1);
    QCOMPARE(top->sectionViewportPosition(0), 0);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Nord"));
}

void TestStatWindow::opensLargeEnoughAndEscapeCloses_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("three players") << QStringList{"Nord", "Est", "Sud"};
    QTest::newRow("seven players with long names")
        << QStringList{"Marie-Christine", "Bertrand-Olivier", "Chloé", "Damien", "Élise", "Frédérique", "Gaspard"};
}

// Every row and every column shows without scrolling, and Escape closes
// the window.
void TestStatWindow::opensLargeEnoughAndEscapeCloses()
{
    QFETCH(QStringList, names);
    MainWindowState s;
    s.newGame(names, names.size() > 5 ? 2 : 0);
    // With seven names, seat 2 is the partner and seats 6 and 7 sit out, which leaves five in the
    // deal; three names need neither.
    for (int k = 0; k < 3; ++k)
        s.add(DealBuilder().points(60).bouts(1).roles(1, names.size() > 5 ? 2 : 0, names.size() > 5 ? 6 : 0,
                                                      names.size() > 5 ? 7 : 0));
    TFormStat form(s.game, &s.grid);
    form.showFromMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
    QVERIFY(grid);
    QVERIFY(form.width() >= 444 && form.height() >= 300);
    QTRY_COMPARE(grid->verticalScrollBar()->maximum(), 0);
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(grid->columnCount(), int(names.size()));

    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Sent to the table, not to the form, so Escape has to work when the key arrives at the child.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestStatWindow)
#include "tst_statwindow.moc"

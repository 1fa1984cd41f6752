/*
 * Drives the mouse and keyboard gestures of the deals grid and checks what they show and change: a
 * right press opens a note about a seat or a deal until the button is released, a double click or
 * Delete asks and then cancels a deal. Some tests use a bare grid filled by a small fixture,
 * others the real main window with its hooks tied to the gestures. Questions go through a scripted
 * dialog seam shared by all the tests and emptied after each one. Cancelling only hides a deal:
 * the rest are replayed, and the grid is rewritten either by the gestures or by a redisplay
 * callback. Placing the note and converting dates are also checked as plain functions, without a
 * window.
 */
#include "core/game.h"
#include "core/statistics.h"
#include "core/scoring.h"
#include "dealbuilder.h"
#include "storage/datetimetext.h"
#include "ui/dealdate.h"
#include "ui/dialogseam.h"
#include "ui/gridgestures.h"
#include "ui/mainwindow.h"
#include "ui/stringgrid.h"
#include "ui/postit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using velmora::Game;

namespace {

// Answers the questions from a script and remembers what was asked.
struct ScriptedSeam : velmora::DialogSeam {
    // Answers are used up from the front, one for each question.
    QList<bool> answers;
    QStringList asked;
    bool ask(QWidget *, const QString &title, const QString &text) override
    {
        // Title and text are joined by a bar, so one string comparison checks both.
        asked << title + QLatin1Char('|') + text;
        // A question with no answer left counts as No, so an unexpected one cannot cancel
        // anything, and it still shows up in asked.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void tell(QWidget *, Icon, const QString &title, const QString &text) override
    {
        asked << title + QLatin1Char('|') + text;
    }
};

// A date and time as a stored day count.
double quandOf(const QDateTime &when)
{
    // Both moments are built in UTC from their wall-clock parts, so no change of clocks comes
    // between them and every day has 86400000 milliseconds. 14/12/2011 21:05:33 becomes 40891 days
    // plus 75933 / 86400, about 40891.8789.
    const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const QDateTime w(when.date(), when.time(), Qt::UTC);
    return static_cast<double>(origin.msecsTo(w)) / 86400000.0;
}

const QDateTime kWhen(QDate(2011, 12, 14), QTime(21, 5, 33));

// A game of four players and its deals grid as the add-a-deal flow leaves
// them: names in row 0, deal numbers in column 0, totals with a "+" above 0.
struct Table {
    Game game;
    // One row for the names; one column for the deal numbers and four for the seats.
    QTableWidget grid{1, 5};
    QString counter = QStringLiteral("0");

    Table()
    {
        game.NOMBRE = 4;
        const char *names[] = {"Nord", "Est", "Sud", "Ouest"};
        for (int n = 1; n <= 4; ++n) {
            game.JOUEUR[static_cast<std::size_t>(n)].NOMS = names[n - 1];
            grid.setItem(0, n, new QTableWidgetItem(QString::fromLatin1(names[n - 1])));
        }
        for (int c = 0; c < 5; ++c)
            grid.setColumnWidth(c, 80);
        // The columns take 400 of the 520 pixels, and three deals leave space below them. The
        // tests that press right of the last column or below the last row need that free area.
        grid.resize(520, 320);
    }

    // The deal is stored and added to the running totals before the row is written, since the
    // cells take their text from TOTAL. Row k holds deal k, which is how a gesture gets from a row
    // to a deal. VMCHANGE is left true, so a test that watches it must clear it first.
    void add(velmora::TCALCUL deal)
    {
        const int k = counter.toInt() + 1;
        deal.NUMERO = k;
        deal.QUAND = quandOf(kWhen);
        game.storeDeal(k, deal);
        game.AJOUTEPARTIE(k, velmora::CALCULSCORE(deal, game.NOMBRE).L);
        game.VMCHANGE = true;
        counter = QString::number(k);
        grid.setRowCount(k + 1);
        grid.setItem(k, 0, new QTableWidgetItem(counter));
        for (int n = 1; n <= 4; ++n) {
            const int total = game.JOUEUR[static_cast<std::size_t>(n)].TOTAL;
            grid.setItem(k, n, new QTableWidgetItem((total > 0 ? "+" : "") + QString::number(total)));
        }
    }

    // Arguments come as column, row, the reverse of QTableWidget::item. A cell without an item
    // reads as empty text.
    QString cell(int column, int row) const
    {
        const QTableWidgetItem *item = grid.item(row, column);
        return item ? item->text() : QString();
    }

    // visualRect is in viewport coordinates and follows scrolling, so the point can go straight to
    // mouse events sent to the viewport.
    QPoint centre(int column, int row) const { return grid.visualRect(grid.model()->index(row, column)).center(); }
};

// Won by 4: two bouts need 41 points and the taker has 45.
const velmora::TCALCUL kDeal1 = DealBuilder().contrat(2).points(45).bouts(2).roles(1);
// Lost by 11: one bout needs 51 points and the taker has 40. It is the only lost deal of the
// three.
const velmora::TCALCUL kDeal2 = DealBuilder().contrat(1).points(40).bouts(1).petit(1).poignee(2).roles(2);
// Entered for the defence: 50 points and 1 bout leave the taker 41 points and 2 bouts, exactly
// what is needed, so won by 0.
const velmora::TCALCUL kDeal3 = DealBuilder().contrat(4).points(50, false).bouts(1, false).petit(2).roles(3);

}  // namespace

// The main window over a game of four named seats, in a scratch working
// directory (the window reads its settings there); the previous directory
// comes back afterwards, even when a check fails.
struct FourSeatWindow {
    // Members are built in the order declared, and that order matters: the scratch directory must
    // exist and be current before the window is made and looks for its settings. The game comes
    // before the window because the window is built on it.
    QTemporaryDir dir;
    const QString previousDir = QDir::currentPath();
    const bool entered = dir.isValid() && QDir::setCurrent(dir.path()) &&
                         qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state")))) &&
                         qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    Game game;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(game);

    FourSeatWindow()
    {
        game.NOMBRE = 4;
        const char *names[] = {"Nord", "Est", "Sud", "Ouest"};
        for (int n = 1; n <= 4; ++n)
            game.JOUEUR[static_cast<std::size_t>(n)].NOMS = names[n - 1];
    }
    ~FourSeatWindow()
    {
        // The window goes first, while the scratch directory is still current, so whatever it does
        // on closing happens there. The previous directory must be current again before the
        // members are destroyed, when QTemporaryDir deletes its folder.
        form.reset();
        QDir::setCurrent(previousDir);
    }
    // A constructor cannot fail a QtTest check, so a test asks this first and stops if the
    // directory could not be entered.
    bool ready() const { return entered; }
};

class TestGridGestures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void placement_data();
    void placement();
    void rightPressShowsNote_data();
    void rightPressShowsNote();
    void noteSize();
    void leftPressShowsNoNote();
    void scrolledGridGivesTheRowShown();
    void cancellation_data();
    void cancellation();
    void wiredToTheMainWindow();
    void deleteCancelsTheCurrentDeal_data();
    void deleteCancelsTheCurrentDeal();
    void dealRowMarks();
    void titlesStayInPlaceWhileScrolled();
    void cancelledDealLeavesTheGame();
    void dealDates_data();
    void dealDates();

private:
    // The dialogs are given the address of this member, so it has to last as long as any test may
    // ask a question.
    ScriptedSeam seam_;
};

void TestGridGestures::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // With the real dialogs a question would open a modal box and the run would wait for someone
    // to click.
    velmora::setDialogs(&seam_);
}

void TestGridGestures::cleanup()
{
    // Runs after every test and data row, so an answer left unused cannot answer a question of the
    // next one.
    seam_.answers.clear();
    seam_.asked.clear();
}

void TestGridGestures::placement_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QSize>("textNeeds");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("expected");

    // The note's corner is pointer + window + grid offset (304, 16), then 10 right and 50 down. In
    // the first row that is 50 + 276 + 304 + 10 = 640 and 40 + 31 + 16 + 50 = 137.
    const QRect screen(0, 0, 1920, 1080);
    // Column width 100: notes are 300 wide; 5 lines make them 115 high.
    QTest::newRow("room everywhere: right of and below the pointer")
        << 5 << QSize() << QPoint(50, 40) << QPoint(276, 31) << screen << QRect(640, 137, 300, 115);
    // The corner would be at y = 1000 + 31 + 16 + 50 = 1097, past the bottom, so the note moves up
    // by its own height: 1097 - 115 = 982.
    QTest::newRow("near the bottom: above the pointer")
        << 5 << QSize() << QPoint(50, 1000) << QPoint(276, 31) << screen << QRect(640, 982, 300, 115);
    // 965 + 115 = 1080 is exactly the height of the screen; only going beyond it moves the note
    // up.
    QTest::newRow("touching the bottom edge still fits")
        << 5 << QSize() << QPoint(50, 868) << QPoint(276, 31) << screen << QRect(640, 965, 300, 115);
    // Starting at x = 2064 the note would pass 1920, so it moves left by its own width, to 1764.
    QTest::newRow("near the right edge: left of the pointer")
        << 5 << QSize() << QPoint(50, 40) << QPoint(1700, 31) << screen << QRect(1764, 137, 300, 115);
    // Both directions turn at once. Nine lines make the height 9 * 13 + 50 = 167, so the corner
    // goes from (2214, 1066) to (1914, 899).
    QTest::newRow("bottom-right corner: above and to the left")
        << 9 << QSize() << QPoint(400, 900) << QPoint(1500, 100) << screen << QRect(1914, 899, 300, 167);
    // The edges are those of the given screen, whose right side is 1920 + 1920 = 3840. 3864 + 300
    // passes it, so x becomes 3564.
    QTest::newRow("second screen to the right")
        << 1 << QSize() << QPoint(50, 40) << QPoint(3500, 31) << QRect(1920, 0, 1920, 1080) << QRect(3564, 137, 300, 63);
    QTest::newRow("text wider than three columns widens the note")
        << 5 << QSize(420, 90) << QPoint(50, 40) << QPoint(276, 31) << screen << QRect(640, 137, 420, 115);
    // Two lines allow 2 * 13 + 50 = 76 pixels; the 130 the text needs are more, and the larger
    // figure wins.
    QTest::newRow("text taller than the line allowance")
        << 2 << QSize(120, 130) << QPoint(50, 40) << QPoint(276, 31) << screen << QRect(640, 137, 300, 130);
    // The move to the left uses the widened width, 1864 - 420 = 1444, so the width has to be
    // settled before the position.
    QTest::newRow("widened note near the right edge")
        << 5 << QSize(420, 90) << QPoint(50, 40) << QPoint(1500, 31) << screen << QRect(1444, 137, 420, 115);
}

void TestGridGestures::placement()
{
    QFETCH(int, lines);
    QFETCH(QSize, textNeeds);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, window);
    QFETCH(QRect, screen);
    QFETCH(QRect, expected);

    const velmora::NoteGeometry g = velmora::gridNoteGeometry(100, lines, textNeeds, QPoint(304, 16), pointer, window, screen);
    QCOMPARE(g.window, expected);
    // The text area is 5 pixels narrower than the note and just as high.
    QCOMPARE(g.memo, QSize(expected.width() - 5, expected.height()));
}

void TestGridGestures::rightPressShowsNote_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("cancelSecond");
    QTest::addColumn<QStringList>("expected");

    // The note's text wherever the pointer is on neither a seat's name nor a deal that counts.
    const QString fixed = QStringLiteral("Velmora 2, le décompte des points au tarot");
    // Seat 1 took one of three deals, and 100 / 3 is shown as 33; he won it, hence 100.
    QTest::newRow("title of seat 1: his summary")
        << 1 << 0 << false
        << QStringList{"Nord", "Nb de gardes : 1", "Gagnées : 1", "% d'audace : 33", "% de réussite : 100"};
    // A seat that took nothing has no success rate to divide out, so that line and the counts are
    // left out.
    QTest::newRow("title of seat 4, who never took")
        << 4 << 0 << false << QStringList{"Ouest", "% d'audace : 0"};
    QTest::newRow("deal 2 from any column")
        << 3 << 2 << false
        << QStringList{"Détail du score 2 14/12/2011 21:05:33", "contrat demandé par Est : prise", "perdu de 11",
                       "primes petit au bout(preneur) poignée double"};
    QTest::newRow("deal 3 from the number column")
        << 0 << 3 << false
        << QStringList{"Détail du score 3 14/12/2011 21:05:33", "contrat demandé par Sud : garde sans le chien",
                       "gagné de 0", "primes petit au bout(défense)"};
    QTest::newRow("corner cell") << 0 << 0 << false << QStringList{fixed};
    // A row or column of -1 stands for a press outside the cells, here and in what the gestures
    // record.
    QTest::newRow("below the last deal") << 2 << -1 << false << QStringList{fixed};
    QTest::newRow("right of the last column") << -1 << 1 << false << QStringList{fixed};
    QTest::newRow("cancelled deal") << 2 << 2 << true << QStringList{fixed};
}

void TestGridGestures::rightPressShowsNote()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, cancelSecond);
    QFETCH(QStringList, expected);

    Table t;
    t.add(kDeal1);
    t.add(kDeal2);
    t.add(kDeal3);
    if (cancelSecond)
        t.game.LESPARTIES[2].VISIBLE = false;
    t.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.grid));
    TPostIt note;
    GridGestures gestures(t.game, &t.grid, &note);
    gestures.watchGridViewport();

    // A negative index has no cell to aim at, so the point starts from a real one and is then
    // moved 10 pixels beyond the last row or column.
    QPoint at = t.centre(std::max(column, 0), std::max(row, 0));
    if (row < 0)
        at.setY(t.grid.visualRect(t.grid.model()->index(3, 0)).bottom() + 10);
    if (column < 0)
        at.setX(t.grid.visualRect(t.grid.model()->index(0, 4)).right() + 10);
    QTest::mousePress(t.grid.viewport(), Qt::RightButton, {}, at);
    QVERIFY(note.isVisible());
    QCOMPARE(note.lines(), expected);
    // The cell under the press is kept after the note is shown, and the gestures can be asked for
    // it.
    QCOMPARE(gestures.COLONNE, column);
    QCOMPARE(gestures.RANGEE, row);
    QTest::mouseRelease(t.grid.viewport(), Qt::RightButton, {}, at);
    QVERIFY(!note.isVisible());
}

void TestGridGestures::noteSize()
{
    Table t;
    t.add(kDeal1);
    // The note's width comes from column 0 alone: three times 150 is 450, while the other columns
    // stay at 80.
    t.grid.setColumnWidth(0, 150);
    t.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.grid));
    TPostIt note;
    GridGestures gestures(t.game, &t.grid, &note);
    gestures.watchGridViewport();
    QTest::mousePress(t.grid.viewport(), Qt::RightButton, {}, t.centre(1, 1));
    QCOMPARE(note.lines().size(), 3);
    // Makes sure the text itself does not ask for more, so that the 450 below can only come from
    // the column width.
    QVERIFY(note.frameNeededFor(note.lines()).width() < 450);
    QCOMPARE(note.size(), QSize(450, 3 * 13 + 50));
    QCOMPARE(note.memo()->size(), QSize(445, 3 * 13 + 50));
    QCOMPARE(note.memo()->pos(), QPoint(8, 8));

    // A press on the note itself hides it.
    QTest::mousePress(note.memo()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!note.isVisible());

    // Narrow columns: the note still shows its longest line whole.
    t.grid.setColumnWidth(0, 40);
    QTest::mousePress(t.grid.viewport(), Qt::RightButton, {}, t.centre(1, 1));
    const QSize needed = note.frameNeededFor(note.lines());
    // Three times 40 is 120, less than the longest line needs, so the text decides the width from
    // here on.
    QVERIFY(needed.width() > 120);
    QCOMPARE(note.width(), needed.width());
    QCOMPARE(note.memo()->width(), needed.width() - 5);
    QTest::mouseRelease(t.grid.viewport(), Qt::RightButton, {}, t.centre(1, 1));
}

void TestGridGestures::leftPressShowsNoNote()
{
    Table t;
    t.add(kDeal1);
    t.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.grid));
    TPostIt note;
    GridGestures gestures(t.game, &t.grid, &note);
    gestures.watchGridViewport();
    QTest::mousePress(t.grid.viewport(), Qt::LeftButton, {}, t.centre(1, 0));
    QVERIFY(!note.isVisible());
    // -1 is the value before any press: a left press neither opens the note nor records a cell.
    QCOMPARE(gestures.RANGEE, -1);
    QTest::mouseRelease(t.grid.viewport(), Qt::LeftButton, {}, t.centre(1, 0));
}

void TestGridGestures::scrolledGridGivesTheRowShown()
{
    Table t;
    // Forty deals overflow the 320 pixel grid, so the first rows scroll out of sight and a row
    // counted from the top of the viewport would be the wrong deal.
    for (int k = 1; k <= 40; ++k)
        t.add(DealBuilder().contrat(1).points(30 + k).bouts(1).roles(1 + k % 4));
    t.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.grid));
    t.grid.scrollToBottom();
    // Lets pending layout and scroll events run before the cell's position is read.
    QTest::qWait(0);
    TPostIt note;
    GridGestures gestures(t.game, &t.grid, &note);
    gestures.watchGridViewport();
    const QPoint at = t.centre(2, 38);
    QVERIFY(t.grid.viewport()->rect().contains(at));
    QTest::mousePress(t.grid.viewport(), Qt::RightButton, {}, at);
    QCOMPARE(note.lines().value(0), QStringLiteral("Détail du score 38 14/12/2011 21:05:33"));
    // Deal 38 has 30 + 38 = 68 points and one bout, which needs 51: won by 17. The figure shows
    // that the contents are of deal 38 and not just the number.
    QCOMPARE(note.lines().value(2), QStringLiteral("gagné de 17"));
}

void TestGridGestures::cancellation_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("withRedisplay");
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("deal 2, Yes") << 2 << true << false << true;
    QTest::newRow("deal 2, Yes, the main window redisplays") << 2 << true << true << true;
    QTest::newRow("deal 2, No") << 2 << false << true << false;
    // The question is asked before the row is checked, so a double click on the names asks as
    // well, but Yes then changes nothing.
    QTest::newRow("title row, Yes") << 0 << true << true << false;
}

void TestGridGestures::cancellation()
{
    QFETCH(int, row);
    QFETCH(bool, answer);
    QFETCH(bool, withRedisplay);
    QFETCH(bool, cancelled);

    Table t;
    t.add(kDeal1);
    t.add(kDeal2);
    t.add(kDeal3);
    t.game.VMCHANGE = false;
    t.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.grid));
    const auto before = t.game.totals();
    QStringList row3Before;
    for (int c = 0; c < 5; ++c)
        row3Before << t.cell(c, 3);
    TPostIt note;
    QList<GridGestures::Rows> redisplayed;
    std::function<void(const GridGestures::Rows &)> redisplay;
    // Left empty, the callback makes the gestures write the rows themselves; both ways have to end
    // with the same game.
    if (withRedisplay)
        redisplay = [&redisplayed](const GridGestures::Rows &rows) { redisplayed << rows; };
    GridGestures gestures(t.game, &t.grid, &note, redisplay);
    gestures.watchGridViewport();

    seam_.answers = {answer};
    QTest::mouseDClick(t.grid.viewport(), Qt::LeftButton, {}, t.centre(1, row));
    QCOMPARE(seam_.asked, QStringList{"suppression|En etes-vous sur ?"});
    QCOMPARE(t.game.LESPARTIES[2].VISIBLE, !cancelled);
    // The game counts as changed only if a deal was really cancelled; a No must not leave it
    // marked.
    QCOMPARE(t.game.VMCHANGE, cancelled);
    QCOMPARE(redisplayed.size(), cancelled && withRedisplay ? 1 : 0);
    if (!cancelled) {
        QCOMPARE(t.game.totals(), before);
        QCOMPARE(t.cell(0, 2), QStringLiteral("2"));
        return;
    }

    // The game is now what loading it without deal 2 gives.
    Game expected;
    expected.NOMBRE = 4;
    for (const velmora::TCALCUL &d : {kDeal1, kDeal3}) {
        // Storing at index size() appends, and size() - 1 is then the deal just stored.
        expected.storeDeal(static_cast<int>(expected.LESPARTIES.size()), d);
        expected.CALCULSEUL(static_cast<int>(expected.LESPARTIES.size()) - 1);
    }
    QCOMPARE(t.game.totals(), expected.totals());
    // The seats' counters must be replayed along with the totals. Deal 2 is the one lost deal, so
    // a replay that missed them would show up here.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(t.game.JOUEUR[static_cast<std::size_t>(n)].NBPERDU,
                 expected.JOUEUR[static_cast<std::size_t>(n)].NBPERDU);

    if (withRedisplay) {
        // The main window redraws from the replayed rows.
        const GridGestures::Rows &rows = redisplayed.first();
        // Entry 0 belongs to the names row, so a deal's number is its index. A cancelled deal
        // keeps its place as an empty entry, and the later deals do not move up.
        QCOMPARE(rows.size(), std::size_t(4));
        QVERIFY(rows[1] && !rows[2] && rows[3]);
        QCOMPARE(*rows[3], expected.totals());
        QCOMPARE(t.cell(0, 2), QStringLiteral("2"));
        return;
    }
    // Row 2 keeps its number and says it was cancelled, the others hold
    // plain totals.
    QCOMPARE(t.cell(0, 2), QStringLiteral("2"));
    QCOMPARE(t.cell(1, 2), QStringLiteral("annulée"));
    for (int c = 2; c < 5; ++c)
        QCOMPARE(t.cell(c, 2), QString());
    QCOMPARE(t.cell(0, 3), QStringLiteral("3"));
    // Rows rewritten by the gestures carry no plus sign, unlike those the fixture wrote.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(t.cell(n, 3), QString::number(expected.JOUEUR[static_cast<std::size_t>(n)].TOTAL));
    QCOMPARE(t.cell(1, 0), QStringLiteral("Nord"));
    // Proves that the row after the cancelled one was rewritten: its totals had included deal 2.
    QVERIFY(row3Before != QStringList({t.cell(0, 3), t.cell(1, 3), t.cell(2, 3), t.cell(3, 3), t.cell(4, 3)}));
}

void TestGridGestures::wiredToTheMainWindow()
{
    FourSeatWindow window;
    QVERIFY(window.ready());
    Game &game = window.game;
    TForm1 &form = *window.form;
    int k = 0;
    for (const velmora::TCALCUL &d : {kDeal1, kDeal2, kDeal3}) {
        // The shared deals are constant, so each is copied before it is given a date.
        velmora::TCALCUL deal = d;
        deal.QUAND = quandOf(kWhen);
        game.storeDeal(++k, deal);
    }
    form.showLoadedGame(3, game.replayDeals());

    TPostIt note;
    // The callback takes the number of deals from the window's own field and passes it on with the
    // replayed rows. Edit13 must hold the right number before a double click.
    GridGestures gestures(
        game, form.StringGrid1, &note,
        [&form](const GridGestures::Rows &rows) {
            form.showLoadedGame(velmora::wholeNumberOrZero(form.Edit13->text().toStdString()), rows);
        });
    form.hooks.gridMouseDown = [&gestures](QMouseEvent *e) { gestures.StringGrid1MouseDown(e); };
    form.hooks.gridMouseUp = [&gestures](QMouseEvent *e) { gestures.StringGrid1MouseUp(e); };
    form.hooks.gridDoubleClick = [&gestures](QMouseEvent *e) { gestures.StringGrid1DblClick(e); };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Leaving the first name field fits the grid's columns; let that happen
    // before aiming at a cell.
    QTableWidget *grid = form.StringGrid1;
    grid->setFocus();
    QTest::qWait(0);
    const auto centre = [grid](int column, int row) {
        return grid->visualRect(grid->model()->index(row, column)).center();
    };
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, centre(2, 0));
    QVERIFY(note.isVisible());
    QCOMPARE(note.lines().value(0), QStringLiteral("Est"));
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, centre(2, 0));
    QVERIFY(!note.isVisible());

    seam_.answers = {true};
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(3, 3));
    QVERIFY(!game.LESPARTIES[3].VISIBLE);
    QCOMPARE(grid->item(3, 0) ? grid->item(3, 0)->text() : QString(), QStringLiteral("3"));
    QCOMPARE(grid->item(3, 1) ? grid->item(3, 1)->text() : QString(), QStringLiteral("annulée"));
    // The score fields show the totals after deal 2, the last that counts.
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(form.scoreField(n)->text(), QString::number(game.JOUEUR[static_cast<std::size_t>(n)].TOTAL));
    // The cancelled deal still counts in the number of deals, so the next one gets number 4 and
    // not 3 again.
    QCOMPARE(form.Edit13->text(), QStringLiteral("3"));

    // The hooks hold references to gestures, which is destroyed before the window. Emptying them
    // keeps a late mouse event from calling into a dead object.
    form.hooks = {};
}

void TestGridGestures::deleteCancelsTheCurrentDeal_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("deal 2, Yes") << 2 << true << QStringList{"suppression|Annuler la donne n° 2 ?"} << true;
    QTest::newRow("deal 2, No") << 2 << false << QStringList{"suppression|Annuler la donne n° 2 ?"} << false;
    QTest::newRow("deal 3, Yes") << 3 << true << QStringList{"suppression|Annuler la donne n° 3 ?"} << true;
    QTest::newRow("a deal already cancelled: no question") << 1 << true << QStringList{} << false;
}

// Delete on a deal's row asks and cancels that deal through the window's
// own cancellation, one step that can be undone.
void TestGridGestures::deleteCancelsTheCurrentDeal()
{
    QFETCH(int, row);
    QFETCH(bool, answer);
    QFETCH(QStringList, asked);
    QFETCH(bool, cancelled);

    Table t;
    t.add(kDeal1);
    t.add(kDeal2);
    t.add(kDeal3);
    // Deal 1 is cancelled beforehand for the row that expects no question at all.
    t.game.LESPARTIES[1].VISIBLE = false;
    TPostIt note;
    GridGestures gestures(t.game, &t.grid, &note);
    QList<int> cancels;
    // With a command set, the gestures only ask and then hand over the deal number. The command
    // does the cancelling, so this test needs nothing but a list of the numbers.
    gestures.setCancelCommand([&cancels](int k) { cancels << k; });
    gestures.watchGridKeys();
    t.grid.setCurrentCell(row, 2);
    seam_.answers = {answer};
    QTest::keyClick(&t.grid, Qt::Key_Delete);
    QCOMPARE(seam_.asked, asked);
    QCOMPARE(cancels, cancelled ? QList<int>{row} : QList<int>{});
    // Other keys are the grid's own.
    QTest::keyClick(&t.grid, Qt::Key_Down);
    // The last deal is row 3, so Down from there stays put. The move shows that keys other than
    // Delete still reach the grid.
    QCOMPARE(t.grid.currentRow(), std::min(row + 1, 3));
}

// A deal's row says who took (bold) and who sat out (a dash); a cancelled
// deal's row keeps its number and says so.
void TestGridGestures::dealRowMarks()
{
    Game game;
    game.NOMBRE = 4;
    // Four play and one sits out, so there are five seats and each deal names who rests in the
    // third argument of roles.
    game.MORTS = 1;
    for (int n = 1; n <= 5; ++n)
        game.JOUEUR[static_cast<std::size_t>(n)].NOMS = std::string(1, char('A' + n - 1));
    game.storeDeal(1, DealBuilder().contrat(2).points(45).bouts(2).roles(2, 0, 1));
    game.storeDeal(2, DealBuilder().contrat(2).points(45).bouts(2).roles(3, 0, 2));
    game.storeDeal(3, DealBuilder().contrat(2).points(30).bouts(2).roles(5, 0, 3));
    game.LESPARTIES[2].VISIBLE = false;
    QTableWidget grid(4, 6);
    const auto rowOf = [&grid](int row) {
        QStringList out;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QTableWidgetItem *item = grid.item(row, c);
            const QString text = item ? item->text() : QString();
            // A star in front stands for bold, which lets one string list check both text and
            // font.
            out << (item && item->font().bold() ? QStringLiteral("*") + text : text);
        }
        return out;
    };
    velmora::writeReplayedRows(&grid, game, game.replayDeals(), true);
    // Won by 4 at contract 2: (25 + 4) * 2 = 58 from each of three opponents, 174 for the taker.
    // Seat 1 sat out and shows a dash in place of a total.
    QCOMPARE(rowOf(1), (QStringList{"1", "–", "*+174", "-58", "-58", "-58"}));
    QCOMPARE(rowOf(2), (QStringList{"2", "annulée", "", "", "", ""}));
    // Deal 2 is skipped, so these totals build on row 1. Lost by 11, the deal is worth (25 + 11) *
    // 2 = 72: seat 2 goes from 174 to 246, and seat 5 from -58 to -58 - 216 = -274.
    QCOMPARE(rowOf(3), (QStringList{"3", "+72", "+246", "–", "+14", "*-274"}));
    // Written again after the game changed: the marks follow the deals.
    game.LESPARTIES[2].VISIBLE = true;
    game.LESPARTIES[1].PRENEUR = 3;
    velmora::writeReplayedRows(&grid, game, game.replayDeals(), true);
    QCOMPARE(rowOf(1), (QStringList{"1", "–", "-58", "*+174", "-58", "-58"}));
    // Both deals now count for seat 3, 174 + 174 = 348. Seat 2 sat out deal 2, so the dash hides a
    // total that is still -58. Bold and dashes left from the first writing must be gone.
    QCOMPARE(rowOf(2), (QStringList{"2", "-58", "–", "*+348", "-116", "-116"}));
}

void TestGridGestures::titlesStayInPlaceWhileScrolled()
{
    FourSeatWindow window;
    QVERIFY(window.ready());
    Game &game = window.game;
    TForm1 &form = *window.form;
    for (int k = 1; k <= 40; ++k) {
        velmora::TCALCUL deal = DealBuilder().contrat(1).points(30 + k % 20).bouts(1).roles(1 + k % 4);
        deal.QUAND = quandOf(kWhen);
        game.storeDeal(k, deal);
    }
    form.showLoadedGame(40, game.replayDeals());
    TPostIt note;
    GridGestures gestures(game, form.StringGrid1, &note);
    form.hooks.gridMouseDown = [&gestures](QMouseEvent *e) { gestures.StringGrid1MouseDown(e); };
    form.hooks.gridMouseUp = [&gestures](QMouseEvent *e) { gestures.StringGrid1MouseUp(e); };
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    TStringGrid *grid = form.StringGrid1;
    // The viewport's geometry is in the grid's coordinates, inside the frame. grab and childAt on
    // the grid work in those, while mouse events sent to the viewport count from its own corner.
    const QRect body = grid->viewport()->geometry();
    const QRect titles(body.topLeft(), QSize(body.width(), grid->rowHeight(0)));
    const QImage atTheTop = grid->grab(titles).toImage();
    grid->scrollToBottom();
    // Row 1 above the top edge shows that the grid has really scrolled; without this the
    // comparison of pictures would prove nothing.
    QTRY_VERIFY(grid->rowViewportPosition(1) < 0);
    QVERIFY(grid->rowViewportPosition(40) + grid->rowHeight(40) <= body.height());

    // The names stay at the top of the grid, drawn as before the scrolling.
    const QRect seat2Title = grid->visualRect(grid->model()->index(0, 2));
    // A plain table would report row 0 as scrolled away with the rest. Here its rectangle stays at
    // the top, so hit tests and drawing agree.
    QCOMPARE(seat2Title.top(), 0);
    QVERIFY(grid->viewport()->rect().contains(seat2Title));
    QCOMPARE(grid->grab(titles).toImage(), atTheTop);

    // The mouse over the names reaches the grid's own events.
    const QPoint onSeat2(grid->columnViewportPosition(2) + grid->columnWidth(2) / 2, grid->rowHeight(0) / 2);
    // No child widget may lie over the names: it would take the mouse press, and the window's
    // hooks would not hear of it.
    QCOMPARE(grid->childAt(body.topLeft() + onSeat2), grid->viewport());
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, onSeat2);
    QVERIFY(note.isVisible());
    QCOMPARE(note.lines().value(0), QStringLiteral("Est"));
    QCOMPARE(gestures.RANGEE, 0);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, onSeat2);
    QVERIFY(!note.isVisible());

    // Below the names, the deal scrolled there.
    const QPoint onLastDeal(onSeat2.x(), grid->rowViewportPosition(40) + grid->rowHeight(40) / 2);
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, onLastDeal);
    QCOMPARE(note.lines().value(0), QStringLiteral("Détail du score 40 14/12/2011 21:05:33"));
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, onLastDeal);

    // What stays at the top is the names themselves.
    grid->setCells(2, 0, QString());
    QVERIFY(grid->grab(titles).toImage() != atTheTop);

    form.hooks = {};
}

void TestGridGestures::cancelledDealLeavesTheGame()
{
    Game g;
    g.NOMBRE = 3;
    g.storeDeal(1, kDeal1);
    // Deals are numbered from 1 to the last one stored. 0 and 2 are refused with an empty result,
    // and a refusal leaves the game unmarked.
    QVERIFY(!velmora::cancelDeal(g, 0));
    QVERIFY(!velmora::cancelDeal(g, 2));
    QVERIFY(!g.VMCHANGE);
    const auto rows = velmora::cancelDeal(g, 1);
    QVERIFY(rows);
    QCOMPARE(rows->size(), std::size_t(2));
    // The row of the cancelled deal is there but empty, and as no other deal remains, every total
    // is back at zero.
    QVERIFY(!(*rows)[1]);
    QCOMPARE(g.totals(), velmora::SeatTotals{});
    QVERIFY(g.VMCHANGE);
}

void TestGridGestures::dealDates_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("noteForm");

    QTest::newRow("evening") << kWhen << "14/12/2011 21:05:33";
    QTest::newRow("morning") << QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)) << "05/03/2024 08:07:06";
    QTest::newRow("midnight keeps its time") << QDateTime(QDate(2024, 3, 31), QTime(0, 0)) << "31/03/2024 00:00:00";
    // A day count of exactly 0, which must be taken as a real date and not as a missing one.
    QTest::newRow("the zero date") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << "30/12/1899 00:00:00";
    // Clocks in the European Union skip from 2 to 3 on this day. The day count holds wall-clock
    // time, so 02:30 must come back unshifted.
    QTest::newRow("day of a clock change") << QDateTime(QDate(2024, 3, 31), QTime(2, 30)) << "31/03/2024 02:30:00";
}

void TestGridGestures::dealDates()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, noteForm);

    const QLocale french(QLocale::French, QLocale::France);
    // A time such as 21:05:33 has no exact binary fraction of a day, so the way back must round;
    // cutting off could show a second less.
    const QDateTime back = velmora::dateTimeOfDayCount(quandOf(when));
    QCOMPARE(velmora::shortDateLongTime(back, french), noteForm);
}

QTEST_MAIN(TestGridGestures)
#include "tst_gridgestures.moc"

/*
 * Checks who deals, who sits out and who deals first after a game is loaded, on tables built from
 * plain lists of names. Most tests are driven by rows: a _data slot states a table and the
 * expected seat, and the slot of the same name runs once per row. Other tests play whole rounds
 * through dealNext, which asks for the dealer, works out the next one, stores the deal and only
 * then moves the game's dealer on. Seats count from 1, and 0 stands for nobody throughout.
 */
#include "core/dealerrotation.h"
#include "core/game.h"

#include <QtTest>

#include <map>
#include <vector>

using velmora::Game;

namespace {

// A game whose seats 1 to 7 bear the given names ("" for an empty seat).
Game tableOf(const QStringList &names)
{
    Game game;
    // Names past kMaxSeats are ignored, and seats past the end of the list keep what a new Game
    // holds. Seats count from 1 and the list from 0, hence seat - 1.
    for (int seat = 1; seat <= names.size() && seat <= velmora::kMaxSeats; ++seat)
        game.JOUEUR[static_cast<std::size_t>(seat)].NOMS = names.at(seat - 1).toStdString();
    return game;
}

Game namedTable(int seats)
{
    const QStringList all{"Anne", "Bruno", "Claire", "Denis", "Emma", "Farid", "Gaby"};
    return tableOf(all.mid(0, seats));
}

// Deal k stored past the end, dealt as the rotation says; returns its dealer.
int dealNext(Game &game)
{
    // The size is also the number of the next deal, because entry 0 is not a played deal: a new
    // game gives k = 1, and the first deal lands in LESPARTIES[1].
    const int k = static_cast<int>(game.LESPARTIES.size());
    velmora::TCALCUL deal;
    deal.VISIBLE = true;
    deal.DONNEUR = velmora::dealerOfDeal(game, k);
    // Must come before storeDeal. Once deal k is stored it lies inside the game, and
    // nextDealerAfterStoring then leaves the turn where it was instead of passing it on.
    const std::int32_t next = velmora::nextDealerAfterStoring(game, k, deal.DONNEUR);
    game.storeDeal(k, deal);
    game.DONNEUR = next;
    return deal.DONNEUR;
}

}  // namespace

class TestDealerRotation : public QObject {
    Q_OBJECT
private slots:
    void nextDealer_data();
    void nextDealer();
    void dealPassesRoundTheTable_data();
    void dealPassesRoundTheTable();
    void deadSeats_data();
    void deadSeats();
    void sevenNamesTwoOutSitOutTwiceEverySevenDeals();
    void dealInsideTheGameKeepsItsDealer();
    void dealerAfterLoading_data();
    void dealerAfterLoading();
};

void TestDealerRotation::nextDealer_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");

    const QStringList four{"A", "B", "C", "D"};
    // The stored value is where the search starts, not always the answer: the first named seat
    // from there on deals, going round to seat 1 after the last. Values outside 1 to 7 start at
    // seat 1.
    QTest::newRow("nobody chosen: seat 1") << four << 0 << 1;
    QTest::newRow("a named seat deals") << four << 3 << 3;
    QTest::newRow("last named seat") << four << 4 << 4;
    QTest::newRow("seat beyond the names wraps to seat 1") << four << 6 << 1;
    QTest::newRow("negative reads as nobody") << four << -3 << 1;
    QTest::newRow("above seven reads as nobody") << four << 8 << 1;
    QTest::newRow("huge reads as nobody") << four << 2147483647 << 1;
    // Seat 2 is empty, so the search goes on to seat 3. Stepping back to seat 1 would be wrong
    // here, since it would break the order round the table.
    QTest::newRow("dealer's seat emptied: the next named seat") << QStringList{"A", "", "C", "D"} << 2 << 3;
    QTest::newRow("last seat emptied: back to the first") << QStringList{"A", "B", "C", "D", ""} << 5 << 1;
    QTest::newRow("seat 1 empty, nobody chosen") << QStringList{"", "B", "C"} << 0 << 2;
    QTest::newRow("no names: nobody deals") << QStringList{} << 2 << 0;
}

void TestDealerRotation::nextDealer()
{
    QFETCH(QStringList, names);
    QFETCH(int, stored);
    QFETCH(int, expected);
    Game game = tableOf(names);
    game.DONNEUR = stored;
    QCOMPARE(velmora::nextDealer(game), expected);
}

void TestDealerRotation::dealPassesRoundTheTable_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("dealers");

    // A start of 0 means no dealer chosen, so seat 1 opens; the fourth deal comes back to seat 1
    // after seat 3.
    QTest::newRow("three, from seat 1") << 3 << 0 << QList<int>{1, 2, 3, 1, 2};
    QTest::newRow("five, from seat 4") << 5 << 4 << QList<int>{4, 5, 1, 2, 3, 4};
    QTest::newRow("seven, from seat 7") << 7 << 7 << QList<int>{7, 1, 2, 3, 4, 5, 6, 7, 1};
}

void TestDealerRotation::dealPassesRoundTheTable()
{
    QFETCH(int, seats);
    QFETCH(int, first);
    QFETCH(QList<int>, dealers);
    Game game = namedTable(seats);
    game.DONNEUR = first;
    QList<int> seen;
    for (qsizetype i = 0; i < dealers.size(); ++i)
        seen << dealNext(game);
    QCOMPARE(seen, dealers);
    // The dealer must also be kept in the stored deal itself, not just returned. Deal k is
    // dealers[k - 1], as deals count from 1.
    for (qsizetype k = 1; k <= dealers.size(); ++k)
        QCOMPARE(game.LESPARTIES[static_cast<std::size_t>(k)].DONNEUR, dealers.at(k - 1));
}

void TestDealerRotation::deadSeats_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("morts");
    QTest::addColumn<int>("dealer");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    const QStringList five{"A", "B", "C", "D", "E"};
    const QStringList six{"A", "B", "C", "D", "E", "F"};
    const QStringList seven{"A", "B", "C", "D", "E", "F", "G"};
    // The first dead seat is the dealer. A second one sits two named seats further on with five
    // names, three with six or seven, and 0 means no such seat.
    QTest::newRow("five, one out: the dealer") << five << 1 << 3 << 3 << 0;
    QTest::newRow("five, two out: two seats on") << five << 2 << 4 << 4 << 1;
    // From seat 5, three seats on are 6, 1 and 2, so seat 2 joins the dealer.
    QTest::newRow("six, two out: three seats on") << six << 2 << 5 << 5 << 2;
    QTest::newRow("six, one out") << six << 1 << 6 << 6 << 0;
    QTest::newRow("seven, two out: three seats on") << seven << 2 << 1 << 1 << 4;
    QTest::newRow("seven, two out, wrapping") << seven << 2 << 6 << 6 << 2;
    QTest::newRow("nobody out") << seven << 0 << 2 << 0 << 0;
    QTest::newRow("dealer not named") << five << 2 << 6 << 0 << 0;
    QTest::newRow("dealer nobody") << five << 1 << 0 << 0 << 0;
    // Six places but five names, so the step is two, counted over named seats: from 2 to 4, then
    // 5. Seat 3 is passed over without being counted.
    QTest::newRow("an empty seat is skipped") << QStringList{"A", "B", "", "D", "E", "F"} << 2 << 2 << 2 << 5;
}

void TestDealerRotation::deadSeats()
{
    QFETCH(QStringList, names);
    QFETCH(int, morts);
    QFETCH(int, dealer);
    QFETCH(int, first);
    QFETCH(int, second);
    const Game game = tableOf(names);
    const velmora::DeadSeats dead = velmora::deadSeatsOf(game, dealer, morts);
    QCOMPARE(dead.first, first);
    QCOMPARE(dead.second, second);
}

// With seven names and two out, every player sits out twice in seven deals,
// three or four deals apart.
void TestDealerRotation::sevenNamesTwoOutSitOutTwiceEverySevenDeals()
{
    Game game = namedTable(7);
    // Starting at 3, the dealers are 3, 4, 5, 6, 7, 1, 2 and the second dead seats 6, 7, 1, 2, 3,
    // 4, 5. Any start would do, as seven deals go once round the table.
    game.DONNEUR = 3;
    std::map<int, std::vector<int>> out;
    for (int deal = 1; deal <= 7; ++deal) {
        const int dealer = dealNext(game);
        const velmora::DeadSeats dead = velmora::deadSeatsOf(game, dealer, 2);
        QVERIFY(dead.first != dead.second);
        out[dead.first].push_back(deal);
        out[dead.second].push_back(deal);
    }
    QCOMPARE(out.size(), std::size_t(7));
    for (const auto &[seat, deals] : out) {
        QCOMPARE(deals.size(), std::size_t(2));
        // Deals are pushed in rising order, so the gap is positive. Seat 3 is out in deals 1 and
        // 5, four apart; seat 6 in deals 1 and 4, three apart. The size check above returns first
        // if there are not two entries to read.
        const int apart = deals[1] - deals[0];
        QVERIFY2(apart == 3 || apart == 4, qPrintable(QString::number(seat)));
    }
}

void TestDealerRotation::dealInsideTheGameKeepsItsDealer()
{
    Game game = namedTable(4);
    for (int i = 0; i < 3; ++i)
        dealNext(game);
    // Seats 1, 2 and 3 have dealt deals 1 to 3, so seat 4 is next.
    QCOMPARE(game.DONNEUR, 4);
    // Deal 2 written again: dealt by seat 2 as before, and seat 4 still
    // deals next.
    QCOMPARE(velmora::dealerOfDeal(game, 2), 2);
    QCOMPARE(velmora::nextDealerAfterStoring(game, 2, 2), 4);
    // A deal inside the game without a dealer known is dealt by the next one.
    game.LESPARTIES[2].DONNEUR = 0;
    QCOMPARE(velmora::dealerOfDeal(game, 2), 4);
    // Past the end: the next dealer, and the deal passes on.
    QCOMPARE(velmora::dealerOfDeal(game, 4), 4);
    QCOMPARE(velmora::nextDealerAfterStoring(game, 4, 4), 1);
    // Past the end, the turn passes on from the dealer given, not from the game's own: seat 2
    // gives 3, although game.DONNEUR is 4.
    QCOMPARE(velmora::nextDealerAfterStoring(game, 9, 2), 3);
}

void TestDealerRotation::dealerAfterLoading_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<int>("lastDealer");
    QTest::addColumn<int>("expected");

    // A stored seat that bears a name wins over the last deal, whose dealer 1 would have led to
    // seat 2.
    QTest::newRow("stored named seat") << qint64(3) << 1 << 3;
    QTest::newRow("stored 0, after the last deal's dealer") << qint64(0) << 2 << 3;
    QTest::newRow("last deal's dealer at the end wraps") << qint64(0) << 5 << 1;
    QTest::newRow("stored seat not named") << qint64(6) << 4 << 5;
    QTest::newRow("stored negative") << qint64(-1) << 1 << 2;
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would read as seat 1, so the range has to be
    // checked on the full 64-bit value.
    QTest::newRow("stored beyond 32 bits") << qint64(4294967297) << 0 << 0;
    QTest::newRow("nothing known") << qint64(0) << 0 << 0;
    QTest::newRow("last dealer not named") << qint64(0) << 7 << 0;
}

void TestDealerRotation::dealerAfterLoading()
{
    QFETCH(qint64, stored);
    QFETCH(int, lastDealer);
    QFETCH(int, expected);
    Game game = namedTable(5);
    game.LESPARTIES.resize(3);
    // Deal 1 has a known dealer so that a search reaching back past the last deal would show: with
    // lastDealer 0 it would give seat 2, where 0 is expected.
    game.LESPARTIES[1].DONNEUR = 1;
    game.LESPARTIES[2].DONNEUR = lastDealer;
    QCOMPARE(velmora::dealerAfterLoading(game, stored), expected);
    // The game's dealer is then the one a game without any deal would take.
    game.DONNEUR = expected;
    // 0 leaves the choice to nextDealer, which takes seat 1 as the first named seat.
    QCOMPARE(velmora::nextDealer(game), expected == 0 ? 1 : expected);
}

QTEST_APPLESS_MAIN(TestDealerRotation)
#include "tst_dealerrotation.moc"

#include "core/game.h"
#include "core/scoresheet.h"
#include "dealbuilder.h"

#include <QtTest>

#include <numeric>
#include <vector>

using velmora::Game;
using velmora::ScoreSheet;

namespace {

// A game at `nombre` active and `morts` dead seats holding `deals`, replayed.
Game gameOf(int nombre, int morts, const std::vector<velmora::TCALCUL> &deals)
{
    Game g;
    g.NOMBRE = static_cast<std::uint8_t>(nombre);
    g.MORTS = static_cast<std::uint8_t>(morts);
    for (int n = 1; n <= nombre + morts; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = "Joueur " + std::to_string(n);
    for (std::size_t k = 0; k < deals.size(); ++k) {
        velmora::TCALCUL d = deals[k];
        d.NUMERO = static_cast<std::int32_t>(k + 1);
        g.storeDeal(static_cast<int>(k + 1), d);
    }
    g.replayDeals();
    return g;
}

using Deals = std::vector<velmora::TCALCUL>;

}  // namespace

Q_DECLARE_METATYPE(Deals)

class TestScoreSheet : public QObject {
    Q_OBJECT
private slots:
    void bilansAreTheReplayedTotals_data();
    void bilansAreTheReplayedTotals();
    void dealLines_data();
    void dealLines();
    void ranking_data();
    void ranking();
    void damagedRolesShowInTheCheck();
};

void TestScoreSheet::bilansAreTheReplayedTotals_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<Deals>("deals");

    QTest::newRow("four, garde won then prise lost")
        << 4 << 0
        << Deals{DealBuilder().points(45).bouts(2).contrat(2).roles(1), DealBuilder().points(30).bouts(1).roles(3)};
    QTest::newRow("five, partner and taker calling himself")
        << 5 << 0
        << Deals{DealBuilder().points(60).bouts(1).contrat(4).roles(2, 4), DealBuilder().points(40).bouts(2).roles(5, 5)};
    QTest::newRow("seven with two dead, a cancelled deal between")
        << 5 << 2
        << Deals{DealBuilder().points(50).bouts(2).contrat(2).roles(1, 3, 6, 7),
                 [] {
                     velmora::TCALCUL d = DealBuilder().points(91).bouts(3).contrat(6).roles(2, 4, 1, 3);
                     d.VISIBLE = false;
                     return d;
                 }(),
                 DealBuilder().points(20).bouts(0).contrat(6).poignee(2).roles(7, 2, 4, 5)};
    QTest::newRow("three, chelem and petit au bout")
        << 3 << 0 << Deals{DealBuilder().points(91).bouts(3).contrat(2).petit(1).chelem(true, true).roles(2)};
}

// Each player's bilan is what replaying the game gives him, and it is his
// "+" column's total less his "-" column's total.
void TestScoreSheet::bilansAreTheReplayedTotals()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(Deals, deals);
    const Game g = gameOf(nombre, morts, deals);
    const ScoreSheet s = velmora::scoreSheet(g);
    QCOMPARE(s.seats, nombre + morts);
    QCOMPARE(s.lines.size(), deals.size());
    std::int64_t sum = 0;
    for (int n = 1; n <= s.seats; ++n) {
        const auto i = static_cast<std::size_t>(n);
        QCOMPARE(s.bilan[i], std::int64_t{g.JOUEUR[i].TOTAL});
        QCOMPARE(s.total.plus[i] - s.total.minus[i], s.bilan[i]);
        QCOMPARE(s.lines.back().running[i], s.bilan[i]);
        std::int64_t plus = 0, minus = 0;
        for (const auto &l : s.lines) {
            QVERIFY(l.plus[i] >= 0 && l.minus[i] >= 0);
            QVERIFY(l.plus[i] == 0 || l.minus[i] == 0);
            plus += l.plus[i];
            minus += l.minus[i];
        }
        QCOMPARE(plus, s.total.plus[i]);
        QCOMPARE(minus, s.total.minus[i]);
        sum += s.bilan[i];
    }
    QCOMPARE(s.control, sum);
    QCOMPARE(s.control, std::int64_t{0});
}

void TestScoreSheet::dealLines_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<velmora::TCALCUL>("deal");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("oudlers");
    QTest::addColumn<QList<int>>("shares");  // seats 1 and up; 0 for a dead seat
    QTest::addColumn<QList<int>>("dead");

    // 91 - 40 = 51 points with 2 oudlers against 41: won by 10, (25 + 10) x 2 = 70.
    QTest::newRow("points counted for the defence")
        << 4 << 0 << velmora::TCALCUL(DealBuilder().points(40, false).bouts(1, false).contrat(2).roles(2)) << false
        << 0 << 51 << 2 << QList<int>{-70, 210, -70, -70} << QList<int>{};
    QTest::newRow("partner at five")
        << 5 << 0 << velmora::TCALCUL(DealBuilder().points(41).bouts(2).roles(1, 3)) << false << 3 << 41 << 2
        << QList<int>{50, -25, 25, -25, -25} << QList<int>{};
    QTest::newRow("dead seats marked and paid nothing")
        << 4 << 2 << velmora::TCALCUL(DealBuilder().points(56).roles(5, 0, 1, 4)) << false << 0 << 56 << 0
        << QList<int>{0, -25, -25, 0, 75, -25} << QList<int>{1, 4};
    QTest::newRow("cancelled deal keeps its line without points")
        << 4 << 0 << [] {
               velmora::TCALCUL d = DealBuilder().points(70).bouts(3).contrat(6).roles(1);
               d.VISIBLE = false;
               return d;
           }() << true << 0 << 0 << 0 << QList<int>{0, 0, 0, 0} << QList<int>{};
    QTest::newRow("the deal's dealer named on its line")
        << 4 << 0 << [] {
               velmora::TCALCUL d = DealBuilder().points(56).roles(2);
               d.DONNEUR = 3;
               return d;
           }() << false << 0 << 56 << 0 << QList<int>{-25, 75, -25, -25} << QList<int>{};
    QTest::newRow("a cancelled deal keeps its dealer: it was dealt")
        << 4 << 0 << [] {
               velmora::TCALCUL d = DealBuilder().points(70).bouts(3).contrat(6).roles(1);
               d.VISIBLE = false;
               d.DONNEUR = 4;
               return d;
           }() << true << 0 << 0 << 0 << QList<int>{0, 0, 0, 0} << QList<int>{};
}

void TestScoreSheet::dealLines()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(velmora::TCALCUL, deal);
    QFETCH(bool, cancelled);
    QFETCH(int, partner);
    QFETCH(int, points);
    QFETCH(int, oudlers);
    QFETCH(QList<int>, shares);
    QFETCH(QList<int>, dead);
    deal.QUAND = 46000.5;
    const ScoreSheet s = velmora::scoreSheet(gameOf(nombre, morts, {deal}));
    QCOMPARE(s.lines.size(), std::size_t{1});
    const velmora::SheetLine &l = s.lines.front();
    QCOMPARE(l.number, 1);
    QCOMPARE(l.cancelled, cancelled);
    QCOMPARE(l.partner, partner);
    QCOMPARE(l.points, points);
    QCOMPARE(l.oudlers, oudlers);
    QCOMPARE(l.dealer, deal.DONNEUR);
    QCOMPARE(s.liveDeals, cancelled ? 0 : 1);
    QCOMPARE(s.firstLive, cancelled ? 0.0 : 46000.5);
    for (int n = 1; n <= s.seats; ++n) {
        const auto i = static_cast<std::size_t>(n);
        QCOMPARE(l.plus[i] - l.minus[i], std::int64_t{shares.at(n - 1)});
        QCOMPARE(l.sitsOut[i], dead.contains(n));
    }
}

void TestScoreSheet::ranking_data()
{
    QTest::addColumn<Deals>("deals");
    QTest::addColumn<QList<int>>("seats");
    QTest::addColumn<QList<int>>("places");

    // Seat 1 wins 50 from each; the three others stand equal, in seat order.
    QTest::newRow("three equal defenders") << Deals{DealBuilder().points(56).roles(1)} << QList<int>{1, 2, 3, 4}
                                           << QList<int>{1, 2, 2, 2};
    // Seat 3 wins, then seat 2 loses a garde: 3 first, 2 last.
    QTest::newRow("winner and loser")
        << Deals{DealBuilder().points(56).roles(3), DealBuilder().points(30).contrat(2).roles(2)}
        << QList<int>{3, 1, 4, 2} << QList<int>{1, 2, 2, 4};
}

void TestScoreSheet::ranking()
{
    QFETCH(Deals, deals);
    QFETCH(QList<int>, seats);
    QFETCH(QList<int>, places);
    const ScoreSheet s = velmora::scoreSheet(gameOf(4, 0, deals));
    QList<int> gotSeats, gotPlaces;
    for (const auto &r : s.ranking) {
        gotSeats << r.seat;
        gotPlaces << r.place;
        QCOMPARE(r.bilan, s.bilan[static_cast<std::size_t>(r.seat)]);
    }
    QCOMPARE(gotSeats, seats);
    QCOMPARE(gotPlaces, places);
}

// A taker also named as a dead seat (a damaged file): the bilans no longer
// add up to zero, and the check says by how much.
void TestScoreSheet::damagedRolesShowInTheCheck()
{
    const ScoreSheet s = velmora::scoreSheet(gameOf(4, 1, {DealBuilder().points(56).roles(2, 0, 2)}));
    const std::int64_t sum = std::accumulate(s.bilan.begin(), s.bilan.end(), std::int64_t{0});
    QCOMPARE(s.control, sum);
    QVERIFY(s.control != 0);
}

QTEST_APPLESS_MAIN(TestScoreSheet)
#include "tst_scoresheet.moc"

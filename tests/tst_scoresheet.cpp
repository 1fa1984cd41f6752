/*
 * Checks the sheet that velmora::scoreSheet builds from a Game: its columns, running totals,
 * ranking, balance check and primes. Test rows describe deals with DealBuilder, gameOf turns them
 * into a numbered and replayed Game, and the test slots read the resulting ScoreSheet. Expected
 * values come either from the game's own replayed totals or from figures written into the rows.
 * Per-seat arrays are read from index 1, seat n at index n, whereas the expected lists start at 0.
 */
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
Game gameOf(int nombre, int morts, const std::vector<velmora::TCALCUL> &deals, const velmora::Rules &rules = {})
{
    Game g;
    // The rules go in before the replay below, which takes no argument and so can score only with
    // what the game holds.
    g.REGLES = rules;
    g.NOMBRE = static_cast<std::uint8_t>(nombre);
    g.MORTS = static_cast<std::uint8_t>(morts);
    // The seat count is not capped here, so nombre + morts must stay within JOUEUR. The largest
    // table these tests build is 5 + 2 = 7 seats.
    for (int n = 1; n <= nombre + morts; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = "Joueur " + std::to_string(n);
    // Entry k of the list goes to slot k + 1 and carries that same number, so a list of three
    // fills slots 1 to 3 and slot 0 holds no deal.
    for (std::size_t k = 0; k < deals.size(); ++k) {
        velmora::TCALCUL d = deals[k];
        d.NUMERO = static_cast<std::int32_t>(k + 1);
        g.storeDeal(static_cast<int>(k + 1), d);
    }
    // Replaying comes after the last record is stored, so the JOUEUR totals cover the whole list.
    // bilansAreTheReplayedTotals compares the sheet with them.
    g.replayDeals();
    return g;
}

using Deals = std::vector<velmora::TCALCUL>;

// With misere left at 0 a test turns on the federation's rules alone; a non-zero value also gives
// the table a misère prime.
velmora::Rules fft(std::int32_t misere = 0)
{
    velmora::Rules r;
    r.set = velmora::RuleSet::FFT;
    r.misere = misere;
    return r;
}

// Leaves the rule set at its default, which the rows below treat as the classic one. Only the
// misère value and the three poignée values vary.
velmora::Rules classic(std::int32_t misere, velmora::PoigneeValues poignees = velmora::kDefaultPoigneeValues)
{
    velmora::Rules r;
    r.misere = misere;
    r.poignees = poignees;
    return r;
}

// A line's primes in a few words, each side marked, in the order they are
// held: "PaB att, P20, P30 def, chelem announced made, misere 3:10".
QString primesText(const velmora::SheetPrimes &p)
{
    // Nothing is added for a prime that is absent, so a deal without primes gives an empty string.
    // The primes test relies on that when it checks any() against the text.
    QStringList parts;
    if (p.petitAuBout)
        parts << (p.petitAuBoutAttack ? "PaB att" : "PaB def");
    for (const velmora::SheetPoignee &poignee : p.poignees) {
        QString text = QStringLiteral("P%1").arg(poignee.value);
        // The text shows a poignée's value but not its kind, so a kind outside the table is made
        // visible here and breaks the comparison. Whether a valid kind fits its value is left to
        // primesKindsFollowTheirValues.
        if (poignee.kind < 0 || poignee.kind >= velmora::kPoigneeKinds)
            text += " bad kind";
        parts << text + (poignee.defence ? " def" : "");
    }
    switch (p.chelem) {
    case velmora::SheetChelem::None: break;
    case velmora::SheetChelem::Made: parts << "chelem made"; break;
    case velmora::SheetChelem::AnnouncedMade: parts << "chelem announced made"; break;
    case velmora::SheetChelem::AnnouncedFailed: parts << "chelem announced failed"; break;
    }
    // The defence's chelem is held apart from the taker's, so one deal can list both.
    if (p.defenceChelem)
        parts << "chelem def";
    for (const velmora::SheetMisere &m : p.miseres)
        parts << QStringLiteral("misere %1:%2").arg(m.seat).arg(m.points);
    // halfToAttack is read only once half is set, just as petitAuBoutAttack is read only with
    // petitAuBout.
    if (p.half)
        parts << (p.halfToAttack ? "half att" : "half def");
    return parts.join(", ");
}

}  // namespace

// The macro specialises a Qt template and so must stand at global scope, outside the unnamed
// namespace. Without the registration these types could not serve as test columns.
Q_DECLARE_METATYPE(Deals)
Q_DECLARE_METATYPE(velmora::Rules)

class TestScoreSheet : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
    // Renaming only one of the two breaks the pair.
    void bilansAreTheReplayedTotals_data();
    void bilansAreTheReplayedTotals();
    void dealLines_data();
    void dealLines();
    void ranking_data();
    void ranking();
    // Has no _data slot, so it runs once with the deal written in its body.
    void damagedRolesShowInTheCheck();
    void primes_data();
    void primes();
    void primesKindsFollowTheirValues();
};

void TestScoreSheet::bilansAreTheReplayedTotals_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<Deals>("deals");

    // Traced: the garde pays (25 + 4) x 2 = 58 a seat, and the lost prise costs its taker 25 + 21
    // = 46 a seat. Seat 1 ends at 174 + 46 = 220, seat 3 at -58 - 138 = -196, seats 2 and 4 at -58
    // + 46 = -12, and the sum is 0.
    QTest::newRow("four, garde won then prise lost")
        << 4 << 0
        << Deals{DealBuilder().points(45).bouts(2).contrat(2).roles(1), DealBuilder().points(30).bouts(1).roles(3)};
    QTest::newRow("five, partner and taker calling himself")
        << 5 << 0
        << Deals{DealBuilder().points(60).bouts(1).contrat(4).roles(2, 4), DealBuilder().points(40).bouts(2).roles(5, 5)};
    // The middle deal would move large amounts if it counted, so a sheet that forgot VISIBLE would
    // differ clearly. Its dead seats, 1 and 3, also differ from those of its neighbours, which
    // shows that sitting out is settled deal by deal.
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
    // A cancelled deal still takes a line, so the count is compared with the whole list and not
    // with the live deals.
    QCOMPARE(s.lines.size(), deals.size());
    std::int64_t sum = 0;
    for (int n = 1; n <= s.seats; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // The game's total is widened to the 64 bits the sheet uses for its bilans.
        QCOMPARE(s.bilan[i], std::int64_t{g.JOUEUR[i].TOTAL});
        QCOMPARE(s.total.plus[i] - s.total.minus[i], s.bilan[i]);
        // The running total on the last line has to land on the bilan.
        QCOMPARE(s.lines.back().running[i], s.bilan[i]);
        std::int64_t plus = 0, minus = 0;
        for (const auto &l : s.lines) {
            QVERIFY(l.plus[i] >= 0 && l.minus[i] >= 0);
            // A single deal either pays a seat or costs it, so at least one of the two columns is
            // zero on each line.
            QVERIFY(l.plus[i] == 0 || l.minus[i] == 0);
            plus += l.plus[i];
            minus += l.minus[i];
        }
        QCOMPARE(plus, s.total.plus[i]);
        QCOMPARE(minus, s.total.minus[i]);
        sum += s.bilan[i];
    }
    QCOMPARE(s.control, sum);
    // Holds because the rows name well-formed roles: what the taker's side wins, the defenders
    // lose. damagedRolesShowInTheCheck covers the opposite case.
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
    // 41 points with 2 oudlers is margin 0, so a prise is worth 25. The taker gets two shares, 50,
    // the called partner one, 25, and the three defenders pay 25 each.
    QTest::newRow("partner at five")
        << 5 << 0 << velmora::TCALCUL(DealBuilder().points(41).bouts(2).roles(1, 3)) << false << 3 << 41 << 2
        << QList<int>{50, -25, 25, -25, -25} << QList<int>{};
    // Seats 1 and 4 sit out, leaving taker 5 against seats 2, 3 and 6: three payments of 25 make
    // his 75.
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
    // Set here for all rows, so that firstLive has a known non-zero value to pick up when the deal
    // is live.
    deal.QUAND = 46000.5;
    const ScoreSheet s = velmora::scoreSheet(gameOf(nombre, morts, {deal}));
    // QCOMPARE leaves the slot on failure, so front() below is not reached with an empty list.
    QCOMPARE(s.lines.size(), std::size_t{1});
    const velmora::SheetLine &l = s.lines.front();
    QCOMPARE(l.number, 1);
    QCOMPARE(l.cancelled, cancelled);
    QCOMPARE(l.partner, partner);
    QCOMPARE(l.points, points);
    QCOMPARE(l.oudlers, oudlers);
    QCOMPARE(l.dealer, deal.DONNEUR);
    QCOMPARE(s.liveDeals, cancelled ? 0 : 1);
    // With its only deal cancelled the sheet has no live deal to take a time from, and firstLive
    // stays at zero.
    QCOMPARE(s.firstLive, cancelled ? 0.0 : 46000.5);
    for (int n = 1; n <= s.seats; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // Taking minus from plus gives the signed share, so one list covers both columns. Seat n
        // is entry n - 1 of that list.
        QCOMPARE(l.plus[i] - l.minus[i], std::int64_t{shares.at(n - 1)});
        QCOMPARE(l.sitsOut[i], dead.contains(n));
    }
}

// Equal bilans share a place and the next place skips ahead. In the second row seat 3 wins 75,
// then seat 2 loses (25 + 26) x 2 = 102 to each other seat: the totals are 77, -331, 177 and 77,
// hence places 1, 2, 2 and 4.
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
    // Order and places are gathered separately: seats that tie must still appear in seat order,
    // which the places alone would not show.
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
    // The third role is a dead seat, so seat 2 is at once the taker and sitting out.
    const ScoreSheet s = velmora::scoreSheet(gameOf(4, 1, {DealBuilder().points(56).roles(2, 0, 2)}));
    // Sums the whole array and not just the seats in play, so a stray amount in an unused entry
    // would also part the two figures.
    const std::int64_t sum = std::accumulate(s.bilan.begin(), s.bilan.end(), std::int64_t{0});
    QCOMPARE(s.control, sum);
    QVERIFY(s.control != 0);
}

void TestScoreSheet::primes_data()
{
    QTest::addColumn<velmora::Rules>("rules");
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<velmora::TCALCUL>("deal");
    QTest::addColumn<QString>("primes");

    // Turns the builder into the record type here, because a value streamed into a row must have
    // exactly its column's type.
    const auto deal = [](const DealBuilder &b) { return velmora::TCALCUL(b); };
    QTest::newRow("no prime: an empty cell")
        << velmora::Rules{} << 4 << 0 << deal(DealBuilder().points(56).bouts(1).contrat(2).roles(1)) << "";
    QTest::newRow("classic: petit au bout and a double poignée")
        << velmora::Rules{} << 4 << 0 << deal(DealBuilder().points(60).bouts(2).petit(1).poignee(2).roles(1))
        << "PaB att, P30";
    QTest::newRow("classic: the defence's petit au bout")
        << velmora::Rules{} << 4 << 0 << deal(DealBuilder().points(40).bouts(1).petit(2).roles(2)) << "PaB def";
    QTest::newRow("classic: the house's value of a triple poignée")
        << classic(0, {25, 50, 75}) << 4 << 0 << deal(DealBuilder().points(60).bouts(2).poignee(3).roles(1))
        << "P75";
    // Counts by side left by a game once scored by the federation's rules:
    // the classic rules count the largest alone, shown by whoever showed it.
    QTest::newRow("classic: the largest of several, the defence's")
        << velmora::Rules{} << 4 << 0
        << deal(DealBuilder().points(60).bouts(2).poignees({1, 0, 0}, {0, 1, 0}).roles(1)) << "P30 def";
    QTest::newRow("FFT: two poignées of the taker, one of the defence")
        << fft() << 4 << 0
        << deal(DealBuilder().points(50).bouts(2).contrat(2).poignees({1, 1, 0}, {1, 0, 0}).roles(3))
        << "P20, P30, P20 def";
    // One deal carries both chelems, and both must show: the taker's announcement failed and the
    // defence made its own.
    QTest::newRow("FFT: the defence's chelem, the taker's announced one failed")
        << fft() << 4 << 0 << deal(DealBuilder().points(0).bouts(0).chelem(true, false).chelemDefense().roles(1))
        << "chelem announced failed, chelem def";
    QTest::newRow("classic: the defence's chelem does not count")
        << velmora::Rules{} << 4 << 0 << deal(DealBuilder().points(0).bouts(0).chelemDefense().roles(1)) << "";
    QTest::newRow("a chelem announced and made")
        << velmora::Rules{} << 3 << 0 << deal(DealBuilder().points(91).bouts(3).chelem(true, true).roles(2))
        << "chelem announced made";
    QTest::newRow("a chelem made without announcement")
        << velmora::Rules{} << 4 << 0 << deal(DealBuilder().points(91).bouts(3).chelem(false, true).roles(2))
        << "chelem made";
    // The players are given as 3 then 1 but expected as 1 then 3, so the sheet's order does not
    // follow the order of entry.
    QTest::newRow("misère of two players")
        << classic(10) << 4 << 0 << deal(DealBuilder().points(50).bouts(2).misere(3, 10).misere(1, 10).roles(2))
        << "misere 1:10, misere 3:10";
    QTest::newRow("misère of a seat sitting out does not count")
        << classic(20) << 4 << 1 << deal(DealBuilder().points(50).bouts(2).misere(5, 20).misere(2, 20).roles(1, 0, 5))
        << "misere 2:20";
    // The record holds a misère, yet the default rules give it no value, so it must not appear.
    QTest::newRow("misère when the table does not play it")
        << velmora::Rules{} << 4 << 0 << deal(DealBuilder().points(50).bouts(2).misere(3, 10).roles(2)) << "";
    // 41,5 with two oudlers wins by 1, 40,5 loses by 1.
    QTest::newRow("FFT at three: the half point to the taker")
        << fft() << 3 << 0 << deal(DealBuilder().points(41).demi().bouts(2).roles(1)) << "half att";
    // 40,5 against 41 is a loss, so the half goes to the defence.
    QTest::newRow("FFT at five: the half point to the defence")
        << fft() << 5 << 0 << deal(DealBuilder().points(40).demi().bouts(2).roles(1, 2)) << "half def";
    QTest::newRow("FFT at four: no half point")
        << fft() << 4 << 0 << deal(DealBuilder().points(40).demi().bouts(2).roles(1)) << "";
    // Primes of several kinds are set, under rules that would count a misère, so an empty cell can
    // only come from the cancellation.
    QTest::newRow("cancelled deal carries none")
        << fft(10) << 4 << 0 << [] {
               velmora::TCALCUL d =
                   DealBuilder().points(91).bouts(3).petit(1).poignee(3).chelem(true, true).misere(2, 10).roles(1);
               d.VISIBLE = false;
               return d;
           }() << "";
}

// A line holds the primes its deal's score counted, by side, as data.
void TestScoreSheet::primes()
{
    QFETCH(velmora::Rules, rules);
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(velmora::TCALCUL, deal);
    QFETCH(QString, primes);
    const ScoreSheet s = velmora::scoreSheet(gameOf(nombre, morts, {deal}, rules));
    QCOMPARE(s.lines.size(), std::size_t{1});
    const velmora::SheetPrimes &p = s.lines.front().primes;
    QCOMPARE(primesText(p), primes);
    // Both the line's flag and the sheet's must agree with the text, since the game has this one
    // deal.
    QCOMPARE(p.any(), !primes.isEmpty());
    QCOMPARE(s.anyPrimes(), !primes.isEmpty());
}

// Each poignée keeps its kind beside the value the rules give it.
void TestScoreSheet::primesKindsFollowTheirValues()
{
    // The arrays count poignées by kind, the taker's first and then the defence's: one simple and
    // one triple against two doubles.
    const velmora::TCALCUL d = DealBuilder().points(60).bouts(2).poignees({1, 0, 1}, {0, 2, 0}).roles(1);
    velmora::Rules rules = fft();
    rules.poignees = {25, 50, 75};
    const ScoreSheet s = velmora::scoreSheet(gameOf(4, 0, {d}, rules));
    // Each entry is kind, value, defence. Kinds count from 0 and index the rules' values, so kind
    // 2 is worth 75. The taker's come first, and a count of two gives two equal entries.
    const std::vector<velmora::SheetPoignee> expected{{0, 25, false}, {2, 75, false}, {1, 50, true}, {1, 50, true}};
    QVERIFY(s.lines.front().primes.poignees == expected);
}

// The tests need no event loop, so main creates no application object. The .moc include after it
// brings in the meta-object code for a Q_OBJECT class defined in a source file.
QTEST_APPLESS_MAIN(TestScoreSheet)
#include "tst_scoresheet.moc"

/*
 * Checks how a deal is scored, how its points are shared among the seats and how a game keeps its
 * totals and taker figures. Two paths are held against each other: addNewDeal applies deals one at
 * a time, and replayDeals works out everything again from the stored records. After either path
 * the seats must hold the same figures, even with damaged values or cancelled deals. Records are
 * stored from slot 1, and slot 0 keeps an empty record.
 */
#include "core/game.h"
#include "core/scoring.h"
#include "dealbuilder.h"

#include <QtTest>

#include <climits>

using velmora::DealScore;
using velmora::Game;
using velmora::TCALCUL;

// Needed before TCALCUL can be a test column, and placed at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(TCALCUL)

namespace {

// A game of `named` seats with the given table size, names "J1"...
Game tableOf(int nombre, int morts)
{
    Game g;
    g.NOMBRE = static_cast<std::uint8_t>(nombre);
    g.MORTS = static_cast<std::uint8_t>(morts);
    // Capped at seven because one row asks for a table of 250 + 250, which would otherwise write
    // names past the last seat.
    for (int n = 1; n <= std::min(nombre + morts, 7); ++n)
        g.JOUEUR[n].NOMS = "J" + std::to_string(n);
    return g;
}

// Returns seven totals whatever the table size, so a test also sees points that land on a seat not
// in play.
QList<int> totalsOf(const Game &g)
{
    QList<int> t;
    for (int n = 1; n <= 7; ++n)
        t << g.JOUEUR[n].TOTAL;
    return t;
}

// Stores deal k and applies it the way the score entry dialog does.
void addNewDeal(Game &g, int k, TCALCUL d)
{
    // The parameter is a copy, so the number and shares written here leave the caller's deal
    // unchanged and it can be added again under another number.
    d.NUMERO = k;
    const DealScore s = velmora::CALCULSCORE(d, g.NOMBRE);
    d.ATTAQUE = s.attack;
    d.DEFENSE = s.defense;
    g.storeDeal(k, d);
    // Only the slot and the share are passed, so the record with its roles must already be stored
    // at k. Calling this before storeDeal would leave it no such deal to read.
    g.AJOUTEPARTIE(k, s.L);
}

}  // namespace

class TestScoring : public QObject {
    Q_OBJECT
private slots:
    void dealScore_data();
    void dealScore();
    void shareOut_data();
    void shareOut();
    void takerFigures();
    void meansTruncateTowardZero();
    void newDealAndReplayAgree_data();
    void newDealAndReplayAgree();
    void replayAgreesWithAWholeEvening_data();
    void replayAgreesWithAWholeEvening();
    void replaySkipsCancelledDeals();
    void damagedValuesStayDefined_data();
    void damagedValuesStayDefined();
    void razEmptiesTheGame();
    void storeDealKeepsEarlierRecords();
};

// The pattern behind most rows is 25 plus the margin, signed by the result, then the petit au
// bout, times the contract, then the poignée and chelem. For the first row, 45 - 41 = 4 and (25 +
// 4) x 2 = 58; three defenders make the attack's 174.
void TestScoring::dealScore_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<TCALCUL>("deal");
    QTest::addColumn<int>("B");
    QTest::addColumn<int>("P");
    QTest::addColumn<int>("M");
    QTest::addColumn<int>("L");
    QTest::addColumn<int>("attack");
    QTest::addColumn<int>("defense");

    // The worked examples of the rules.
    QTest::newRow("garde, 2 bouts, 45 points, four seats")
        << 4 << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2)) << 2 << 45 << 4 << 58 << 174 << -58;
    // The defence's figures are turned round first: 91 - 50 = 41 points and 3 - 1 = 2 bouts. Then
    // (25 - 10) x 4 = 60, and the poignée's 20 gives 80.
    QTest::newRow("garde sans, defence's 50 points and 1 bout, petit to defence, simple poignee")
        << 5 << TCALCUL(DealBuilder().points(50, false).bouts(1, false).contrat(4).petit(2).poignee(1))
        << 2 << 41 << 0 << 80 << 240 << -80;
    // A lost deal is negative, but the taker's petit still counts for him: -(25 + 11) + 10 = -26.
    // The double poignée goes to the winners, so -26 - 30 = -56.
    QTest::newRow("prise lost, petit to taker, double poignee, three seats")
        << 3 << TCALCUL(DealBuilder().points(40).bouts(1).contrat(1).petit(1).poignee(2))
        << 1 << 40 << -11 << -56 << -112 << 56;
    // The contract itself earns 29 x 2 = 58, and the failed announcement then takes off 200,
    // unmultiplied: -142.
    QTest::newRow("announced chelem failed on a made garde")
        << 4 << TCALCUL(DealBuilder().points(40).bouts(3).contrat(2).chelem(true, false))
        << 3 << 40 << 4 << -142 << -426 << 142;
    QTest::newRow("prise 3 bouts 36 points, five seats")
        << 5 << TCALCUL(DealBuilder().points(36).bouts(3).contrat(1)) << 3 << 36 << 0 << 25 << 75 << -25;

    // Edges of the rules.
    QTest::newRow("margin 0 without bouts is made")
        << 4 << TCALCUL(DealBuilder().points(56).bouts(0)) << 0 << 56 << 0 << 25 << 75 << -25;
    QTest::newRow("one point short")
        << 4 << TCALCUL(DealBuilder().points(55).bouts(0)) << 0 << 55 << -1 << -26 << -78 << 26;
    // (25 + 10) x 4 = 140; adding the 10 after the contract would give only 110.
    QTest::newRow("petit au bout is multiplied by the contract")
        << 4 << TCALCUL(DealBuilder().points(41).bouts(2).contrat(4).petit(1)) << 2 << 41 << 0 << 140 << 420 << -140;
    QTest::newRow("petit to defence is taken off before the contract")
        << 4 << TCALCUL(DealBuilder().points(41).bouts(2).contrat(6).petit(2)) << 2 << 41 << 0 << 90 << 270 << -90;
    // -(25 + 1) x 2 = -52, then the poignée's 20 is taken off because the deal is lost: -72.
    QTest::newRow("poignee follows the sign after multiplying")
        << 4 << TCALCUL(DealBuilder().points(40).bouts(2).contrat(2).poignee(1)) << 2 << 40 << -1 << -72 << -216 << 72;
    QTest::newRow("triple poignee on a made prise")
        << 4 << TCALCUL(DealBuilder().points(41).bouts(2).poignee(3)) << 2 << 41 << 0 << 65 << 195 << -65;
    QTest::newRow("chelem made unannounced adds 200")
        << 4 << TCALCUL(DealBuilder().points(91).bouts(3).chelem(false, true)) << 3 << 91 << 55 << 280 << 840 << -280;
    QTest::newRow("chelem announced and made adds 400")
        << 4 << TCALCUL(DealBuilder().points(91).bouts(3).chelem(true, true)) << 3 << 91 << 55 << 480 << 1440 << -480;
    // The bouts are turned round along with the points: 3 - 3 = 0 bouts sets the target at 56, and
    // 91 - 30 = 61 beats it by 5.
    QTest::newRow("defence's 3 bouts leave the taker none")
        << 4 << TCALCUL(DealBuilder().points(30, false).bouts(3, false)) << 0 << 61 << 5 << 30 << 90 << -30;
    QTest::newRow("seven seats: six shares")
        << 7 << TCALCUL(DealBuilder().points(45).bouts(2)) << 2 << 45 << 4 << 29 << 174 << -29;
    // A count beyond the three bouts is kept as given and its target is 0, so all 10 points are
    // margin: 25 + 10 = 35.
    QTest::newRow("impossible bouts need no points")
        << 4 << TCALCUL(DealBuilder().points(10).bouts(5)) << 5 << 10 << 10 << 35 << 105 << -35;
    // 29 x 3 = 87: the contract code itself is the multiplier, so a code outside the usual four
    // still gives a defined score.
    QTest::newRow("unknown contract code multiplies as it stands")
        << 4 << TCALCUL(DealBuilder().points(45).bouts(2).contrat(3)) << 2 << 45 << 4 << 87 << 261 << -87;
}

void TestScoring::dealScore()
{
    QFETCH(int, nombre);
    QFETCH(TCALCUL, deal);
    QFETCH(int, B);
    QFETCH(int, P);
    QFETCH(int, M);
    QFETCH(int, L);
    QFETCH(int, attack);
    QFETCH(int, defense);

    const DealScore s = velmora::CALCULSCORE(deal, nombre);
    QCOMPARE(s.B, B);
    QCOMPARE(s.P, P);
    QCOMPARE(s.M, M);
    QCOMPARE(s.L, L);
    QCOMPARE(s.attack, attack);
    QCOMPARE(s.defense, defense);
}

// Each list holds seats 1 to 7, with zero for seats that are dead or not at the table. The roles
// are taker, called partner, then the two dead seats.
void TestScoring::shareOut_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<TCALCUL>("deal");
    QTest::addColumn<QList<int>>("totals");

    // Garde, 2 bouts, 45 points: L = 58.
    const DealBuilder garde = DealBuilder().points(45).bouts(2).contrat(2);
    // The shared deal is const, so each row sets roles on its own copy.
    QTest::newRow("three seats") << 3 << 0 << TCALCUL(DealBuilder(garde).roles(2))
                                 << QList<int>{-58, 116, -58, 0, 0, 0, 0};
    QTest::newRow("four seats") << 4 << 0 << TCALCUL(DealBuilder(garde).roles(1))
                                << QList<int>{174, -58, -58, -58, 0, 0, 0};
    // With a partner the attack's 174 is split two to one: 116 for the taker and 58 for the seat
    // he called.
    QTest::newRow("five seats, partner") << 5 << 0 << TCALCUL(DealBuilder(garde).roles(1, 3))
                                         << QList<int>{116, -58, 58, -58, -58, 0, 0};
    // With no partner to share, four defenders pay 58 each and the taker gets 232.
    QTest::newRow("five seats, taker called himself") << 5 << 0 << TCALCUL(DealBuilder(garde).roles(2, 2))
                                                      << QList<int>{-58, 232, -58, -58, -58, 0, 0};
    QTest::newRow("four seats and one dead") << 4 << 1 << TCALCUL(DealBuilder(garde).roles(5, 0, 2))
                                             << QList<int>{-58, 0, -58, -58, 174, 0, 0};
    QTest::newRow("five seats and two dead") << 5 << 2 << TCALCUL(DealBuilder(garde).roles(7, 1, 3, 4))
                                             << QList<int>{58, -58, 0, 0, -58, -58, 116};
    // The taker still gets two shares, 116, while five seats pay 290 in all, so the totals add up
    // to -174 and not zero.
    QTest::newRow("six active seats do not balance") << 6 << 0 << TCALCUL(DealBuilder(garde).roles(1))
                                                     << QList<int>{116, -58, -58, -58, -58, -58, 0};
    QTest::newRow("taker seat outside the table pays nobody") << 4 << 0 << TCALCUL(DealBuilder(garde).roles(9))
                                                              << QList<int>{-58, -58, -58, -58, 0, 0, 0};
    // Negative numbers match no seat: nobody is paid or left out, and all four seats pay.
    QTest::newRow("negative seat numbers") << 4 << 0 << TCALCUL(DealBuilder(garde).roles(-1, -2, -3, -4))
                                           << QList<int>{-58, -58, -58, -58, 0, 0, 0};
    // Sharing ends at the last seat the game holds, whatever size the table claims.
    QTest::newRow("table larger than seven stops at seat 7") << 250 << 250 << TCALCUL(DealBuilder(garde).roles(7))
                                                               << QList<int>{-58, -58, -58, -58, -58, -58, 116};
}

void TestScoring::shareOut()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(TCALCUL, deal);
    QFETCH(QList<int>, totals);

    Game g = tableOf(nombre, morts);
    addNewDeal(g, 1, deal);
    QCOMPARE(totalsOf(g), totals);

    // The same deal scored again from its record gives the same shares.
    g.replayDeals();
    // Shows that a replay starts from cleared totals. If it added to the old ones, the taker of
    // the first row would stand at 232, not 116.
    QCOMPARE(totalsOf(g), totals);
}

// The margins of the three deals are 4, -11 and 55, two won and one lost; the sums and means below
// come from them.
void TestScoring::takerFigures()
{
    Game g = tableOf(4, 0);
    addNewDeal(g, 1, DealBuilder().points(45).bouts(2).contrat(2).roles(2));
    addNewDeal(g, 2, DealBuilder().points(40).bouts(1).contrat(1).petit(1).poignee(2).roles(2));
    addNewDeal(g, 3, DealBuilder().points(91).bouts(3).contrat(6).chelem(true, true).roles(2));

    const velmora::TJOUEUR &t = g.JOUEUR[2];
    QCOMPARE(t.NBPRISE, 1);
    QCOMPARE(t.NBGARDE, 1);
    QCOMPARE(t.NBSANS, 0);
    QCOMPARE(t.NBCONTRE, 1);
    QCOMPARE(t.NBGAGNE, 2);
    QCOMPARE(t.NBPERDU, 1);
    QCOMPARE(t.SCORE, 4 - 11 + 55);
    QCOMPARE(t.SCOREGAGNE, 59);
    QCOMPARE(t.SCOREPERDU, -11);
    QCOMPARE(t.ETYPE, 48 / 3);
    // Integer division: 59 / 2 is stored as 29. The divisor is the number of deals won, not the
    // number played.
    QCOMPARE(t.ETGAGNE, 59 / 2);
    QCOMPARE(t.ETPERDU, -11);
    QCOMPARE(t.NBPETITAUBOUT, 1);
    QCOMPARE(t.NBBOUTS, 2 + 1 + 3);
    // The second deal showed a double poignée, which counts as one and not two.
    QCOMPARE(t.NBPOIGNEE, 1);
    QCOMPARE(t.NBCHELEM, 1);
    // Only the taker's record holds figures.
    QCOMPARE(g.JOUEUR[1].NBGAGNE + g.JOUEUR[1].NBPERDU + g.JOUEUR[1].SCORE, 0);
    // The four seats always balance.
    QCOMPARE(g.JOUEUR[1].TOTAL + g.JOUEUR[2].TOTAL + g.JOUEUR[3].TOTAL + g.JOUEUR[4].TOTAL, 0);
}

void TestScoring::meansTruncateTowardZero()
{
    Game g = tableOf(3, 0);
    addNewDeal(g, 1, DealBuilder().points(40).bouts(1).roles(1));  // M = -11
    QCOMPARE(g.JOUEUR[1].ETYPE, -11);
    QCOMPARE(g.JOUEUR[1].ETGAGNE, 0);  // no deal won yet: left as it was
    addNewDeal(g, 2, DealBuilder().points(51).bouts(1).roles(1));  // M = 0, won
    // Rounding down would give -6 here, so this line pins the rounding toward zero.
    QCOMPARE(g.JOUEUR[1].ETYPE, -5);   // -11 / 2
    QCOMPARE(g.JOUEUR[1].ETPERDU, -11);
    // This is now a real mean, 0 / 1, since a margin of 0 counts as a deal won.
    QCOMPARE(g.JOUEUR[1].ETGAGNE, 0);
    QCOMPARE(g.JOUEUR[1].SCOREGAGNE, 0);
}

void TestScoring::newDealAndReplayAgree_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<TCALCUL>("deal");
    QTest::newRow("petit brought by the defence")
        << 5 << TCALCUL(DealBuilder().points(50, false).bouts(1, false).contrat(4).petit(2).poignee(1).roles(1, 2));
    QTest::newRow("announced chelem failed on a made contract")
        << 4 << TCALCUL(DealBuilder().points(40).bouts(3).contrat(2).chelem(true, false).roles(3));
    QTest::newRow("taker called himself") << 5 << TCALCUL(DealBuilder().points(36).bouts(3).roles(4, 4));
    QTest::newRow("lost garde contre") << 4 << TCALCUL(DealBuilder().points(20).bouts(0).contrat(6).roles(4));
}

void TestScoring::newDealAndReplayAgree()
{
    QFETCH(int, nombre);
    QFETCH(TCALCUL, deal);
    Game g = tableOf(nombre, 0);
    addNewDeal(g, 1, deal);
    // The same deal goes in twice so that the second one updates figures that are no longer zero.
    addNewDeal(g, 2, deal);
    // Saved before the replay, which writes its results into the same JOUEUR entries.
    const auto stored = g.JOUEUR;
    g.replayDeals();
    for (int n = 1; n <= 7; ++n)
        QVERIFY2(g.JOUEUR[n] == stored[n], qPrintable(QStringLiteral("seat %1").arg(n)));
}

void TestScoring::replayAgreesWithAWholeEvening_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::newRow("three") << 3 << 0;
    QTest::newRow("four") << 4 << 0;
    QTest::newRow("five") << 5 << 0;
    QTest::newRow("seven, two sitting out") << 5 << 2;
}

// A long evening of every kind of deal, some with damaged values, added one
// by one and then scored again: every seat's figures, averages included,
// come out the same.
void TestScoring::replayAgreesWithAWholeEvening()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    // A fixed seed repeats the same draws from run to run, so a failure can be reproduced.
    QRandomGenerator random(20261215);
    Game g = tableOf(nombre, morts);
    const int seats = nombre + morts;
    const int contracts[] = {1, 2, 4, 6};
    for (int k = 1; k <= 400; ++k) {
        // The upper bound is exclusive, hence seats + 1 to include the last seat.
        const int taker = random.bounded(1, seats + 1);
        // A partner is called only at a table of five. The draw may hit the taker himself or a
        // dead seat, and such clashes are wanted here.
        const int called = nombre == 5 ? random.bounded(1, seats + 1) : 0;
        int dead1 = 0, dead2 = 0;
        if (morts == 2) {
            dead1 = random.bounded(1, seats + 1);
            dead2 = random.bounded(1, seats + 1);
        }
        DealBuilder deal;
        // Points run from 0 to 91 and bouts from 0 to 3, each credited at random to the taker or
        // the defence.
        deal.points(random.bounded(0, 92), random.bounded(2) == 0)
            .bouts(random.bounded(0, 4), random.bounded(2) == 0)
            .contrat(contracts[random.bounded(4)])
            .petit(random.bounded(3))
            .poignee(random.bounded(4))
            .chelem(random.bounded(8) == 0, random.bounded(8) == 0)
            .roles(taker, called, dead1, dead2);
        // Now and then a damaged record pushes a figure to its limit.
        if (random.bounded(50) == 0)
            deal.points(random.bounded(2) == 0 ? INT_MAX : INT_MIN);
        // Once a total is pinned at a limit, the order of deals matters: at INT_MAX, +58 then -58
        // ends 58 below the limit, while -58 then +58 ends on it. The replay must therefore go
        // through the deals in the order they were added.
        addNewDeal(g, k, deal);
    }
    const auto added = g.JOUEUR;
    g.replayDeals();
    for (int n = 1; n <= 7; ++n)
        QVERIFY2(g.JOUEUR[n] == added[n], qPrintable(QStringLiteral("seat %1").arg(n)));
    // Guards against an empty comparison: each seat must have been the taker at least once, so
    // there were figures to compare.
    int takers = 0;
    for (int n = 1; n <= seats; ++n)
        takers += g.JOUEUR[n].NBGAGNE + g.JOUEUR[n].NBPERDU > 0 ? 1 : 0;
    QCOMPARE(takers, seats);
}

void TestScoring::replaySkipsCancelledDeals()
{
    Game g = tableOf(4, 0);
    addNewDeal(g, 1, DealBuilder().points(45).bouts(2).contrat(2).roles(2));
    addNewDeal(g, 2, DealBuilder().points(48).bouts(1).roles(3));
    addNewDeal(g, 3, DealBuilder().points(60).bouts(0).roles(1));
    // Cancelled only after its points reached the totals, so the replay has to remove their effect
    // as well as pass over the record.
    g.LESPARTIES[2].VISIBLE = false;

    const auto rows = g.replayDeals();
    // One row per slot, including slot 0, so a row's index is its deal number. Slots without a
    // live deal hold no row.
    QCOMPARE(rows.size(), std::size_t(4));
    QVERIFY(!rows[0]);
    QVERIFY(rows[1]);
    QVERIFY(!rows[2]);
    QVERIFY(rows[3]);
    // A row holds the running totals after its deal, indexed by seat.
    QCOMPARE((*rows[1])[2], 174);
    // Deal 3 (L = 29) comes straight after deal 1.
    QCOMPARE((*rows[3])[1], -58 + 87);
    // Deal 2 was the only prise seat 3 took, so its count falls back to zero along with the
    // points.
    QCOMPARE(g.JOUEUR[3].NBPRISE, 0);
    QCOMPARE(g.JOUEUR[2].NOMS, std::string("J2"));
    QCOMPARE(g.LESCORE, 29);
}

void TestScoring::damagedValuesStayDefined_data()
{
    QTest::addColumn<TCALCUL>("deal");
    QTest::addColumn<int>("L");
    QTest::newRow("huge points and contract")
        << TCALCUL(DealBuilder().points(INT_MAX).bouts(0).contrat(INT_MAX).roles(1)) << INT_MAX;
    // Turning the figure round as 91 - INT_MIN does not fit in 32 bits, so the expected share is
    // the upper limit.
    QTest::newRow("lowest points for the defence")
        << TCALCUL(DealBuilder().points(INT_MIN, false).bouts(2).contrat(6).roles(1)) << INT_MAX;
    QTest::newRow("lowest contract code")
        << TCALCUL(DealBuilder().points(45).bouts(2).contrat(INT_MIN).roles(1)) << INT_MIN;
    // The huge negative margin times -6 passes the upper limit. The triple poignée's +40 and the
    // failed chelem's -200 then leave 160 less; pinning between those two steps would leave 200
    // less.
    QTest::newRow("lowest points for the taker, lowest bouts for the defence")
        << TCALCUL(DealBuilder().points(INT_MIN).bouts(INT_MIN, false).contrat(-6).petit(2).poignee(3).chelem(true, false).roles(1))
        << INT_MAX - 160;
}

void TestScoring::damagedValuesStayDefined()
{
    QFETCH(TCALCUL, deal);
    QFETCH(int, L);
    QCOMPARE(velmora::CALCULSCORE(deal, 4).L, L);
    // 255 is the largest value NOMBRE can hold. The share must be the same as for four seats, and
    // multiplying it for so many defenders must not disturb it.
    QCOMPARE(velmora::CALCULSCORE(deal, 255).L, L);

    Game g = tableOf(4, 0);
    // One deal is not enough to reach the lower limit: the negative of INT_MAX is INT_MIN + 1.
    // Further deals push both sides onto their limits.
    for (int k = 1; k <= 3; ++k)
        addNewDeal(g, k, deal);
    g.replayDeals();
    // Totals and counters are pinned at the 32-bit limits rather than wrapping.
    const qint64 expected = L > 0 ? INT_MAX : INT_MIN;
    QCOMPARE(qint64(g.JOUEUR[1].TOTAL), expected);
    // A defender moves opposite to the taker. In the lowest contract row this means negating
    // INT_MIN, which has no 32-bit counterpart, so the total must stop at INT_MAX.
    QCOMPARE(qint64(g.JOUEUR[2].TOTAL), L > 0 ? qint64(INT_MIN) : qint64(INT_MAX));
}

void TestScoring::razEmptiesTheGame()
{
    Game g = tableOf(4, 1);
    addNewDeal(g, 1, DealBuilder().points(45).bouts(2).roles(1, 0, 5));
    // Both members get values that differ from a reset state, so the checks at the end can tell
    // untouched from cleared.
    g.VMCHANGE = true;
    g.PARTIES = 1;
    g.RAZ();
    // The list is not left empty: one blank, invisible record stays in slot 0, as in a game that
    // has stored deals from slot 1.
    QCOMPARE(g.LESPARTIES.size(), std::size_t(1));
    QVERIFY(g.LESPARTIES[0] == TCALCUL{});
    QVERIFY(!g.LESPARTIES[0].VISIBLE);
    for (int n = 1; n <= 7; ++n)
        QVERIFY(g.JOUEUR[n] == velmora::TJOUEUR{});
    // The table size is cleared although the number of dead seats is not, so the two do not
    // describe a table again until NOMBRE is set.
    QCOMPARE(int(g.NOMBRE), 0);
    // What the reset leaves alone.
    QCOMPARE(int(g.MORTS), 1);
    QVERIFY(g.VMCHANGE);
    QCOMPARE(g.PARTIES, 1);
}

void TestScoring::storeDealKeepsEarlierRecords()
{
    Game g = tableOf(4, 0);
    addNewDeal(g, 1, DealBuilder().points(45).bouts(2).roles(1));
    // Storing deal 1 gives two records, because the blank one in slot 0 is there as well.
    QCOMPARE(g.LESPARTIES.size(), std::size_t(2));
    QVERIFY(g.LESPARTIES[0] == TCALCUL{});
    QCOMPARE(g.LESPARTIES[1].NUMERO, 1);
    addNewDeal(g, 2, DealBuilder().points(50).bouts(1).roles(2));
    QCOMPARE(g.LESPARTIES.size(), std::size_t(3));
    // The first deal must still be intact after the list has grown for the second.
    QCOMPARE(g.LESPARTIES[1].POINTS, 45);
    // 50 points with one bout is 1 short of 51, so each of the three defenders receives 25 + 1 =
    // 26.
    QCOMPARE(g.LESPARTIES[2].ATTAQUE, 3 * -26);
}

QTEST_APPLESS_MAIN(TestScoring)
#include "tst_scoring.moc"

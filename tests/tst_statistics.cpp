/*
 * Checks the statistics table and its helper functions against figures worked by hand. Most tests
 * store deals made with DealBuilder in a fresh Game, replay them so the players' counters are
 * filled, then build the table and compare one seat's column as text. The others skip the deals
 * and set counters directly or call a helper on plain values. A zero count, rate or deviation is
 * expected as an empty cell, while a mean is empty when there is no margin to average.
 */
#include "core/game.h"
#include "core/statistics.h"
#include "dealbuilder.h"

#include <QtTest>

using velmora::Game;

namespace {

// Seats count from 1 and columns from 0, hence the minus one. The cells are copied into the
// returned list, so a caller may pass a temporary table.
QStringList column(const velmora::StatisticsTable &t, int seat)
{
    QStringList out;
    for (const std::string &c : t.columns.at(static_cast<std::size_t>(seat - 1)))
        out << QString::fromStdString(c);
    return out;
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data is run first to
// supply rows to the slot of the same name. No state is kept in the class, so the tests don't
// depend on their order.
class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    void labels();
    void rates_data();
    void rates();
    void successRateOfDamagedCounters();
    void playerWhoNeverTook();
    void playerWhoLostEverything();
    void fullColumn();
    void marginFigures_data();
    void marginFigures();
    void figuresFromTheDeals();
    void oneColumnPerNamedSeat();
    void dealsCounterText_data();
    void dealsCounterText();
};

// Spellings are compared exactly: row 14 is expected without the accent that rows 16 and 18 carry.
void TestStatistics::labels()
{
    const auto &l = velmora::statisticsLabels();
    QCOMPARE(QString::fromStdString(l[0]), QStringLiteral("nom"));
    QCOMPARE(QString::fromStdString(l[9]), QStringLiteral("taux de réussite"));
    QCOMPARE(QString::fromStdString(l[14]), QStringLiteral("ecart type sur gain"));
    QCOMPARE(QString::fromStdString(l[16]), QStringLiteral("écart type sur perte"));
    QCOMPARE(QString::fromStdString(l[18]), QStringLiteral("écart type global"));
}

// Rates are truncated, not rounded: 2 won of 3 gives 66%, and 1 taken of 300 gives 0, which is
// shown as an empty cell. The column names must match the QFETCH names in rates().
void TestStatistics::rates_data()
{
    QTest::addColumn<int>("won");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("D");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QString>("success");

    QTest::newRow("3 taken of 10, 2 won") << 2 << 1 << 10 << "30%" << "66%";
    QTest::newRow("1 taken of 300 truncates to nothing") << 1 << 0 << 300 << "" << "100%";
    QTest::newRow("every deal taken") << 2 << 1 << 3 << "100%" << "66%";
    QTest::newRow("no deal played") << 0 << 0 << 0 << "" << "";
    QTest::newRow("never took") << 0 << 0 << 10 << "" << "";
}

// Seat 1 takes `won` deals won and `lost` deals lost among D deals at four;
// seat 2 takes the others.
void TestStatistics::rates()
{
    QFETCH(int, won);
    QFETCH(int, lost);
    QFETCH(int, D);
    QFETCH(QString, attack);
    QFETCH(QString, success);

    Game g;
    g.NOMBRE = 4;
    for (int k = 1; k <= D; ++k) {
        // Seat 1's deals come first, the won ones before the lost. For 2 won and 1 lost of 10,
        // seat 1 wins deals 1 and 2 and loses deal 3, then seat 2 takes 4 to 10. With two bouts
        // the taker needs 41 points, so 45 wins by 4 and 30 loses by 11.
        const int taker = k <= won + lost ? 1 : 2;
        g.storeDeal(k, DealBuilder().contrat(2).points(k <= won || taker == 2 ? 45 : 30).bouts(2).roles(taker));
    }
    g.replayDeals();
    const auto t = velmora::STATISTIQUES(g);
    QCOMPARE(column(t, 1).at(8), attack);
    QCOMPARE(column(t, 1).at(9), success);
}

// Both the sum of the two counters and a counter times 100 exceed 32 bits, so the expected 50
// holds only if the rate is worked out in a wider type.
void TestStatistics::successRateOfDamagedCounters()
{
    Game g;
    g.NOMBRE = 3;
    g.JOUEUR[1].NBGAGNE = INT_MAX;
    g.JOUEUR[1].NBPERDU = INT_MAX;
    QCOMPARE(velmora::TAUXREUSSITE(g, 1), std::optional<std::int32_t>(50));
}

void TestStatistics::playerWhoNeverTook()
{
    Game g;
    g.NOMBRE = 3;
    g.JOUEUR[2].NOMS = "Bruno";
    g.JOUEUR[3].NOMS = "Claire";
    for (int k = 1; k <= 12; ++k)
        g.storeDeal(k, DealBuilder().contrat(2).points(30).bouts(2).roles(1));
    g.replayDeals();
    const auto t = velmora::STATISTIQUES(g);
    // Seat 1 loses all 12 deals and each opponent gains 72 a deal, which makes 864. Past the name
    // and the total, a player who never took has only empty cells.
    QStringList expected{"Bruno", "864"};
    for (int row = 2; row < velmora::kStatRows; ++row)
        expected << QString();
    QCOMPARE(column(t, 2), expected);
    QCOMPARE(column(t, 3).at(1), QStringLiteral("864"));
    // No value and zero are different results here: the success rate has no deal taken to divide
    // by, whereas the attack rate is a real 0 over 12 deals. Seat 8 is out of range and has no
    // value either.
    QVERIFY(!velmora::TAUXREUSSITE(g, 2));
    QCOMPARE(velmora::TAUXATTAQUE(g, 2), std::optional<std::int32_t>(0));
    QVERIFY(!velmora::TAUXATTAQUE(g, 8));
}

void TestStatistics::playerWhoLostEverything()
{
    Game g;
    g.NOMBRE = 4;
    g.storeDeal(1, DealBuilder().contrat(1).points(40).bouts(1).roles(1));  // margin -11
    g.storeDeal(2, DealBuilder().contrat(1).points(35).bouts(1).roles(1));  // margin -16
    for (int k = 3; k <= 8; ++k)
        g.storeDeal(k, DealBuilder().contrat(2).points(45).bouts(2).roles(2));
    g.replayDeals();
    const QStringList c = column(velmora::STATISTIQUES(g), 1);
    QCOMPARE(c.at(2), QStringLiteral("2"));  // prises
    QCOMPARE(c.at(6), QString());           // contrats gagnés
    QCOMPARE(c.at(7), QStringLiteral("2"));
    QCOMPARE(c.at(8), QStringLiteral("25%"));
    QCOMPARE(c.at(9), QString());           // 0% is blanked
    QCOMPARE(c.at(13), QString());          // no contract won: no mean
    QCOMPARE(c.at(14), QString());
    QCOMPARE(c.at(15), QStringLiteral("-13"));  // -13.5 truncated toward zero
    QCOMPARE(c.at(16), QStringLiteral("3"));    // 2.5 rounded to the nearest
    QCOMPARE(c.at(17), QStringLiteral("-13"));
    QCOMPARE(c.at(18), QStringLiteral("3"));
}

// Every row of one column: seat 4 of five takes five deals of twenty with a
// partner, one of each contract.
void TestStatistics::fullColumn()
{
    // The contracts use codes 1, 2, 4 and 6, with code 2 taken twice, hence the 1, 2, 1, 1 in rows
    // 2 to 5. The deal with margin 0 counts as won, giving 4 won of 5, or 80%.
    Game g;
    g.NOMBRE = 5;
    g.JOUEUR[4].NOMS = "Denis";
    g.storeDeal(1, DealBuilder().contrat(1).points(45).bouts(2).roles(4, 1));             // margin 4
    g.storeDeal(2, DealBuilder().contrat(2).points(51).bouts(2).poignee(1).roles(4, 1));  // 10
    g.storeDeal(3, DealBuilder().contrat(2).points(36).bouts(3).petit(1).roles(4, 1));    // 0
    g.storeDeal(4, DealBuilder().contrat(4).points(74).bouts(2).poignee(2).chelem(false, true).roles(4, 1));  // 33
    g.storeDeal(5, DealBuilder().contrat(6).points(46).bouts(1).roles(4, 1));  // -5
    for (int k = 6; k <= 20; ++k)
        g.storeDeal(k, DealBuilder().contrat(2).points(45).bouts(2).roles(2, 3));
    g.replayDeals();
    // The won margins 4, 10, 0 and 33 average 11.75, shown as 11, with a deviation of 12.77, shown
    // as 13. The single loss has a deviation of 0, so its cell is empty. All five average 8.4,
    // shown as 8. The total is read from the game, so this test doesn't check its amount.
    const QStringList expected{"Denis", QString::number(g.JOUEUR[4].TOTAL), "1", "2", "1", "1", "4", "1", "25%",
                               "80%", "1", "2", "1", "11", "13", "-5", "", "8", "13"};
    QCOMPARE(column(velmora::STATISTIQUES(g), 4), expected);
}

// Rows 13 to 18 from a small table of margins worked by hand: the mean
// truncated toward zero, the population standard deviation rounded to the
// nearest.
void TestStatistics::marginFigures_data()
{
    QTest::addColumn<QList<int>>("margins");
    QTest::addColumn<int>("mean");       // -1000: no value
    QTest::addColumn<int>("deviation");  // -1000: no value

    QTest::newRow("none") << QList<int>{} << -1000 << -1000;
    QTest::newRow("one margin") << QList<int>{4} << 4 << 0;
    QTest::newRow("4 and 10") << QList<int>{4, 10} << 7 << 3;
    QTest::newRow("three alike") << QList<int>{5, 5, 5} << 5 << 0;
    QTest::newRow("0 and 1: half a point each way") << QList<int>{0, 1} << 0 << 1;
    QTest::newRow("-11 and -5") << QList<int>{-11, -5} << -8 << 3;
    QTest::newRow("-11 and -4: truncated toward zero") << QList<int>{-11, -4} << -7 << 4;
    QTest::newRow("1 to 4") << QList<int>{1, 2, 3, 4} << 2 << 1;
    QTest::newRow("won and lost") << QList<int>{4, 10, 15, -11, -4} << 2 << 9;
    // The exact mean is -0.5, which truncates to 0. The deviation is 2147483647.5, which would
    // round past the 32-bit range, so the result is expected to stop at INT_MAX.
    QTest::newRow("damaged margins") << QList<int>{INT_MAX, INT_MIN} << 0 << INT_MAX;
}

void TestStatistics::marginFigures()
{
    QFETCH(QList<int>, margins);
    QFETCH(int, mean);
    QFETCH(int, deviation);
    const std::vector<std::int32_t> list(margins.begin(), margins.end());
    const velmora::MarginFigures f = velmora::marginFigures(list);
    // A missing value is turned into -1000 to fit the int columns, so no row may use -1000 as a
    // genuine expected figure.
    QCOMPARE(f.mean.value_or(-1000), mean);
    QCOMPARE(f.deviation.value_or(-1000), deviation);
}

// The taker's margins are read from the live deals, and the attack rate
// counts only the deals the player was in: five names, one out each deal.
void TestStatistics::figuresFromTheDeals()
{
    Game g;
    g.NOMBRE = 4;
    g.MORTS = 1;
    // The third argument of roles is the seat sitting out, and the 0 before it means no partner.
    g.storeDeal(1, DealBuilder().contrat(2).points(45).bouts(2).roles(1, 0, 5));  // margin 4
    g.storeDeal(2, DealBuilder().contrat(2).points(51).bouts(2).roles(1, 0, 2));  // 10
    g.storeDeal(3, DealBuilder().contrat(2).points(56).bouts(2).roles(1, 0, 3));  // 15
    g.storeDeal(4, DealBuilder().contrat(1).points(40).bouts(1).roles(1, 0, 4));  // -11
    g.storeDeal(5, DealBuilder().contrat(2).points(37).bouts(2).roles(1, 0, 5));  // -4
    g.storeDeal(6, DealBuilder().contrat(2).points(45).bouts(2).roles(2, 0, 1));
    g.storeDeal(7, DealBuilder().contrat(2).points(45).bouts(2).roles(3, 0, 1));
    g.storeDeal(8, DealBuilder().contrat(2).points(45).bouts(2).roles(2, 0, 5));
    // This deal would add a sixth take with a margin of -36 for seat 1. Being not visible, it must
    // leave both the margins and the count of deals played unchanged.
    velmora::TCALCUL cancelled = DealBuilder().contrat(2).points(20).bouts(0).roles(1, 0, 5);
    cancelled.VISIBLE = false;
    g.storeDeal(9, cancelled);
    g.replayDeals();
    const auto t = velmora::STATISTIQUES(g);
    const QStringList seat1 = column(t, 1);
    // Wins of 4, 10 and 15 average 9.67, losses of -11 and -4 average -7.5, and all five average
    // 2.8; each mean is truncated toward zero.
    QCOMPARE(seat1.mid(13), (QStringList{"9", "4", "-7", "4", "2", "9"}));
    QCOMPARE(seat1.at(8), QStringLiteral("83%"));  // 5 taken of the 6 he played
    QCOMPARE(column(t, 2).at(8), QStringLiteral("28%"));  // 2 of 7
    QCOMPARE(column(t, 5).at(8), QString());              // none of the 5 he played
    QCOMPARE(velmora::TAUXATTAQUE(g, 5), std::optional<std::int32_t>(0));
    // Seat 2 won both its deals by 4, so the deviation of 0 is empty and the loss cells have
    // nothing to show.
    QCOMPARE(column(t, 2).mid(13), (QStringList{"4", "", "", "", "4", ""}));
}

void TestStatistics::oneColumnPerNamedSeat()
{
    // The column count is NOMBRE plus MORTS, here 5 + 2, capped at 7 and allowed to fall to 0.
    Game g;
    g.NOMBRE = 5;
    g.MORTS = 2;
    QCOMPARE(velmora::STATISTIQUES(g).columns.size(), std::size_t(7));
    g.NOMBRE = 200;  // a damaged table still stops at seat 7
    QCOMPARE(velmora::STATISTIQUES(g).columns.size(), std::size_t(7));
    g.NOMBRE = 0;
    g.MORTS = 0;
    QCOMPARE(velmora::STATISTIQUES(g).columns.size(), std::size_t(0));
}

// Text that isn't entirely a whole number gives 0, with no partial reading: "12a" is 0, not 12. A
// value one past INT_MAX also gives 0 and isn't clamped.
void TestStatistics::dealsCounterText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("signed") << "-3" << -3;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "12a" << 0;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("decimal") << "1.5" << 0;
    QTest::newRow("too large") << "2147483648" << 0;
    QTest::newRow("largest") << "2147483647" << INT_MAX;
    QTest::newRow("very long") << "99999999999999999999999" << 0;
}

void TestStatistics::dealsCounterText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(velmora::wholeNumberOrZero(text.toStdString()), value);
}

// No application object is created, so a test that needs an event loop can't simply be added here.
// The moc file is included below because the Q_OBJECT class is defined in this source file, not in
// a header.
QTEST_APPLESS_MAIN(TestStatistics)
#include "tst_statistics.moc"

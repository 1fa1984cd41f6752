// Who plays a deal: three to five players, the dead count the table allows,
// the dead seats a record names counted only up to the table's dead count,
// and no deal stored whose shares do not sum to zero.
#include "core/game.h"
#include "core/scoresheet.h"
#include "core/tablesize.h"
#include "dealbuilder.h"
#include "savedgamefixture.h"
#include "storage/savedgame.h"

#include <QTemporaryDir>
#include <QtTest>

#include <numeric>
#include <variant>

using velmora::Game;
using velmora::Msg;

Q_DECLARE_METATYPE(velmora::TCALCUL)

namespace {

// The dead counts the selector offers at a table of `seats`, as "012" digits.
QString offered(int seats)
{
    // Built in rising order, so a table that allows one or two out gives "12", and one that allows
    // no count gives an empty text.
    QString out;
    for (int dead = 0; dead <= 2; ++dead) {
        if (velmora::deadCountFits(seats, dead))
            out += QString::number(dead);
    }
    return out;
}

// The whole array is summed, slot 0 and the seats past the table included, so a share given to a
// seat nobody holds also upsets the balance. The 64-bit start value makes accumulate() add in 64
// bits.
std::int64_t sumOf(const velmora::DealShares &shares)
{
    return std::accumulate(shares.begin(), shares.end(), std::int64_t{0});
}

QList<int> totals(const Game &game, int seats)
{
    QList<int> out;
    for (int n = 1; n <= seats; ++n)
        out << game.JOUEUR[static_cast<std::size_t>(n)].TOTAL;
    return out;
}

} // namespace

class TestTableSize : public QObject {
    Q_OBJECT
private slots:
    void seatsFromTheNames_data();
    void seatsFromTheNames();
    void deadCounts_data();
    void deadCounts();
    void everyTableAndEveryDeadChoice();
    void deadSeatsUpToTheTablesCount_data();
    void deadSeatsUpToTheTablesCount();
    void refusals_data();
    void refusals();
    void loadedFiles_data();
    void loadedFiles();
};

// Seats 1 to 3 count whether named or not; from seat 4 on, the count ends at the first empty seat.
// So "xxx.x.." gives 3 although seat 5 has a name, and "...xx.." gives 5.
void TestTableSize::seatsFromTheNames_data()
{
    QTest::addColumn<QString>("named"); // seats 1 to 7, "x" named, "." empty
    QTest::addColumn<int>("seats");
    QTest::newRow("nobody named still three seats") << "......." << 3;
    QTest::newRow("three names") << "xxx...." << 3;
    QTest::newRow("four names") << "xxxx..." << 4;
    QTest::newRow("seven names") << "xxxxxxx" << 7;
    QTest::newRow("seat 5 after an empty seat 4") << "xxx.x.." << 3;
    QTest::newRow("seat 7 after an empty seat 6") << "xxxxx.x" << 5;
    QTest::newRow("empty seats 1 to 3 count") << "...xx.." << 5;
}

void TestTableSize::seatsFromTheNames()
{
    QFETCH(QString, named);
    QFETCH(int, seats);
    // Slot 0 stays false, as seats are numbered from 1. Each row's text needs a character for
    // every seat up to kMaxSeats, or at() would read past its end.
    std::array<bool, velmora::kMaxSeats + 1> names{};
    for (int n = 1; n <= velmora::kMaxSeats; ++n)
        names[static_cast<std::size_t>(n)] = named.at(n - 1) == QLatin1Char('x');
    QCOMPARE(velmora::seatsAtTable(names), seats);
}

// Each list is indexed by the dead count held before. Six seats with nobody out would put six in a
// deal, so 0 becomes 1; four seats with two out would leave two players, so 2 becomes 1. For one
// seat or nine, deadCountFor() still answers as for three or seven, while deadCountFits() accepts
// no count.
void TestTableSize::deadCounts_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QList<int>>("from"); // the count kept from 0, 1 and 2

    QTest::newRow("three seats: nobody out") << 3 << "0" << QList<int>{0, 0, 0};
    QTest::newRow("four seats: none or one") << 4 << "01" << QList<int>{0, 1, 1};
    QTest::newRow("five seats: any") << 5 << "012" << QList<int>{0, 1, 2};
    QTest::newRow("six seats: one or two") << 6 << "12" << QList<int>{1, 1, 2};
    QTest::newRow("seven seats: two") << 7 << "2" << QList<int>{2, 2, 2};
    QTest::newRow("fewer seats count as three") << 1 << "" << QList<int>{0, 0, 0};
    QTest::newRow("more seats count as seven") << 9 << "" << QList<int>{2, 2, 2};
}

void TestTableSize::deadCounts()
{
    QFETCH(int, seats);
    QFETCH(QString, offered);
    QFETCH(QList<int>, from);
    QCOMPARE(::offered(seats), offered);
    for (int current = 0; current <= 2; ++current)
        QCOMPARE(velmora::deadCountFor(seats, current), from.at(current));
}

// Whatever the table and the count before, the count kept leaves three to
// five players in each deal.
void TestTableSize::everyTableAndEveryDeadChoice()
{
    for (int seats = 3; seats <= velmora::kMaxSeats; ++seats) {
        for (int current = 0; current <= 2; ++current) {
            const int dead = velmora::deadCountFor(seats, current);
            QVERIFY2(seats - dead >= 3 && seats - dead <= 5,
                     qPrintable(QStringLiteral("%1 seats, %2 out before").arg(seats).arg(current)));
            // A count is kept exactly when it fits: at seven seats 2 stays, while 0 and 1 do not
            // fit and both become 2.
            QCOMPARE(dead == current, velmora::deadCountFits(seats, current));
        }
    }
}

// In these rows each other player in the deal pays the taker, so L = 58 gives 2 x 58 = 116 against
// two and 3 x 58 = 174 against three. In the first row nobody sits out, so MORT2 = 2 is ignored
// and seat 2 still pays 58. In the third, MORT1 = 5 counts because one sits out, and MORT2 = 2
// does not.
void TestTableSize::deadSeatsUpToTheTablesCount_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<int>("mort1");
    QTest::addColumn<int>("mort2");
    QTest::addColumn<QList<int>>("shares"); // of a garde won by 29 (L = 58), seat 1 taking

    QTest::newRow("three seats, a stray second dead seat") << 3 << 0 << 0 << 2 << QList<int>{116, -58, -58};
    QTest::newRow("three seats, a stray first dead seat") << 3 << 0 << 3 << 0 << QList<int>{116, -58, -58};
    QTest::newRow("four seats, one out, a stray second") << 4 << 1 << 5 << 2 << QList<int>{174, -58, -58, -58, 0};
    QTest::newRow("four seats, one out") << 4 << 1 << 2 << 0 << QList<int>{174, 0, -58, -58, -58};
    QTest::newRow("three seats, two out") << 3 << 2 << 4 << 5 << QList<int>{116, -58, -58, 0, 0};
}

void TestTableSize::deadSeatsUpToTheTablesCount()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(int, mort1);
    QFETCH(int, mort2);
    QFETCH(QList<int>, shares);
    velmora::TCALCUL deal = DealBuilder().contrat(2).points(45).bouts(2).roles(1);
    deal.MORT1 = mort1;
    deal.MORT2 = mort2;
    // The score is given rather than computed, so a failure here points to the sharing alone.
    const velmora::DealShares got = velmora::dealShares(deal, 58, nombre, morts);
    QList<int> seen;
    for (int n = 1; n <= nombre + morts; ++n)
        seen << static_cast<int>(got[static_cast<std::size_t>(n)]);
    QCOMPARE(seen, shares);
    QCOMPARE(sumOf(got), std::int64_t{0});
    // The second dead seat counts only at a table with two out; with one out, MORT2 = 2 names
    // somebody who plays.
    QCOMPARE(velmora::sitsOut(deal, mort2, morts), morts >= 2);
}

// The rows marked players have a NOMBRE outside three to five, whatever the roles say; those
// marked shares have a fitting NOMBRE but roles that do not balance. In the last row, naming seat
// 6 twice leaves only one of the seven out, so six would share a deal meant for five.
void TestTableSize::refusals_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<QList<int>>("roles"); // taker, partner, dead, second dead
    QTest::addColumn<int>("refusal");      // -1: stored

    const int none = -1;
    const int players = int(Msg::rstroisacinqjoueurs);
    const int shares = int(Msg::rspartsdesequilibrees);
    QTest::newRow("three players") << 3 << 0 << QList<int>{1, 0, 0, 0} << none;
    QTest::newRow("four players, one out") << 4 << 1 << QList<int>{2, 0, 5, 0} << none;
    QTest::newRow("five players and a partner, two out") << 5 << 2 << QList<int>{1, 3, 6, 7} << none;
    QTest::newRow("five players, the taker called himself") << 5 << 0 << QList<int>{4, 4, 0, 0} << none;
    QTest::newRow("six players") << 6 << 0 << QList<int>{1, 0, 0, 0} << players;
    QTest::newRow("seven players") << 7 << 0 << QList<int>{1, 0, 0, 0} << players;
    QTest::newRow("six players with a partner") << 6 << 1 << QList<int>{1, 2, 7, 0} << players;
    QTest::newRow("two players") << 2 << 0 << QList<int>{1, 0, 0, 0} << players;
    QTest::newRow("the taker beyond the table") << 3 << 0 << QList<int>{5, 0, 0, 0} << shares;
    QTest::newRow("nobody took") << 4 << 0 << QList<int>{0, 0, 0, 0} << shares;
    QTest::newRow("the taker sits out") << 4 << 1 << QList<int>{5, 0, 5, 0} << shares;
    QTest::newRow("five players without a partner") << 5 << 0 << QList<int>{1, 0, 0, 0} << shares;
    QTest::newRow("the partner sits out") << 5 << 1 << QList<int>{1, 6, 6, 0} << shares;
    QTest::newRow("the same seat out twice") << 5 << 2 << QList<int>{1, 2, 6, 6} << shares;
}

void TestTableSize::refusals()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(QList<int>, roles);
    QFETCH(int, refusal);
    Game game;
    game.NOMBRE = static_cast<std::uint8_t>(nombre);
    game.MORTS = static_cast<std::uint8_t>(morts);
    velmora::TCALCUL deal = DealBuilder().contrat(2).points(45).bouts(2);
    deal.PRENEUR = roles[0];
    deal.APPELE = roles[1];
    deal.MORT1 = roles[2];
    deal.MORT2 = roles[3];
    const std::optional<Msg> why = velmora::dealRefusal(game, deal);
    QCOMPARE(why ? int(*why) : -1, refusal);
    // Whatever the deal's score, a deal that may be stored gives and takes
    // as much.
    if (!why) {
        // A won, a lost and a nil score, then the smallest one: the balance has to come from the
        // roles, not from the value of L.
        for (const std::int32_t L : {58, -112, 0, 1})
            QCOMPARE(sumOf(velmora::dealShares(deal, L, nombre, morts)), std::int64_t{0});
    }
}

// The totals come from one deal with L = 58: 45 points with two bouts are 4 over the 41 needed, 25
// + 4 = 29, doubled for contract 2. control is the sum of the totals: with six players the taker
// receives 116 while five others pay 58 each, and 116 - 290 = -174.
void TestTableSize::loadedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("totals");
    QTest::addColumn<int>("control");

    QTest::newRow("three players, no mort2 key")
        << QByteArray("[general]\n1=Anne\n2=Bruno\n3=Claire\nmorts=0\nnombre=3\nparties=1\n\n"
                      "[1]\npreneur=1\npoints=45\nnbbouts=2\ncontrat=2\n")
        << QList<int>{116, -58, -58} << 0;
    // morts=0 prevails over mort1=3: seat 3 plays and pays 58 like the others, which gives seat 2
    // three payers and 174.
    QTest::newRow("four players, a stray mort1 key")
        << QByteArray("[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\nmorts=0\nnombre=4\nparties=1\n\n"
                      "[1]\npreneur=2\nmort1=3\npoints=45\nnbbouts=2\ncontrat=2\n")
        << QList<int>{-58, 174, -58, -58} << 0;
    QTest::newRow("five players, one out, no mort2 key")
        << QByteArray("[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=Emma\nmorts=1\nnombre=4\nparties=1\n\n"
                      "[1]\npreneur=1\nmort1=5\npoints=45\nnbbouts=2\ncontrat=2\n")
        << QList<int>{174, -58, -58, -58, 0} << 0;
    // Written by a version that let six play: the deal still loads, and the
    // sheet's check shows what it cost.
    QTest::newRow("six players in one deal")
        << QByteArray("[general]\n1=A\n2=B\n3=C\n4=D\n5=E\n6=F\nmorts=0\nnombre=6\nparties=1\n\n"
                      "[1]\npreneur=1\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n")
        << QList<int>{116, -58, -58, -58, -58, -58} << -174;
}

void TestTableSize::loadedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, totals);
    QFETCH(int, control);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jeu.vms"));
    QVERIFY(writeBytes(path, file));
    Game game;
    // CHARGE() fills the game and returns a variant; any alternative but LoadedGame ends the test
    // at the check below, before totals are read from a game that did not load.
    const auto loaded = velmora::CHARGE(game, path);
    QVERIFY(std::holds_alternative<velmora::LoadedGame>(loaded));
    QCOMPARE(::totals(game, static_cast<int>(totals.size())), totals);
    QCOMPARE(velmora::scoreSheet(game).control, std::int64_t{control});
}

// Nothing here opens a window, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestTableSize)
#include "tst_tablesize.moc"

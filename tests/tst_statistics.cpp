#include "core/game.h"
#include "core/statistics.h"

#include <QtTest>

using velmora::Game;

namespace {

QStringList column(const velmora::StatisticsTable &t, int seat)
{
    QStringList out;
    for (const std::string &c : t.columns.at(static_cast<std::size_t>(seat - 1)))
        out << QString::fromStdString(c);
    return out;
}

}  // namespace

class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    void labels();
    void rates_data();
    void rates();
    void playerWhoNeverTook();
    void playerWhoLostEverything();
    void fullColumn();
    void oneColumnPerNamedSeat();
    void dealsCounterText_data();
    void dealsCounterText();
};

void TestStatistics::labels()
{
    const auto &l = velmora::statisticsLabels();
    QCOMPARE(QString::fromStdString(l[0]), QStringLiteral("nom"));
    QCOMPARE(QString::fromStdString(l[9]), QStringLiteral("taux de réussite"));
    QCOMPARE(QString::fromStdString(l[14]), QStringLiteral("ecart type sur gain"));
    QCOMPARE(QString::fromStdString(l[16]), QStringLiteral("écart type sur perte"));
    QCOMPARE(QString::fromStdString(l[18]), QStringLiteral("écart type global"));
}

void TestStatistics::rates_data()
{
    QTest::addColumn<int>("won");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("D");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QString>("success");

    QTest::newRow("3 taken of 10, 2 won") << 2 << 1 << 10 << "30%" << "66%";
    QTest::newRow("1 taken of 300 truncates to nothing") << 1 << 0 << 300 << "" << "100%";
    QTest::newRow("no deal played") << 2 << 1 << 0 << "" << "66%";
    QTest::newRow("negative counter") << 2 << 1 << -4 << "" << "66%";
    QTest::newRow("never took") << 0 << 0 << 10 << "" << "";
    QTest::newRow("damaged huge counters") << INT_MAX << INT_MAX << 1 << "2147483647%" << "50%";
}

void TestStatistics::rates()
{
    QFETCH(int, won);
    QFETCH(int, lost);
    QFETCH(int, D);
    QFETCH(QString, attack);
    QFETCH(QString, success);

    Game g;
    g.NOMBRE = 3;
    g.JOUEUR[1].NBGAGNE = won;
    g.JOUEUR[1].NBPERDU = lost;
    const auto t = velmora::STATISTIQUES(g, D);
    QCOMPARE(column(t, 1).at(8), attack);
    QCOMPARE(column(t, 1).at(9), success);
}

void TestStatistics::playerWhoNeverTook()
{
    Game g;
    g.NOMBRE = 3;
    g.JOUEUR[2].NOMS = "Bruno";
    g.JOUEUR[2].TOTAL = -150;
    g.JOUEUR[3].NOMS = "Claire";
    const auto t = velmora::STATISTIQUES(g, 12);
    QStringList expected{"Bruno", "-150"};
    for (int row = 2; row < velmora::kStatRows; ++row)
        expected << QString();
    QCOMPARE(column(t, 2), expected);
    QCOMPARE(column(t, 3).at(1), QStringLiteral("0"));
    QVERIFY(!velmora::TAUXREUSSITE(g, 2));
    QVERIFY(!velmora::TAUXATTAQUE(g, 8, 12));
}

void TestStatistics::playerWhoLostEverything()
{
    Game g;
    g.NOMBRE = 4;
    auto &j = g.JOUEUR[1];
    j.NBPERDU = 2;
    j.NBPRISE = 2;
    j.SCORE = -27;
    j.SCOREPERDU = -27;
    const QStringList c = column(velmora::STATISTIQUES(g, 8), 1);
    QCOMPARE(c.at(6), QString());           // contrats gagnés
    QCOMPARE(c.at(7), QStringLiteral("2"));
    QCOMPARE(c.at(8), QStringLiteral("25%"));
    QCOMPARE(c.at(9), QString());           // 0% is blanked
    QCOMPARE(c.at(13), QString());
    QCOMPARE(c.at(14), QString());
    QCOMPARE(c.at(15), QStringLiteral("-27"));
    QCOMPARE(c.at(16), QStringLiteral("-13"));  // truncated toward zero
    QCOMPARE(c.at(17), QStringLiteral("-27"));
    QCOMPARE(c.at(18), QStringLiteral("-13"));
}

void TestStatistics::fullColumn()
{
    Game g;
    g.NOMBRE = 5;
    auto &j = g.JOUEUR[4];
    j.NOMS = "Denis";
    j.TOTAL = 412;
    j.NBPRISE = 1;
    j.NBGARDE = 2;
    j.NBSANS = 1;
    j.NBCONTRE = 1;
    j.NBGAGNE = 4;
    j.NBPERDU = 1;
    j.NBCHELEM = 1;
    j.NBPOIGNEE = 2;
    j.NBPETITAUBOUT = 1;
    j.SCOREGAGNE = 47;
    j.SCOREPERDU = -5;
    j.SCORE = 42;
    const QStringList expected{"Denis", "412", "1", "2", "1", "1", "4", "1", "25%", "80%",
                               "1", "2", "1", "47", "11", "-5", "-5", "42", "8"};
    QCOMPARE(column(velmora::STATISTIQUES(g, 20), 4), expected);
}

void TestStatistics::oneColumnPerNamedSeat()
{
    Game g;
    g.NOMBRE = 5;
    g.MORTS = 2;
    QCOMPARE(velmora::STATISTIQUES(g, 3).columns.size(), std::size_t(7));
    g.NOMBRE = 200;  // a damaged table still stops at seat 7
    QCOMPARE(velmora::STATISTIQUES(g, 3).columns.size(), std::size_t(7));
    g.NOMBRE = 0;
    g.MORTS = 0;
    QCOMPARE(velmora::STATISTIQUES(g, 3).columns.size(), std::size_t(0));
}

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

QTEST_APPLESS_MAIN(TestStatistics)
#include "tst_statistics.moc"

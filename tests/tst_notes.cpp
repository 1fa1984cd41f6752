/*
 * Checks the text lines that playerSummary() and dealDetails() build from a Game, along with the
 * live-deal test and the fixed note line. The _data slots list inputs with the lines expected; the
 * slot of the same name fills a fresh Game and compares the whole list, so the order of lines and
 * a missing line count too. The current message texts outlive a single test, so cleanup() has to
 * put them back.
 */
#include "core/game.h"
#include "core/messages.h"
#include "core/notes.h"
#include "dealbuilder.h"

#include <QtTest>

// Test columns and QFETCH carry a TCALCUL through Qt's meta-type system, so it is declared here,
// at global scope and before its first use.
Q_DECLARE_METATYPE(velmora::TCALCUL)

using velmora::Game;

namespace {

QStringList toQt(const std::vector<std::string> &lines)
{
    QStringList out;
    for (const std::string &l : lines)
        out << QString::fromStdString(l);
    return out;
}

}  // namespace

class TestNotes : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and data row, so the texts set in
    // followsTranslation() cannot leak into a test that expects French.
    void cleanup() { velmora::resetMessages(); }
    void playerSummary_data();
    void playerSummary();
    void dealDetails_data();
    void dealDetails();
    void takerOutsideTheSeats();
    void followsTranslation();
    void fixedLineNamesTheProgram();
    void liveDeals();
};

void TestNotes::playerSummary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("counters");  // prise, garde, sans, contre, gagne, perdu
    QTest::addColumn<QList<int>>("deals");     // live deals he played, of them taken, sat out
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("took nothing, 10 deals") << "Nord" << QList<int>{0, 0, 0, 0, 0, 0} << QList<int>{10, 0, 0}
                                            << QStringList{"Nord", "% d'audace : 0"};
    // Percentages are cut, not rounded: 3 contracts taken in 7 deals is 42.86, shown as 42, and 2
    // won of 3 is 66.67, shown as 66.
    QTest::newRow("2 gardes and 1 prise, 2 won, 7 deals")
        << "Est" << QList<int>{1, 2, 0, 0, 2, 1} << QList<int>{7, 3, 0}
        << QStringList{"Est", "Prises : 1", "Nb de gardes : 2", "Gagnées : 2", "Perdues : 1", "% d'audace : 42",
                       "% de réussite : 66"};
    QTest::newRow("every contract, all lost")
        << "Sud" << QList<int>{1, 1, 1, 1, 0, 4} << QList<int>{4, 4, 0}
        << QStringList{"Sud",         "Prises : 1",       "Nb de gardes : 1",  "Nb de gardes sans le chien : 1",
                       "Nombre de gardes contre le chien : 1", "Perdues : 4", "% d'audace : 100",
                       "% de réussite : 0"};
    // Boldness is 2 taken of 6 played, or 33; counting the four deals sat out would give 20.
    QTest::newRow("deals sat out do not count")
        << "Ouest" << QList<int>{0, 2, 0, 0, 2, 0} << QList<int>{6, 2, 4}
        << QStringList{"Ouest", "Nb de gardes : 2", "Gagnées : 2", "% d'audace : 33", "% de réussite : 100"};
    // Boldness would divide by zero deals, so its line is dropped. The success rate rests on the
    // counters, 1 won of 1 taken.
    QTest::newRow("no deal played: no boldness line") << "Ouest" << QList<int>{0, 1, 0, 0, 1, 0} << QList<int>{0, 0, 3}
                                                      << QStringList{"Ouest", "Nb de gardes : 1", "Gagnées : 1",
                                                                     "% de réussite : 100"};
    QTest::newRow("empty name still a line") << "" << QList<int>{0, 0, 0, 0, 0, 0} << QList<int>{0, 0, 0}
                                             << QStringList{""};
}

// Seat 2 of five names, one out each deal: his counters as given, and deals
// he took, deals seat 1 took while he played, deals he sat out.
void TestNotes::playerSummary()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, counters);
    QFETCH(QList<int>, deals);
    QFETCH(QStringList, expected);

    Game g;
    g.NOMBRE = 4;
    g.MORTS = 1;
    int k = 0;
    // The first deals[1] deals have seat 2 as taker and the rest seat 1, with seat 5 out: {7, 3,
    // 0} gives him deals 1 to 3 and seat 1 deals 4 to 7.
    for (int i = 0; i < deals[0]; ++i)
        g.storeDeal(++k, DealBuilder().contrat(2).points(45).bouts(2).roles(i < deals[1] ? 2 : 1, 0, 5));
    // Seat 2 is now the one out. Numbering runs on from k, so these deals do not replace the ones
    // above.
    for (int i = 0; i < deals[2]; ++i)
        g.storeDeal(++k, DealBuilder().contrat(2).points(45).bouts(2).roles(1, 0, 2));
    velmora::TJOUEUR &j = g.JOUEUR[2];
    j.NOMS = name.toStdString();
    j.NBPRISE = counters[0];
    j.NBGARDE = counters[1];
    j.NBSANS = counters[2];
    j.NBCONTRE = counters[3];
    j.NBGAGNE = counters[4];
    j.NBPERDU = counters[5];
    QCOMPARE(toQt(velmora::playerSummary(g, 2)), expected);
}

void TestNotes::dealDetails_data()
{
    QTest::addColumn<velmora::TCALCUL>("deal");
    QTest::addColumn<QStringList>("expected");

    const QString head = QStringLiteral("Détail du score 4 14/12/2011 21:05:33");
    // Two oudlers need 41 points, so 48 wins by 7. The conversion to TCALCUL is spelled out
    // because a row value must have exactly the type of its column.
    QTest::newRow("garde won by 7, petit by the taker, simple poignée")
        << velmora::TCALCUL(DealBuilder().contrat(2).points(48).bouts(2).petit(1).poignee(1).roles(1))
        << QStringList{head, "contrat demandé par Nord : garde", "gagné de 7",
                       "primes petit au bout(preneur) poignée simple"};
    // Turned round to the taker's side: 91 - 50 leaves him 41 points and 3 - 1 leaves 2 oudlers,
    // which need just 41, so he wins by 0.
    QTest::newRow("defence counted 50 points and 1 oudler: made by 0")
        << velmora::TCALCUL(DealBuilder().contrat(4).points(50, false).bouts(1, false).roles(2))
        << QStringList{head, "contrat demandé par Est : garde sans le chien", "gagné de 0"};
    // One oudler needs 51 points: 35 - 51 is -16, and the word "perdu" stands for the sign.
    QTest::newRow("35 points with 1 oudler: lost by 16, no minus sign")
        << velmora::TCALCUL(DealBuilder().contrat(6).points(35).bouts(1).roles(3))
        << QStringList{head, "contrat demandé par Sud : garde contre le chien", "perdu de 16"};
    QTest::newRow("petit for the defence and double poignée")
        << velmora::TCALCUL(DealBuilder().contrat(1).points(60).bouts(1).petit(2).poignee(2).roles(1))
        << QStringList{head, "contrat demandé par Nord : prise", "gagné de 9",
                       "primes petit au bout(défense) poignée double"};
    QTest::newRow("triple poignée alone")
        << velmora::TCALCUL(DealBuilder().contrat(1).points(36).bouts(3).poignee(3).roles(1))
        << QStringList{head, "contrat demandé par Nord : prise", "gagné de 0", "primes poignée triple"};
    QTest::newRow("chelem is not shown")
        << velmora::TCALCUL(DealBuilder().contrat(2).points(91).bouts(3).chelem(true, true).roles(2))
        << QStringList{head, "contrat demandé par Est : garde", "gagné de 55"};
    QTest::newRow("unknown contract code gives no name")
        << velmora::TCALCUL(DealBuilder().contrat(3).points(41).bouts(2).roles(1))
        << QStringList{head, "contrat demandé par Nord : ", "gagné de 0"};

    auto dealtBy = [](int seat) {
        velmora::TCALCUL d = DealBuilder().contrat(2).points(48).bouts(2).petit(1).poignee(1).roles(1);
        d.DONNEUR = seat;
        return d;
    };
    QTest::newRow("dealer named last")
        << dealtBy(4) << QStringList{head, "contrat demandé par Nord : garde", "gagné de 7",
                                     "primes petit au bout(preneur) poignée simple", "donnée par Ouest"};
    // dealDetails() names seats 1 to 4, so seat 6 has an empty name.
    QTest::newRow("dealer without a name: no line")
        << dealtBy(6) << QStringList{head, "contrat demandé par Nord : garde", "gagné de 7",
                                     "primes petit au bout(preneur) poignée simple"};
    QTest::newRow("dealer outside the seats: no line")
        << dealtBy(9) << QStringList{head, "contrat demandé par Nord : garde", "gagné de 7",
                                     "primes petit au bout(preneur) poignée simple"};
}

void TestNotes::dealDetails()
{
    QFETCH(velmora::TCALCUL, deal);
    QFETCH(QStringList, expected);

    Game g;
    g.NOMBRE = 4;
    g.JOUEUR[1].NOMS = "Nord";
    g.JOUEUR[2].NOMS = "Est";
    g.JOUEUR[3].NOMS = "Sud";
    g.JOUEUR[4].NOMS = "Ouest";
    g.storeDeal(4, deal);
    QCOMPARE(toQt(velmora::dealDetails(g, 4, "4", "14/12/2011 21:05:33")), expected);
}

void TestNotes::takerOutsideTheSeats()
{
    Game g;
    g.JOUEUR[1].NOMS = "Nord";
    // Seat 9 yields an empty name and not a failure, which leaves two blanks before the colon.
    g.storeDeal(1, DealBuilder().contrat(2).points(41).bouts(2).roles(9));
    QCOMPARE(QString::fromStdString(velmora::dealDetails(g, 1, "1", "x").at(1)),
             QStringLiteral("contrat demandé par  : garde"));
    QVERIFY(velmora::dealDetails(g, 2, "2", "x").empty());
}

void TestNotes::followsTranslation()
{
    velmora::setCurrentText(static_cast<std::size_t>(velmora::Msg::rsgagnede), "won by");
    velmora::setCurrentText(static_cast<std::size_t>(velmora::Msg::rsprimes), "bonuses");
    Game g;
    g.storeDeal(1, DealBuilder().contrat(1).points(46).bouts(2).poignee(1).roles(1));
    const QStringList lines = toQt(velmora::dealDetails(g, 1, "1", "x"));
    QCOMPARE(lines.at(2), QStringLiteral("won by 5"));
    QCOMPARE(lines.at(3), QStringLiteral("bonuses poignée simple"));
}

void TestNotes::fixedLineNamesTheProgram()
{
    QVERIFY(QString::fromStdString(velmora::noteFixedLine()).contains(QStringLiteral("Velmora")));
}

void TestNotes::liveDeals()
{
    Game g;
    // Storing number 3 first leaves 1 as a gap below it and 4 beyond the last deal.
    g.storeDeal(3, DealBuilder().points(50).bouts(1).roles(1));
    QVERIFY(!velmora::isLiveDeal(g, 0));
    QVERIFY(!velmora::isLiveDeal(g, 1));  // never written: like a cancelled deal
    QVERIFY(velmora::isLiveDeal(g, 3));
    QVERIFY(!velmora::isLiveDeal(g, 4));
    g.LESPARTIES[3].VISIBLE = false;
    QVERIFY(!velmora::isLiveDeal(g, 3));
}

// The tests work on plain data and need no application object. The moc file is included because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestNotes)
#include "tst_notes.moc"

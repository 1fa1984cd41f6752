/*
 * Checks the written account of a deal's score, line by line, and the two results shown with it.
 * Deals come from DealBuilder and go through explainDeal with the number of players; the lines are
 * then compared as a whole list, so order, blank lines and spacing count too. The results are
 * checked apart, as signed texts and colours. Message texts are shared by the whole program, so a
 * test that replaces some relies on cleanup to put them back.
 */
#include "core/explanation.h"
#include "core/messages.h"
#include "dealbuilder.h"

#include <QtTest>

using velmora::Explanation;
using velmora::TCALCUL;

// Lets a TCALCUL be a column of test data and be fetched back from it.
Q_DECLARE_METATYPE(TCALCUL)

namespace {

// Converted to a QStringList so that QCOMPARE can name the first line that differs. fromStdString
// reads UTF-8, which the accented texts need.
QStringList linesOf(const Explanation &e)
{
    QStringList out;
    for (const std::string &l : e.lines)
        out << QString::fromStdString(l);
    return out;
}

}  // namespace

class TestExplanation : public QObject {
    Q_OBJECT
private slots:
    // Qt calls this after each test function and each data row, even a failed one, so replaced
    // texts cannot leak into the next.
    void cleanup() { velmora::resetMessages(); }
    void lines_data();
    void lines();
    void results_data();
    void results();
    void translatedTexts();
};

void TestExplanation::lines_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<TCALCUL>("deal");
    QTest::addColumn<QStringList>("expected");

    // 45 points against the 41 needed with 2 bouts give 4; plus 25 is 29, doubled 58. The builder
    // is turned into a TCALCUL by hand because the row must receive exactly the column's type.
    QTest::newRow("garde won at four")
        << 4 << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2))
        << QStringList{QStringLiteral("Détail du score"),
                       QStringLiteral(" "),
                       QStringLiteral("Le preneur avait 2 bouts. Il devait donc faire 41 points."),
                       QStringLiteral("En fait, il fait 45 points."),
                       QStringLiteral("  "),
                       QStringLiteral("Il gagne donc de 4 points."),
                       QStringLiteral("on y ajoute le forfait de 25 points"),
                       QStringLiteral("  "),
                       QStringLiteral("Cela amène notre score à 29 qu'il faut multiplier par le contrat."),
                       QStringLiteral("Pour une garde, DEUX fois ce score."),
                       QStringLiteral("Ce qui amène à un total de 58 points"),
                       QStringLiteral("Chaque défenseur paye 58 au preneur.")};

    // The loss makes the 25 count against the taker: -11 - 25 = -36. petit(1) gives back 10, hence
    // -26. The poignee follows the losing side, so 30 more are lost and 56 are paid, although the
    // line itself says they are added.
    QTest::newRow("prise lost at three, petit, double poignee")
        << 3 << TCALCUL(DealBuilder().points(40).bouts(1).contrat(1).petit(1).poignee(2))
        << QStringList{QStringLiteral("Détail du score"),
                       QStringLiteral(" "),
                       QStringLiteral("Le preneur avait 1 bouts. Il devait donc faire 51 points."),
                       QStringLiteral("En fait, il fait 40 points."),
                       QStringLiteral("  "),
                       QStringLiteral("Il perd donc de 11 points."),
                       QStringLiteral("on y ajoute le forfait de 25 points"),
                       QStringLiteral("  "),
                       QStringLiteral("Le \"petit au bout\" compte pour le camp qui l'a mené au dernier pli."),
                       QStringLiteral("Cela amène notre score à -26 qu'il faut multiplier par le contrat."),
                       QStringLiteral("Pour une prise (petite ou pousse), une fois ce score."),
                       QStringLiteral("Ce qui amène à un total de -26 points"),
                       QStringLiteral("on ajoute 30 points pour la double poignée"),
                       QStringLiteral("Le preneur paye 56 à chacun des défenseurs.")};

    // The false flags give the defence's figures: 91 - 50 = 41 points and 3 - 1 = 2 bouts for the
    // taker. A margin of 0 counts as won. petit(2) takes 10 off, so 25 - 10 = 15, times 4 is 60,
    // and the poignee makes 80. The closing line about the called player appears at five.
    QTest::newRow("garde sans at five, defence's points, zero margin, simple poignee")
        << 5 << TCALCUL(DealBuilder().points(50, false).bouts(1, false).contrat(4).petit(2).poignee(1))
        << QStringList{QStringLiteral("Détail du score"),
                       QStringLiteral(" "),
                       QStringLiteral("Le preneur avait 2 bouts. Il devait donc faire 41 points."),
                       QStringLiteral("En fait, il fait 41 points."),
                       QStringLiteral("  "),
                       QStringLiteral("Il gagne donc de 0 points."),
                       QStringLiteral("on y ajoute le forfait de 25 points"),
                       QStringLiteral("  "),
                       QStringLiteral("Le \"petit au bout\" compte pour le camp qui l'a mené au dernier pli."),
                       QStringLiteral("Cela amène notre score à 15 qu'il faut multiplier par le contrat."),
                       QStringLiteral("Pour une garde sans le chien, QUATRE fois ce score."),
                       QStringLiteral("Ce qui amène à un total de 60 points"),
                       QStringLiteral("on ajoute 20 points pour la poignée"),
                       QStringLiteral("Chaque défenseur paye 80 au preneur."),
                       QStringLiteral("L'appelé prend 1/3 des bénéfices ou pertes du preneur à sa charge.")};

    // 35 + 25 = 60, times 6 is 360. The poignee adds 40 and the unannounced chelem 200, neither of
    // them multiplied: 600.
    QTest::newRow("no bout, garde contre, triple poignee, chelem made")
        << 4 << TCALCUL(DealBuilder().points(91).bouts(0).contrat(6).poignee(3).chelem(false, true))
        << QStringList{QStringLiteral("Détail du score"),
                       QStringLiteral(" "),
                       QStringLiteral("Le preneur avait 0 bouts. Il devait donc faire 56 points."),
                       QStringLiteral("En fait, il fait 91 points."),
                       QStringLiteral("  "),
                       QStringLiteral("Il gagne donc de 35 points."),
                       QStringLiteral("on y ajoute le forfait de 25 points"),
                       QStringLiteral("  "),
                       QStringLiteral("Cela amène notre score à 60 qu'il faut multiplier par le contrat."),
                       QStringLiteral("Pour une garde contre le chien, SIX fois ce score."),
                       QStringLiteral("Ce qui amène à un total de 360 points"),
                       QStringLiteral("on ajoute 40 points pour la triple poignée"),
                       QStringLiteral("Sans oublier le chelem !"),
                       QStringLiteral("Chaque défenseur paye 600 au preneur.")};

    // The contract is won by 4, yet the taker pays: 58 - 200 = -142. The last line therefore
    // follows the sign of the final total, not that of the margin, and the 200 lost shows only in
    // that total.
    QTest::newRow("announced chelem failed has no chelem line")
        << 4 << TCALCUL(DealBuilder().points(40).bouts(3).contrat(2).chelem(true, false))
        << QStringList{QStringLiteral("Détail du score"),
                       QStringLiteral(" "),
                       QStringLiteral("Le preneur avait 3 bouts. Il devait donc faire 36 points."),
                       QStringLiteral("En fait, il fait 40 points."),
                       QStringLiteral("  "),
                       QStringLiteral("Il gagne donc de 4 points."),
                       QStringLiteral("on y ajoute le forfait de 25 points"),
                       QStringLiteral("  "),
                       QStringLiteral("Cela amène notre score à 29 qu'il faut multiplier par le contrat."),
                       QStringLiteral("Pour une garde, DEUX fois ce score."),
                       QStringLiteral("Ce qui amène à un total de 58 points"),
                       QStringLiteral("Le preneur paye 142 à chacun des défenseurs.")};
}

void TestExplanation::lines()
{
    QFETCH(int, nombre);
    QFETCH(TCALCUL, deal);
    QFETCH(QStringList, expected);
    QCOMPARE(linesOf(velmora::explainDeal(deal, nombre)), expected);
}

void TestExplanation::results_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<TCALCUL>("deal");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QString>("defense");
    QTest::addColumn<bool>("attackRed");

    // The defence text is one defender's share, the attack text the sum over the defenders: 58
    // from each of three makes 174.
    QTest::newRow("won at four") << 4 << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2))
                                 << "+174" << "-58" << false;
    // No contract is set here, and the score counts once: -26 - 30 = -56 for each of two
    // defenders, so -112 for the attack.
    QTest::newRow("lost at three") << 3 << TCALCUL(DealBuilder().points(40).bouts(1).petit(1).poignee(2))
                                   << "-112" << "+56" << true;
    // 36 points with 3 bouts just make the contract, leaving the 25. Three defenders pay it, so
    // the attack's 75 is for the taker and the called player together.
    QTest::newRow("five seats, three shares") << 5 << TCALCUL(DealBuilder().points(36).bouts(3))
                                              << "+75" << "-25" << false;
    // A deal score of 0 is not negative: attack blue, defence red, no signs.
    QTest::newRow("zero score") << 4
                                << TCALCUL(DealBuilder().points(91).bouts(3).contrat(2).poignee(3).chelem(true, false))
                                << "0" << "0" << false;
}

void TestExplanation::results()
{
    QFETCH(int, nombre);
    QFETCH(TCALCUL, deal);
    QFETCH(QString, attack);
    QFETCH(QString, defense);
    QFETCH(bool, attackRed);

    const Explanation e = velmora::explainDeal(deal, nombre);
    QCOMPARE(QString::fromStdString(e.attackText), attack);
    QCOMPARE(QString::fromStdString(e.defenseText), defense);
    // The two colours are always opposite, so one flag is enough to check both.
    QVERIFY(e.attackColor == (attackRed ? velmora::kRed : velmora::kBlue));
    QVERIFY(e.defenseColor == (attackRed ? velmora::kBlue : velmora::kRed));
}

void TestExplanation::translatedTexts()
{
    // The two %s are filled with quotation marks, and a translation has to keep both to get them
    // round its own word.
    velmora::setCurrentText(static_cast<std::size_t>(velmora::Msg::rslepetitaubou),
                            "The %spetit%s goes to the side that brought it.");
    velmora::setCurrentText(static_cast<std::size_t>(velmora::Msg::rsdtailduscore), "Score details");
    // petit(2) is needed for the replaced text to appear at all: without a petit its line is left
    // out and the ones after it move up.
    const Explanation e = velmora::explainDeal(DealBuilder().points(45).bouts(2).petit(2), 4);
    QCOMPARE(QString::fromStdString(e.lines[0]), QStringLiteral("Score details"));
    // Index 8 follows the title, three blank lines and the four lines on bouts, points, margin and
    // the 25.
    QCOMPARE(QString::fromStdString(e.lines[8]), QStringLiteral("The \"petit\" goes to the side that brought it."));
}

QTEST_APPLESS_MAIN(TestExplanation)
#include "tst_explanation.moc"

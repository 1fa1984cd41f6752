/*
 * Checks the scoring core against figures worked out by hand, without opening a window. The
 * data-driven tests come in pairs: a _data method fills a table of deals, player counts and rules,
 * and its partner runs each row through the core and compares the result. A deal starts as a
 * DealBuilder chain that is converted to TCALCUL; CALCULSCORE turns it into a score, which
 * dealShares spreads over the seats, so an error in the score also shows in the shares. The
 * remaining tests build their own input, up to a whole game that is stored deal by deal and then
 * replayed.
 */
#include "core/explanation.h"
#include "core/game.h"
#include "core/messages.h"
#include "core/rules.h"
#include "core/scoring.h"
#include "dealbuilder.h"

#include <QtTest>

using velmora::DealScore;
using velmora::Game;
using velmora::PoigneeValues;
using velmora::Rules;
using velmora::RuleSet;
using velmora::TCALCUL;

// Both types travel through QVariant, because addColumn declares them as column types and QFETCH
// reads them back by type. The macro specialises a Qt template, so it stands at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(TCALCUL)
Q_DECLARE_METATYPE(Rules)

namespace {

// The default arguments let a row name only what it changes: fft(20) sets the misère, and fft(0,
// {20, 40, 60}) sets the values of the simple, double and triple poignée, in that order.
Rules fft(std::int32_t misere = 0, PoigneeValues poignees = velmora::kDefaultPoigneeValues)
{
    return Rules{RuleSet::FFT, misere, poignees};
}

// With the misère left at 0, a misère entered in a deal moves no points and is not told; rows of
// the shares and explanation tables rely on this.
Rules classique(std::int32_t misere = 0, PoigneeValues poignees = velmora::kDefaultPoigneeValues)
{
    return Rules{RuleSet::Classique, misere, poignees};
}

// A game of `nombre` active and `morts` dead seats under `rules`, names
// Anne, Bruno, Claire, Denis, Emma, Fanny, Gilles.
Game tableOf(int nombre, int morts, const Rules &rules)
{
    static const char *const names[] = {"Anne", "Bruno", "Claire", "Denis", "Emma", "Fanny", "Gilles"};
    Game g;
    // Active and dead seats are counted apart: tableOf(5, 1, ...) names six seats, of which five
    // play in a given deal.
    g.NOMBRE = static_cast<std::uint8_t>(nombre);
    g.MORTS = static_cast<std::uint8_t>(morts);
    g.REGLES = rules;
    // Seats count from 1 and the names array from 0. There are seven names, so nombre + morts must
    // not exceed 7.
    for (int n = 1; n <= nombre + morts; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = names[n - 1];
    return g;
}

QList<qint64> sharesOf(const velmora::DealShares &shares)
{
    QList<qint64> out;
    // Index 0 belongs to no seat and is left out, so the first entry of the list is seat 1, as in
    // the expected lists.
    for (std::size_t n = 1; n < shares.size(); ++n)
        out << shares[n];
    return out;
}

QStringList linesOf(const velmora::Explanation &e)
{
    QStringList out;
    for (const std::string &line : e.lines)
        out << QString::fromStdString(line);
    return out;
}

} // namespace

class TestRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and each data row. Messages are state shared by
    // the whole program, and the explanation tests compare their exact wording, so every run
    // starts from the same texts.
    void init() { velmora::resetMessages(); }

    void dealScore_data();
    void dealScore();
    void shares_data();
    void shares();
    void rulebookExamples_data();
    void rulebookExamples();
    void explanationNamesEachRule_data();
    void explanationNamesEachRule();
    void classicGameScoresAsBefore();
    void newDealAndReplayAgree();
    void poigneeValuesText_data();
    void poigneeValuesText();
    void poigneeFlagsFollowTheLargest();
    void valuesFindTheirKind();
};

// Deal scores worked by hand. Half points: the taker's count in halves
// against twice what he needs, the odd margin moved one point away from
// zero, so the half point goes to the side that wins.
void TestRules::dealScore_data()
{
    // A row streams its values in the order of these columns and with exactly their types.
    // Example: 40,5 with two oudlers is 81 halves against 2 x 41 = 82, so -1, moved to -2, a
    // margin of -1 point. A garde then gives -(25 + 1) x 2 = -52 for each defender, and -104 for
    // the taker, who pays two of them.
    QTest::addColumn<int>("nombre");
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<TCALCUL>("deal");
    QTest::addColumn<int>("P");
    QTest::addColumn<int>("M");
    QTest::addColumn<int>("L");
    QTest::addColumn<int>("attack");

    // Three players: 40,5 with two oudlers is lost by 1, 41,5 won by 1.
    QTest::newRow("fft 3: 40,5 with 2 oudlers lost by 1")
        << 3 << fft() << TCALCUL(DealBuilder().points(40).demi().bouts(2).contrat(2)) << 40 << -1 << -52 << -104;
    QTest::newRow("fft 3: 41,5 with 2 oudlers won by 1")
        << 3 << fft() << TCALCUL(DealBuilder().points(41).demi().bouts(2).contrat(2)) << 42 << 1 << 52 << 104;
    // 49,5 typed for the defence leaves 41,5 to the taker.
    QTest::newRow("fft 3: 49,5 for the defence")
        << 3 << fft() << TCALCUL(DealBuilder().points(49, false).demi().bouts(2).contrat(2)) << 42 << 1 << 52 << 104;
    // One half against 2 x 56 = 112 is -111, moved to -112, so the margin is -56. The half point
    // goes to the defence and leaves the taker 0 points; contract 1 gives -(25 + 56) = -81.
    QTest::newRow("fft 3: 0,5 without an oudler")
        << 3 << fft() << TCALCUL(DealBuilder().points(0).demi().bouts(0).contrat(1)) << 0 << -56 << -81 << -162;
    // Five players: 35,5 with three oudlers (36 needed), 56,5 with none.
    QTest::newRow("fft 5: 35,5 with 3 oudlers lost by 1")
        << 5 << fft() << TCALCUL(DealBuilder().points(35).demi().bouts(3).contrat(1)) << 35 << -1 << -26 << -78;
    // 113 halves against 112 become 57 points and a margin of 1. Contract 4 gives 26 x 4 = 104,
    // and at five players the attack takes three times that, 312.
    QTest::newRow("fft 5: 56,5 without an oudler won by 1")
        << 5 << fft() << TCALCUL(DealBuilder().points(56).demi().bouts(0).contrat(4)) << 57 << 1 << 104 << 312;
    // Four players count whole points, and so do the classic rules.
    QTest::newRow("fft 4: no half point")
        << 4 << fft() << TCALCUL(DealBuilder().points(40).demi().bouts(2).contrat(2)) << 40 << -1 << -52 << -156;
    // The 41,5 entered counts as 41, exactly what two oudlers need. A margin of 0 is a win, worth
    // the bare 25 x 2 = 50.
    QTest::newRow("classique 3: no half point")
        << 3 << classique() << TCALCUL(DealBuilder().points(41).demi().bouts(2).contrat(2)) << 41 << 0 << 50 << 100;

    // Poignées: every one shown, by either side, to the side that wins.
    // Garde, 2 oudlers, 45 points: L2 = 58; 36 points: L2 = -60.
    QTest::newRow("fft 4: simple by the taker, double by the defence, won")
        << 4 << fft() << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).poignees({1, 0, 0}, {0, 1, 0})) << 45 << 4
        << 108 << 324;
    // The poignées take the sign of the deal: -60 - 20 - 30 = -110, although the taker showed one
    // of them himself.
    QTest::newRow("fft 4: the same, lost")
        << 4 << fft() << TCALCUL(DealBuilder().points(36).bouts(2).contrat(2).poignees({1, 0, 0}, {0, 1, 0})) << 36
        << -5 << -110 << -330;
    QTest::newRow("fft 3: two simples by the taker")
        << 3 << fft() << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).poignees({2, 0, 0})) << 45 << 4 << 98
        << 196;
    // Only the double counts here: 58 + 30 = 88, where the same deal under fft() reaches 108.
    QTest::newRow("classique 4: the largest poignée alone")
        << 4 << classique() << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).poignees({1, 0, 0}, {0, 1, 0}))
        << 45 << 4 << 88 << 264;
    // 58 + 25 = 83: the house value stands in for the usual 20, and the garde does not double it.
    QTest::newRow("classique 4: poignées of 25, 50, 75")
        << 4 << classique(0, {25, 50, 75}) << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).poignee(1)) << 45
        << 4 << 83 << 249;
    QTest::newRow("fft 5: triple of 60 and simple of 20 by the defence")
        << 5 << fft(0, {20, 40, 60})
        << TCALCUL(DealBuilder().points(45).bouts(2).contrat(1).poignees({0, 0, 1}, {1, 0, 0})) << 45 << 4 << 109
        << 327;

    // The defence's chelem: 200 more to each defender. The taker of a
    // garde with nothing: M = -56, L2 = -162.
    QTest::newRow("fft 4: chelem of the defence")
        << 4 << fft() << TCALCUL(DealBuilder().points(0).bouts(0).contrat(2).chelemDefense()) << 0 << -56 << -362
        << -1086;
    QTest::newRow("fft 3: chelem of the defence")
        << 3 << fft() << TCALCUL(DealBuilder().points(0).bouts(0).contrat(2).chelemDefense()) << 0 << -56 << -362
        << -724;
    // The entry is set but has no effect under these rules: the score stays at -(25 + 56) x 2 =
    // -162 instead of -362.
    QTest::newRow("classique 4: no chelem of the defence")
        << 4 << classique() << TCALCUL(DealBuilder().points(0).bouts(0).contrat(2).chelemDefense()) << 0 << -56 << -162
        << -486;
}

void TestRules::dealScore()
{
    QFETCH(int, nombre);
    QFETCH(Rules, rules);
    QFETCH(TCALCUL, deal);
    const DealScore s = velmora::CALCULSCORE(deal, nombre, rules);
    QTEST(s.P, "P");
    QTEST(s.M, "M");
    QTEST(s.L, "L");
    QTEST(s.attack, "attack");
    // Needs no column of its own: in every row a defender's figure must be the exact opposite of
    // the signed score, whatever the number of players.
    QCOMPARE(s.defense, -s.L);
}

// Every seat's share, misères included: worked by hand at three, four and
// five players, with dead seats.
void TestRules::shares_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<TCALCUL>("deal");
    QTest::addColumn<QList<qint64>>("shares");

    // Garde by seat 2, 2 oudlers, 45 points: L = 58.
    const DealBuilder garde = DealBuilder().points(45).bouts(2).contrat(2);
    // The score alone gives -58, 174, -58, -58. The misère takes 10 from each of the three others
    // and gives Claire 30, so she ends at -28. Each row works on its own copy of garde, so roles
    // and misères set for one do not reach the next.
    QTest::newRow("4 players: Claire's misère of 10")
        << 4 << 0 << classique(10) << TCALCUL(DealBuilder(garde).roles(2).misere(3, 10))
        << QList<qint64>{-68, 164, -28, -68, 0, 0, 0};
    QTest::newRow("4 players: no misère played, none counted")
        << 4 << 0 << classique() << TCALCUL(DealBuilder(garde).roles(2).misere(3, 10))
        << QList<qint64>{-58, 174, -58, -58, 0, 0, 0};
    // Each misère counts with the amount entered in the deal, not with the 20 of the rules: seat 1
    // receives 2 x 10 and pays 20, seat 2 receives 2 x 20 and pays 10.
    QTest::newRow("3 players: two misères, the taker's among them")
        << 3 << 0 << fft(20) << TCALCUL(DealBuilder(garde).roles(2).misere(1, 10).misere(2, 20))
        << QList<qint64>{-58 + 20 - 20, 116 + 40 - 10, -58 - 10 - 20, 0, 0, 0, 0};
    // Five active players and a dead one: the dead seat neither pays nor
    // declares.
    QTest::newRow("5 players and a dead seat: the partner's misère")
        << 5 << 1 << fft(20) << TCALCUL(DealBuilder(garde).roles(1, 3, 6).misere(3, 20).misere(6, 20))
        << QList<qint64>{116 - 20, -58 - 20, 58 + 80, -58 - 20, -58 - 20, 0, 0};
    // The score is -162 - 200 = -362. The taker carries it twice and the partner once, which
    // balances the 362 of each of the three defenders.
    QTest::newRow("5 players: the defence's chelem")
        << 5 << 0 << fft() << TCALCUL(DealBuilder().points(0).bouts(0).contrat(2).chelemDefense().roles(1, 2))
        << QList<qint64>{-724, -362, 362, 362, 362, 0, 0};
}

void TestRules::shares()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(Rules, rules);
    QFETCH(TCALCUL, deal);
    // dealShares does not work out the score itself, so CALCULSCORE runs first, with the same
    // deal, player count and rules.
    const std::int32_t L = velmora::CALCULSCORE(deal, nombre, rules).L;
    const QList<qint64> shares = sharesOf(velmora::dealShares(deal, L, nombre, morts, rules));
    QTEST(shares, "shares");
    qint64 sum = 0;
    for (const qint64 s : shares)
        sum += s;
    // Points only pass from one seat to another, so a sum other than 0 means that a share or a
    // misère was paid without being received.
    QCOMPARE(sum, qint64{0});
}

// The federation's official rules, 2012 edition. Page 9: the five deals of
// its example score sheet at four players, each given as what a defender
// and the taker score (the entries below are one way to those figures).
// Page 11: the half point at three players.
void TestRules::rulebookExamples_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<TCALCUL>("deal");
    // What one defender receives, so it is negative when the taker wins.
    QTest::addColumn<int>("defender");
    QTest::addColumn<int>("taker");

    // 59 - 41 = 18, and (25 + 18) x 2 = 86; the petit adds 20, which makes 106 from each of three
    // defenders.
    QTest::newRow("p. 9, deal 1: 106 / 318")
        << 4 << TCALCUL(DealBuilder().contrat(2).bouts(2).points(59).petit(1)) << -106 << 318;
    QTest::newRow("p. 9, deal 2: 76 / 228") << 4 << TCALCUL(DealBuilder().contrat(2).bouts(3).points(49)) << -76 << 228;
    QTest::newRow("p. 9, deal 3: 42 / 126") << 4 << TCALCUL(DealBuilder().contrat(1).bouts(2).points(58)) << -42 << 126;
    QTest::newRow("p. 9, deal 4: 92 / 276")
        << 4 << TCALCUL(DealBuilder().contrat(2).bouts(2).points(52).poignees({1, 0, 0})) << -92 << 276;
    // 87 - 41 = 46, and (25 + 46) x 2 = 142; the petit adds 20, the poignée 20 and the chelem 400,
    // which makes 582.
    QTest::newRow("p. 9, deal 5: 582 / 1746")
        << 4 << TCALCUL(DealBuilder().contrat(2).bouts(2).points(87).petit(1).poignees({1, 0, 0}).chelem(true, true))
        << -582 << 1746;
    QTest::newRow("p. 11: 40,5 with two oudlers, lost by 1")
        << 3 << TCALCUL(DealBuilder().contrat(2).bouts(2).points(40).demi()) << 52 << -104;
    QTest::newRow("p. 11: 41,5 with two oudlers, won by 1")
        << 3 << TCALCUL(DealBuilder().contrat(2).bouts(2).points(41).demi()) << -52 << 104;
}

void TestRules::rulebookExamples()
{
    QFETCH(int, nombre);
    QFETCH(TCALCUL, deal);
    const DealScore s = velmora::CALCULSCORE(deal, nombre, fft());
    QTEST(s.defense, "defender");
    QTEST(s.attack, "taker");
}

void TestRules::explanationNamesEachRule_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<TCALCUL>("deal");
    // Lines that must appear word for word, while absent lists lines that must not. Neither column
    // fixes an order.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("half point won") << 3 << fft() << TCALCUL(DealBuilder().points(41).demi().bouts(2).contrat(2))
                                    << QStringList{"En fait, il fait 41,5 points.",
                                                   "La demi-point va au camp gagnant : 42 points.",
                                                   "Il gagne donc de 1 points.", "Chaque défenseur paye 52 au preneur."}
                                    << QStringList{"En fait, il fait 41 points."};
    QTest::newRow("half point lost") << 3 << fft() << TCALCUL(DealBuilder().points(40).demi().bouts(2).contrat(2))
                                     << QStringList{"En fait, il fait 40,5 points.",
                                                    "La demi-point va au camp gagnant : 40 points.",
                                                    "Il perd donc de 1 points."}
                                     << QStringList{};
    QTest::newRow("two poignées")
        << 4 << fft() << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).poignees({1, 0, 0}, {0, 1, 0}))
        << QStringList{"Poignées : 20 + 30 = 50, au camp gagnant."}
        << QStringList{"on ajoute 20 points pour la poignée", "on ajoute 30 points pour la double poignée"};
    QTest::newRow("one poignée of a house value")
        << 4 << classique(0, {25, 50, 75}) << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).poignee(2))
        << QStringList{"Poignées : 50, au camp gagnant."} << QStringList{"on ajoute 30 points pour la double poignée"};
    QTest::newRow("chelem of the defence")
        << 4 << fft() << TCALCUL(DealBuilder().points(0).bouts(0).contrat(2).chelemDefense())
        << QStringList{"Chelem de la défense : 200 de plus à chaque défenseur.",
                       "Le preneur paye 362 à chacun des défenseurs."}
        << QStringList{"Sans oublier le chelem !"};
    // Seat 5 has no name in the test, so it is told as "joueur 5". Its misère is told although
    // nombre is 4: the lines follow the entries of the deal, not the player count.
    QTest::newRow("misère") << 4 << classique(10)
                            << TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).misere(3, 10).misere(5, 20))
                            << QStringList{"Misère de Claire : 10 points de chacun des autres joueurs.",
                                           "Misère de joueur 5 : 20 points de chacun des autres joueurs."}
                            << QStringList{};
    // The half point, the defence's chelem and a misère are all entered, so the row shows that the
    // rules, and not empty entries, keep these lines out.
    QTest::newRow("classic rules name none of them")
        << 3 << classique()
        << TCALCUL(DealBuilder().points(41).demi().bouts(2).contrat(2).chelemDefense().misere(1, 10))
        << QStringList{"En fait, il fait 41 points."}
        << QStringList{"La demi-point va au camp gagnant : 42 points.",
                       "Chelem de la défense : 200 de plus à chaque défenseur.",
                       "Misère de Anne : 10 points de chacun des autres joueurs."};
}

void TestRules::explanationNamesEachRule()
{
    QFETCH(int, nombre);
    QFETCH(Rules, rules);
    QFETCH(TCALCUL, deal);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    velmora::SeatNames names;
    names[1] = "Anne";
    names[2] = "Bruno";
    names[3] = "Claire";
    names[4] = "Denis";
    const QStringList lines = linesOf(velmora::explainDeal(deal, nombre, rules, names));
    // contains compares whole lines, so a different number or a lost full stop fails the row. The
    // failure message prints the full explanation.
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line + " missing from:\n" + lines.join('\n')));
    for (const QString &line : absent)
        QVERIFY2(!lines.contains(line), qPrintable(line + " is there:\n" + lines.join('\n')));
    // The rounding is told right after the points, before the margin.
    const int half = lines.indexOf(QRegularExpression("^La demi-point"));
    // indexOf gives -1 when no line tells a rounding, and the order is then not checked.
    if (half >= 0)
        QVERIFY(lines.at(half - 1).startsWith("En fait, il fait"));
}

// The default rules and the classic scoring agree on every entry a classic
// deal can hold, explanation included.
void TestRules::classicGameScoresAsBefore()
{
    for (int nombre = 3; nombre <= 5; ++nombre) {
        for (const TCALCUL &d : {TCALCUL(DealBuilder().points(45).bouts(2).contrat(2).petit(2).poignee(3)),
                                 TCALCUL(DealBuilder().points(30, false).bouts(1, false).contrat(6).poignee(1)),
                                 TCALCUL(DealBuilder().points(40).bouts(3).contrat(4).chelem(true, false))}) {
            // Each deal is scored once without a rules argument and once with Rules{}, so a change
            // to only one of the two defaults shows as a difference.
            const DealScore a = velmora::CALCULSCORE(d, nombre);
            const DealScore b = velmora::CALCULSCORE(d, nombre, Rules{});
            QCOMPARE(b.L, a.L);
            QCOMPARE(b.attack, a.attack);
            QCOMPARE(velmora::explainDeal(d, nombre, Rules{}).lines, velmora::explainDeal(d, nombre).lines);
            QCOMPARE(sharesOf(velmora::dealShares(d, a.L, nombre, 0, Rules{})),
                     sharesOf(velmora::dealShares(d, a.L, nombre, 0)));
        }
    }
}

// A whole game under the federation's rules with misère: storing each
// deal as the dialog does and loading the game again give the same totals,
// which sum to zero.
void TestRules::newDealAndReplayAgree()
{
    Game g = tableOf(5, 1, fft(10));
    const QList<TCALCUL> deals{
        DealBuilder().points(41).demi().bouts(2).contrat(2).roles(1, 2, 6),
        DealBuilder().points(30).bouts(1).contrat(1).poignees({1, 0, 0}, {0, 0, 1}).misere(4, 10).roles(3, 3, 1),
        DealBuilder().points(0).bouts(0).contrat(4).chelemDefense().misere(6, 10).misere(2, 10).roles(5, 1, 4),
    };
    int k = 0;
    for (TCALCUL d : deals) {
        // d is a copy, because the number and both scores are filled in before it is stored. Deals
        // are numbered from 1.
        d.NUMERO = ++k;
        const DealScore s = velmora::CALCULSCORE(d, g.NOMBRE, g.REGLES);
        d.ATTAQUE = s.attack;
        d.DEFENSE = s.defense;
        g.storeDeal(k, d);
        // Takes only the deal's number and score, so the deal has to be stored under k first.
        g.AJOUTEPARTIE(k, s.L);
    }
    // Kept by value before the replay, which works the game's totals out again.
    const velmora::SeatTotals stored = g.totals();
    g.replayDeals();
    QCOMPARE(g.totals(), stored);
    std::int64_t sum = 0;
    for (std::size_t n = 1; n <= 7; ++n)
        sum += stored[n];
    QCOMPARE(sum, std::int64_t{0});
    // Deal 1: 41,5 wins by 1, L = 52. Deal 2: the taker called himself, 30
    // points with 1 oudler, poignées 20 + 40: L = -106, and Denis's misère
    // takes 10 from each of the four others who play. Deal 3: L = -324 and
    // the defence's chelem, -524, with two misères.
    const velmora::SeatTotals expected{
        0, 104 + 0 - 544, 52 + 96 + 554, -52 - 434 + 504, -52 + 146 + 0, -52 + 96 - 1068, 0 + 96 + 554, 0};
    // Seat 3 passes through three roles: -52 as a defender; then 4 x -106 = -424 as a taker
    // without a partner, less 10 for the misère, -434; then 524 as a defender less two misères of
    // 10, 504. A dead seat adds 0, as seat 6 does in deal 1.
    QCOMPARE(stored, expected);
}

void TestRules::poigneeValuesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("written");

    QTest::newRow("default") << "20,30,40" << true << "20,30,40";
    // Blanks around a number are accepted and dropped on writing, so the values have one written
    // form.
    QTest::newRow("blanks") << " 10 , 20 ,30 " << true << "10,20,30";
    QTest::newRow("two values") << "20,30" << false << "";
    QTest::newRow("four values") << "20,30,40,50" << false << "";
    // The values must rise strictly from simple to triple, so equal neighbours are refused as
    // well.
    QTest::newRow("not rising") << "20,20,40" << false << "";
    QTest::newRow("zero") << "0,10,20" << false << "";
    QTest::newRow("too large") << "20,30,1001" << false << "";
    QTest::newRow("letters") << "a,b,c" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("sign") << "-20,30,40" << false << "";
}

void TestRules::poigneeValuesText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto values = velmora::poigneeValuesOf(text.toStdString());
    QCOMPARE(values.has_value(), valid);
    // A refused text leaves the optional empty, and dereferencing it would be undefined, so the
    // written column is read for valid rows only.
    if (values)
        QTEST(QString::fromStdString(velmora::poigneeValuesText(*values)), "written");
}

void TestRules::poigneeFlagsFollowTheLargest()
{
    TCALCUL d;
    // The largest kind shown by either side sets the flag, whatever the counts: two simples by the
    // taker and one double by the defence leave DOUBLE alone set.
    velmora::setPoignees(d, {{2, 0, 0}, {0, 1, 0}});
    QVERIFY(!d.SIMPLE && d.DOUBLE && !d.TRIPLE);
    // Empty counts also clear the flag set by the call before, so the flags are rewritten each
    // time and not added up.
    velmora::setPoignees(d, {{}, {}});
    QVERIFY(!d.SIMPLE && !d.DOUBLE && !d.TRIPLE);
    // A deal with the flags alone holds the one poignée they name, the
    // largest when a damaged file sets several.
    TCALCUL flags;
    flags.SIMPLE = true;
    flags.TRIPLE = true;
    // The flags carry no side, so the one triple is counted for the taker. The parentheses below
    // keep the commas inside the braces from splitting the macro's arguments.
    const velmora::DealPoignees p = velmora::poigneesOf(flags);
    QCOMPARE(p.attack, (velmora::PoigneeCounts{0, 0, 1}));
    QCOMPARE(p.defence, (velmora::PoigneeCounts{0, 0, 0}));
}

void TestRules::valuesFindTheirKind()
{
    const Rules r = classique(0, {20, 30, 40});
    QCOMPARE(velmora::poigneeKindOf(r, 20), std::optional<int>(0));
    QCOMPARE(velmora::poigneeKindOf(r, 40), std::optional<int>(2));
    // A value that matches no kind still finds one: 25, between 20 and 30, falls to the simple,
    // and 100, above them all, to the triple. Only 0 gives no kind.
    QCOMPARE(velmora::poigneeKindOf(r, 25), std::optional<int>(0));
    QCOMPARE(velmora::poigneeKindOf(r, 100), std::optional<int>(2));
    QCOMPARE(velmora::poigneeKindOf(r, 0), std::optional<int>());
}

// Creates a core application without a GUI, which is enough as no widget is used. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"

/*
 * Runs matches through rateMatch() and compares the mu and sigma it returns with fixed figures.
 * Each data row gives teams, ranks, optional weights and tau; publishedVectors() joins them into
 * RatedTeam entries, rates the match and checks the result player by player, in the order the
 * teams were given. Two further tests cover a match without a real opponent and the single
 * conservative figure drawn from a rating.
 */
#include "core/rating.h"

#include <QtTest>

#include <vector>

// The Bradley-Terry full-pairing rating checked against the published test
// vectors of the open OpenSkill libraries: openskill.js,
// src/models/__tests__/bradley-terry-full.test.ts (free-for-all matches and
// teams of different sizes, default model) and
// src/__tests__/parity-weights.test.ts (partial play, the same figures as
// openskill.py 6.2, whose rate() adds tau = 25/300 before the match).

using Team = std::vector<velmora::Rating>;
using Ratings = std::vector<Team>;
using Weights = std::vector<std::vector<double>>;
// Lets QtTest store these types in data columns and fetch them again. The macro has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Ratings)
Q_DECLARE_METATYPE(Weights)

namespace {

// The default rating, used as the starting point of the newcomers in the rows and as the reference
// for "unchanged".
const velmora::Rating kNew;

// One team per entry, filled with that many newcomers: {3, 1, 2} gives teams of three, one and two
// players.
Ratings fresh(const std::vector<int> &sizes)
{
    Ratings teams;
    for (const int n : sizes)
        teams.push_back(Team(static_cast<std::size_t>(n), kNew));
    return teams;
}

} // namespace

class TestRating : public QObject {
    Q_OBJECT
private slots:
    void publishedVectors_data();
    void publishedVectors();
    void unchangedWithoutOpponent();
    void conservativeFigure();
};

void TestRating::publishedVectors_data()
{
    QTest::addColumn<Ratings>("teams");
    // The lower rank wins, and equal ranks are a draw.
    QTest::addColumn<QList<int>>("ranks");
    // One list per team, one weight per player; left empty when the row has no weights.
    QTest::addColumn<Weights>("weights");
    QTest::addColumn<double>("tau");
    QTest::addColumn<Ratings>("expected");

    QTest::newRow("2p FFA") << fresh({1, 1}) << QList<int>{1, 2} << Weights{} << 0.0
                            << Ratings{{{27.63523138347365, 8.065506316323548}},
                                       {{22.36476861652635, 8.065506316323548}}};
    // Each pair of teams counts once. A win between newcomers is worth 2.635, so the first gains 2
    // x 2.635 = 5.270, while the middle player's win and loss cancel out at 25.
    QTest::newRow("3p FFA") << fresh({1, 1, 1}) << QList<int>{1, 2, 3} << Weights{} << 0.0
                            << Ratings{{{30.2704627669473, 7.788474807872566}},
                                       {{25.0, 7.788474807872566}},
                                       {{19.7295372330527, 7.788474807872566}}};
    QTest::newRow("4p FFA") << fresh({1, 1, 1, 1}) << QList<int>{1, 2, 3, 4} << Weights{} << 0.0
                            << Ratings{{{32.90569415042095, 7.5012190693964005}},
                                       {{27.63523138347365, 7.5012190693964005}},
                                       {{22.36476861652635, 7.5012190693964005}},
                                       {{17.09430584957905, 7.5012190693964005}}};
    // With four opponents the winner gains 4 x 2.635 = 10.541. Sigma shrinks as opponents are
    // added: 8.066 with one, 7.203 with four.
    QTest::newRow("5p FFA") << fresh({1, 1, 1, 1, 1}) << QList<int>{1, 2, 3, 4, 5} << Weights{} << 0.0
                            << Ratings{{{35.5409255338946, 7.202515895247076}},
                                       {{30.2704627669473, 7.202515895247076}},
                                       {{25.0, 7.202515895247076}},
                                       {{19.729537233052703, 7.202515895247076}},
                                       {{14.4590744661054, 7.202515895247076}}};
    // Teammates who start alike and carry no weights end alike, so one value stands for a whole
    // team.
    const velmora::Rating three{25.992743915179297, 8.19709997489984};
    const velmora::Rating two{20.518164784802714, 8.127515465304823};
    QTest::newRow("3 teams different sized players")
        << fresh({3, 1, 2}) << QList<int>{1, 2, 3} << Weights{} << 0.0
        << Ratings{{three, three, three}, {{28.48909130001799, 8.220848339985736}}, {two, two}};
    // Unequal starting ratings: the favourite, 32 against 18, gains just 0.493 for a win that was
    // expected.
    QTest::newRow("margin fixture, rank only")
        << Ratings{{{32, 5}}, {{18, 6}}} << QList<int>{1, 2} << Weights{} << 0.0
        << Ratings{{{32.49304123191045, 4.947765888649794}}, {{17.290020626048946, 5.891267885496467}}};
    // Weights act in opposite ways on the two sides. The winner at 1.0 gains 3.93 and the one at
    // 0.9 gains 1.96; the loser at 1.0 drops 0.98 and the one at 0.6 drops 1.96.
    QTest::newRow("weighted doubles, Bradley-Terry Full")
        << fresh({2, 2}) << QList<int>{1, 2} << Weights{{0.9, 1.0}, {1.0, 0.6}} << 25.0 / 300.0
        << Ratings{{{26.964294621803063, 8.177962604389991}, {28.928589243606122, 8.019149320764225}},
                   {{24.01785268909847, 8.256223750834579}, {23.035705378196937, 8.177962604389991}}};
    // A draw gives each side the same change, one up, one down.
    QTest::newRow("2p draw") << fresh({1, 1}) << QList<int>{1, 1} << Weights{} << 0.0
                             << Ratings{{{25.0, 8.065506316323548}}, {{25.0, 8.065506316323548}}};
}

void TestRating::publishedVectors()
{
    QFETCH(Ratings, teams);
    QFETCH(QList<int>, ranks);
    QFETCH(Weights, weights);
    QFETCH(double, tau);
    QFETCH(Ratings, expected);

    std::vector<velmora::RatedTeam> match;
    // A team beyond the end of `weights` gets an empty list, which is how the rows with no weights
    // are passed.
    for (std::size_t i = 0; i < teams.size(); ++i)
        match.push_back(
            {teams[i], ranks[static_cast<qsizetype>(i)], i < weights.size() ? weights[i] : std::vector<double>{}});
    velmora::RatingModel model;
    model.tau = tau;
    const Ratings got = velmora::rateMatch(match, model);
    // Sizes are compared first, because the loops index `expected` by the positions of `got`.
    QCOMPARE(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].size(), expected[i].size());
        for (std::size_t j = 0; j < got[i].size(); ++j) {
            // On failure the figure obtained is printed with 17 significant digits, enough to
            // identify a double exactly.
            QVERIFY2(qAbs(got[i][j].mu - expected[i][j].mu) < 1e-9, qPrintable(QString::number(got[i][j].mu, 'g', 17)));
            QVERIFY2(qAbs(got[i][j].sigma - expected[i][j].sigma) < 1e-9,
                     qPrintable(QString::number(got[i][j].sigma, 'g', 17)));
        }
    }
}

// Runs with the default model, so sigma as well as mu must come back as it went in when a team
// plays alone.
void TestRating::unchangedWithoutOpponent()
{
    const Ratings alone = velmora::rateMatch({{{kNew}, 1, {}}});
    QCOMPARE(alone.size(), std::size_t(1));
    QCOMPARE(alone[0][0].mu, kNew.mu);
    QCOMPARE(alone[0][0].sigma, kNew.sigma);
    // A side with no players is no opponent, even with a rank of its own: beating it must not
    // raise mu.
    const Ratings emptySide = velmora::rateMatch({{{kNew}, 1, {}}, {{}, 2, {}}});
    QCOMPARE(emptySide[0][0].mu, kNew.mu);
}

void TestRating::conservativeFigure()
{
    // A newcomer's figure is 0: 25 - 3 x 25/3.
    QVERIFY(qAbs(kNew.conservative()) < 1e-12);
    // Three sigmas are taken off mu: 30 - 3 x 2 = 24.
    QCOMPARE((velmora::Rating{30.0, 2.0}).conservative(), 24.0);
}

QTEST_APPLESS_MAIN(TestRating)
#include "tst_rating.moc"

/*
 * Runs whole seasons from the text of saved games to the table printed on the command line. The
 * tests that need files write fixture games into a temporary folder, read them with readSeason, in
 * several cases after seasonFiles has listed the folder, and compare rows, errors and duplicates
 * with literal text. The command-line cases hand such a folder to the command and compare its
 * status and both output streams. Name folding, name trimming and the rounding of the mean are
 * tested directly, without files. Several tables share the same few games, so changing one game
 * shifts the expected figures in all the tables that use it.
 */
#include "seasonfixture.h"

#include "cli/commands.h"
#include "core/season.h"
#include "storage/playername.h"
#include "storage/savedgame.h"
#include "storage/seasonreader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using Files = QList<QPair<QString, QByteArray>>;
// Lets a set of files, each a relative path with its bytes, be one column of a test table. The
// alias also hides the comma of QPair, which the preprocessor would take for a separator between
// macro arguments, here and in QFETCH.
Q_DECLARE_METATYPE(Files)

namespace {

using namespace seasongames;

// Puts a row on one line, so that a failed comparison shows these columns together. The mean is
// worked out here from total and deals: 101 points in 2 deals give 50.5. The rating is left out
// because its doubles need a tolerance. The arg calls are chained, so a name holding a percent
// sign and a digit would be filled in by a later call; fixture names must not hold one.
QString rowText(const velmora::SeasonRow &r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
        .arg(r.rank)
        .arg(QString::fromStdString(r.name))
        .arg(r.games)
        .arg(r.deals)
        .arg(r.total)
        .arg(r.wins)
        .arg(QString::fromStdString(velmora::meanPerDealText(r.total, r.deals)))
        .arg(r.taken)
        .arg(r.takenWon)
        .arg(r.called);
}

// Stops at the first file that cannot be written. Callers wrap it in QVERIFY, since a folder half
// written would otherwise show up as wrong standings.
bool writeAll(const QString &root, const Files &files)
{
    for (const auto &[path, bytes] : files) {
        if (!writeSeasonFile(root, path, bytes))
            return false;
    }
    return true;
}

struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

// Calls the command inside this process with string streams in place of the terminal, so that
// status, output and messages can be checked apart. The list holds no program or command name: its
// first entry is already an option or a path.
Run runSeason(const QStringList &args)
{
    std::vector<std::string> a;
    for (const QString &s : args)
        a.push_back(s.toStdString());
    std::ostringstream out, err;
    const int status = velmora::cli::runSeason(a, out, err);
    return {status, QByteArray::fromStdString(out.str()), QByteArray::fromStdString(err.str())};
}

// The length is given because the first byte is zero: read as a C string, the array would be empty
// and the tests would be about an empty file instead of a damaged one.
const QByteArray kJunk("\x00\x01PK\x03\x04 not a game at all\n", 26);

}  // namespace

// Qt Test runs the private slots in the order of their declaration and first calls the slot of the
// same name ending in _data to fill the table. Rename both together, or QFETCH finds no data.
// Because the class is declared in a .cpp file, the moc output has to be included at the end.
class TestSeason : public QObject {
    Q_OBJECT
private slots:
    void foldedNames_data();
    void foldedNames();
    void shownNames_data();
    void shownNames();
    void madeAsTheStatistics();
    void fileIdentity_data();
    void fileIdentity();
    void rating_data();
    void rating();
    void ratingInDateOrder();
    void meanPerDeal_data();
    void meanPerDeal();
    void standings_data();
    void standings();
    void curvesInDateOrder();
    void cli_data();
    void cli();
};

// The false rows matter as much as the true ones: folding evens out case and the blanks at both
// ends, but keeps accents, inner blanks and ß, or two people would share one line of the
// standings. The true rows go well beyond Latin-1, where a small table of Western European letters
// would stop.
void TestSeason::foldedNames_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case and blanks") << "  anne\t" << "ANNE" << true;
    QTest::newRow("accented capitals") << QStringLiteral("ÉLODIE") << QStringLiteral("élodie") << true;
    // Ÿ is U+0178 while ÿ is U+00FF, so the pair spans two blocks and no fixed distance between
    // capital and small letter covers it.
    QTest::newRow("ligature and diaeresis") << QStringLiteral("ŒDIPE ŸVES") << QStringLiteral("œdipe ÿves") << true;
    // The name mixes two orders of the same block: Ľ is U+013D, an odd capital followed by its
    // small letter, while Š is U+0160, an even one. A rule that took even codes for capitals would
    // miss the first letter.
    QTest::newRow("Latin Extended-A after Ĺ") << QStringLiteral("ĽUBOŠ") << QStringLiteral("ľuboš") << true;
    QTest::newRow("Cyrillic") << QStringLiteral("ЁЛКА") << QStringLiteral("ёлка") << true;
    QTest::newRow("inner blanks count") << "Anne Marie" << "AnneMarie" << false;
    QTest::newRow("accent is not dropped") << QStringLiteral("Élodie") << "elodie" << false;
    QTest::newRow("accents stay two players") << QStringLiteral("Élodie") << "Elodie" << false;
    QTest::newRow("Latin Extended-B, comma below") << QStringLiteral("Ștefan") << QStringLiteral("ștefan") << true;
    QTest::newRow("Vietnamese, Latin Extended Additional")
        << QStringLiteral("Nguyễn") << QStringLiteral("NGUYỄN") << true;
    QTest::newRow("Ukrainian ghe with upturn") << QStringLiteral("Ґ") << QStringLiteral("ґ") << true;
    QTest::newRow("trailing no-break space") << QStringLiteral("Anne\u00a0") << "anne" << true;
    QTest::newRow("leading figure and narrow spaces")
        << QStringLiteral("\u2007\u202fInès") << QStringLiteral("inès") << true;
    // Capital sigma has two small forms, σ inside a word and ς at its end. Both have to reach the
    // same form in the key, or this name would not match itself in capitals.
    QTest::newRow("Greek final sigma") << QStringLiteral("ΟΔΥΣΣΕΑΣ") << QStringLiteral("οδυσσεας") << true;
    // In lower case STRAUSS is "strauss", which is not "strauß". The two would match only if ß
    // were also expanded to ss.
    QTest::newRow("German sharp s") << QStringLiteral("STRAUSS") << QStringLiteral("Strauß") << false;
}

void TestSeason::foldedNames()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(velmora::playerKey(a) == velmora::playerKey(b), same);
    // The UTF-8 form the records hold folds alike.
    QCOMPARE(velmora::playerKey(a.toStdString()) == velmora::playerKey(b.toStdString()), same);
}

// Unlike the key, the shown name keeps its case. Trimming reaches Unicode spaces at both ends but
// leaves the no-break space inside "Anne Marie" as typed. A name made of spaces alone comes out
// empty.
void TestSeason::shownNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no-break space at the end") << QStringLiteral("Anne\u00a0") << "Anne";
    QTest::newRow("ideographic space and tab") << QStringLiteral("\u3000\tZoé ") << QStringLiteral("Zoé");
    QTest::newRow("inner spaces kept") << QStringLiteral(" Anne\u00a0Marie\n") << QStringLiteral("Anne\u00a0Marie");
    QTest::newRow("spaces alone") << QStringLiteral("\u00a0\u2009") << "";
}

void TestSeason::shownNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(velmora::shownPlayerName(typed), shown);
}

void TestSeason::madeAsTheStatistics()
{
    // Anne takes a prise with three oudlers and 36 points, made by nothing,
    // but announces a chelem she misses: the deal costs her side 175 a
    // defender, yet her contract is made, as "contrats gagnés" counts it.
    const QByteArray game = seasonGameText({"Anne", "Bruno", "Claire"}, 3, 0,
                                           {{1, 0, 0, 0, true, false, "10/03/2026 20:00:00", true},
                                            {2, 0, 0, 0, false, false, "10/03/2026 20:10:00"}});
    QTemporaryDir dir;
    QVERIFY(writeSeasonFile(dir.path(), "a.vms", game));
    const velmora::SeasonResult result = velmora::readSeason({dir.filePath("a.vms")}, {}, false).result();
    QStringList got;
    for (const velmora::SeasonRow &r : result.tally.rows())
        got << rowText(r);
    // First deal: Anne -350, Bruno and Claire +175 each. Second deal, lost by Bruno: -52 for him
    // and +26 for each of the others. Claire therefore has 175 + 26 = 201, Bruno 175 - 52 = 123
    // and Anne -350 + 26 = -324. Anne's row still ends in one contract taken and one won, although
    // the deal cost her points.
    QCOMPARE(got, (QStringList{"1|Claire|1|2|201|1|100.5|0|0|0", "2|Bruno|1|2|123|0|61.5|1|0|0",
                               "3|Anne|1|2|-324|0|-162.0|1|1|0"}));

    velmora::Game loaded;
    // Loads the same file a second way, as a single game, to hold the season's count of contracts
    // won against the statistics of the game itself. The two must agree, whatever the points say.
    QVERIFY(std::holds_alternative<velmora::LoadedGame>(velmora::CHARGE(loaded, dir.filePath("a.vms"))));
    for (const velmora::SeasonRow &r : result.tally.rows()) {
        // Seats are numbered from 1 here, so element 0 of JOUEUR is left alone.
        for (int seat = 1; seat <= 3; ++seat) {
            if (loaded.JOUEUR[static_cast<std::size_t>(seat)].NOMS == r.name)
                QCOMPARE(r.takenWon, std::int64_t{loaded.JOUEUR[static_cast<std::size_t>(seat)].NBGAGNE});
        }
    }
}

void TestSeason::fileIdentity_data()
{
    // Each step: "game PATH" writes a game of its own, "copy PATH FROM",
    // "link PATH TARGET", "hard PATH TARGET", "fifo PATH", "state PATH"
    // (XDG_STATE_HOME, with a recovery copy in it) and "copyname PATH".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("games");
    QTest::addColumn<QStringList>("errors");      // relative path
    QTest::addColumn<QStringList>("duplicates");  // relative path

    // The link leads to the very same file, so the game counts once and nothing is reported as a
    // duplicate.
    QTest::newRow("symbolic link to a game") << QStringList{"game a.vms", "link b.vms a.vms"} << 1 << QStringList{}
                                             << QStringList{};
    QTest::newRow("hard link") << QStringList{"game a.vms", "hard sub/b.vms a.vms"} << 1 << QStringList{}
                               << QStringList{};
    // The link makes the tree endless: sub/loop/sub/loop and so on. The walk has to end, and a.vms
    // still counts once.
    QTest::newRow("link to the folder itself") << QStringList{"game a.vms", "link sub/loop ."} << 1 << QStringList{}
                                               << QStringList{};
    // A copy is a second file with the same content. It is not counted again either, but unlike a
    // link it is reported: a.vms and b.vms make the 2 games and sync/a.vms is the duplicate.
    QTest::newRow("copy in a synced folder") << QStringList{"game a.vms", "copy sync/a.vms a.vms", "game b.vms"} << 2
                                             << QStringList{} << QStringList{"sync/a.vms"};
    // Three of the four games lie under a name starting with a dot, at different depths. They are
    // passed over without an error.
    QTest::newRow("hidden folder and hidden file")
        << QStringList{"game a.vms", "game .cache/b.vms", "game sub/.c.vms", "game .local/state/velmora/d.vms"} << 1
        << QStringList{} << QStringList{};
    // Besides the files in the state folder, two more are left out by name alone: one in the
    // pattern of the recovery copies and velmora-reprise.vms, both lying next to a.vms.
    QTest::newRow("recovery copies") << QStringList{"game a.vms", "state st", "copyname reprise-20260110-201500-4242-0a1b2c3d.vms",
                                                    "game velmora-reprise.vms"}
                                     << 1 << QStringList{} << QStringList{};
    // The .vms ending decides what is reported: tube.vms and the dangling gone.vms are errors,
    // while the FIFO called "other" is passed over in silence. The expected list is in sorted
    // order because the test sorts what it collects.
    QTest::newRow("FIFO and a link to nothing")
        << QStringList{"game a.vms", "fifo tube.vms", "fifo other", "link gone.vms nowhere.vms"} << 1
        << QStringList{"gone.vms", "tube.vms"} << QStringList{};
}

// Carries out the steps in order, so a copy or a hard link must come after the game it refers to.
// Parent folders are made on the way.
void TestSeason::fileIdentity()
{
    QFETCH(QStringList, steps);
    QFETCH(int, games);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, duplicates);

    QTemporaryDir dir;
    // Points the state folder at a place that does not exist, so that the recovery copies of
    // whoever runs the tests have no bearing on the count. A failed QVERIFY returns from the
    // function at once; the guard puts the old value back even then, as later rows run in the same
    // process.
    const QByteArray oldState = qgetenv("XDG_STATE_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", oldState); });
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("elsewhere")));
    // Each "game" step gets a day of its own, 10/01/2026, then 11/01/2026 and so on. Games with
    // the same bytes would be taken for duplicates and the count would fall short.
    int day = 10;
    for (const QString &step : steps) {
        // Words are split at single spaces, so the paths in the table cannot contain any.
        const QStringList w = step.split(QLatin1Char(' '));
        const QString path = dir.filePath(w[1]);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray p = QFile::encodeName(path);
        if (w[0] == "game") {
            QVERIFY(writeSeasonFile(dir.path(), w[1], g1(QByteArray::number(day++) + "/01/2026")));
        } else if (w[0] == "copy") {
            QVERIFY(QFile::copy(dir.filePath(w[2]), path));
        } else if (w[0] == "link") {
            // The target is given as a full path. A relative one would be resolved from the folder
            // of the link, and "sub/loop" to "." would then point at sub instead of the season's
            // folder.
            QVERIFY(::symlink(QFile::encodeName(dir.filePath(w[2])).constData(), p.constData()) == 0);
        } else if (w[0] == "hard") {
            QVERIFY(::link(QFile::encodeName(dir.filePath(w[2])).constData(), p.constData()) == 0);
        } else if (w[0] == "fifo") {
            QVERIFY(::mkfifo(p.constData(), 0600) == 0);
        } else if (w[0] == "state") {
            // The program's own folder inside the season's: its copies, its
            // set-aside copies and journals are never games.
            qputenv("XDG_STATE_HOME", p);
            QVERIFY(writeSeasonFile(path, "velmora/reprise-20260110-201500-4242-0a1b2c3d.vms", g2()));
            QVERIFY(writeSeasonFile(path, "velmora/mises-de-cote/old-copy.vms", g3()));
        } else if (w[0] == "copyname") {
            QVERIFY(writeSeasonFile(dir.path(), w[1], g4()));
        }
    }
    const velmora::SeasonFiles found = velmora::seasonFiles({dir.path()});
    const velmora::SeasonResult result = velmora::readSeason(found.games, {}, false).result();
    QCOMPARE(result.tally.gameCount(), games);
    QStringList failed;
    // A bad file may come to light while the folder is listed or when the file is read. Taking
    // both lists together keeps the test independent of which step reports it.
    for (const auto *list : {&found.errors, &result.errors}) {
        for (const velmora::SeasonFileError &e : *list) {
            failed << QDir(dir.path()).relativeFilePath(e.path);
            QVERIFY(!e.reason.isEmpty());
        }
    }
    failed.sort();
    QCOMPARE(failed, errors);
    QStringList twice;
    for (const velmora::SeasonFileError &e : result.duplicates) {
        twice << QDir(dir.path()).relativeFilePath(e.path);
        QVERIFY2(e.reason.contains(QStringLiteral("a.vms")), qPrintable(e.reason));
    }
    QCOMPARE(twice, duplicates);
}

void TestSeason::rating_data()
{
    // The figures come from the model's equations worked out apart from the
    // program: the taker's side against the defence, the taker weighing two
    // thirds of his side and the partner one third, deal after deal.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("mus");
    QTest::addColumn<QList<double>>("sigmas");

    QTest::newRow("three players, two contracts made")
        << Files{{"d.vms", g4()}} << QStringList{"Anne", "Bruno", "Claire"}
        << QList<double>{24.889671215331283, 25.075913984797992, 17.5074404913821}
        << QList<double>{8.139863864015313, 8.134467813331602, 8.104042802984132};
    // Claire and Eve defend in both deals, so their figures must be identical.
    QTest::newRow("a called partner, a taker calling himself")
        << Files{{"c.vms", g3()}} << QStringList{"Anne", "Bruno", "Claire", "Denis", "Eve"}
        << QList<double>{27.152263297264458, 24.30634073070319, 18.761528423837987, 25.678805937549665,
                         18.761528423837987}
        << QList<double>{8.166903997415885, 8.245542738041923, 8.227935170148474, 8.23271219329251,
                         8.227935170148474};
    QTest::newRow("a contract lost, a deal cancelled")
        << Files{{"a.vms", g1()}} << QStringList{"Anne", "Bruno", "Claire", "Denis"}
        << QList<double>{28.925770984759446, 21.075109250796423, 21.506611659803642, 21.506611659803642}
        << QList<double>{8.270791129160672, 8.270766847149998, 8.254131327290834, 8.254131327290834};
    // The earlier game, 1.vms, is written last. Denis plays in that game alone and must end with
    // exactly the figures he has in the row above, while the other three move on from theirs.
    QTest::newRow("two games in date order")
        << Files{{"2.vms", g4()}, {"1.vms", g1()}} << QStringList{"Anne", "Bruno", "Claire", "Denis"}
        << QList<double>{28.15629263868567, 21.79217332141312, 14.566574838158218, 21.506611659803642}
        << QList<double>{8.055835796002134, 8.026691275685824, 7.987512134776735, 8.254131327290834};
}

void TestSeason::rating()
{
    QFETCH(Files, files);
    QFETCH(QStringList, names);
    QFETCH(QList<double>, mus);
    QFETCH(QList<double>, sigmas);

    QTemporaryDir dir;
    QVERIFY(writeAll(dir.path(), files));
    const velmora::SeasonFiles found = velmora::seasonFiles({dir.path()});
    const velmora::SeasonResult result = velmora::readSeason(found.games, {}, false).result();
    const std::vector<velmora::SeasonRow> rows = result.tally.rows();
    QCOMPARE(rows.size(), std::size_t(names.size()));
    for (const velmora::SeasonRow &r : rows) {
        const qsizetype i = names.indexOf(QString::fromStdString(r.name));
        QVERIFY2(i >= 0, r.name.c_str());
        // The expected figures were computed separately, so the last bits may differ; 1e-9 leaves
        // room for that while still catching a wrong weight or a deal taken out of order.
        QVERIFY2(qAbs(r.rating.mu - mus[i]) < 1e-9, qPrintable(QString::number(r.rating.mu, 'g', 17)));
        QVERIFY2(qAbs(r.rating.sigma - sigmas[i]) < 1e-9, qPrintable(QString::number(r.rating.sigma, 'g', 17)));
    }

    // The command line shows the figure with one decimal, then sigma.
    const Run run = runSeason({dir.path()});
    QCOMPARE(run.status, 0);
    for (const velmora::SeasonRow &r : rows) {
        // For Anne in the first row, 24.8897 - 3 x 8.1399 = 0.4701, so her line has to end in 0.5
        // and 8.1.
        const QByteArray end = '\t' + QByteArray::number(r.rating.mu - 3 * r.rating.sigma, 'f', 1) + '\t' +
                               QByteArray::number(r.rating.sigma, 'f', 1) + '\n';
        QVERIFY2(run.out.contains('\t' + QByteArray::fromStdString(r.name) + '\t') && run.out.contains(end),
                 run.out.constData());
    }
}

void TestSeason::ratingInDateOrder()
{
    // The same games read in any order give the same ratings and the same
    // curve of the figure, game after game.
    QTemporaryDir dir;
    // The earliest game, g1, is in 2.vms and so stands in the middle of both lists below: neither
    // the given order nor its reverse is the order of the dates.
    QVERIFY(writeAll(dir.path(), {{"1.vms", g2()}, {"2.vms", g1()}, {"3.vms", g3()}}));
    const QStringList forward{dir.filePath("1.vms"), dir.filePath("2.vms"), dir.filePath("3.vms")};
    const QStringList backward{forward[2], forward[1], forward[0]};
    // The last argument keeps the games in the result; the curves are built from them. The ratings
    // themselves do not need it, as the previous test shows by passing false.
    const velmora::SeasonResult a = velmora::readSeason(forward, {}, true).result();
    const velmora::SeasonResult b = velmora::readSeason(backward, {}, true).result();
    const auto ra = a.tally.rows();
    const auto rb = b.tally.rows();
    QCOMPARE(ra.size(), rb.size());
    for (std::size_t i = 0; i < ra.size(); ++i) {
        QCOMPARE(ra[i].key, rb[i].key);
        QCOMPARE(ra[i].rating.mu, rb[i].rating.mu);
        QCOMPARE(ra[i].rating.sigma, rb[i].rating.sigma);
    }
    const auto curves = a.tally.ratingCurves({"anne", "eve", "nobody"});
    // Vectors are compared with ==, so each point must match exactly, whereas QCOMPARE on two
    // single doubles, as above, allows a tiny relative difference.
    QCOMPARE(curves, b.tally.ratingCurves({"anne", "eve", "nobody"}));
    QCOMPARE(curves[0].size(), std::size_t(3));
    // Everyone starts from 0 (25 - 3 x 25/3); a newcomer stays there.
    QCOMPARE(curves[2], (std::vector<double>{0.0, 0.0, 0.0}));
    const auto anne = std::find_if(ra.begin(), ra.end(), [](const velmora::SeasonRow &r) { return r.key == "anne"; });
    // The curve has to end on the figure of the standings, or graph and table would disagree about
    // the same season.
    QCOMPARE(curves[0].back(), anne->rating.conservative());
}

// Halves go away from zero: 51 / 4 = 12.75 gives 12.8 and -49 / 4 = -12.25 gives -12.3. A loss of
// 1 in 30 deals, -0.033, rounds to zero and must lose its minus sign, while -1 / 20 = -0.05 is a
// half and gives -0.1. Without a deal there is no mean, so the text is empty.
void TestSeason::meanPerDeal_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("deals");
    QTest::addColumn<QString>("text");
    QTest::newRow("half up") << qint64(51) << qint64(4) << "12.8";
    QTest::newRow("half away from zero below") << qint64(-49) << qint64(4) << "-12.3";
    QTest::newRow("whole") << qint64(75) << qint64(1) << "75.0";
    QTest::newRow("a third") << qint64(1) << qint64(3) << "0.3";
    QTest::newRow("small loss rounds to zero") << qint64(-1) << qint64(30) << "0.0";
    QTest::newRow("small loss rounds away") << qint64(-1) << qint64(20) << "-0.1";
    QTest::newRow("no deal") << qint64(40) << qint64(0) << "";
}

void TestSeason::meanPerDeal()
{
    QFETCH(qint64, total);
    QFETCH(qint64, deals);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(velmora::meanPerDealText(total, deals)), text);
}

void TestSeason::standings_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("rows");  // rank|name|games|deals|total|wins|mean|taken|won|called
    QTest::addColumn<QStringList>("errors");

    // Anne makes her contract, +75 against -25 for each of the others, and Bruno loses his, -78
    // against +26. That gives 101, -103 and twice 1. Equal totals share a rank and the next one is
    // skipped: 1, 2, 2, 4. The cancelled deal is missing from the 2 deals counted.
    QTest::newRow("one game, a cancelled deal, a shared rank")
        << Files{{"a.vms", g1()}} << "" << "" << 0
        << QStringList{"1|Anne|1|2|101|1|50.5|1|1|0", "2|Claire|1|2|1|0|0.5|0|0|0", "2|Denis|1|2|1|0|0.5|0|0|0",
                       "4|Bruno|1|2|-103|0|-51.5|1|0|0"}
        << QStringList{};

    // Both spellings of Anne and Bruno occur once, and the later game's is shown. Deals count for
    // those who played them: anne sits out one of the two deals of g2, which makes 2 + 1 = 3 for
    // her, and Eve has just 1.
    QTest::newRow("names in other cases and blanks, players sitting out")
        << Files{{"a.vms", g1()}, {"b.vms", g2()}} << "" << "" << 0
        << QStringList{"1|anne|2|3|76|1|25.3|1|1|0", "2|Eve|1|1|75|1|75.0|1|1|0", "3|Claire|2|4|51|0|12.8|1|1|0",
                       "4|Denis|2|4|-49|0|-12.3|0|0|0", "5|BRUNO|2|4|-153|0|-38.3|1|0|0"}
        << QStringList{};

    // Anne and Bruno end g4 level on 25 points and both get the win. Denis calling himself does
    // not count as being called, so his last column stays 0. Eve and Claire have the same mean,
    // -25.0, but -50 ranks before -100: the order goes by total.
    QTest::newRow("called partner, a taker calling himself, a tie at the top")
        << Files{{"c.vms", g3()}, {"d.vms", g4()}} << "" << "" << 0
        << QStringList{"1|Denis|1|2|75|1|37.5|1|1|0", "2|Anne|2|4|50|1|12.5|2|2|0", "3|Bruno|2|4|25|1|6.3|1|1|1",
                       "4|Eve|1|2|-50|0|-25.0|0|0|0", "5|Claire|2|4|-100|0|-25.0|0|0|0"}
        << QStringList{};

    // With g2 moved to 20 February, "anne" is the latest spelling, but "Anne" was seen twice and
    // is the one shown.
    QTest::newRow("the spelling seen most often wins over the latest")
        << Files{{"a.vms", g1()}, {"b.vms", g2("20/02/2026")}, {"c.vms", g3()}} << "" << "" << 0
        << QStringList{"1|Anne|3|5|101|1|20.2|2|2|0", "2|Denis|3|6|26|1|4.3|1|1|0", "3|Eve|2|3|25|1|8.3|1|1|0",
                       "4|Claire|3|6|1|0|0.2|1|1|0", "5|Bruno|3|6|-153|0|-25.5|1|0|1"}
        << QStringList{};

    // The range keeps g2 and g3: Denis has -50 + 75 = 25 and Eve 75 - 50 = 25, so they share rank
    // 1 and the next is 3.
    QTest::newRow("games outside the dates, both ends kept")
        << Files{{"a.vms", g1()}, {"b.vms", g2()}, {"c.vms", g3()}, {"d.vms", g4()}} << "2026-01-11"
        << "2026-02-01" << 0
        << QStringList{"1|Denis|2|4|25|1|6.3|1|1|0", "1|Eve|2|3|25|1|8.3|1|1|0", "3|Anne|2|3|0|0|0.0|1|1|0",
                       "3|Claire|2|4|0|0|0.0|1|1|0", "5|Bruno|2|4|-50|0|-12.5|0|0|1"}
        << QStringList{};

    QTest::newRow("tables of three only")
        << Files{{"a.vms", g1()}, {"b.vms", g2()}, {"c.vms", g3()}, {"d.vms", g4()}} << "" << "" << 3
        << QStringList{"1|Anne|1|2|25|1|12.5|1|1|0", "1|Bruno|1|2|25|1|12.5|1|1|0", "3|Claire|1|2|-50|0|-25.0|0|0|0"}
        << QStringList{};

    // One name at two seats of a game is one player, who wins it when either
    // seat ends on top; a seat named by control characters alone is empty.
    const QByteArray twice = seasonGameText({"Anne", "Bruno", "anne", "Denis"}, 4, 0,
                                            {{3, 0, 0, 0, true, false, "06/03/2026 20:00:00"}});
    const QByteArray controlName = seasonGameText({"Xavier", "Yves", "\x01\x02"}, 3, 0,
                                                  {{1, 0, 0, 0, true, false, "07/03/2026 20:00:00"}});
    // The taker sits at seat 3 as "anne" for +75, and "Anne" at seat 1 loses 25: one player with
    // 50 points, one game and 2 deals, since the same deal counts for both seats. In the second
    // game the unnamed seat's -25 goes to no row.
    QTest::newRow("one name at two seats, a name of control characters")
        << Files{{"a.vms", twice}, {"b.vms", controlName}} << "" << "" << 0
        << QStringList{"1|Anne|1|2|50|1|25.0|1|1|0", "1|Xavier|1|1|50|1|50.0|1|1|0", "3|Bruno|1|1|-25|0|-25.0|0|0|0",
                       "3|Denis|1|1|-25|0|-25.0|0|0|0", "3|Yves|1|1|-25|0|-25.0|0|0|0"}
        << QStringList{};

    // No deal of this game counts. The file is still a valid game, so it must give neither rows
    // nor an error.
    const QByteArray neverPlayed =
        seasonGameText({QStringLiteral("Zoé"), "Yves", "Xavier"}, 3, 0, {{1, 0, 0, 0, true, true, "03/01/2026 20:00:00"}});
    // Just a.vms and sub/deeper/b.vms make up the rows, for instance 101 + 25 = 126 for Anne.
    // Recovery files are skipped at either depth, and so are names that do not end in .vms. The
    // damaged file is reported without stopping the rest.
    QTest::newRow("folders in folders, recovery file, old copies, a damaged file")
        << Files{{"a.vms", g1()},
                 {"sub/deeper/b.vms", g4()},
                 {"velmora-reprise.vms", g3()},
                 {"sub/velmora-reprise.vms", g3()},
                 {"a.vms.old", g2()},
                 {"sub/c.old", g2()},
                 {"notes.txt", g2()},
                 {"never.vms", neverPlayed},
                 {"sub/damaged.vms", kJunk}}
        << "" << "" << 0
        << QStringList{"1|Anne|2|4|126|2|31.5|2|2|0", "2|Denis|1|2|1|0|0.5|0|0|0", "3|Claire|2|4|-49|0|-12.3|0|0|0",
                       "4|Bruno|2|4|-78|1|-19.5|2|1|0"}
        << QStringList{"sub/damaged.vms"};
}

void TestSeason::standings()
{
    QFETCH(Files, files);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, seats);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, errors);

    QTemporaryDir dir;
    QVERIFY(writeAll(dir.path(), files));
    velmora::SeasonFilter filter;
    // An empty date leaves the filter's default in place, which keeps that end of the range open;
    // likewise a seat count of 0 sets no limit.
    if (!from.isEmpty())
        filter.fromDay = velmora::seasonDayOf(from);
    if (!to.isEmpty())
        filter.toDay = velmora::seasonDayOf(to);
    filter.seats = seats;

    const velmora::SeasonFiles found = velmora::seasonFiles({dir.path()});
    // Listing goes by name and kind of file, so even the row with a damaged file has no error at
    // this point; it shows up when readSeason reads the content.
    QVERIFY(found.errors.empty());
    const velmora::SeasonResult result = velmora::readSeason(found.games, filter, false).result();
    QStringList got;
    for (const velmora::SeasonRow &r : result.tally.rows())
        got << rowText(r);
    QCOMPARE(got, rows);
    QStringList failed;
    for (const velmora::SeasonFileError &e : result.errors) {
        failed << QDir(dir.path()).relativeFilePath(e.path);
        QCOMPARE(e.reason, QStringLiteral("ce n'est pas une partie de Velmora"));
    }
    QCOMPARE(failed, errors);
}

void TestSeason::curvesInDateOrder()
{
    // Read in the other order: the graph still runs by date.
    QTemporaryDir dir;
    QVERIFY(writeAll(dir.path(), {{"1.vms", g2()}, {"2.vms", g1()}}));
    const velmora::SeasonResult result =
        velmora::readSeason({dir.filePath("1.vms"), dir.filePath("2.vms")}, {}, true).result();
    const auto curves = result.tally.curves({"anne", "eve", "nobody"});
    QCOMPARE(curves.size(), std::size_t(3));
    // These are running totals: anne has 101 after g1 and 101 - 25 = 76 after g2. Eve is not in g1
    // and waits at 0. A key that nobody bears gives zeros for the full length, so all curves have
    // one point per game.
    QCOMPARE(curves[0], (std::vector<std::int64_t>{101, 76}));
    QCOMPARE(curves[1], (std::vector<std::int64_t>{0, 75}));
    QCOMPARE(curves[2], (std::vector<std::int64_t>{0, 0}));
    // Without the games kept there is nothing to draw.
    QVERIFY(velmora::readSeason({dir.filePath("1.vms")}, {}, false).result().tally.curves({"anne"})[0].empty());
}

// The status tells three cases apart: 0 when at least one game was read, even if other files
// failed; 1 when none was, with the title line still printed; 2 when the arguments are wrong, with
// nothing on standard output.
void TestSeason::cli_data()
{
    QTest::addColumn<QStringList>("args");  // "@" stands for the season folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errContains");

    // The literal is cut after \xa9 because the "e" that follows is a hexadecimal digit and would
    // be taken into the escape.
    const QByteArray title = "rang\tnom\tparties\tdonnes\ttotal\tvictoires\tmoyenne\tprises\tprises gagn\xc3\xa9" "es\tappels\n";
    QTest::newRow("folder with a damaged file")
        << QStringList{"@"} << 0
        << title + "1\tAnne\t2\t4\t126\t2\t31.5\t2\t2\t0\n"
                   "2\tDenis\t1\t2\t1\t0\t0.5\t0\t0\t0\n"
                   "3\tClaire\t2\t4\t-49\t0\t-12.3\t0\t0\t0\n"
                   "4\tBruno\t2\t4\t-78\t1\t-19.5\t2\t1\t0\n"
        << QByteArray("bad.vms\": ce n'est pas une partie de Velmora");
    // Both ends on the same day still keep that day's game. The filter drops a.vms without a
    // message: an empty last column asks for an empty error stream.
    QTest::newRow("one file and a filter")
        << QStringList{"--seats", "3", "--from", "2026-02-05", "--to", "2026-02-05", "@/sub/d.vms", "@/a.vms"} << 0
        << title + "1\tAnne\t1\t2\t25\t1\t12.5\t1\t1\t0\n"
                   "1\tBruno\t1\t2\t25\t1\t12.5\t1\t1\t0\n"
                   "3\tClaire\t1\t2\t-50\t0\t-25.0\t0\t0\t0\n"
        << QByteArray();
    QTest::newRow("no game in the range") << QStringList{"--to", "2025-12-31", "@"} << 1 << title
                                          << QByteArray("aucune partie lue");
    QTest::newRow("missing path") << QStringList{"@/nowhere"} << 1 << title << QByteArray("nowhere\": introuvable");
    QTest::newRow("a FIFO named as a game") << QStringList{"@/tube.vms", "@/a.vms"} << 0
                                             << title + "1\tAnne\t1\t2\t101\t1\t50.5\t1\t1\t0\n"
                                                        "2\tClaire\t1\t2\t1\t0\t0.5\t0\t0\t0\n"
                                                        "2\tDenis\t1\t2\t1\t0\t0.5\t0\t0\t0\n"
                                                        "4\tBruno\t1\t2\t-103\t0\t-51.5\t1\t0\t0\n"
                                             << QByteArray("tube.vms\": ");
    QTest::newRow("no path") << QStringList{"--seats", "4"} << 2 << QByteArray() << QByteArray("missing PATH");
    QTest::newRow("bad date") << QStringList{"--from", "2026-02-30", "@"} << 2 << QByteArray()
                              << QByteArray("--from takes a date");
    QTest::newRow("date in another form") << QStringList{"--to", "05/02/2026", "@"} << 2 << QByteArray()
                                          << QByteArray("--to takes a date");
    QTest::newRow("seats out of range") << QStringList{"--seats", "8", "@"} << 2 << QByteArray()
                                        << QByteArray("--seats takes a number from 3 to 7");
    QTest::newRow("value missing") << QStringList{"@", "--seats"} << 2 << QByteArray()
                                   << QByteArray("missing value after --seats");
    QTest::newRow("unknown option") << QStringList{"--all", "@"} << 2 << QByteArray()
                                    << QByteArray("unknown option \"--all\"");
    QTest::newRow("dates the wrong way round") << QStringList{"--from", "2026-02-01", "--to", "2026-01-01", "@"} << 2
                                               << QByteArray() << QByteArray("--from comes after --to");
}

void TestSeason::cli()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errContains);

    QTemporaryDir dir;
    QVERIFY(writeAll(dir.path(), {{"a.vms", g1()}, {"sub/d.vms", g4()}, {"sub/bad.vms", kJunk}}));
    // Read, a FIFO would wait for a writer for ever.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("tube.vms")).constData(), 0600) == 0);
    // The folder's name is known only now, so the placeholder is filled in here, in the local copy
    // that QFETCH made of the row.
    for (QString &a : args)
        a.replace(QLatin1Char('@'), dir.path());
    const Run run = runSeason(args);
    QCOMPARE(run.status, status);
    // The rating's two columns end every line; the rating tests check them.
    QByteArray standings;
    // The title line goes through the same cut as the rows. Each line must have 12 fields; the
    // first 10 are kept and joined again, which gives the form used in the table.
    for (const QByteArray &line : run.out.split('\n')) {
        if (line.isEmpty())
            continue;
        QList<QByteArray> fields = line.split('\t');
        QVERIFY2(fields.size() == 12, line.constData());
        fields.resize(10);
        standings += fields.join('\t') + '\n';
    }
    QCOMPARE(standings, out);
    // Checks the title in full, including the two columns cut off above; the last is σ in UTF-8.
    // After an argument error nothing is printed, so there is no title to check.
    QVERIFY(out.isEmpty() || run.out.startsWith(out.left(out.indexOf('\n')) + "\tcote\t\xcf\x83\n"));
    if (errContains.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.contains(errContains), run.err.constData());
}

// Written out instead of using QTEST_MAIN, because the locale must be in the environment before
// QCoreApplication is built: on Unix its constructor is where the process takes up the locale.
int main(int argc, char **argv)
{
    // Dates in the saved games are in the French regional form.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QCoreApplication app(argc, argv);
    TestSeason test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_season.moc"

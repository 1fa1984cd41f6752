#include "seasonfixture.h"

#include "cli/commands.h"
#include "core/season.h"
#include "storage/seasonreader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

#include <sys/stat.h>

using Files = QList<QPair<QString, QByteArray>>;
Q_DECLARE_METATYPE(Files)

namespace {

using namespace seasongames;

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

Run runSeason(const QStringList &args)
{
    std::vector<std::string> a;
    for (const QString &s : args)
        a.push_back(s.toStdString());
    std::ostringstream out, err;
    const int status = velmora::cli::runSeason(a, out, err);
    return {status, QByteArray::fromStdString(out.str()), QByteArray::fromStdString(err.str())};
}

const QByteArray kJunk("\x00\x01PK\x03\x04 not a game at all\n", 26);

}  // namespace

class TestSeason : public QObject {
    Q_OBJECT
private slots:
    void foldedNames_data();
    void foldedNames();
    void meanPerDeal_data();
    void meanPerDeal();
    void standings_data();
    void standings();
    void curvesInDateOrder();
    void cli_data();
    void cli();
};

void TestSeason::foldedNames_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case and blanks") << "  anne\t" << "ANNE" << true;
    QTest::newRow("accented capitals") << QStringLiteral("ÉLODIE") << QStringLiteral("élodie") << true;
    QTest::newRow("ligature and diaeresis") << QStringLiteral("ŒDIPE ŸVES") << QStringLiteral("œdipe ÿves") << true;
    QTest::newRow("Latin Extended-A after Ĺ") << QStringLiteral("ĽUBOŠ") << QStringLiteral("ľuboš") << true;
    QTest::newRow("Cyrillic") << QStringLiteral("ЁЛКА") << QStringLiteral("ёлка") << true;
    QTest::newRow("inner blanks count") << "Anne Marie" << "AnneMarie" << false;
    QTest::newRow("accent is not dropped") << QStringLiteral("Élodie") << "elodie" << false;
}

void TestSeason::foldedNames()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(velmora::foldedName(a.toStdString()) == velmora::foldedName(b.toStdString()), same);
}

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

    QTest::newRow("one game, a cancelled deal, a shared rank")
        << Files{{"a.vms", g1()}} << "" << "" << 0
        << QStringList{"1|Anne|1|2|101|1|50.5|1|1|0", "2|Claire|1|2|1|0|0.5|0|0|0", "2|Denis|1|2|1|0|0.5|0|0|0",
                       "4|Bruno|1|2|-103|0|-51.5|1|0|0"}
        << QStringList{};

    QTest::newRow("names in other cases and blanks, players sitting out")
        << Files{{"a.vms", g1()}, {"b.vms", g2()}} << "" << "" << 0
        << QStringList{"1|anne|2|3|76|1|25.3|1|1|0", "2|Eve|1|1|75|1|75.0|1|1|0", "3|Claire|2|4|51|0|12.8|1|1|0",
                       "4|Denis|2|4|-49|0|-12.3|0|0|0", "5|BRUNO|2|4|-153|0|-38.3|1|0|0"}
        << QStringList{};

    QTest::newRow("called partner, a taker calling himself, a tie at the top")
        << Files{{"c.vms", g3()}, {"d.vms", g4()}} << "" << "" << 0
        << QStringList{"1|Denis|1|2|75|1|37.5|1|1|0", "2|Anne|2|4|50|1|12.5|2|2|0", "3|Bruno|2|4|25|1|6.3|1|1|1",
                       "4|Eve|1|2|-50|0|-25.0|0|0|0", "5|Claire|2|4|-100|0|-25.0|0|0|0"}
        << QStringList{};

    QTest::newRow("the spelling seen most often wins over the latest")
        << Files{{"a.vms", g1()}, {"b.vms", g2("20/02/2026")}, {"c.vms", g3()}} << "" << "" << 0
        << QStringList{"1|Anne|3|5|101|1|20.2|2|2|0", "2|Denis|3|6|26|1|4.3|1|1|0", "3|Eve|2|3|25|1|8.3|1|1|0",
                       "4|Claire|3|6|1|0|0.2|1|1|0", "5|Bruno|3|6|-153|0|-25.5|1|0|1"}
        << QStringList{};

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
    QTest::newRow("one name at two seats, a name of control characters")
        << Files{{"a.vms", twice}, {"b.vms", controlName}} << "" << "" << 0
        << QStringList{"1|Anne|1|2|50|1|25.0|1|1|0", "1|Xavier|1|1|50|1|50.0|1|1|0", "3|Bruno|1|1|-25|0|-25.0|0|0|0",
                       "3|Denis|1|1|-25|0|-25.0|0|0|0", "3|Yves|1|1|-25|0|-25.0|0|0|0"}
        << QStringList{};

    const QByteArray neverPlayed =
        seasonGameText({QStringLiteral("Zoé"), "Yves", "Xavier"}, 3, 0, {{1, 0, 0, 0, true, true, "03/01/2026 20:00:00"}});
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
    if (!from.isEmpty())
        filter.fromDay = velmora::seasonDayOf(from);
    if (!to.isEmpty())
        filter.toDay = velmora::seasonDayOf(to);
    filter.seats = seats;

    const velmora::SeasonFiles found = velmora::seasonFiles({dir.path()});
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
    QCOMPARE(curves[0], (std::vector<std::int64_t>{101, 76}));
    QCOMPARE(curves[1], (std::vector<std::int64_t>{0, 75}));
    QCOMPARE(curves[2], (std::vector<std::int64_t>{0, 0}));
    // Without the games kept there is nothing to draw.
    QVERIFY(velmora::readSeason({dir.filePath("1.vms")}, {}, false).result().tally.curves({"anne"})[0].empty());
}

void TestSeason::cli_data()
{
    QTest::addColumn<QStringList>("args");  // "@" stands for the season folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errContains");

    const QByteArray title = "rang\tnom\tparties\tdonnes\ttotal\tvictoires\tmoyenne\tprises\tprises gagn\xc3\xa9" "es\tappels\n";
    QTest::newRow("folder with a damaged file")
        << QStringList{"@"} << 0
        << title + "1\tAnne\t2\t4\t126\t2\t31.5\t2\t2\t0\n"
                   "2\tDenis\t1\t2\t1\t0\t0.5\t0\t0\t0\n"
                   "3\tClaire\t2\t4\t-49\t0\t-12.3\t0\t0\t0\n"
                   "4\tBruno\t2\t4\t-78\t1\t-19.5\t2\t1\t0\n"
        << QByteArray("bad.vms\": ce n'est pas une partie de Velmora");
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
    for (QString &a : args)
        a.replace(QLatin1Char('@'), dir.path());
    const Run run = runSeason(args);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    if (errContains.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.contains(errContains), run.err.constData());
}

int main(int argc, char **argv)
{
    // Dates in the saved games are in the French regional form.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QCoreApplication app(argc, argv);
    TestSeason test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_season.moc"

/*
 * Runs the functions behind the velmora-cli commands on small saved games and compares exit
 * status, standard output and error output with the bytes expected. Most tests call a command
 * inside this process through `run` or `runRaw`, which collect its two streams in a `Run`;
 * `realProgram` starts the built program instead. QtTest calls `initTestCase` first, and the
 * example game it writes into the shared folder is the input of many later tests. Data functions
 * supply rows that pair a command, picked through `commandNamed`, with a game or arguments. The
 * statuses expected are 0 for success, 1 for a file that cannot be read, written or named, 2 for
 * wrong usage and 3 for an incomplete game.
 */
#include "savedgamefixture.h"

#include "cli/commands.h"
#include "storage/inidocument.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sstream>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one call left behind. Both outputs are kept as bytes, so comparisons also cover the
// encoding and the line ends.
struct Run {
    int status;
    QByteArray out;
    QByteArray err;
};

using Command = int (*)(const std::vector<std::string> &, std::ostream &, std::ostream &);

// Calls the command in this process with string streams in place of the standard ones. Arguments
// pass through QString and reach the command as UTF-8, so this helper cannot carry a name that is
// not valid Unicode; `runRaw` does that.
Run run(Command command, const QStringList &args)
{
    std::vector<std::string> a;
    for (const QString &s : args)
        a.push_back(s.toStdString());
    std::ostringstream out, err;
    const int status = command(a, out, err);
    return {status, QByteArray::fromStdString(out.str()), QByteArray::fromStdString(err.str())};
}

// The arguments in bytes, as the system hands them over.
Run runRaw(Command command, const QByteArrayList &args)
{
    std::vector<std::string> a;
    // Copied byte for byte: a lone 0xE9 reaches the command unchanged, where a detour through
    // QString would replace it.
    for (const QByteArray &b : args)
        a.push_back(b.toStdString());
    std::ostringstream out, err;
    const int status = command(a, out, err);
    return {status, QByteArray::fromStdString(out.str()), QByteArray::fromStdString(err.str())};
}

// The names in a folder, in bytes, as the system gives them.
QByteArrayList rawEntries(const QByteArray &folder)
{
    QByteArrayList names;
    // A folder that cannot be opened gives an empty list, not an error, so a comparison with
    // expected names then fails.
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            // `readdir` also reports the folder itself and its parent, which are not contents.
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        }
        ::closedir(dir);
    }
    // `readdir` promises no order; sorting makes the list comparable with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

// Maps the command names of the data rows to functions. "export" has no test of its own: it is the
// fallback, so a new command needs its branch here or its rows would run the export.
Command commandNamed(const QString &name)
{
    if (name == "pdf")
        return velmora::cli::runPdf;
    if (name == "season")
        return velmora::cli::runSeason;
    if (name == "totals")
        return velmora::cli::runTotals;
    if (name == "stats")
        return velmora::cli::runStats;
    if (name == "next")
        return velmora::cli::runNext;
    return velmora::cli::runExport;
}

// One column per seat after the label, and an empty cell where there is no figure. Bruno took one
// of the two deals and won it, hence 50% attack and 100% success. Literals are split after some
// \xa9 escapes because a hex escape swallows any hex digit that follows, such as the "e" of "es".
const QByteArray kExampleStats =
    "nom\tAnne\tBruno\tClaire\tDenis\n"
    "score\t-30\t202\t-142\t-30\n"
    "prises\t\t\t1\t\n"
    "gardes\t\t1\t\t\n"
    "gardes sans\t\t\t\t\n"
    "gardes contre\t\t\t\t\n"
    "contrats gagn\xc3\xa9s\t\t1\t\t\n"
    "contrats perdus\t\t\t1\t\n"
    "taux d'attaque\t\t50%\t50%\t\n"
    "taux de r\xc3\xa9ussite\t\t100%\t\t\n"
    "chelems\t\t\t\t\n"
    "poign\xc3\xa9" "es\t\t\t\t\n"
    "petit au bout\t\t\t\t\n"
    "gain moyen\t\t4\t\t\n"
    "ecart type sur gain\t\t\t\t\n"
    "perte moyenne\t\t\t-3\t\n"
    "\xc3\xa9" "cart type sur perte\t\t\t\t\n"
    "moyenne globale\t\t4\t-3\t\n"
    "\xc3\xa9" "cart type global\t\t\t\t\n";

// Lines end in CRLF, and there are seven score columns even for four players: unused ones have an
// empty title and 0. The scores agree with `kExampleStats`: Bruno 174 + 28 = 202, Claire -58 - 84
// = -142, Anne and Denis -58 + 28 = -30. Each deal sums to zero.
const QByteArray kExampleCsv =
    "\"heure\",\"preneur\",\"attaque\",\"d\xc3\xa9" "fense\",\"contrat\",\"nombre de bouts\",\"petit au bout\","
    "\"poign\xc3\xa9" "e\",\"chelem\",\"Anne\",\"Bruno\",\"Claire\",\"Denis\",\"\",\"\",\"\"\r\n"
    "\"05/03/2011 20:41:07\",\"2\",174,-58,\"2\",2,\"0\",\"\",\"\",-58,174,-58,-58,0,0,0\r\n"
    "\"05/03/2011 20:49:52\",\"3\",-84,28,\"1\",1,\"0\",\"\",\"\",28,28,-84,28,0,0,0\r\n";

}  // namespace

// QtTest finds the private slots through the meta-object and runs them in the order declared. A
// slot named after another with `_data` added is not a test: it fills the rows for which the other
// is called, once per row.
class TestCliStorage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void totals_data();
    void totals();
    void stats();
    void next_data();
    void next();
    void exportToGivenFile();
    void exportToWorkingDirectory();
    void noGameInTheFile_data();
    void noGameInTheFile();
    void unreadableFile_data();
    void unreadableFile();
    void usageErrors_data();
    void usageErrors();
    void exportCannotWrite();
    void incompleteGame_data();
    void incompleteGame();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void realProgram();

private:
    // Shared by the tests and deleted with this object. Files from one row are still there in the
    // next, so code that creates them must cope with leftovers.
    QTemporaryDir m_dir;
    // Path of the example game, set once in `initTestCase`; the tests only read that file.
    QString m_example;
};

void TestCliStorage::initTestCase()
{
    m_example = m_dir.filePath("example.vms");
    // A failure here makes QtTest skip the test functions, which would otherwise report a missing
    // file over and over.
    QVERIFY(writeBytes(m_example, exampleGame()));
}

void TestCliStorage::totals_data()
{
    QTest::addColumn<QByteArray>("game");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("the example") << exampleGame() << QByteArray("1\tAnne\t-30\n2\tBruno\t202\n3\tClaire\t-142\n4\tDenis\t-30\n");
    // The seven lines expected match nombre plus morts, 5 + 2. With no deal played each seat still
    // gets its line, with a total of 0.
    QTest::newRow("seven seats, two dead, no deal")
        << QByteArray("[general]\n1=A\n2=B\n3=C\n4=D\n5=E\n6=F\n7=Zo\xc3\xa9\nmorts=2\nnombre=5\nparties=0\n")
        << QByteArray("1\tA\t0\n2\tB\t0\n3\tC\t0\n4\tD\t0\n5\tE\t0\n6\tF\t0\n7\tZo\xc3\xa9\t0\n");
    // The counts 250 and 9 must not reach past the seven seats. Seats without a name keep their
    // line, with nothing between the two tabs.
    QTest::newRow("a damaged count stops at seven")
        << QByteArray("[general]\n1=A\nnombre=250\nmorts=9\n")
        << QByteArray("1\tA\t0\n2\t\t0\n3\t\t0\n4\t\t0\n5\t\t0\n6\t\t0\n7\t\t0\n");
}

void TestCliStorage::totals()
{
    QFETCH(QByteArray, game);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath("totals.vms");
    QVERIFY(writeBytes(path, game));
    const Run r = run(velmora::cli::runTotals, {path});
    // Compared before the status: QCOMPARE leaves the function at the first mismatch, so a command
    // that fails shows its own message rather than just a number.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

void TestCliStorage::stats()
{
    const Run r = run(velmora::cli::runStats, {m_example});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, kExampleStats);
}

// Two sources for the dealer appear in these rows. A `donneur` in [general] names who deals next
// and is taken as it is; one found only in a deal is who dealt then, so the next seat is expected.
void TestCliStorage::next_data()
{
    QTest::addColumn<QByteArray>("game");
    QTest::addColumn<QByteArray>("expected");

    // Ends inside [general], so a row can append its own `donneur=` line to it.
    const QByteArray seven = "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=Emma\n6=Farid\n7=Gaby\nmorts=2\n";
    // With nobody out the "morts" line is still printed, with nothing after the tab.
    QTest::newRow("the example: nobody out") << exampleGame() << QByteArray("donneur\tClaire\nmorts\t\n");
    QTest::newRow("saved before the dealer was kept: seat 1")
        << exampleGameWithoutDealers() << QByteArray("donneur\tAnne\nmorts\t\n");
    // The second player out sits three seats further on, counted round the table: 7 + 3 = 10, and
    // 10 - 7 = 3, Claire.
    QTest::newRow("seven names, two out: the dealer and the seat facing him")
        << seven + "donneur=7\n" << QByteArray("donneur\tGaby\nmorts\tGaby,Claire\n");
    // With six seats the one opposite is again three away: 2 + 3 = 5, E.
    QTest::newRow("six names, two out")
        << QByteArray("[general]\n1=A\n2=B\n3=C\n4=D\n5=E\n6=F\nmorts=2\ndonneur=2\n")
        << QByteArray("donneur\tB\nmorts\tB,E\n");
    // Seat 5 dealt last and is the last name, so the deal wraps round to seat 1. The one player
    // out is the dealer himself.
    QTest::newRow("five names, one out, after the last deal's dealer")
        << QByteArray("[general]\n1=A\n2=B\n3=C\n4=D\n5=E\nmorts=1\nparties=1\n\n[1]\npreneur=2\ndonneur=5\n")
        << QByteArray("donneur\tA\nmorts\tA\n");
    // A cancelled deal still moves the dealer on: after seat 2 comes seat 3, C. Counting only the
    // visible deal, dealt by seat 1, would give B.
    QTest::newRow("the last deal cancelled: after its dealer")
        << QByteArray("[general]\n1=A\n2=B\n3=C\n4=D\nparties=2\n\n[1]\npreneur=1\ndonneur=1\n\n"
                      "[2]\nvisible=0\npreneur=3\ndonneur=2\n")
        << QByteArray("donneur\tC\nmorts\t\n");
    QTest::newRow("every deal cancelled, one out")
        << QByteArray("[general]\n1=A\n2=B\n3=C\n4=D\n5=E\nmorts=1\nparties=1\n\n[1]\nvisible=0\ndonneur=4\n")
        << QByteArray("donneur\tE\nmorts\tE\n");
    // Seat 9 does not exist among seven names. The fallback to seat 1 applies before the players
    // out are worked out: 1 + 3 = 4, Denis.
    QTest::newRow("a dealer that is no named seat: seat 1")
        << seven + "donneur=9\n" << QByteArray("donneur\tAnne\nmorts\tAnne,Denis\n");
    QTest::newRow("two out asked of four names: nobody out")
        << QByteArray("[general]\n1=A\n2=B\n3=C\n4=D\nmorts=2\ndonneur=4\n") << QByteArray("donneur\tD\nmorts\t\n");
}

void TestCliStorage::next()
{
    QFETCH(QByteArray, game);
    QFETCH(QByteArray, expected);
    const QString path = m_dir.filePath("next.vms");
    QVERIFY(writeBytes(path, game));
    const Run r = run(velmora::cli::runNext, {path});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

void TestCliStorage::exportToGivenFile()
{
    const QString out = m_dir.filePath("given.csv");
    const Run r = run(velmora::cli::runExport, {m_example, out});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    // The table goes to the file alone; nothing may be mixed into standard output.
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(readBytes(out), kExampleCsv);
}

void TestCliStorage::exportToWorkingDirectory()
{
    QTemporaryDir work;
    // The current directory belongs to the whole process, so it is put back straight after the
    // call and before the comparisons, which return early on failure and would leave later tests
    // in the wrong folder.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const Run r = run(velmora::cli::runExport, {m_example});
    QDir::setCurrent(before);
    QCOMPARE(r.status, 0);
    QCOMPARE(readBytes(work.filePath("exportvelmora.csv")), kExampleCsv);
}

void TestCliStorage::noGameInTheFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("totals") << "totals";
    QTest::newRow("stats") << "stats";
    QTest::newRow("export") << "export";
    QTest::newRow("next") << "next";
}

void TestCliStorage::noGameInTheFile()
{
    QFETCH(QString, command);
    const QString path = m_dir.filePath("notes.txt");
    // Well-formed INI text with a section and a key but no [general]: the refusal must come from
    // the content, not from a syntax error.
    QVERIFY(writeBytes(path, "; only a comment\n[autre]\ncle=1\n"));
    const QString out = m_dir.filePath("nogame.csv");
    // Only the export takes an output path; the other commands would refuse a second argument as a
    // usage error and never get to the file.
    const Run r = run(commandNamed(command), command == "export" ? QStringList{path, out} : QStringList{path});
    // Refused with the file's name, never an empty table passed as a game.
    QCOMPARE(r.err, "velmora-cli " + command.toUtf8() + ": cannot read \"" + path.toUtf8() +
                        "\": il ne contient pas de partie Velmora\n");
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY(!QFile::exists(out));
}

void TestCliStorage::unreadableFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    // Four commands by four kinds of bad file, sixteen rows. An empty reason leaves the wording
    // open; `unreadableFile` then still demands that some reason is given.
    for (const char *c : {"totals", "stats", "export", "next"}) {
        QTest::addRow("%s, missing file", c) << c << "missing.vms" << "No such file or directory";
        QTest::addRow("%s, a folder", c) << c << "folder.vms" << "";
        QTest::addRow("%s, over the loading limit", c) << c << "big.vms" << "";
        QTest::addRow("%s, a FIFO", c) << c << "fifo.vms" << "ce n'est pas un fichier ordinaire";
    }
}

void TestCliStorage::unreadableFile()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // Returns false from the second row on, when the folder exists already; the result is ignored
    // for that reason.
    QDir(m_dir.path()).mkdir("folder.vms");
    QFile big(m_dir.filePath("big.vms"));
    // One byte over the limit, the smallest size that must be refused. `resize` sets the length
    // without the test having to write the data.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(velmora::IniDocument::kMaxBytes + 1));
    big.close();
    const QString path = m_dir.filePath(file);
    // `mkfifo` fails on a name that exists, and earlier rows may have made it. Nobody writes to
    // this FIFO, so a command that simply opened it for reading would block and hang the test.
    if (file == QLatin1String("fifo.vms") && !QFile::exists(path))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    const QString out = m_dir.filePath("unwritten.csv");
    const Run r = run(commandNamed(command), command == "export" ? QStringList{path, out} : QStringList{path});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    const QByteArray prefix = "velmora-cli " + command.toUtf8() + ": cannot read \"" + path.toUtf8() + "\": ";
    QVERIFY2(r.err.startsWith(prefix), r.err.constData());
    QVERIFY(r.err.endsWith(reason.toUtf8() + "\n"));
    // The 1 is the final newline: anything longer means a reason follows the prefix. When the
    // expected reason is empty, the check above proves only that the newline is there.
    QVERIFY(r.err.size() > prefix.size() + 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!QFile::exists(out));
}

void TestCliStorage::incompleteGame_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("game");
    QTest::addColumn<QString>("said");
    // Only the announced number changes; the two deals themselves stay whole.
    const QByteArray cut = exampleGame().replace("parties=2", "parties=60");
    // The last deal stops in the middle of a line, as a write cut short.
    const QByteArray whole = exampleGame();
    // Keeps 13 bytes from the start of the last "simple=0": 8 for that text, 2 for its line end
    // and 3 for "dou", the beginning of the next key, which the message must quote.
    const QByteArray half = whole.left(whole.lastIndexOf("simple=0") + 13);
    for (const char *c : {"totals", "stats", "export", "next"}) {
        QTest::addRow("%s, 60 deals announced, 2 in the file", c) << c << cut << "60 donnes annoncées, 2 lues";
        // Lines are numbered from 1, so the cut line is the number of newlines before it plus one.
        QTest::addRow("%s, a deal cut in half", c)
            << c << half << QStringLiteral("sa ligne %1 est coupée (« dou »)").arg(half.count('\n') + 1);
        // The control row: an empty text means status 0 and no message at all.
        QTest::addRow("%s, a whole game", c) << c << exampleGame() << "";
    }
}

// What could be read is printed; that deals were lost is said on the error
// output and in the exit status.
void TestCliStorage::incompleteGame()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, game);
    QFETCH(QString, said);
    const QString path = m_dir.filePath("coupee.vms");
    QVERIFY(writeBytes(path, game));
    const QString csv = m_dir.filePath("coupee.csv");
    // An earlier row may have left a CSV here, and reading it would hide an export that wrote
    // nothing.
    QFile::remove(csv);
    const Run r = run(commandNamed(command), command == "export" ? QStringList{path, csv} : QStringList{path});
    const Run whole = run(commandNamed(command), command == "export" ? QStringList{path, csv} : QStringList{path});
    // Status 3 sets a partial result apart from status 1, where nothing is printed.
    QCOMPARE(r.status, said.isEmpty() ? 0 : 3);
    QCOMPARE(QString::fromUtf8(r.err),
             said.isEmpty() ? QString() : QStringLiteral("Le fichier %1 est incomplet : %2.\n").arg(path, said));
    // The export's result is in its file and the others' on standard output, so each is searched
    // where it writes. Just a fragment is checked, since the figures depend on what was lost.
    if (command == "export")
        QVERIFY(readBytes(csv).contains("\"Anne\",\"Bruno\",\"Claire\""));
    else if (command == "next")
        QVERIFY(r.out.startsWith("donneur\t"));
    else
        QVERIFY(r.out.contains("Bruno"));
    QCOMPARE(whole.out, r.out);
}

void TestCliStorage::usageErrors_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("firstLine");

    // The file names in these rows need not exist: the number of arguments is refused before a
    // file is opened. The export accepts two, so it takes three to be too many.
    QTest::newRow("totals without file") << "totals" << QStringList{} << QByteArray("velmora-cli totals: missing FILE");
    QTest::newRow("totals with two files") << "totals" << QStringList{"a", "b"}
                                           << QByteArray("velmora-cli totals: too many arguments");
    QTest::newRow("stats without file") << "stats" << QStringList{} << QByteArray("velmora-cli stats: missing FILE");
    QTest::newRow("next without file") << "next" << QStringList{} << QByteArray("velmora-cli next: missing FILE");
    QTest::newRow("next with two files") << "next" << QStringList{"a", "b"}
                                         << QByteArray("velmora-cli next: too many arguments");
    QTest::newRow("stats with two files") << "stats" << QStringList{"a", "b"}
                                          << QByteArray("velmora-cli stats: too many arguments");
    QTest::newRow("export without file") << "export" << QStringList{} << QByteArray("velmora-cli export: missing FILE");
    QTest::newRow("export with three files") << "export" << QStringList{"a", "b", "c"}
                                             << QByteArray("velmora-cli export: too many arguments");
}

void TestCliStorage::usageErrors()
{
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, firstLine);
    const Run r = run(commandNamed(command), args);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    // Only the first line is compared in full; the usage text below it may grow without breaking
    // these rows.
    QCOMPARE(r.err.left(r.err.indexOf('\n')), firstLine);
    QVERIFY(r.err.contains("usage: velmora-cli " + command.toUtf8()));

    // Help that was asked for is a success: it goes to standard output with status 0, and no FILE
    // is needed.
    const Run help = run(commandNamed(command), {"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("usage: velmora-cli " + command.toUtf8()));
}

void TestCliStorage::exportCannotWrite()
{
    // A folder under the output's name cannot be opened for writing, even by root, whom read-only
    // permissions would not stop.
    QDir(m_dir.path()).mkdir("out-folder.csv");
    const QString out = m_dir.filePath("out-folder.csv");
    const Run r = run(velmora::cli::runExport, {m_example, out});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("velmora-cli export: cannot write \"" + out.toUtf8() + "\": "), r.err.constData());
    QCOMPARE(r.err.count('\n'), 1);
}

void TestCliStorage::namesThatAreNotUtf8_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArrayList>("args");  // "BAD" for the game named in Latin-1
    QTest::addColumn<QByteArray>("shown");

    // The doubled backslash makes this the visible text \xE9, four characters, not the byte: the
    // message must show a bad byte in escaped form.
    const QByteArray game = "caf\\xE9.vms";
    QTest::newRow("totals, the game's name") << "totals" << QByteArrayList{"BAD"} << game;
    QTest::newRow("stats, the game's name") << "stats" << QByteArrayList{"BAD"} << game;
    QTest::newRow("next, the game's name") << "next" << QByteArrayList{"BAD"} << game;
    QTest::newRow("export, the game's name") << "export" << QByteArrayList{"BAD", "sortie.csv"} << game;
    QTest::newRow("export, the output's name") << "export" << QByteArrayList{"GOOD", "sortie-\xe9t\xe9.csv"}
                                               << QByteArray("sortie-\\xE9t\\xE9.csv");
    QTest::newRow("pdf, the output's name") << "pdf" << QByteArrayList{"GOOD", "feuille\xff.pdf"}
                                            << QByteArray("feuille\\xFF.pdf");
    QTest::newRow("season, a path") << "season" << QByteArrayList{"--seats", "4", "BAD"} << game;
}

// A name whose bytes are not UTF-8 is never read as another name: the
// command stops with a one-line error and writes nothing.
void TestCliStorage::namesThatAreNotUtf8()
{
    QFETCH(QString, command);
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, shown);
    QTemporaryDir work;
    // Kept as bytes with its final slash, so raw names can be appended without going through
    // QString.
    const QByteArray folder = QFile::encodeName(work.path()) + '/';
    // A real game under a Latin-1 name, as older systems wrote them.
    const QByteArray bad = folder + "caf\xe9.vms";
    // The system call takes the name as bytes, where QFile would encode a QString. O_EXCL makes
    // sure that the file is a new one.
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    // Qt cannot remove what it cannot name.
    const auto removeBad = qScopeGuard([&bad] { ::unlink(bad.constData()); });
    const QByteArray game = exampleGame();
    QCOMPARE(::write(fd, game.constData(), static_cast<std::size_t>(game.size())), game.size());
    ::close(fd);
    // Turns the row's placeholders into paths. Other arguments with a dot are output names and
    // move into the work folder, so "sortie.csv" becomes a path there, while "--seats" and "4"
    // stay as they are.
    for (QByteArray &a : args) {
        if (a == "BAD")
            a = bad;
        else if (a == "GOOD")
            a = QFile::encodeName(m_example);
        else if (a.contains('.'))
            a = folder + a;
    }
    const Run r = runRaw(commandNamed(command), args);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    // Only the bytes that are not UTF-8 are escaped; the folder in front appears unchanged.
    QCOMPARE(r.err, "velmora-cli " + command.toUtf8() + ": the file name \"" + folder + shown +
                        "\" is not valid UTF-8; rename the file\n");
    // Nothing written, under that name or another.
    QCOMPARE(rawEntries(folder), QByteArrayList{"caf\xe9.vms"});
}

// Checks what the calls inside the process cannot: that the built program picks the command from
// its first argument, writes to its real streams and returns the status as its exit code. One
// QProcess serves for all the runs, so each must finish before the next starts.
void TestCliStorage::realProgram()
{
    QTemporaryDir work;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "fr_FR.UTF-8");
    p.setProcessEnvironment(env);
    // The export below names no output, so its default file lands in this folder and not where the
    // tests were started.
    p.setWorkingDirectory(work.path());

    p.start(QStringLiteral(VELMORA_CLI_PATH), {"totals", m_example});
    // False when the program could not start or is still running after 20 seconds, so a hang fails
    // the test instead of blocking it.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray("1\tAnne\t-30\n2\tBruno\t202\n3\tClaire\t-142\n4\tDenis\t-30\n"));

    p.start(QStringLiteral(VELMORA_CLI_PATH), {"stats", m_example});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), kExampleStats);

    p.start(QStringLiteral(VELMORA_CLI_PATH), {"next", m_example});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), QByteArray("donneur\tClaire\nmorts\t\n"));

    p.start(QStringLiteral(VELMORA_CLI_PATH), {"export", m_example});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(readBytes(work.filePath("exportvelmora.csv")), kExampleCsv);

    p.start(QStringLiteral(VELMORA_CLI_PATH), {"totals", work.filePath("missing.vms")});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().startsWith("velmora-cli totals: cannot read"));

    p.start(QStringLiteral(VELMORA_CLI_PATH), {"stats"});
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 2);

    // An output name that is not UTF-8, through the shell: refused whole.
    p.start(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" export \"$1\" \"$(printf 'sortie\\351.csv')\"",
                                        QStringLiteral(VELMORA_CLI_PATH), m_example});
    // The shell supplied the raw byte that a QString argument could not carry: octal 351 is 3*64 +
    // 5*8 + 1 = 233, or 0xE9. `exec` put the program in the shell's place, so the exit code is the
    // program's own.
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(p.readAllStandardError(),
             QByteArray("velmora-cli export: the file name \"sortie\\xE9.csv\" is not valid UTF-8; rename the file\n"));
    // The pattern covers just the start of the name, so a file written under a changed but
    // readable name would be found too.
    QCOMPARE(QDir(work.path()).entryList({"sortie*"}, QDir::Files), QStringList{});
}

int main(int argc, char **argv)
{
    // The export writes dates in the user's regional form: pin it to French.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    // Created after the variable is set, because on Unix the application object takes its locale
    // from the environment when it is constructed.
    QCoreApplication app(argc, argv);
    TestCliStorage test;
    // `qExec` returns the number of failed tests, so the exit status is 0 only if none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clistorage.moc"

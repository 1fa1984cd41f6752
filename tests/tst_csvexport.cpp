/*
 * Tests the CSV export of a saved card game, at two levels. Most cases pass game bytes through
 * csvOf, which parses them and returns the CSV in memory, and then compare either the whole text
 * or the deal lines cut out by dealLines. The others call EXPORTDONNEES on real paths and check
 * both its optional error and the bytes left on disk. Those files share one temporary directory
 * for the whole run, so each test picks names that do not disturb the others.
 */
#include "savedgamefixture.h"

#include "storage/csvexport.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The nine fixed columns, in UTF-8; the seven seat names follow in each expected header. The
// literal is broken after \xa9 because a hex escape takes in every hex digit that follows, so the
// "f" of "fense" or the final "e" would become part of it.
const QByteArray kHeaderStart =
    "\"heure\",\"preneur\",\"attaque\",\"d\xc3\xa9" "fense\",\"contrat\",\"nombre de bouts\",\"petit au bout\","
    "\"poign\xc3\xa9" "e\",\"chelem\",";

QByteArray csvOf(const QByteArray &game)
{
    velmora::IniDocument doc;
    doc.parse(game);
    return velmora::csvOfGame(doc, velmora::DateTimeText());
}

// Needs at least the header with its line end, since two pieces are removed unconditionally.
// Splitting on LF leaves an empty piece after the final CRLF, which is the last one dropped. A
// field containing a line break would be cut in two here.
QList<QByteArray> dealLines(const QByteArray &csv)
{
    QList<QByteArray> lines = csv.split('\n');
    lines.removeFirst();  // the header
    lines.removeLast();   // after the last line end
    for (QByteArray &l : lines)
        l.chop(1);  // the CR
    return lines;
}

}  // namespace

// Qt Test runs each private slot as a test, in declaration order, except dealFields_data, which
// supplies the rows for dealFields. All of them run on one object, so m_dir lives from the first
// test to the last and is deleted with its contents afterwards.
class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    void example();
    void dealFields_data();
    void dealFields();
    void cancelledDealsLeaveNoLine();
    void namesAsLoadingReadsThem();
    void manyDeals();
    void missingGameGivesTheHeaderAlone();
    void repeatedExportGivesTheSameFile();
    void outputCannotBeWritten();
    void gameCannotBeRead();

private:
    QTemporaryDir m_dir;
};

void TestCsvExport::example()
{
    const QString game = m_dir.filePath("example.vms");
    const QString out = m_dir.filePath("exportvelmora.csv");
    QVERIFY(writeBytes(game, exampleGame()));
    // The old content is longer than the new export, so a write that failed to truncate would
    // leave a tail of dots and break the comparison below.
    QVERIFY(writeBytes(out, "an older export, longer than the new one........................................."
                            "...................................................................................."
                            "...................................................................................."
                            "...................................................................................."));
    QCOMPARE(velmora::EXPORTDONNEES(game, out), std::nullopt);
    QCOMPARE(readBytes(out),
             kHeaderStart + "\"Anne\",\"Bruno\",\"Claire\",\"Denis\",\"\",\"\",\"\"\r\n"
                            "\"05/03/2011 20:41:07\",\"2\",174,-58,\"2\",2,\"0\",\"\",\"\",-58,174,-58,-58,0,0,0\r\n"
                            "\"05/03/2011 20:49:52\",\"3\",-84,28,\"1\",1,\"0\",\"\",\"\",28,28,-84,28,0,0,0\r\n");
}

// Each row gives extra [general] keys, the keys of deal 1 and the exact line expected without its
// CRLF. Both inputs must end in a newline because dealFields appends more text to them. A deal
// without "quand" shows 30/12/1899 with no time.
void TestCsvExport::dealFields_data()
{
    QTest::addColumn<QByteArray>("general");
    QTest::addColumn<QByteArray>("deal");
    QTest::addColumn<QByteArray>("line");

    const QByteArray four = "nombre=4\n";
    // Two bouts need 41 points, so 45 is 4 over: 25 + 4 = 29 from each opponent, or 87 for the
    // taker against three. Bonuses add to the 29 before it is multiplied: a simple poignée gives
    // 29 + 20 = 49, hence 147 and -49.
    const QByteArray base = "preneur=1\npoints=45\nnbbouts=2\ncontrat=1\nmort2=0\n";
    QTest::newRow("simple poignée") << four << base + "simple=1\nattaque=111\n"
                                    << QByteArray("\"30/12/1899\",\"1\",111,0,\"1\",2,\"\",\"simple\",\"\",147,-49,-49,-49,0,0,0");
    QTest::newRow("double poignée") << four << base + "double=1\n" << QByteArray("\"30/12/1899\",\"1\",0,0,\"1\",2,\"\",\"double\",\"\",177,-59,-59,-59,0,0,0");
    QTest::newRow("triple poignée wins over the others")
        << four << base + "simple=1\ntriple=1\n" << QByteArray("\"30/12/1899\",\"1\",0,0,\"1\",2,\"\",\"triple\",\"\",207,-69,-69,-69,0,0,0");
    // An announced and made chelem adds 400 per opponent: 429 each, 1287 for the taker.
    // Unannounced it adds 200, giving 229 and 687. Announced and failed it takes 200 away: 29 -
    // 200 = -171, so the taker loses 513.
    QTest::newRow("chelem announced and made")
        << four << base + "annoncechelem=1\nchelemok=1\n"
        << QByteArray("\"30/12/1899\",\"1\",0,0,\"1\",2,\"\",\"\",\"annonc\xc3\xa9 et r\xc3\xa9" "alis\xc3\xa9\",1287,-429,-429,-429,0,0,0");
    QTest::newRow("chelem made without announcement")
        << four << base + "chelemok=1\n" << QByteArray("\"30/12/1899\",\"1\",0,0,\"1\",2,\"\",\"\",\"r\xc3\xa9" "alis\xc3\xa9\",687,-229,-229,-229,0,0,0");
    QTest::newRow("chelem announced and failed")
        << four << base + "annoncechelem=1\n" << QByteArray("\"30/12/1899\",\"1\",0,0,\"1\",2,\"\",\"\",\"annonc\xc3\xa9\",-513,171,171,171,0,0,0");
    // The "poignee" and "chelem" texts replace only the wording, while simple=1 still counts in
    // the 147. A numbered key replaces that seat's computed score: seat 2 shows 5 instead of -49,
    // and the unreadable value for seat 7 becomes 0.
    QTest::newRow("keys of another writer take precedence")
        << four << base + "simple=1\npoignee=Poign\xc3\xa9" "e \"triple\"\nchelem=non\n2=5\n7=x\n"
        << QByteArray("\"30/12/1899\",\"1\",0,0,\"1\",2,\"\",\"Poign\xc3\xa9" "e \"\"triple\"\"\",\"non\",147,5,-49,-49,0,0,0");
    // Contract 2 doubles 29 to 58. The three defenders lose 58 each, 174 in all, shared as 116 for
    // the taker in seat 3 and 58 for the partner in seat 5. Dead seats 1 and 7 stay at 0.
    QTest::newRow("five seats, partner and two dead")
        << QByteArray("nombre=5\nmorts=2\n") << QByteArray("preneur=3\nappele=5\nmort1=1\nmort2=7\npoints=45\nnbbouts=2\ncontrat=2\n")
        << QByteArray("\"30/12/1899\",\"3\",0,0,\"2\",2,\"\",\"\",\"\",0,-58,116,-58,58,-58,0");
    // With no partner the taker plays alone against four: 36 points with three bouts just meets
    // the target, so 25 from each makes 100.
    QTest::newRow("taker calls himself")
        << QByteArray("nombre=5\n") << QByteArray("preneur=2\nappele=2\npoints=36\nnbbouts=3\ncontrat=1\nmort2=0\n")
        << QByteArray("\"30/12/1899\",\"2\",0,0,\"1\",3,\"\",\"\",\"\",-25,100,-25,-25,-25,0,0");
    QTest::newRow("mort2 missing at one dead seat: seat 4 sits out")
        << QByteArray("nombre=3\nmorts=1\n") << QByteArray("preneur=1\nmort1=4\npoints=45\nnbbouts=2\ncontrat=1\n")
        << QByteArray("\"30/12/1899\",\"1\",0,0,\"1\",2,\"\",\"\",\"\",58,-29,-29,0,0,0,0");
    // The written attack and defence are not checked against the computed scores: -58 is kept
    // beside seats at -29, and "abc" becomes 0.
    QTest::newRow("values copied as written")
        << four << QByteArray("quand=05/03/2011 20:41:07\npreneur=2\nattaque=abc\ndefense=-58\ncontrat=1\nnbbouts=2\n"
                              "petitaubout=oui\npoints=45\nmort2=0\n")
        << QByteArray("\"05/03/2011 20:41:07\",\"2\",0,-58,\"1\",2,\"oui\",\"\",\"\",-29,87,-29,-29,0,0,0");
    QTest::newRow("quoted texts lose their quotes; as a seat it names nobody")
        << four << QByteArray("preneur= '3' \ncontrat=\"garde\"\npoints=45\nnbbouts=2\nmort2=0\n")
        << QByteArray("\"30/12/1899\",\"3\",0,0,\"garde\",2,\"\",\"\",\"\",0,0,0,0,0,0,0");
    QTest::newRow("double quotes doubled, commas kept")
        << four << QByteArray("preneur=1,5 \"x\"\nmort2=0\n")
        << QByteArray("\"30/12/1899\",\"1,5 \"\"x\"\"\",0,0,\"\",0,\"\",\"\",\"\",0,0,0,0,0,0,0");
    QTest::newRow("unreadable date: as the game holds it")
        << four << QByteArray("quand=hier\nmort2=0\n")
        << QByteArray("\"hier\",\"\",0,0,\"\",0,\"\",\"\",\"\",0,0,0,0,0,0,0");
    QTest::newRow("date in ISO 8601 over the regional one")
        << four << QByteArray("quand=01/01/2000 10:00:00\nmort2=0\nquandiso=2011-03-05T20:41:07\n")
        << QByteArray("\"05/03/2011 20:41:07\",\"\",0,0,\"\",0,\"\",\"\",\"\",0,0,0,0,0,0,0");
    // The first number is taken as the month here, so 3/5/2011 comes out as 5 March, with the hour
    // padded to two digits.
    QTest::newRow("date of a game written under US settings")
        << four << QByteArray("quand=3/5/2011 9:05:03\nmort2=0\n")
        << QByteArray("\"05/03/2011 09:05:03\",\"\",0,0,\"\",0,\"\",\"\",\"\",0,0,0,0,0,0,0");
}

void TestCsvExport::dealFields()
{
    QFETCH(QByteArray, general);
    QFETCH(QByteArray, deal);
    QFETCH(QByteArray, line);
    const QList<QByteArray> lines = dealLines(csvOf("[general]\n1=A\n" + general + "parties=1\n[1]\n" + deal));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0], line);
}

// Deal 3 has visible=0 and must vanish without ending the export or shifting the others. Each
// taker equals its deal number, so the second field shows which deals remain and in what order.
void TestCsvExport::cancelledDealsLeaveNoLine()
{
    QByteArray game = "[general]\n1=A\n2=B\n3=C\n4=D\nnombre=4\nparties=5\n";
    for (int k = 1; k <= 5; ++k)
        game += "[" + QByteArray::number(k) + "]\nvisible=" + (k == 3 ? "0" : "1") + "\npreneur=" + QByteArray::number(k) + "\n";
    const QByteArray csv = csvOf(game);
    QVERIFY(csv.startsWith(kHeaderStart + "\"A\",\"B\",\"C\",\"D\",\"\",\"\",\"\"\r\n"));
    const QList<QByteArray> lines = dealLines(csv);
    QCOMPARE(lines.size(), 4);
    QStringList takers;
    for (const QByteArray &l : lines)
        takers << QString::fromUtf8(l.split(',').at(1));
    QCOMPARE(takers, (QStringList{"\"1\"", "\"2\"", "\"4\"", "\"5\""}));
}

// The encodings are mixed within one game: a lone \xe9 is not valid UTF-8 and is read as
// Windows-1252, while the second name is already UTF-8 and must not be converted twice. Its plain
// quotes are dropped, but the curly ones, \x93 and \x94, belong to the name.
void TestCsvExport::namesAsLoadingReadsThem()
{
    // A name typed in Windows-1252 comes out in UTF-8, as the game shows it.
    const QByteArray csv = csvOf("[general]\n1=Zo\xe9\n2='Ren\xc3\xa9'\n3=\x93" "C\x94\nnombre=3\nparties=0\n");
    QCOMPARE(csv, kHeaderStart + "\"Zo\xc3\xa9\",\"Ren\xc3\xa9\",\"\xe2\x80\x9c" "C\xe2\x80\x9d\",\"\",\"\",\"\",\"\"\r\n");
}

void TestCsvExport::manyDeals()
{
    QByteArray game = "[general]\nnombre=3\nparties=300\n";
    for (int k = 1; k <= 300; ++k)
        game += "[" + QByteArray::number(k) + "]\npreneur=1\nattaque=" + QByteArray::number(k) + "\n";
    const QList<QByteArray> lines = dealLines(csvOf(game));
    QCOMPARE(lines.size(), 300);
    // Each deal's attack is its own number, so the last line holding 300 shows that the order
    // survives beyond one- and two-digit section names.
    QCOMPARE(lines[299].split(',').at(2), QByteArray("300"));
}

// A path where no file exists and a null path both count as an empty game, not an error. The
// export still succeeds, with seven empty names.
void TestCsvExport::missingGameGivesTheHeaderAlone()
{
    const QString out = m_dir.filePath("nogame.csv");
    QCOMPARE(velmora::EXPORTDONNEES(m_dir.filePath("never-saved.vms"), out), std::nullopt);
    QCOMPARE(readBytes(out), kHeaderStart + "\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    QCOMPARE(velmora::EXPORTDONNEES(QString(), out), std::nullopt);
    QCOMPARE(readBytes(out), kHeaderStart + "\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

void TestCsvExport::repeatedExportGivesTheSameFile()
{
    const QString game = m_dir.filePath("twice.vms");
    QVERIFY(writeBytes(game, exampleGame()));
    const QString before = QDir::currentPath();
    // Without a second argument the export goes to exportvelmora.csv in the current directory.
    // QVERIFY and QCOMPARE return from the function on failure, so the results are only stored
    // until the old directory is restored; otherwise later tests would run in the wrong place.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const auto first = velmora::EXPORTDONNEES(game);
    const QByteArray once = readBytes("exportvelmora.csv");
    const auto second = velmora::EXPORTDONNEES(game);
    const QByteArray twice = readBytes("exportvelmora.csv");
    QDir::setCurrent(before);
    QCOMPARE(first, std::nullopt);
    QCOMPARE(second, std::nullopt);
    // Two empty reads would also be equal, so this makes sure there is real content to compare.
    QVERIFY(once.contains("Bruno"));
    QCOMPARE(twice, once);
}

void TestCsvExport::outputCannotBeWritten()
{
    const QString game = m_dir.filePath("game.vms");
    QVERIFY(writeBytes(game, exampleGame()));
    // A directory at the output path makes it impossible to open as a file, whatever rights the
    // user running the test has.
    QVERIFY(QDir(m_dir.path()).mkdir("folder.csv"));
    const auto error = velmora::EXPORTDONNEES(game, m_dir.filePath("folder.csv"));
    QVERIFY(error.has_value());
    QVERIFY(!error->message.isEmpty());
    QCOMPARE(readBytes(game), exampleGame());
}

// Unlike a missing game, one that exists but cannot be read is an error, and the previous export
// must survive it byte for byte.
void TestCsvExport::gameCannotBeRead()
{
    const QString out = m_dir.filePath("kept.csv");
    QVERIFY(writeBytes(out, "older export\r\n"));
    QVERIFY(QDir(m_dir.path()).mkdir("folder.vms"));
    const auto error = velmora::EXPORTDONNEES(m_dir.filePath("folder.vms"), out);
    QVERIFY(error.has_value());
    QVERIFY(!error->message.isEmpty());
    QCOMPARE(readBytes(out), QByteArray("older export\r\n"));
}

int main(int argc, char **argv)
{
    // The date field is written in the user's regional form: pin it to French.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QCoreApplication app(argc, argv);
    TestCsvExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_csvexport.moc"

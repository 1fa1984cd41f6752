/*
 * Checks that saved games survive loading, saving and rewriting: names, seat counts, deals, dates
 * and running totals must come out the same whatever the encoding, line ends, regional settings or
 * damage of the text. Text is read by two routes, the document kept for rewriting a file and the
 * reader fed in pieces, and the helpers at the top fail a test when the two disagree. Writing is
 * compared in the same way, a rewritten document against the text made at once. The file tests
 * share one temporary folder, so a file left by one data row is still there for the next. The
 * expected regional dates are French, which is why main pins the locale before the tests run.
 */
#include "dealbuilder.h"
#include "savedgamefixture.h"

#include "core/dealerrotation.h"
#include "core/scoring.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/inisyntax.h"
#include "storage/savedgame.h"
#include "storage/savedgamereader.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/resource.h>

using velmora::Game;
using velmora::IniDocument;
using velmora::LoadedGame;
using velmora::StorageError;

namespace {

// The running totals of the loaded rows as text: "1:-58,174,-58,-58 2:- "
// for a game of four whose deal 2 is cancelled.
QString rowsText(const LoadedGame &loaded, int seats)
{
    QString out;
    // Slot 0 stands for no deal, so counting starts at 1. A load whose rows hold slot 0 alone, or
    // nothing at all, gives an empty string.
    for (std::size_t i = 1; i < loaded.rows.size(); ++i) {
        out += QString::number(i) + u':';
        if (!loaded.rows[i]) {
            // A cancelled deal has no totals of its own. The dash tells it from a deal that scored
            // nothing, which repeats the totals of the deal before it.
            out += u'-';
        } else {
            QStringList cells;
            for (int n = 1; n <= seats; ++n)
                cells << QString::number((*loaded.rows[i])[static_cast<std::size_t>(n)]);
            out += cells.join(u',');
        }
        out += u' ';
    }
    return out.trimmed();
}

// For tests where loading must succeed. On an error the message is logged first, because the
// std::get below then throws bad_variant_access, which says nothing about the cause. Tests that
// expect an error call CHARGE themselves.
LoadedGame load(Game &game, const QString &path)
{
    auto result = velmora::CHARGE(game, path);
    if (const auto *error = std::get_if<StorageError>(&result))
        qWarning("unexpected error: %s", qPrintable(error->message));
    return std::get<LoadedGame>(result);
}

// Whether two loads gave the same game: the same names, table, deal
// records, figures and rows.
bool sameLoad(const Game &a, const LoadedGame &la, const Game &b, const LoadedGame &lb)
{
    // VMCHANGE and PARTIES take no part in the comparison; loadResetsTheGame checks what loading
    // does to those two.
    return la.dealCount == lb.dealCount && la.rows == lb.rows && a.LESPARTIES == b.LESPARTIES &&
           a.JOUEUR == b.JOUEUR && a.NOMBRE == b.NOMBRE && a.MORTS == b.MORTS && a.DONNEUR == b.DONNEUR;
}

// `text` read in one pass, given to the reader in pieces of `piece` bytes
// (the whole text at once for 0).
LoadedGame loadInOnePass(Game &game, const QByteArray &text, const velmora::DateTimeText &dates, qsizetype piece = 0)
{
    velmora::SavedGameReader reader(dates, text.size());
    // The step stays above zero even for an empty text. The loop then takes no turn, and finish is
    // called on a reader that was fed nothing, which is a case of its own for the reader.
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(text.size(), 1);
    // The last piece is cut to what is left, since sliced must stay inside the view: 20 bytes in
    // pieces of 7 are fed as 7, 7 and 6.
    for (qsizetype at = 0; at < text.size(); at += step)
        reader.feed(QByteArrayView(text).sliced(at, std::min(step, text.size() - at)));
    return reader.finish(game);
}

// A game's text read both ways the program reads one: through the document
// kept to rewrite the file, and in one pass as a file is loaded, under the
// given regional settings. Both must give the same game; the document's is
// returned.
LoadedGame loadText(Game &game, const QByteArray &text, const QLocale &region = QLocale::system())
{
    // Each route gets its own game and its own DateTimeText, so nothing one of them remembers can
    // help or mislead the other. Pieces of 7 bytes cut keys, values and line ends at shifting
    // places, which the document, given the whole text, never has to cope with.
    IniDocument doc;
    doc.parse(text);
    const LoadedGame viaDocument = velmora::loadGame(game, doc, velmora::DateTimeText(region));
    Game other;
    const LoadedGame onePass = loadInOnePass(other, text, velmora::DateTimeText(region), 7);
    // qFail records the failure against the running test but does not leave this helper, so the
    // caller still receives the document's game and goes on with its own checks.
    if (!sameLoad(game, viaDocument, other, onePass))
        QTest::qFail("the one-pass reader and the document read different games", __FILE__, __LINE__);
    return viaDocument;
}

// Builds a table of four whose deals all differ, so that a lost, repeated or swapped deal shows.
// Deal 1 has 41 points, 1 bout and roles(2); deal 4 has 44 points, no bout and roles(1).
Game gameOfDeals(int deals)
{
    Game g;
    g.NOMBRE = 4;
    for (int n = 1; n <= 4; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = "J" + std::to_string(n);
    for (int k = 1; k <= deals; ++k) {
        velmora::TCALCUL d = DealBuilder().points(40 + k).bouts(k % 4).contrat(2).roles(1 + k % 4);
        d.NUMERO = k;
        // Day 40607 is 5 March 2011 and the half is noon, so deal 1 is dated 6 March 2011 at 12:00
        // and each later deal one day after the one before.
        d.QUAND = 40607 + k + 0.5;
        g.storeDeal(k, d);
    }
    // Replayed once every deal is stored, so that the players' figures cover them all. A test that
    // changes deals afterwards has to replay again if it relies on those figures.
    g.replayDeals();
    return g;
}

// A day count of the tests' dates.
double moment(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0)
{
    // The time is passed in milliseconds: 20:41:07 is (20 * 60 + 41) * 60 + 7 = 74467 seconds, so
    // 74467000. The largest time of a day, 86399000, still fits an int.
    return velmora::dayCountOf(QDate(year, month, day), ((hours * 60 + minutes) * 60 + seconds) * 1000);
}

// `text` without its lines in ISO 8601: as an earlier version wrote it.
QByteArray withoutIsoDates(QByteArray text)
{
    // The pattern asks for CR LF, as the program writes it. A text with bare LF ends would come
    // back unchanged, so callers pass text made by savedGameText.
    static const QRegularExpression isoLine(QStringLiteral("quandiso=[^\\r\\n]*\\r\\n"));
    return QString::fromUtf8(text).remove(isoLine).toUtf8();
}

// A child process started with the regional settings `region` (LC_ALL and
// LANG): its exit code, -1 when it did not end by itself.
int runIn(const QString &region, const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so it alone would settle the formats; LANG
    // is set to match. LANGUAGE is taken out because it could still choose another language than
    // the one asked for.
    env.insert("LC_ALL", region);
    env.insert("LANG", region);
    env.remove("LANGUAGE");
    p.setProcessEnvironment(env);
    p.start(program, args);
    // The value -1 covers a program that could not start, one still running after 20 seconds and
    // one that crashed. A program still running at that point is killed when the QProcess goes out
    // of scope.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (p.exitCode() != 0)
        qWarning("%s", p.readAllStandardError().constData());
    return p.exitCode();
}

// A deal section with every key the program writes.
QByteArray dealSection(int number, const QByteArray &changes = QByteArray())
{
    QByteArray s = "[" + QByteArray::number(number) + "]\n";
    // The section is built under the placeholder name d and renamed at the end. Unchanged, it is a
    // deal taken by seat 1 with 45 points and 2 bouts at contract 1: two bouts need 41 points, so
    // the stake is 25 + 4 = 29 for each opponent. It carries neither donneur nor quandiso, so its
    // date comes from the regional text.
    IniDocument doc;
    doc.parse("[d]\nvisible=1\npreneur=1\nappele=0\nmort1=0\nmort2=0\nattaque=0\ndefense=0\nquand=05/03/2011 20:41:07\n"
              "points=45\npointspreneur=1\nnbbouts=2\nboutspreneur=1\ncontrat=1\npetitaubout=0\npetitauboutpreneur=1\n"
              "simple=0\ndouble=0\ntriple=0\nchelemok=0\nannoncechelem=0\n");
    // Changes are separated by single spaces, so a value holding a space cannot be passed this
    // way; callers use replace on the result for that. An entry without a key before its equals
    // sign is skipped, which also makes the empty default harmless.
    for (const QByteArray &kv : changes.split(' ')) {
        const qsizetype eq = kv.indexOf('=');
        if (eq > 0)
            doc.setValue("d", kv.left(eq), kv.mid(eq + 1));
    }
    // The header is the only place where the bracketed placeholder occurs, so replacing it gives
    // the section its number and touches nothing else. The line ends come out as CR LF, and mixing
    // them with the LF of the surrounding test texts is deliberate input for the readers.
    return doc.toBytes().replace("[d]", "[" + QByteArray::number(number) + "]");
}

}  // namespace

// One slot per behaviour, with a _data slot of the same name giving the rows where there are
// several inputs. Because the class is declared in a source file, the generated moc code has to be
// included at its end, after the full declaration.
class TestSavedGame : public QObject {
    Q_OBJECT
private slots:
    void textInOnePassIsTheDocumentsText_data();
    void textInOnePassIsTheDocumentsText();
    void exampleLoads_data();
    void exampleLoads();
    void loadResetsTheGame();
    void savingTheExampleWritesItBack();
    void loadSaveLoad();
    void savingFewerDealsKeepsLaterSections();
    void commentsAndForeignKeysSurvive();
    void loadingEdgeCases_data();
    void loadingEdgeCases();
    void seatNames_data();
    void seatNames();
    void namesReadBackAsTyped_data();
    void namesReadBackAsTyped();
    void handEditedGames_data();
    void handEditedGames();
    void cancelledDealSavedAsZeros();
    void dealers_data();
    void dealers();
    void gameWithoutDealersLoadsAsBefore();
    void badInput_data();
    void badInput();
    void onePassReadsAsTheDocument_data();
    void onePassReadsAsTheDocument();
    void randomTextsReadAlike();
    void missingOrUnreadableFile();
    void datesSurviveOtherRegions_data();
    void datesSurviveOtherRegions();
    void oldGameReadUnderOtherRegions_data();
    void oldGameReadUnderOtherRegions();
    void oldGameGainsIsoDatesWhenSaved();
    void unreadableDateKeptAsWritten_data();
    void unreadableDateKeptAsWritten();
    void isoDatePreferred_data();
    void isoDatePreferred();
    void datesSurviveProgramsOfOtherRegions();
    void theLargestGameIsReadWhole();
    void saveFailureKeepsTheOldFile();
    void saveFailureOnAFullDisk();

private:
    // One folder serves the whole run and is deleted with the test object. Tests use file names of
    // their own, but the rows of one test share a name, so a row has to overwrite or remove what
    // the row before left.
    QTemporaryDir m_dir;
};

void TestSavedGame::exampleLoads_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    // The same game with each kind of line end has to give the same result, so the expected values
    // in exampleLoads are written only once.
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

void TestSavedGame::exampleLoads()
{
    QFETCH(QByteArray, lineEnd);
    const QString path = m_dir.filePath("example.vms");
    QVERIFY(writeBytes(path, exampleGame(lineEnd)));

    Game g;
    const LoadedGame loaded = load(g, path);
    QCOMPARE(loaded.dealCount, 2);
    // In deal 1 seat 2 takes 58 from each of three opponents and gains 174. In deal 2 seat 3 loses
    // 28 to each of the others: seat 3 goes from -58 to -58 - 84 = -142, seat 2 from 174 to 202,
    // and seats 1 and 4 from -58 to -30.
    QCOMPARE(rowsText(loaded, 4), QStringLiteral("1:-58,174,-58,-58 2:-30,202,-142,-30"));
    QVERIFY(!loaded.rows[0]);
    QCOMPARE(g.NOMBRE, 4);
    QCOMPARE(g.MORTS, 0);
    QCOMPARE(g.JOUEUR[2].NOMS, std::string("Bruno"));
    QCOMPARE(g.JOUEUR[5].NOMS, std::string());
    // Two deals and the unused slot 0, so a deal's number is its index.
    QCOMPARE(g.LESPARTIES.size(), std::size_t{3});
    // QCOMPARE compares doubles with a relative tolerance of about one in 10^12. At this size that
    // is a few thousandths of a second, so a date wrong by one second still fails.
    QCOMPARE(g.LESPARTIES[2].QUAND, 40607.0 + (20 * 3600 + 49 * 60 + 52) / 86400.0);
    QCOMPARE(g.LESPARTIES[1].ATTAQUE, 174);
    QCOMPARE(g.JOUEUR[2].NBGARDE, 1);
    QCOMPARE(g.JOUEUR[3].NBPERDU, 1);
}

void TestSavedGame::loadResetsTheGame()
{
    const QString path = m_dir.filePath("reset.vms");
    QVERIFY(writeBytes(path, exampleGame()));
    // The game is filled on purpose with more deals, another name and changed flags than the file
    // holds, so that anything loading leaves behind shows below.
    Game g = gameOfDeals(6);
    g.VMCHANGE = true;
    g.PARTIES = 6;
    g.JOUEUR[7].NOMS = "Gaston";
    const LoadedGame loaded = load(g, path);
    QCOMPARE(loaded.dealCount, 2);
    QCOMPARE(g.VMCHANGE, false);
    QCOMPARE(g.PARTIES, 0);
    QCOMPARE(g.JOUEUR[7].NOMS, std::string());
    QCOMPARE(g.LESPARTIES.size(), std::size_t{3});
    // The total comes from the file's two deals alone, -58 + 28 = -30, with nothing carried over
    // from the six deals held before.
    QCOMPARE(g.JOUEUR[1].TOTAL, -30);
}

void TestSavedGame::savingTheExampleWritesItBack()
{
    const QString in = m_dir.filePath("in.vms");
    const QString out = m_dir.filePath("out.vms");
    QVERIFY(writeBytes(in, exampleGame("\n")));
    Game g;
    load(g, in);
    // The first save makes a file that did not exist; the later one rewrites the file that was
    // loaded, whose lines end in LF. Both have to give the same bytes with CR LF and the check for
    // two deals.
    QCOMPARE(velmora::SAUVE(g, out), std::nullopt);
    QCOMPARE(readBytes(out), withCheck(exampleGame("\r\n"), 2));
    // Saving over the file it came from changes nothing but the line ends
    // and the check.
    QCOMPARE(velmora::SAUVE(g, in), std::nullopt);
    QCOMPARE(readBytes(in), withCheck(exampleGame("\r\n"), 2));
}

void TestSavedGame::loadSaveLoad()
{
    const QString path = m_dir.filePath("roundtrip.vms");
    Game original = gameOfDeals(7);
    // Five players and two dead seats fill all seven places, so every name and every role can be
    // tested at once.
    original.NOMBRE = 5;
    original.MORTS = 2;
    original.JOUEUR[5].NOMS = "Émile";
    original.JOUEUR[6].NOMS = "A=B";
    original.JOUEUR[7].NOMS = "Gaston";
    // A cancelled deal is stored without its contents, which is why deal 3 is missing from the
    // list of deals compared one by one further down.
    original.LESPARTIES[3].VISIBLE = false;
    original.LESPARTIES[4] = DealBuilder().points(50, false).bouts(1, false).contrat(6).petit(2).poignee(3)
                                 .chelem(true, false).roles(2, 2, 6, 7);
    original.LESPARTIES[5] = DealBuilder().points(91).bouts(3).contrat(4).petit(1).poignee(1).chelem(true, true)
                                 .roles(5, 1, 3, 4);
    // A whole day count is midnight, which the regional form writes as a date without a time; the
    // date has to come back from that shorter text too.
    original.LESPARTIES[5].QUAND = 40607.0;  // midnight
    // Deals 4 and 5 were put in place directly, without storeDeal, so the replay has to come after
    // the last change and before the first save.
    original.replayDeals();

    QCOMPARE(velmora::SAUVE(original, path), std::nullopt);
    Game first;
    const LoadedGame a = load(first, path);
    QCOMPARE(velmora::SAUVE(first, path), std::nullopt);
    // These bytes come from the second save, written from a loaded game. The third save at the end
    // is held against them, so the text has to settle after one round.
    const QByteArray saved = readBytes(path);
    Game second;
    const LoadedGame b = load(second, path);

    QCOMPARE(a.dealCount, 7);
    QCOMPARE(rowsText(b, 7), rowsText(a, 7));
    QVERIFY(!a.rows[3]);
    for (std::size_t n = 1; n <= 7; ++n)
        QVERIFY(second.JOUEUR[n] == first.JOUEUR[n]);
    QVERIFY(second.LESPARTIES == first.LESPARTIES);
    QCOMPARE(second.NOMBRE, 5);
    QCOMPARE(second.MORTS, 2);
    QCOMPARE(second.JOUEUR[5].NOMS, std::string("Émile"));
    QCOMPARE(second.JOUEUR[6].NOMS, std::string("A=B"));
    // The visible deals come back as they were stored, bar the deal number.
    for (std::size_t k : {1, 2, 4, 5, 6, 7}) {
        velmora::TCALCUL expected = original.LESPARTIES[k];
        // Deals 4 and 5 were built without a number, and a loaded deal takes the number of its
        // section, so the expected record is given its index before the comparison.
        expected.NUMERO = static_cast<std::int32_t>(k);
        QVERIFY2(second.LESPARTIES[k] == expected, qPrintable(QString::number(k)));
    }
    // A third save writes the very same bytes.
    QCOMPARE(velmora::SAUVE(second, path), std::nullopt);
    QCOMPARE(readBytes(path), saved);
}

void TestSavedGame::savingFewerDealsKeepsLaterSections()
{
    const QString path = m_dir.filePath("five.vms");
    // The file first holds five deals, then a game of three is saved over it. Only the count in
    // the general section drops to 3; sections 4 and 5 stay in the file, and loading has to stop
    // at the count.
    QCOMPARE(velmora::SAUVE(gameOfDeals(5), path), std::nullopt);
    const QByteArray five = readBytes(path);
    QCOMPARE(velmora::SAUVE(gameOfDeals(3), path), std::nullopt);

    IniDocument doc;
    QCOMPARE(doc.readFile(path), std::nullopt);
    QCOMPARE(doc.readInteger("general", "parties", -1), 3);
    QVERIFY(doc.hasSection("4"));
    QVERIFY(doc.hasSection("5"));
    // Sections 4 and 5 are exactly those of the five-deal file, before the
    // check of the new text.
    const QByteArray three = readBytes(path);
    // The slice runs from the header of deal 4 to just before the check section. The check depends
    // on the whole text, so it is cut off on both sides before comparing.
    const QByteArray later = five.mid(five.indexOf("[4]"), five.indexOf("\r\n[controle]") - five.indexOf("[4]"));
    QVERIFY(three.left(three.indexOf("\r\n[controle]")).endsWith(later));

    Game g;
    const LoadedGame loaded = load(g, path);
    QCOMPARE(loaded.dealCount, 3);
    QCOMPARE(g.LESPARTIES.size(), std::size_t{4});
}

void TestSavedGame::commentsAndForeignKeysSurvive()
{
    const QString path = m_dir.filePath("foreign.vms");
    QByteArray text = "; written by hand\n"
                      "[General]\n; players\n1=Anne\nCouleur=bleu\nNombre=3\nparties=1\n\n"
                      "[1]\n; a fine deal\npreneur=1\nnote=belle donne\n\n"
                      "[autre]\ncle=valeur\n";
    QVERIFY(writeBytes(path, text));
    Game g;
    load(g, path);
    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    const QByteArray saved = readBytes(path);

    // An existing line keeps its place and spelling, the controle line goes directly under the
    // header, and keys the file lacked are added after its own: the name of seat 2 follows
    // parties, the last key written by hand.
    QVERIFY(saved.startsWith("; written by hand\r\n[General]\r\ncontrole=crc32\r\n; players\r\n1=Anne\r\nCouleur=bleu\r\nNombre=3\r\n"
                             "parties=1\r\n2=\r\n"));
    QVERIFY(saved.contains("[1]\r\n; a fine deal\r\npreneur=1\r\nnote=belle donne\r\nvisible=1\r\n"));
    QVERIFY(saved.left(saved.indexOf("\r\n[controle]")).endsWith("\r\n\r\n[autre]\r\ncle=valeur\r\n"));
    // Keys match in any case, so the count is updated in the line spelled Nombre. A second line in
    // lower case would leave two values for one key.
    QCOMPARE(saved.count("Nombre="), 1);
    QCOMPARE(saved.count("nombre="), 0);
}

void TestSavedGame::loadingEdgeCases_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("dealCount");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QString>("rows");

    // The parties line is left out here so that each row can add its own or none. In the rows
    // below, a default deal at four seats is worth 3 * 29 = 87 to seat 1 and -29 to each of the
    // others.
    const QByteArray general4 = "[general]\n1=A\n2=B\n3=C\n4=D\nmorts=0\nnombre=4\n";
    QTest::newRow("no deals") << general4 + "parties=0\n" + dealSection(1) << 0 << 4 << "";
    QTest::newRow("parties missing") << general4 + dealSection(1) << 0 << 4 << "";
    // The cancelled deal leaves no totals but keeps its number, and deal 3 goes on from deal 1: 87
    // + 87 = 174.
    QTest::newRow("cancelled deal inside the count")
        << general4 + "parties=3\n" + dealSection(1) + dealSection(2, "visible=0") + dealSection(3) << 3 << 4
        << "1:87,-29,-29,-29 2:- 3:174,-58,-58,-58";
    QTest::newRow("attaque and defense edited by hand have no effect")
        << general4 + "parties=1\n" + dealSection(1, "attaque=9999 defense=-1") << 1 << 4 << "1:87,-29,-29,-29";
    // The replacement also hits pointspreneur, boutspreneur and petitauboutpreneur, so four keys
    // of the deal are in mixed case, not only the taker's.
    QTest::newRow("names in any case")
        << QByteArray("[GENERAL]\n1=A\n2=B\n3=C\n4=D\nNOMBRE=4\nParties=1\n") + dealSection(1).replace("preneur", "PRENEUR")
        << 1 << 4 << "1:87,-29,-29,-29";
    // With three seats the taker has two opponents, so the same deal gives 2 * 29 = 58.
    QTest::newRow("nombre missing means three")
        << QByteArray("[general]\n1=A\n2=B\n3=C\nparties=1\n") + dealSection(1) << 1 << 3 << "1:58,-29,-29";
    // Only the table's one dead seat is read: without mort1 nobody sits
    // out, and the default of mort2 removes no player.
    QTest::newRow("mort1 and mort2 missing: nobody sits out")
        << QByteArray("[general]\nmorts=1\nnombre=4\nparties=1\n[1]\npreneur=1\npoints=45\nnbbouts=2\ncontrat=1\n")
        << 1 << 5 << "1:87,-29,-29,-29,-29";
    // Seat 5 is the dead seat and its total stays 0, while the three opponents left pay 29 each.
    QTest::newRow("mort2 missing at one dead seat")
        << QByteArray("[general]\nmorts=1\nnombre=4\nparties=1\n[1]\npreneur=1\nmort1=5\npoints=45\nnbbouts=2\ncontrat=1\n")
        << 1 << 5 << "1:87,-29,-29,-29,0";
    // The missing deal 2 counts as played but scores nothing, so its row repeats the totals of
    // deal 1 instead of showing the dash of a cancelled deal.
    QTest::newRow("missing deal section inside the count is an empty deal")
        << general4 + "parties=3\n" + dealSection(1) + dealSection(3) << 3 << 4
        << "1:87,-29,-29,-29 2:87,-29,-29,-29 3:174,-58,-58,-58";
    // A word and a decimal number are both refused as whole numbers. The seat count falls back to
    // three and the dead seats to none, and the deal scores zero for everybody.
    QTest::newRow("unreadable numbers take their defaults")
        << QByteArray("[general]\nmorts=x\nnombre=quatre\nparties=1\n") + dealSection(1, "contrat=deux points=4.5")
        << 1 << 3 << "1:0,0,0";
    // Seats 1 and 7 sit out. The stake of 29 from three opponents makes 87, shared as 58 for the
    // taker in seat 3 and 29 for the partner in seat 5.
    QTest::newRow("five seats, taker calls a partner, two dead")
        << QByteArray("[general]\nmorts=2\nnombre=5\nparties=1\n") + dealSection(1, "preneur=3 appele=5 mort1=1 mort2=7")
        << 1 << 7 << "1:0,-29,58,-29,29,-29,0";
    // Without a partner the taker meets all four others alone and gets 4 * 29 = 116.
    QTest::newRow("taker calls himself")
        << QByteArray("[general]\nnombre=5\nparties=1\n") + dealSection(1, "preneur=2 appele=2") << 1 << 5
        << "1:-29,116,-29,-29,-29";
}

void TestSavedGame::loadingEdgeCases()
{
    QFETCH(QByteArray, text);
    QFETCH(int, dealCount);
    QFETCH(int, seats);
    QFETCH(QString, rows);

    Game g;
    const LoadedGame loaded = loadText(g, text);
    QCOMPARE(loaded.dealCount, dealCount);
    QCOMPARE(g.seatsInUse(), seats);
    // Slot 0 is present even for a game without deals, whose rows then have size 1. A file that
    // does not exist gives no rows at all, which missingOrUnreadableFile checks.
    QCOMPARE(loaded.rows.size(), std::size_t(dealCount + 1));
    QCOMPARE(rowsText(loaded, seats), rows);
}

void TestSavedGame::seatNames_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("plain") << QByteArray("1=Anne") << QByteArray("Anne") << QByteArray("1=Anne");
    QTest::newRow("equals sign kept") << QByteArray("1=A=B") << QByteArray("A=B") << QByteArray("1=A=B");
    QTest::newRow("blanks at the ends dropped") << QByteArray("1=  Anne  ") << QByteArray("Anne") << QByteArray("1=Anne");
    QTest::newRow("double quotes dropped") << QByteArray("1=\"Anne\"") << QByteArray("Anne") << QByteArray("1=Anne");
    QTest::newRow("single quotes dropped") << QByteArray("1='Anne'") << QByteArray("Anne") << QByteArray("1=Anne");
    // The pair of quotes added on saving is what keeps the name intact: reading drops one outer
    // pair, and the single quote that belongs to the name is left.
    QTest::newRow("unpaired quote kept") << QByteArray("1=\"Anne") << QByteArray("\"Anne") << QByteArray("1=\"\"Anne\"");
    QTest::newRow("UTF-8") << QByteArray("1=Zo\xc3\xa9") << QByteArray("Zo\xc3\xa9") << QByteArray("1=Zo\xc3\xa9");
    // The bytes 93, E9, 94 and 80 are not valid UTF-8, so the line is read as Windows-1252: curly
    // quotes around the name, an accented e and the euro sign. Saving then writes the same
    // characters in UTF-8.
    QTest::newRow("not UTF-8: read as Windows-1252")
        << QByteArray("1=\x93Zo\xe9\x94 \x80") << QByteArray("\xe2\x80\x9cZo\xc3\xa9\xe2\x80\x9d \xe2\x82\xac")
        << QByteArray("1=\xe2\x80\x9cZo\xc3\xa9\xe2\x80\x9d \xe2\x82\xac");
    QTest::newRow("byte Windows-1252 leaves undefined: a C1 control") << QByteArray("1=A\x81\xe9") << QByteArray("A\xc2\x81\xc3\xa9")
                                                                       << QByteArray("1=A\xc2\x81\xc3\xa9");
    // C3 opens a two-byte character in UTF-8, but the line ends there. The byte is then read by
    // itself as the Windows-1252 letter it stands for, which takes the two bytes C3 83 when saved.
    QTest::newRow("UTF-8 cut short: Windows-1252")
        << QByteArray("1=Zo\xc3") << QByteArray("Zo\xc3\x83") << QByteArray("1=Zo\xc3\x83");
}

void TestSavedGame::seatNames()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, saved);

    Game g;
    loadText(g, "[general]\n" + line + "\n");
    // Names are held in the game as UTF-8 whatever the file was written in, so the expected bytes
    // are the same for both encodings.
    QCOMPARE(QByteArray::fromStdString(g.JOUEUR[1].NOMS), loaded);

    QBuffer buffer;
    IniDocument doc;
    // The document starts empty, as for a new file, so the whole general section is made here.
    // Seat 2 was not named and gets an empty line, which marks where the name under test must end.
    velmora::storeGame(g, doc, velmora::DateTimeText());
    buffer.open(QIODevice::WriteOnly);
    QCOMPARE(doc.write(buffer), std::nullopt);
    QVERIFY(buffer.data().startsWith("[general]\r\ncontrole=crc32\r\n" + saved + "\r\n2=\r\n"));
}

void TestSavedGame::namesReadBackAsTyped_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("read");  // the name the game holds after saving and loading

    QTest::newRow("plain") << QByteArray("Anne") << QByteArray("Anne");
    QTest::newRow("in double quotes") << QByteArray("\"Le Chef\"") << QByteArray("\"Le Chef\"");
    QTest::newRow("in single quotes") << QByteArray("'Bob'") << QByteArray("'Bob'");
    QTest::newRow("quote at one end") << QByteArray("Jo\"") << QByteArray("Jo\"");
    QTest::newRow("quotes inside") << QByteArray("Le \"Chef\" Anne") << QByteArray("Le \"Chef\" Anne");
    QTest::newRow("outer blanks") << QByteArray("  Anne ") << QByteArray("  Anne ");
    QTest::newRow("tab before") << QByteArray("\tAnne") << QByteArray("\tAnne");
    QTest::newRow("blanks and quotes") << QByteArray(" \"x\" ") << QByteArray(" \"x\" ");
    QTest::newRow("one quote alone") << QByteArray("\"") << QByteArray("\"");
    // A name made of blanks alone is taken as no name and comes back empty. The text setting
    // checked at the end of the test keeps the same blanks, so the rule belongs to the names and
    // not to the way text is written.
    QTest::newRow("blanks alone name nobody") << QByteArray("   ") << QByteArray();
    QTest::newRow("a tab alone names nobody") << QByteArray("\t") << QByteArray();
}

// A name comes back exactly as typed, however many times the game is
// saved, whether through the document or the whole text at once (as the
// recovery copy is written).
void TestSavedGame::namesReadBackAsTyped()
{
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, read);

    Game g = gameOfDeals(2);
    g.JOUEUR[2].NOMS = typed.toStdString();
    const QByteArray wholeText = velmora::savedGameText(g, velmora::DateTimeText());
    Game viaText;
    loadText(viaText, wholeText);
    QCOMPARE(QByteArray::fromStdString(viaText.JOUEUR[2].NOMS), read);

    QTemporaryDir dir;
    const QString path = dir.filePath("partie.vms");
    // Each round saves the game that the round before loaded. Quotes added or dropped at every
    // save would pile up and show by the third one.
    Game current = g;
    QByteArray firstSave;
    for (int save = 1; save <= 3; ++save) {
        QCOMPARE(velmora::SAUVE(current, path), std::nullopt);
        // Later saves are compared with the first one byte for byte, which also catches a change
        // that the loader would hide.
        if (save == 1)
            firstSave = readBytes(path);
        else
            QCOMPARE(readBytes(path), firstSave);
        Game back;
        load(back, path);
        QCOMPARE(QByteArray::fromStdString(back.JOUEUR[2].NOMS), read);
        QCOMPARE(back.JOUEUR[1].NOMS, g.JOUEUR[1].NOMS);
        current = back;
    }
    // Both ways of writing agree on the name's line.
    const QByteArray line = "\r\n2=" + velmora::ini::quotedText(read) + "\r\n";
    QVERIFY(wholeText.contains(line));
    QVERIFY(firstSave.contains(line));

    // A text setting (a game's path) reads back as written too.
    IniDocument doc;
    // Here the value has to match what was typed in every row, the blank ones included; a setting
    // such as a path may not be trimmed.
    doc.writeText("general", "sauvegarde", QString::fromUtf8(typed));
    IniDocument again;
    again.parse(doc.toBytes());
    QCOMPARE(again.readText("general", "sauvegarde").toUtf8(), typed);
}

void TestSavedGame::handEditedGames_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("dealCount");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QByteArray>("savedPart");  // found in the file once saved over

    // The default deal by seat 1 is played twice in these rows, so the totals go from 87 and -29
    // to 174 and -58.
    const QByteArray general4 = "[general]\n1=Zo\xc3\xa9\n2=B\n3=C\n4=D\nmorts=0\nnombre=4\nparties=2\n";
    const QString twoDeals = QStringLiteral("1:87,-29,-29,-29 2:174,-58,-58,-58");
    QTest::newRow("comment after a deal's section header")
        << general4 + dealSection(1) + dealSection(2).replace("[2]", "[2] ; donne refaite") << 2 << twoDeals
        << QStringLiteral("Zo\u00e9") << QByteArray("\r\n[2] ; donne refaite\r\nvisible=1\r\n");
    QTest::newRow("hash comment after the general header")
        << QByteArray(general4).replace("[general]", "[general]  # jeudi soir") + dealSection(1) + dealSection(2) << 2
        << twoDeals << QStringLiteral("Zo\u00e9") << QByteArray("[general]  # jeudi soir\r\ncontrole=crc32\r\n1=Zo\xc3\xa9\r\n");
    // The text is encoded as a whole and the byte-order mark put before it. The part expected in
    // the saved file has the first name directly under the header, without the controle line that
    // the hash and Windows-1252 rows show.
    QTest::newRow("saved in UTF-16 little-endian with a byte-order mark")
        << QByteArray("\xff\xfe") +
               QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(QString::fromUtf8(general4 + dealSection(1) + dealSection(2))))
        << 2 << twoDeals << QStringLiteral("Zo\u00e9") << QByteArray("[general]\r\n1=Zo\xc3\xa9\r\n");
    QTest::newRow("saved in UTF-16 big-endian with a byte-order mark")
        << QByteArray("\xfe\xff") +
               QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(QString::fromUtf8(general4 + dealSection(1) + dealSection(2))))
        << 2 << twoDeals << QStringLiteral("Zo\u00e9") << QByteArray("[general]\r\n1=Zo\xc3\xa9\r\n");
    // E9 is the accented e and 9C the joined oe in Windows-1252. They have to reach the game as
    // those letters and the saved file as C3 A9 and C5 93.
    QTest::newRow("name typed in Windows-1252")
        << QByteArray(general4).replace("Zo\xc3\xa9", "Zo\xe9 \x9cuvre") + dealSection(1) + dealSection(2) << 2 << twoDeals
        << QStringLiteral("Zo\u00e9 \u0153uvre") << QByteArray("[general]\r\ncontrole=crc32\r\n1=Zo\xc3\xa9 \xc5\x93uvre\r\n");
}

void TestSavedGame::handEditedGames()
{
    QFETCH(QByteArray, text);
    QFETCH(int, dealCount);
    QFETCH(QString, rows);
    QFETCH(QString, firstName);
    QFETCH(QByteArray, savedPart);

    const QString path = m_dir.filePath("edited.vms");
    QVERIFY(writeBytes(path, text));
    Game g;
    const LoadedGame loaded = load(g, path);
    QCOMPARE(loaded.dealCount, dealCount);
    QCOMPARE(rowsText(loaded, 4), rows);
    QCOMPARE(QString::fromStdString(g.JOUEUR[1].NOMS), firstName);

    // Saved over, the file is UTF-8 and loads the same game again.
    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    const QByteArray saved = readBytes(path);
    QVERIFY2(saved.contains(savedPart), saved.left(200).constData());
    QVERIFY(saved.startsWith("[general]"));
    // The decoder keeps an error flag, so asking it after decoding proves that the saved bytes are
    // valid UTF-8 throughout, even when the text loaded was not. The start checked just above also
    // shows that no byte-order mark is written.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(saved);
    QVERIFY(!utf8.hasError());
    Game again;
    const LoadedGame reloaded = load(again, path);
    QCOMPARE(reloaded.dealCount, dealCount);
    QCOMPARE(rowsText(reloaded, 4), rows);
    QCOMPARE(QString::fromStdString(again.JOUEUR[1].NOMS), firstName);
}

void TestSavedGame::cancelledDealSavedAsZeros()
{
    Game g;
    // Deal 1 is cancelled but comes with points, bouts, a contract, a date and a handful, so the
    // zeros expected below show that these are dropped and not merely passed over in the scoring.
    loadText(g, "[general]\n1=A\n2=B\n3=C\nparties=2\n" + dealSection(1, "visible=0 simple=1") + dealSection(2));
    IniDocument doc;
    velmora::storeGame(g, doc, velmora::DateTimeText());
    // Day 0 is 30 December 1899, so a zero date is written as that day at midnight in both forms.
    // The regional one is in French order because main pins the locale.
    QVERIFY(doc.toBytes().contains(
             QByteArray("[1]\r\nvisible=0\r\npreneur=0\r\nappele=0\r\nmort1=0\r\nmort2=0\r\nattaque=0\r\ndefense=0\r\n"
                        "quand=30/12/1899\r\npoints=0\r\npointspreneur=0\r\nnbbouts=0\r\nboutspreneur=0\r\ncontrat=0\r\n"
                        "petitaubout=0\r\npetitauboutpreneur=0\r\nsimple=0\r\ndouble=0\r\ntriple=0\r\nchelemok=0\r\n"
                        "annoncechelem=0\r\ndonneur=0\r\nquandiso=1899-12-30T00:00:00\r\n\r\n[2]\r\n")));
}

// The dealers of a file as loading reads them: each deal's own, and the next
// dealer from the general section, else after the last deal's dealer.
void TestSavedGame::dealers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("next");
    QTest::addColumn<QList<int>>("dealers");

    const QByteArray example = exampleGame("\n");
    // Each row starts from a fresh copy of the example, so changes do not pile up between rows.
    // Within a row they apply in order and to every match, and a later pattern can hit what an
    // earlier one wrote, so their order matters.
    auto with = [&example](std::initializer_list<std::pair<const char *, const char *>> changes) {
        QByteArray text = example;
        for (const auto &[from, to] : changes)
            text.replace(from, to);
        return text;
    };
    QTest::newRow("as written") << example << 3 << QList<int>{1, 2};
    QTest::newRow("without any dealer: seat 1") << exampleGameWithoutDealers("\n") << 1 << QList<int>{0, 0};
    QTest::newRow("general names a seat") << with({{"donneur=3\n", "donneur=4\n"}}) << 4 << QList<int>{1, 2};
    QTest::newRow("general 0: after the last deal's dealer") << with({{"donneur=3\n", "donneur=0\n"}}) << 3
                                                             << QList<int>{1, 2};
    // Without a value in the general section the deal passes to the seat after the last dealer.
    // Seat 4 is the last of four, so it goes round to seat 1.
    QTest::newRow("general missing, last dealer at the end wraps")
        << with({{"donneur=3\n", ""}, {"donneur=2\n", "donneur=4\n"}}) << 1 << QList<int>{1, 4};
    // Only four seats are in play, so 5 is passed over and the next dealer is worked out from deal
    // 2: after seat 2 comes seat 3.
    QTest::newRow("general beyond the names") << with({{"donneur=3\n", "donneur=5\n"}}) << 3 << QList<int>{1, 2};
    QTest::newRow("general not a number") << with({{"donneur=3\n", "donneur=deux\n"}}) << 3 << QList<int>{1, 2};
    QTest::newRow("general negative") << with({{"donneur=3\n", "donneur=-2\n"}}) << 3 << QList<int>{1, 2};
    // The value does not fit 32 bits. It has to count as unreadable and not wrap round to some
    // other number that might look like a seat.
    QTest::newRow("general beyond 32 bits") << with({{"donneur=3\n", "donneur=99999999999\n"}}) << 3
                                            << QList<int>{1, 2};
    // A deal whose dealer is negative or not a number holds 0, meaning none, and with nothing to
    // go on the deal falls to seat 1.
    QTest::newRow("every value bad: seat 1")
        << with({{"donneur=3\n", "donneur=8\n"}, {"donneur=1\n", "donneur=-1\n"}, {"donneur=2\n", "donneur=x\n"}})
        << 1 << QList<int>{0, 0};
    // Seat 6 is kept in the deal's record because it is a possible seat, but nobody sits there at
    // this table, so the next dealer is seat 1 and not seat 7.
    QTest::newRow("last dealer not named")
        << with({{"donneur=3\n", ""}, {"donneur=2\n", "donneur=6\n"}}) << 1 << QList<int>{1, 6};
    QTest::newRow("key in capitals") << with({{"donneur=3\n", "Donneur=2\n"}}) << 2 << QList<int>{1, 2};
}

void TestSavedGame::dealers()
{
    QFETCH(QByteArray, text);
    QFETCH(int, next);
    QFETCH(QList<int>, dealers);
    Game g;
    const LoadedGame loaded = loadText(g, text);
    QCOMPARE(loaded.dealCount, int(dealers.size()));
    QCOMPARE(velmora::nextDealer(g), next);
    for (qsizetype k = 1; k <= dealers.size(); ++k)
        QCOMPARE(g.LESPARTIES[static_cast<std::size_t>(k)].DONNEUR, dealers.at(k - 1));

    // Written again, the file names the same dealers, and so does the text
    // of a new file.
    IniDocument doc;
    // This document starts from the old text and is rewritten, while savedGameText starts from
    // nothing. The dealers have to survive both.
    doc.parse(text);
    velmora::storeGame(g, doc, velmora::DateTimeText());
    for (const QByteArray &written : {doc.toBytes(), velmora::savedGameText(g, velmora::DateTimeText())}) {
        Game again;
        loadText(again, written);
        QCOMPARE(velmora::nextDealer(again), next);
        QCOMPARE(again.LESPARTIES, g.LESPARTIES);
    }
}

// A game saved before the dealer was kept gives the same game, and the
// deal goes to seat 1.
void TestSavedGame::gameWithoutDealersLoadsAsBefore()
{
    Game withDealers;
    const LoadedGame a = loadText(withDealers, exampleGame());
    Game without;
    const LoadedGame b = loadText(without, exampleGameWithoutDealers());
    QCOMPARE(rowsText(b, 4), rowsText(a, 4));
    QCOMPARE(without.JOUEUR, withDealers.JOUEUR);
    // No dealer is stored while the file names none. Seat 1 is nextDealer's answer to that, not a
    // value put into the game by loading.
    QCOMPARE(without.DONNEUR, 0);
    QCOMPARE(velmora::nextDealer(without), 1);
}

void TestSavedGame::textInOnePassIsTheDocumentsText_data()
{
    QTest::addColumn<int>("deals");
    QTest::addColumn<bool>("extra");
    QTest::addColumn<QString>("region");
    QTest::newRow("no deal") << 0 << false << "fr_FR";
    QTest::newRow("eight deals") << 8 << false << "fr_FR";
    QTest::newRow("a key after the count") << 5 << true << "fr_FR";
    QTest::newRow("hours without a leading zero") << 8 << false << "en_US";
    QTest::newRow("another date order and separator") << 8 << false << "de_DE";
}

// The text made in one pass is, byte for byte, the document that saving a
// new file would write.
void TestSavedGame::textInOnePassIsTheDocumentsText()
{
    QFETCH(int, deals);
    QFETCH(bool, extra);
    QFETCH(QString, region);
    Game g = gameOfDeals(deals);
    // Midnight, a few seconds, morning, a hair before midnight, the day
    // before the epoch, two deals of one evening.
    const double when[] = {40607.0, 40607.0001, 40607.4, 40607.999999, -1.25, 40608.85, 40608.86, 0.0};
    for (int k = 1; k <= std::min(deals, 8); ++k)
        g.LESPARTIES[std::size_t(k)].QUAND = when[k - 1];
    // The accent and the equals sign test encoding and splitting in the name's line. The game is
    // not replayed after these changes, which does no harm here, since both texts are made from
    // the same one.
    g.JOUEUR[2].NOMS = "Bé=bé";
    g.MORTS = 1;
    if (deals >= 2)
        g.LESPARTIES[2].VISIBLE = false;
    const velmora::DateTimeText dates{QLocale(region)};
    IniDocument doc;
    velmora::storeGame(g, doc, dates);
    std::vector<std::pair<QByteArray, QByteArray>> more;
    if (extra) {
        // The key is set after storeGame so that it lands last in the general section, which is
        // where the one-pass text puts the extra pairs.
        doc.setValue("general", "fichier", "/home/joueur/jeudi.vms");
        more.push_back({"fichier", "/home/joueur/jeudi.vms"});
    }
    QByteArray expected = doc.toBytes();
    // toBytes gives the text without its check, so it is added here as for a saved file. The
    // number passed is the count of deals: the size of the list less slot 0, so 8 for nine
    // records.
    velmora::gamecheck::append(expected, static_cast<std::int64_t>(g.LESPARTIES.size()) - 1);
    QCOMPARE(velmora::savedGameText(g, dates, more), expected);
}

void TestSavedGame::badInput_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("dealCount");
    QTest::addColumn<int>("seats");

    // No deals and no seats together mark the rows where no game is found and loading may refuse
    // the file. A file with a real general section has at least the default of three seats unless
    // it asks for fewer.
    QTest::newRow("no general section") << QByteArray("[1]\npreneur=1\n[autre]\nparties=3\n") << 0 << 0;
    QTest::newRow("general holding only comments") << QByteArray("[general]\n; 1=Anne\n; parties=2\n") << 0 << 0;
    QTest::newRow("only comments") << QByteArray("; a\n; b\n") << 0 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << 0;
    // The length is given because the bytes contain zeros; without it the text would end at the
    // first one, which is its very first byte.
    QTest::newRow("binary garbage")
        << QByteArray("\x00\x01\x02\xff\xfe[general\x00]\n\x89PNG\r\n\x1a\n=\n[]\n", 29) << 0 << 0;
    // The count a file claims is not taken at its word. Loading stops at the highest deal section
    // present, so this text must not make it set aside room for two thousand million deals.
    QTest::newRow("huge parties without deal sections") << QByteArray("[general]\nparties=2147483647\n") << 0 << 3;
    QTest::newRow("huge parties, one far section")
        << QByteArray("[general]\nparties=2147483647\n") + dealSection(2147483647) << 0 << 3;
    QTest::newRow("huge parties, two sections") << QByteArray("[general]\nparties=2000000000\n") + dealSection(1) +
                                                       dealSection(2)
                                                << 2 << 3;
    // Section 400000 lies beyond the largest number read, so the highest one that counts is 1. In
    // the next row section 100000 still counts and 100001 does not, which gives 100000 deals,
    // nearly all of them empty.
    QTest::newRow("sections beyond the largest deal count read are left alone")
        << QByteArray("[general]\nparties=500000\n") + dealSection(1) + dealSection(400000) << 1 << 3;
    QTest::newRow("at most the largest deal count read")
        << QByteArray("[general]\nparties=500000\n") + dealSection(1) + dealSection(100000) + dealSection(100001)
        << 100000 << 3;
    QTest::newRow("negative parties") << QByteArray("[general]\nparties=-5\n") + dealSection(1) << 0 << 3;
    // Players and dead seats together are held to the seven places a game has.
    QTest::newRow("seven seats and more") << QByteArray("[general]\nnombre=200\nmorts=200\nparties=1\n") + dealSection(1) << 1 << 7;
    // Negative counts are taken as none, which leaves a game with one deal and no seat in use.
    // This differs from a refused file, where there is no deal either.
    QTest::newRow("negative counts") << QByteArray("[general]\nnombre=-1\nmorts=-2147483648\nparties=1\n") + dealSection(1)
                                     << 1 << 0;
    QTest::newRow("seats out of range")
        << QByteArray("[general]\nnombre=5\nparties=3\n") + dealSection(1, "preneur=99 appele=-1 mort1=8 mort2=2147483647") +
               dealSection(2, "preneur=-2147483648 appele=2147483647") + dealSection(3, "preneur=7 appele=0")
        << 3 << 5;
    // The values are the two ends of a 32-bit integer, given for points, bouts and contract.
    // Scoring multiplies such figures, so these deals test that it copes, and that what it makes
    // of them saves and loads back unchanged.
    QTest::newRow("values at the limits")
        << QByteArray("[general]\nnombre=4\nparties=3\n") +
               dealSection(1, "points=2147483647 nbbouts=-2147483648 contrat=2147483647 chelemok=1 annoncechelem=1") +
               dealSection(2, "points=-2147483648 pointspreneur=0 nbbouts=2147483647 boutspreneur=0 contrat=-2147483648") +
               dealSection(3, "points=2147483647 contrat=2147483647 triple=1")
        << 3 << 4;
    QTest::newRow("CR line ends only") << exampleGame("\r") << 2 << 4;
    QTest::newRow("lines of blanks and controls") << QByteArray("\t\x01\x02\r\r\n \x7f\n[general]\x03\n\x04nombre=4\x05") << 0 << 4;
}

void TestSavedGame::badInput()
{
    QFETCH(QByteArray, text);
    QFETCH(int, dealCount);
    QFETCH(int, seats);

    const QString path = m_dir.filePath("bad.vms");
    QVERIFY(writeBytes(path, text));
    Game g;
    auto result = velmora::CHARGE(g, path);
    // The rows do not say which of them are refused. A refusal is accepted where no seats are
    // expected, and the game must then hold slot 0 alone.
    if (std::holds_alternative<StorageError>(result)) {
        // No game at all: refused, naming the file, with the game left empty.
        QVERIFY(std::get<StorageError>(result).message.startsWith(QStringLiteral("Le fichier %1 ").arg(path)));
        QCOMPARE(seats, 0);
        QCOMPARE(g.LESPARTIES.size(), std::size_t{1});
        return;
    }
    const LoadedGame loaded = std::get<LoadedGame>(result);
    QCOMPARE(loaded.dealCount, dealCount);
    QCOMPARE(g.seatsInUse(), seats);
    QCOMPARE(g.LESPARTIES.size(), std::size_t(dealCount) + 1);
    // Whatever seat numbers the file gave, such as 99 or -2147483648, the records must hold 0 to
    // 7, since these numbers are used to index the players.
    for (const velmora::TCALCUL &d : g.LESPARTIES) {
        for (const std::int32_t seat : {d.PRENEUR, d.APPELE, d.MORT1, d.MORT2})
            QVERIFY(seat >= 0 && seat <= 7);
    }
    // Whatever it held, the game saves and loads back the same.
    if (dealCount > 1000)
        return;
    const QString again = m_dir.filePath("bad-again.vms");
    // Saving keeps the sections a file already has, as savingFewerDealsKeepsLaterSections shows. A
    // file left by the row before would mix its deals into this one, so it goes first.
    QFile::remove(again);
    QCOMPARE(velmora::SAUVE(g, again), std::nullopt);
    Game g2;
    const LoadedGame reloaded = load(g2, again);
    if (!loaded.rows.empty()) {
        QCOMPARE(reloaded.dealCount, loaded.dealCount);
        QCOMPARE(rowsText(reloaded, 7), rowsText(loaded, 7));
    }
}

void TestSavedGame::datesSurviveOtherRegions_data()
{
    // The first region writes the game; each one after loads it and saves it
    // again.
    QTest::addColumn<QStringList>("regions");
    QTest::newRow("French, then C") << QStringList{"fr_FR", "C"};
    QTest::newRow("French, then US English") << QStringList{"fr_FR", "en_US"};
    QTest::newRow("French, C, US English, French again") << QStringList{"fr_FR", "C", "en_US", "fr_FR"};
    QTest::newRow("US English, French, German") << QStringList{"en_US", "fr_FR", "de_DE"};
    QTest::newRow("French, Egyptian Arabic, Japanese") << QStringList{"fr_FR", "ar_EG", "ja_JP"};
    QTest::newRow("C, Canadian French, US English") << QStringList{"C", "fr_CA", "en_US"};
}

// A game saved under one region's settings and saved again under others'
// keeps every date to the second, whichever way it is read and written.
void TestSavedGame::datesSurviveOtherRegions()
{
    QFETCH(QStringList, regions);
    Game original = gameOfDeals(7);
    // Mornings and evenings, day and month both below 13 or both above,
    // midnight, a date before 1900, the last second of a year.
    const double when[] = {moment(2011, 3, 5, 9, 5, 3),     moment(2011, 3, 5, 20, 41, 7),
                           moment(2011, 11, 12, 20, 0, 0),  moment(2011, 11, 25, 23, 59, 59),
                           moment(2011, 3, 6),              moment(1850, 7, 14, 12, 0, 1),
                           moment(2026, 12, 31, 23, 59, 59)};
    for (std::size_t k = 1; k <= 7; ++k)
        original.LESPARTIES[k].QUAND = when[k - 1];
    QByteArray text = velmora::savedGameText(original, velmora::DateTimeText(QLocale(regions.front())));
    for (qsizetype i = 1; i < regions.size(); ++i) {
        const QLocale region(regions[i]);
        Game g;
        loadText(g, text, region);
        for (std::size_t k = 1; k <= 7; ++k) {
            // Checked after every region and not only after the last, so a failure shows at the
            // step where the date was first lost.
            QCOMPARE(g.LESPARTIES[k].QUAND, when[k - 1]);
            // The text is kept only for a date that could not be read, so an empty one proves that
            // the date was understood.
            QCOMPARE(g.LESPARTIES[k].QUANDTEXTE, std::string());
        }
        // Saved again here, by rewriting the document and in one pass alike.
        const velmora::DateTimeText dates{region};
        IniDocument doc;
        // The two calls to gamecheck frame the rewriting: the old text is prepared before it is
        // parsed, and the check for the seven deals is appended after storeGame has changed the
        // document. Only in that order does the result match the text made in one pass.
        doc.parse(velmora::gamecheck::preparedForSaving(text));
        velmora::storeGame(g, doc, dates);
        text = velmora::savedGameText(g, dates);
        QByteArray rewritten = doc.toBytes();
        velmora::gamecheck::append(rewritten, 7);
        QCOMPARE(rewritten, text);
    }
    for (const char *iso : {"2011-03-05T09:05:03", "2011-11-12T20:00:00", "2011-03-06T00:00:00", "1850-07-14T12:00:01"})
        QVERIFY2(text.contains(QByteArray("\r\nquandiso=") + iso + "\r\n"), iso);
}

void TestSavedGame::oldGameReadUnderOtherRegions_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reader");
    // The pairs differ in the order of day and month, in the separator, in the hour's leading zero
    // or in the digits used, so the reader's own form often fits the text badly or, worse, fits it
    // with another meaning.
    for (const auto &[writer, reader] : std::vector<std::pair<const char *, const char *>>{
             {"fr_FR", "en_US"}, {"fr_FR", "C"}, {"fr_FR", "de_DE"}, {"fr_FR", "ar_EG"}, {"en_US", "fr_FR"},
             {"en_US", "C"}, {"C", "fr_FR"}, {"fr_BE", "en_US"}, {"de_DE", "en_US"}, {"fr_CA", "en_US"}})
        QTest::addRow("written under %s, read under %s", writer, reader) << writer << reader;
}

// A game written before the dates were kept in ISO 8601 holds them in the
// regional form of the machine that wrote it alone: read under other
// settings, its dates are those it was played on, never the first day nor
// with day and month exchanged (a midnight, written as a date alone, is
// one of a day above 12 here), and saving it adds them in ISO 8601.
void TestSavedGame::oldGameReadUnderOtherRegions()
{
    QFETCH(QString, writer);
    QFETCH(QString, reader);
    Game original = gameOfDeals(4);
    // Between French and US English the first two dates look valid either way: 05/03 and 3/5 both
    // pass for a day and a month. The 25th and the 13th can only be days.
    const double when[] = {moment(2011, 3, 5, 9, 5, 3), moment(2011, 3, 5, 20, 41, 7), moment(2011, 11, 25, 23, 59, 59),
                           moment(2011, 3, 13)};
    for (std::size_t k = 1; k <= 4; ++k)
        original.LESPARTIES[k].QUAND = when[k - 1];
    const QByteArray old = withoutIsoDates(velmora::savedGameText(original, velmora::DateTimeText(QLocale(writer))));
    // Makes sure that the ISO dates are really gone; with them still there, the test would pass
    // without reading a single regional date.
    QVERIFY(!old.contains("quandiso"));

    Game g;
    loadText(g, old, QLocale(reader));
    for (std::size_t k = 1; k <= 4; ++k) {
        QCOMPARE(g.LESPARTIES[k].QUAND, when[k - 1]);
        QCOMPARE(g.LESPARTIES[k].QUANDTEXTE, std::string());
    }
    const QByteArray saved = velmora::savedGameText(g, velmora::DateTimeText(QLocale(reader)));
    for (const char *iso : {"2011-03-05T09:05:03", "2011-03-05T20:41:07", "2011-11-25T23:59:59", "2011-03-13T00:00:00"})
        QVERIFY2(saved.contains(QByteArray("\r\nquandiso=") + iso + "\r\n"), iso);
}

// Saved over, a game of an earlier version gains a line per deal, at the
// end of its section, and nothing else changes.
void TestSavedGame::oldGameGainsIsoDatesWhenSaved()
{
    const QString path = m_dir.filePath("before-iso.vms");
    QVERIFY(writeBytes(path, exampleGameWithoutIsoDates()));
    Game g;
    load(g, path);
    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    // The expected text is the current example with its check, so both the added lines and their
    // place at the end of each section are compared byte for byte. The text made from nothing has
    // to be the same.
    QCOMPARE(readBytes(path), withCheck(exampleGame(), 2));
    QCOMPARE(velmora::savedGameText(g, velmora::DateTimeText()), withCheck(exampleGame(), 2));
}

void TestSavedGame::unreadableDateKeptAsWritten_data()
{
    QTest::addColumn<QByteArray>("quand");
    QTest::addColumn<QByteArray>("isoLine");  // the deal's line in ISO 8601, none when empty

    QTest::newRow("words") << QByteArray("hier soir") << QByteArray();
    QTest::newRow("no 31 February") << QByteArray("31/02/2011 20:41:07") << QByteArray();
    QTest::newRow("hour 25") << QByteArray("05/03/2011 25:00:00") << QByteArray();
    // The number is what the game itself holds for such an evening, but in the file it is no
    // date-time text, so it has to be kept as written like any other.
    QTest::newRow("a day count") << QByteArray("40607.86") << QByteArray();
    QTest::newRow("French words in UTF-8") << QByteArray("samedi 5 mars 2011 \xc3\xa0 20 h 41") << QByteArray();
    QTest::newRow("beside a broken ISO text") << QByteArray("hier soir") << QByteArray("quandiso=2011-13-05T20:41:07");
    // Here the key is present without a value, while in the rows with an empty second column the
    // whole line is taken out. Both have to fall back to the regional text.
    QTest::newRow("beside an empty ISO text") << QByteArray("hier soir") << QByteArray("quandiso=");
}

// A date-time no form reads is written back as the file holds it, with an
// empty text in ISO 8601, by the save over the file and by a new file alike:
// never as the first day, which would pass for a date.
void TestSavedGame::unreadableDateKeptAsWritten()
{
    QFETCH(QByteArray, quand);
    QFETCH(QByteArray, isoLine);
    // Only deal 1 is damaged. Deal 2 keeps its readable date, so the checks also show that one bad
    // date does not spoil its neighbour.
    QByteArray text = exampleGame("\n").replace("quand=05/03/2011 20:41:07", "quand=" + quand);
    text.replace("quandiso=2011-03-05T20:41:07\n", isoLine.isEmpty() ? QByteArray() : isoLine + "\n");
    Game g;
    loadText(g, text);
    // An unreadable date is day 0 with its text kept beside it. The text is what tells it from a
    // true day 0, so the two fields belong together.
    QCOMPARE(g.LESPARTIES[1].QUAND, 0.0);
    QCOMPARE(QByteArray::fromStdString(g.LESPARTIES[1].QUANDTEXTE), quand);
    QCOMPARE(g.LESPARTIES[2].QUANDTEXTE, std::string());
    QCOMPARE(g.LESPARTIES[2].QUAND, moment(2011, 3, 5, 20, 49, 52));

    const QString path = m_dir.filePath("unreadable-date.vms");
    QVERIFY(writeBytes(path, text));
    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    const QByteArray saved = readBytes(path);
    const QByteArray oneGo = velmora::savedGameText(g, velmora::DateTimeText());
    for (const QByteArray &written : {saved, oneGo}) {
        // The slice holds deal 1 alone, header to header, so deal 2's lines cannot satisfy the
        // checks. The ISO line has to be the last one before the blank line that closes the
        // section.
        const QByteArray deal1 = written.mid(written.indexOf("[1]"), written.indexOf("[2]") - written.indexOf("[1]"));
        QVERIFY2(deal1.contains("\r\nquand=" + quand + "\r\n"), deal1.constData());
        QVERIFY2(deal1.endsWith("\r\nquandiso=\r\n\r\n"), deal1.constData());
        QVERIFY(!written.contains("1899"));
    }
    QCOMPARE(oneGo, saved);
    Game again;
    load(again, path);
    QVERIFY(again.LESPARTIES == g.LESPARTIES);
}

void TestSavedGame::isoDatePreferred_data()
{
    QTest::addColumn<QByteArray>("lines");  // the deal's date-time lines
    QTest::addColumn<double>("quand");
    QTest::addColumn<QByteArray>("kept");  // the text kept as written

    const double evening = moment(2011, 3, 5, 20, 41, 7);
    QTest::newRow("ISO 8601 over a regional text that says otherwise")
        << QByteArray("quand=01/01/2000 10:00:00\nquandiso=2011-03-05T20:41:07\n") << evening << QByteArray();
    QTest::newRow("ISO 8601 before the regional text")
        << QByteArray("quandiso=2011-03-05T20:41:07\nquand=01/01/2000 10:00:00\n") << evening << QByteArray();
    QTest::newRow("ISO 8601 over an unreadable regional text")
        << QByteArray("quand=hier soir\nquandiso=2011-03-05T20:41:07\n") << evening << QByteArray();
    QTest::newRow("ISO 8601 alone") << QByteArray("quandiso=2011-03-05T20:41:07\n") << evening << QByteArray();
    QTest::newRow("key in capitals") << QByteArray("quand=01/01/2000\nQUANDISO = 2011-03-05T20:41:07\n") << evening
                                     << QByteArray();
    // Where a key is repeated, the first one counts, as it does for sections; the later date must
    // not win.
    QTest::newRow("the first ISO 8601 key counts")
        << QByteArray("quandiso=2011-03-05T20:41:07\nquandiso=2000-01-01T00:00:00\n") << evening << QByteArray();
    QTest::newRow("the regional text when the ISO 8601 one is broken")
        << QByteArray("quand=05/03/2011 20:41:07\nquandiso=2011-13-05T20:41:07\n") << evening << QByteArray();
    QTest::newRow("the regional text when the ISO 8601 one is empty")
        << QByteArray("quand=05/03/2011 20:41:07\nquandiso=\n") << evening << QByteArray();
    // When both lines fail, the regional text is the one kept, and the broken ISO text is let go.
    QTest::newRow("neither readable") << QByteArray("quand=hier soir\nquandiso=demain\n") << 0.0
                                      << QByteArray("hier soir");
    // A deal without any date also gives day 0, but with no text kept, so saving it writes the
    // first day as a real date.
    QTest::newRow("neither there: the first day") << QByteArray() << 0.0 << QByteArray();
}

void TestSavedGame::isoDatePreferred()
{
    QFETCH(QByteArray, lines);
    QFETCH(double, quand);
    QFETCH(QByteArray, kept);
    // The section of deal 1 comes last, so the lines added from the row belong to it.
    const QByteArray text = "[general]\n1=A\n2=B\n3=C\n4=D\nnombre=4\nparties=1\n\n"
                            "[1]\npreneur=2\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n" +
                            lines;
    Game g;
    loadText(g, text);
    QCOMPARE(g.LESPARTIES[1].QUAND, quand);
    QCOMPARE(QByteArray::fromStdString(g.LESPARTIES[1].QUANDTEXTE), kept);
    // Saved and loaded again, the deal has the same date-time.
    Game again;
    loadText(again, velmora::savedGameText(g, velmora::DateTimeText()));
    QCOMPARE(again.LESPARTIES[1].QUAND, quand);
    QCOMPARE(QByteArray::fromStdString(again.LESPARTIES[1].QUANDTEXTE), kept);
}

// The program itself, started under French, C and US English settings in
// turn, saves a game of an earlier version written under French settings:
// every date comes through.
void TestSavedGame::datesSurviveProgramsOfOtherRegions()
{
    const QString first = m_dir.filePath("regions-0.vms");
    QVERIFY(writeBytes(first, exampleGameWithoutIsoDates()));
    // The export, run under US English settings, reads the old game's
    // French dates as they were meant.
    const QString csv = m_dir.filePath("regions.csv");
    // Read in US order, 05/03/2011 would be 3 May. The export has to show 5 March in US form,
    // 3/5/2011.
    QCOMPARE(runIn("en_US.UTF-8", VELMORA_CLI_PATH, {"export", first, csv}), 0);
    QVERIFY2(readBytes(csv).contains("\r\n\"3/5/2011 20:41:07\","), readBytes(csv).constData());

    // Each run reads the file the run before wrote, so an error made under one set of settings is
    // carried on and shows at the latest in the comparison at the end.
    QString from = first;
    const QStringList regions = {"fr_FR.UTF-8", "C.UTF-8", "en_US.UTF-8"};
    // One expected line for each entry of regions, in the same order, as the loop picks both with
    // one index.
    const QList<QByteArray> regional = {"quand=05/03/2011 20:41:07", "quand=5 Mar 2011 20:41:07",
                                        "quand=3/5/2011 20:41:07"};
    for (qsizetype i = 0; i < regions.size(); ++i) {
        const QString to = m_dir.filePath(QStringLiteral("regions-%1.vms").arg(i + 1));
        QCOMPARE(runIn(regions[i], VELMORA_RESAVE_PATH, {from, to}), 0);
        const QByteArray saved = readBytes(to);
        // The regional text is that of the settings it was saved under.
        QVERIFY2(saved.contains("\r\n" + regional[i] + "\r\n"), saved.constData());
        QVERIFY(saved.contains("\r\nquandiso=2011-03-05T20:41:07\r\n"));
        QVERIFY(saved.contains("\r\nquandiso=2011-03-05T20:49:52\r\n"));
        from = to;
    }
    // The reference is the current example loaded here, under the French settings of this process,
    // so the chain of programs is held against a game that never left it.
    Game played;
    loadText(played, exampleGame());
    Game g;
    load(g, from);
    QVERIFY(g.LESPARTIES == played.LESPARTIES);
}

// A game of the most deals, each with the widest values, written under the
// regional settings with the longest date-time text of the tests, is no
// larger than what loading reads: every deal comes back.
void TestSavedGame::theLargestGameIsReadWhole()
{
    Game g;
    g.NOMBRE = 5;
    g.MORTS = 2;
    for (std::size_t n = 1; n <= 7; ++n)
        g.JOUEUR[n].NOMS = "Joueur n\xc2\xb0 " + std::to_string(n);
    velmora::TCALCUL d = DealBuilder().points(91).bouts(3).contrat(6).petit(1).poignee(3).chelem(true, true)
                             .roles(1, 2, 6, 7);
    // One record is built, scored once and copied to every deal. Nothing is replayed, so the
    // attack and defence figures have to be put in by hand for the text to have its full width.
    d.DONNEUR = 7;
    d.QUAND = moment(2026, 11, 25, 23, 59, 59);
    const velmora::DealScore score = velmora::CALCULSCORE(d, 5);
    d.ATTAQUE = score.attack;
    d.DEFENSE = score.defense;
    // One record more than the largest count, because slot 0 is not a deal; it is put back to an
    // empty record afterwards.
    g.LESPARTIES.assign(std::size_t{velmora::kMaxDeals} + 1, d);
    g.LESPARTIES[0] = velmora::TCALCUL{};
    const QByteArray text = velmora::savedGameText(g, velmora::DateTimeText(QLocale("ar_EG")));
    // IniDocument::kMaxBytes is the limit this text has to fit in. A longer date form, a new key
    // per deal or a higher deal count can push the largest game past it, and this check then gives
    // the size reached.
    QVERIFY2(text.size() <= IniDocument::kMaxBytes, qPrintable(QString::number(text.size())));
    Game loaded;
    QCOMPARE(velmora::loadGameText(loaded, text, velmora::DateTimeText(QLocale("ar_EG"))).dealCount,
             velmora::kMaxDeals);
    QCOMPARE(loaded.LESPARTIES.back().QUAND, d.QUAND);
}

void TestSavedGame::missingOrUnreadableFile()
{
    Game g = gameOfDeals(3);
    g.VMCHANGE = true;
    // A file that is not there is no error: the result is a loaded game without rows, not even
    // slot 0. The game passed in is emptied all the same.
    auto missing = velmora::CHARGE(g, m_dir.filePath("nothing-here.vms"));
    QVERIFY(std::holds_alternative<LoadedGame>(missing));
    QVERIFY(std::get<LoadedGame>(missing).rows.empty());
    QCOMPARE(g.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(g.VMCHANGE, false);

    g = gameOfDeals(3);
    QDir(m_dir.path()).mkdir("a-folder.vms");
    // A folder can be found but not read as a file, so this is an error with a message. The old
    // deals and names must be gone here too, so a failed load never leaves the previous game in
    // place.
    auto folder = velmora::CHARGE(g, m_dir.filePath("a-folder.vms"));
    QVERIFY(std::holds_alternative<StorageError>(folder));
    QVERIFY(!std::get<StorageError>(folder).message.isEmpty());
    QCOMPARE(g.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(g.JOUEUR[1].NOMS, std::string());
}

void TestSavedGame::saveFailureKeepsTheOldFile()
{
    // A folder in the way of the file: the system refuses, nothing changes.
    QDir(m_dir.path()).mkdir("folder.vms");
    const auto intoFolder = velmora::SAUVE(gameOfDeals(2), m_dir.filePath("folder.vms"));
    QVERIFY(intoFolder.has_value());
    QVERIFY(!intoFolder->message.isEmpty());
    QVERIFY(QFileInfo(m_dir.filePath("folder.vms")).isDir());

    // Saving does not make missing folders; it reports an error.
    const auto noFolder = velmora::SAUVE(gameOfDeals(2), m_dir.filePath("no/such/folder/game.vms"));
    QVERIFY(noFolder.has_value());
    QVERIFY(!noFolder->message.isEmpty());
}

void TestSavedGame::saveFailureOnAFullDisk()
{
    const QString path = m_dir.filePath("full.vms");
    QVERIFY(writeBytes(path, exampleGame()));
    const QByteArray before = readBytes(path);

    // Files may not grow beyond 1 KiB: the save fails part-way through.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, as the test needs, so this has to come
    // before the limit is lowered.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Forty deals of more than twenty lines each are far longer than 1024 bytes, so the write is
    // bound to run into the limit.
    const auto error = velmora::SAUVE(gameOfDeals(40), path);
    // The limit is lifted before the signal handler is put back, and both before the first check,
    // because a failing check leaves the function at once and would leave the later tests with the
    // tiny limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(error.has_value());
    // The file named, what happened, and what it means for the file.
    QCOMPARE(error->message, QStringLiteral("Le fichier %1 n'a pas pu être enregistré : File too large ; le fichier "
                                            "est resté tel qu'il était.")
                                 .arg(path));
    QCOMPARE(readBytes(path), before);
    // The file's name is the only one that may match, so a partly written file beside it would be
    // noticed.
    QCOMPARE(QDir(m_dir.path()).entryList({"full.vms*"}, QDir::Files), QStringList{"full.vms"});
}

int main(int argc, char **argv)
{
    // Dates are written in the user's regional form: pin it to French.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    // The variable has to be set before the application object starts and before a test asks for
    // the system locale, or expected lines such as quand=30/12/1899 would depend on the machine.
    // Child programs get their own value from runIn.
    QCoreApplication app(argc, argv);
    TestSavedGame test;
    return QTest::qExec(&test, argc, argv);
}

void TestSavedGame::onePassReadsAsTheDocument_data()
{
    QTest::addColumn<QByteArray>("text");
    // The deals that follow use CR LF as well, so the rows that replace line ends change the whole
    // text and not only a part of it.
    const QByteArray general = "[general]\r\n1=A\r\n2=B\r\n3=C\r\n4=D\r\nnombre=4\r\nparties=3\r\n";
    const QByteArray deals = dealSection(1) + dealSection(2, "preneur=2 attaque=-40") + dealSection(3, "visible=0");
    QTest::newRow("as written") << general + "\r\n" + deals;
    // The reader then meets the deals before it knows the seats or the count, so it can score
    // nothing until finish is called.
    QTest::newRow("general last") << deals + general;
    QTest::newRow("LF only") << QByteArray(general + deals).replace("\r\n", "\n");
    QTest::newRow("CR only") << QByteArray(general + deals).replace("\r\n", "\r");
    // Every line gets a blank and a tab at its end and the next one starts with a control byte and
    // a blank. The second replacement takes that blank away before a bracket, so headers follow
    // the control byte directly.
    QTest::newRow("blank and control bytes around lines")
        << QByteArray(general + deals).replace("\r\n", " \t\r\n\x01 ").replace("\x01 [", "\x01[");
    QTest::newRow("UTF-8 byte-order mark") << "\xEF\xBB\xBF" + general + deals;
    // Two of the three bytes of the UTF-8 mark do not make one. The reader must not drop them, and
    // has to treat the spoilt first line just as the document does.
    QTest::newRow("a mark that is not one") << "\xEF\xBB" + general + deals;
    QTest::newRow("two bytes only") << QByteArray("\xFF\xFE");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a first deal section wins, a second is passed over")
        << general + deals + dealSection(2, "preneur=3 points=90");
    QTest::newRow("a first general section wins") << general + deals + "[GENERAL]\nnombre=3\nparties=1\n1=Z\n";
    QTest::newRow("a general section of comments only holds no game") << "[general]\n; nothing\n" + deals;
    QTest::newRow("keys in any case, first of a name wins")
        << general + "[1]\nVISIBLE=1\nPreneur=2\npreneur=3\nPOINTS=50\nnbbouts=2\nContrat=2\nquand = 05/03/2011 21:00:00\n";
    QTest::newRow("keys out of their order")
        << general + "[1]\ncontrat=4\npoints=61\nnbbouts=1\nappele=2\npreneur=1\nvisible=1\nquand=04/03/2011\n";
    // Signs, blanks, leading zeros, an empty value, a key without an equals sign and 2147483648,
    // one more than a 32-bit integer holds, all have to give what the document's slower reading
    // gives.
    QTest::newRow("values the quick way does not take")
        << general + "[1]\nvisible=10\npreneur=+2\nappele= 3\nmort1=-1\nmort2=9\npoints=0045 \nnbbouts=2147483648\n"
                     "contrat=2\npetitaubout=yes\nsimple=1 \ndouble=\ntriple\nchelemok=01\n";
    // 999999999 is the largest number of nine digits, and 1234567890 has ten yet still fits 32
    // bits, as does the smallest negative number. A shortcut based on the count of digits must not
    // change the result.
    QTest::newRow("a number of nine digits and one of ten")
        << general + "[1]\nvisible=1\npreneur=1\nattaque=999999999\ndefense=-2147483648\npoints=1234567890\n";
    // Headers that look like 2 or 3 without being written plainly, one with a bracket too many, an
    // empty one and one never closed. What matters is that both readers put the lines after them
    // in the same section.
    QTest::newRow("headers with comments, blanks, zeros and brackets")
        << general + "[1] ; one\npreneur=2\n[02]\npreneur=3\n[ 3 ]\npreneur=4\n[3]]\n[3]#x\npreneur=1\n[]\n[4\n";
    QTest::newRow("lines before the first section and stray keys")
        << "1=X\nparties=9\n;c\n" + general + "=5\nnoequals\n" + deals;
    QTest::newRow("a huge deal number") << general + "[100001]\npreneur=1\n[9999999999]\n[99999999999]\n";
    QTest::newRow("parties beyond the sections") << QByteArray(general).replace("parties=3", "parties=99999") + deals;
    // The literal is split after the no-break space because a hex escape takes in every hex digit
    // that follows, and the 20 of the hour would otherwise become part of it.
    QTest::newRow("dates: the region's, midnight, two-digit year, damaged")
        << general + "[1]\nquand=05/03/2011 23:59:59\n[2]\nquand=05/03/2011\n[3]\nquand=05/03/11 20:00\n"
                     "[4]\nquand=05/03/2011 24:00:00\n[5]\nquand=05/03/2011  7:5:3\n[6]\nquand=05/03/2011\xC2\xA0" "20:00:00\n"
                     "[7]\nquand=05/03/2011 20h00\n";
    // Among these are an ISO text without seconds, 29 February in a year that had none, a repeated
    // ISO key, and a regional text with blanks around and inside it, which has to be kept alike by
    // both readers.
    QTest::newRow("dates in ISO 8601 and in other regions' forms, kept as written when no form reads them")
        << general + "[1]\nquand=01/01/2000\nquandiso=2011-03-05T20:41:07\n[2]\nquandiso=2011-03-05T20:41\n"
                     "quand=hier\n[3]\nquand=hier soir\nQuandIso=bad\n[4]\nquand=3/5/2011 9:05:03\n"
                     "[5]\nquand=5 Mar 2011 20:41:07\nquandiso=\n[6]\nquand= x y \nquandiso=2011-02-29T00:00:00\n"
                     "quandiso=2011-03-05\n[7]\nquand=\xc3\xa0 20 h\n" +
               dealSection(8, "quand=demain") +
               dealSection(9, "quand=5/3/2011").replace("mort1=0", "quandiso=2011-03-05");
    QTest::newRow("names framed, in Windows-1252")
        << "[general]\n1=\"Anne\"\n2='B'\n3=\xC9lise\n4=\"\nnombre=4\nparties=1\n" + dealSection(1);
    QByteArray utf16 = "\xFF\xFE";
    // Putting a zero byte after each byte gives UTF-16 little-endian only because this text is
    // plain ASCII; an accented letter here would need a real encoder.
    for (const char c : QByteArray(general + deals)) {
        utf16 += c;
        utf16 += '\0';
    }
    QTest::newRow("UTF-16 with its mark") << utf16;
}

void TestSavedGame::onePassReadsAsTheDocument()
{
    QFETCH(QByteArray, text);
    Game viaDocument;
    // loadText has already compared the document with pieces of 7 bytes, so the sizes below add
    // other cuts, down to a single byte at a time.
    const LoadedGame expected = loadText(viaDocument, text);
    // Pieces that cut the marks, the CR LF pairs, the keys and the values.
    for (const qsizetype piece : {1, 2, 3, 5, 17, 64}) {
        Game g;
        const LoadedGame loaded = loadInOnePass(g, text, velmora::DateTimeText(), piece);
        QVERIFY2(sameLoad(viaDocument, expected, g, loaded), qPrintable(QString::number(piece)));
    }
    // Without the rows, for a program that shows no grid: the same game.
    const velmora::DateTimeText dates;
    // Fed in one piece, this reader is asked to drop the totals. Deals, names and players' figures
    // must not depend on that choice, so the expected side differs only in its empty rows.
    velmora::SavedGameReader reader(dates, text.size());
    reader.feed(text);
    Game bare;
    const LoadedGame withoutRows = reader.finish(bare, Game::Rows::Dropped);
    QVERIFY(withoutRows.rows.empty());
    QVERIFY(sameLoad(viaDocument, LoadedGame{expected.dealCount, {}}, bare, withoutRows));
}

// Texts made at random of the lines a saved game holds, well or badly
// written: the reader and the document must see the same game in each.
void TestSavedGame::randomTextsReadAlike()
{
    // The headers mix good and damaged ones and name few sections, so repeated and misspelt
    // sections come up often in the texts.
    const std::vector<QByteArray> headers = {"[general]", "[General]", "[1]", "[2]", "[3]", "[4]", "[02]", "[ 2 ]",
                                             "[3] ; c", "[x]", "[1]]", "[", "[]"};
    const std::vector<QByteArray> keys = {
        "visible=1", "visible=0", "visible=", "preneur=1", "preneur=3", "PRENEUR=2", "appele=2", "appele=-1",
        "mort1=4", "mort2=0", "mort2=x", "attaque=-270", "defense=90", "quand=05/03/2011 20:41:07",
        "quand=06/03/2011 01:00:00", "quand=06/03/2011", "quand=bad", "quand=3/5/2011 9:05:03",
        "quandiso=2011-03-05T20:41:07", "quandiso=bad", "QUANDISO=2011-03-06", "quandiso=", "points=41", "points= 56 ", "points=+3",
        "pointspreneur=0", "nbbouts=2", "nbbouts=3", "boutspreneur=0", "contrat=1", "contrat=4", "contrat=6",
        "petitaubout=1", "petitauboutpreneur=0", "simple=1", "double=1", "triple=1", "chelemok=1",
        "annoncechelem=1", "donneur=2", "donneur=9", "DONNEUR=3", "donneur=x", "1=Anne", "2=\"Bo\"", "3=\xE9", "nombre=5", "nombre=4", "morts=1", "parties=3",
        "parties=2", "parties=-1", "; comment", "#x=1", "=3", "lonely", "  points = 12  "};
    const std::vector<QByteArray> ends = {"\r\n", "\n", "\r", "\r\r\n", " \r\n"};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round fails again on the next run. Changing the lists, or the number or order of the draws,
    // gives other texts.
    std::mt19937 random(20261215);
    // Only the piecewise reader uses this shared object; the document gets a fresh one in every
    // round. A remembered date that leaked into the wrong deal or text would therefore make the
    // two games differ.
    velmora::DateTimeText sharedDates;  // its memory of the last date carried from text to text
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        const int lines = static_cast<int>(random() % 60);
        for (int i = 0; i < lines; ++i) {
            // About one line in six is a header. With up to 59 lines a text has some ten at most
            // on average, and 0 lines gives an empty text.
            const bool header = random() % 6 == 0;
            text += header ? headers[random() % headers.size()] : keys[random() % keys.size()];
            text += ends[random() % ends.size()];
        }
        IniDocument doc;
        doc.parse(text);
        Game viaDocument;
        const LoadedGame expected = velmora::loadGame(viaDocument, doc, velmora::DateTimeText());
        Game onePass;
        // Sizes from 0 to 39, where 0 feeds the whole text at once.
        const qsizetype piece = static_cast<qsizetype>(random() % 40);
        const LoadedGame loaded = loadInOnePass(onePass, text, sharedDates, piece);
        QVERIFY2(sameLoad(viaDocument, expected, onePass, loaded), text.constData());
    }
}

#include "tst_savedgame.moc"

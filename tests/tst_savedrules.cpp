/*
 * Checks that a game's scoring rules, and the deal data that goes with them, survive being written
 * and read back. Most tests build a game or its text, save it with SAUVE, and compare both the
 * exact bytes and the game read again. Two fixtures carry the load: federationGame, whose deals
 * several tests rely on in detail, and loadTextBothWays, which sets two readers against each
 * other. The last test follows one game through the recovery copy, the CSV export, the score sheet
 * and the season reader. All files go into one temporary folder shared by the tests.
 */
#include "dealbuilder.h"
#include "savedgamefixture.h"

#include "core/scoresheet.h"
#include "core/scoring.h"
#include "core/season.h"
#include "storage/csvexport.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/recoveryfile.h"
#include "storage/savedgame.h"
#include "storage/savedgamereader.h"
#include "storage/seasonreader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using velmora::Game;
using velmora::LoadedGame;
using velmora::Rules;
using velmora::RuleSet;
using velmora::StorageError;
using velmora::TCALCUL;

// A data column of type Rules, and the QFETCH that reads it, go through Qt's meta-type system. The
// macro has to stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(Rules)

namespace {

// On a storage error the message is logged first, then std::get throws std::bad_variant_access, so
// a test cannot go on with a game that failed to load.
LoadedGame load(Game &game, const QString &path)
{
    auto result = velmora::CHARGE(game, path);
    if (const auto *error = std::get_if<StorageError>(&result))
        qWarning("unexpected error: %s", qPrintable(error->message));
    return std::get<LoadedGame>(result);
}

// The game read through the document kept to rewrite a file, and checked
// against the one-pass reader of the same text.
Game loadTextBothWays(const QByteArray &text)
{
    velmora::IniDocument doc;
    doc.parse(text);
    const velmora::DateTimeText dates;
    Game viaDocument;
    velmora::loadGame(viaDocument, doc, dates);
    Game onePass;
    velmora::SavedGameReader reader(dates, text.size());
    // Pieces of five bytes make keys, numbers and line ends fall across the borders between two
    // feeds. The last piece is what remains: 12 bytes go in as 5, 5 and 2.
    for (qsizetype at = 0; at < text.size(); at += 5)
        reader.feed(QByteArrayView(text).sliced(at, std::min<qsizetype>(5, text.size() - at)));
    reader.finish(onePass);
    // qFail is called directly because the QFAIL macro holds a bare return, which does not compile
    // in a function that returns a Game. It records the failure but does not leave, so the caller
    // still gets the document's game.
    if (!(viaDocument.LESPARTIES == onePass.LESPARTIES && viaDocument.REGLES == onePass.REGLES &&
          viaDocument.totals() == onePass.totals()))
        QTest::qFail("the one-pass reader and the document read different games", __FILE__, __LINE__);
    return viaDocument;
}

// A table of six, five playing each deal, under the federation's rules
// with a misère of 10: every rule in four deals.
Game federationGame()
{
    Game g;
    g.NOMBRE = 5;
    g.MORTS = 1;
    g.REGLES = Rules{RuleSet::FFT, 10, velmora::kDefaultPoigneeValues};
    const char *const names[] = {"Anne", "Bruno", "Claire", "Denis", "Emma", "Fanny"};
    for (int n = 1; n <= 6; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = names[n - 1];
    // Other tests depend on which deal holds what: backToTheDefaultRulesOverAFile expects certain
    // keys in deals 1 to 3, and the CSV checks expect the poignées of deal 2 and the defence's
    // chelem of deal 3. A change here must be carried over there.
    const QList<TCALCUL> deals{
        DealBuilder().points(41).demi().bouts(2).contrat(2).roles(1, 2, 6),
        DealBuilder().points(30).bouts(1).contrat(1).poignees({2, 0, 0}, {0, 1, 0}).misere(4, 10).roles(3, 3, 1),
        DealBuilder().points(0).bouts(0).contrat(4).chelemDefense().misere(6, 10).misere(2, 10).roles(5, 1, 4),
        DealBuilder().points(49, false).demi().bouts(1, false).contrat(6).petit(2).poignee(3).roles(2, 4, 3),
    };
    int k = 0;
    for (TCALCUL d : deals) {
        d.NUMERO = ++k;
        // The divisor is a floating one on purpose: with an integer 24, k / 24 would be 0 for
        // deals 1 to 4 and all would get the same moment.
        d.QUAND = 46000 + k / 24.0;
        g.storeDeal(k, d);
    }
    g.replayDeals();
    return g;
}

// Totals are not part of the comparison, so tests that care about them compare totals() as well.
bool sameGame(const Game &a, const Game &b)
{
    return a.LESPARTIES == b.LESPARTIES && a.REGLES == b.REGLES && a.JOUEUR == b.JOUEUR && a.NOMBRE == b.NOMBRE &&
           a.MORTS == b.MORTS;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the one it is named after. Q_OBJECT in a .cpp file needs the .moc include
// at the end.
class TestSavedRules : public QObject {
    Q_OBJECT
private slots:
    // When initTestCase fails, Qt Test skips the other tests, so none of them runs without a
    // usable folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void classicFilesStayAsTheyWere_data();
    void classicFilesStayAsTheyWere();
    void federationGameAsWritten();
    void federationGameRoundTrip();
    void backToTheDefaultRulesOverAFile();
    void handEditedRules_data();
    void handEditedRules();
    void throughRecoveryExportSheetAndSeason();

private:
    // Removed with its contents when the test object goes. Since it is shared, each test uses file
    // names of its own.
    QTemporaryDir m_dir;
};

// Games written before a game could name its rules: they score by the
// classic rules, and saving them writes no key they did not hold.
void TestSavedRules::classicFilesStayAsTheyWere_data()
{
    QTest::addColumn<QByteArray>("text");
    // Left empty where the exact bytes are not checked; such a row still checks the totals and the
    // absence of the newer keys.
    QTest::addColumn<QByteArray>("resaved");
    QTest::newRow("example game") << exampleGame("\n") << withCheck(exampleGame(), 2);
    QTest::newRow("before the dates in ISO 8601") << exampleGameWithoutIsoDates() << QByteArray();
    QTest::newRow("before the dealers") << exampleGameWithoutDealers() << QByteArray();
    QTest::newRow("written by hand") << kJeudi << QByteArray();
}

void TestSavedRules::classicFilesStayAsTheyWere()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, resaved);
    const QString path = m_dir.filePath("classic.vms");
    QVERIFY(writeBytes(path, text));
    Game g;
    const LoadedGame loaded = load(g, path);
    QVERIFY(g.REGLES.isDefault());
    // Running totals as the classic scoring gives them.
    QCOMPARE(loaded.dealCount, 2);
    // A mismatch in the deal count has already left the test, so row 2 is read only when there are
    // two deals. The four totals cancel out: -30 + 202 - 142 - 30 = 0.
    QCOMPARE((*loaded.rows[2])[1], -30);
    QCOMPARE((*loaded.rows[2])[2], 202);
    QCOMPARE((*loaded.rows[2])[3], -142);
    QCOMPARE((*loaded.rows[2])[4], -30);
    // The attack's score held in each loaded deal must equal one worked out afresh by a call that
    // is given no rules.
    for (std::size_t k = 1; k <= 2; ++k)
        QCOMPARE(g.LESPARTIES[k].ATTAQUE, velmora::CALCULSCORE(g.LESPARTIES[k], 4).attack);

    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    const QByteArray saved = readBytes(path);
    if (!resaved.isEmpty())
        QCOMPARE(saved, resaved);
    // The equals sign keeps the names apart: "miseres=" does not contain "misere=", so both forms
    // are listed. The key is also the failure message.
    for (const char *key :
         {"regles=", "misere=", "poignees=", "demi=", "poigneesdefense=", "chelemdefense=", "miseres="})
        QVERIFY2(!saved.contains(key), key);
    // The file written whole is the same as the file saved over.
    const QString fresh = m_dir.filePath("fresh.vms");
    QCOMPARE(velmora::SAUVE(g, fresh, velmora::SaveOver::GameAlone), std::nullopt);
    if (!resaved.isEmpty())
        QCOMPARE(readBytes(fresh), resaved);
}

void TestSavedRules::federationGameAsWritten()
{
    Game g;
    g.NOMBRE = 3;
    // None of these values is a default one, so a writer that fell back on the defaults would be
    // noticed.
    g.REGLES = Rules{RuleSet::FFT, 20, {25, 50, 75}};
    for (int n = 1; n <= 3; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = "J" + std::to_string(n);
    // With poignées worth 25, 50 and 75, the attack's counts {2, 0, 0} are written as 25,25 and
    // the defence's {0, 0, 1} as 75. The misères are added for seat 3 before seat 1, yet must come
    // out in seat order.
    TCALCUL d = DealBuilder()
                    .points(40)
                    .demi()
                    .bouts(2)
                    .contrat(2)
                    .roles(1)
                    .poignees({2, 0, 0}, {0, 0, 1})
                    .chelemDefense()
                    .misere(3, 20)
                    .misere(1, 10);
    d.NUMERO = 1;
    g.storeDeal(1, d);
    g.replayDeals();
    const QByteArray text = velmora::savedGameText(g, velmora::DateTimeText());
    QVERIFY(text.contains("\r\nregles=fft\r\nmisere=20\r\npoignees=25,50,75\r\n\r\n[1]\r\n"));
    // The largest poignée keeps its flag for readers of one poignée only.
    QVERIFY(text.contains("\r\nsimple=0\r\ndouble=0\r\ntriple=1\r\n"));
    // After every key of earlier versions.
    const qsizetype extras = text.indexOf("\r\ndemi=1\r\npoignees=25,25\r\npoigneesdefense=75\r\n"
                                          "chelemdefense=1\r\nmiseres=1:10,3:20\r\n");
    // indexOf gives -1 for a missing block, which is never greater than another result, so this
    // also proves the block is there.
    QVERIFY(extras > text.indexOf("\r\nquandiso="));
    // The document writes the same bytes into an empty file.
    const QString path = m_dir.filePath("written.vms");
    QVERIFY(writeBytes(path, QByteArray()));
    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    QCOMPARE(readBytes(path), text);
}

void TestSavedRules::federationGameRoundTrip()
{
    const Game original = federationGame();
    const QString path = m_dir.filePath("fft.vms");
    QCOMPARE(velmora::SAUVE(original, path, velmora::SaveOver::GameAlone), std::nullopt);
    // Read before the file is saved over, as three later checks compare with or start from these
    // first bytes.
    const QByteArray first = readBytes(path);
    Game loaded;
    load(loaded, path);
    QVERIFY(sameGame(loaded, original));
    QCOMPARE(loaded.totals(), original.totals());
    QVERIFY(sameGame(loadTextBothWays(first), original));
    // Saved again over itself, then whole: the very same bytes.
    QCOMPARE(velmora::SAUVE(loaded, path), std::nullopt);
    QCOMPARE(readBytes(path), first);
    QCOMPARE(velmora::savedGameText(loaded, velmora::DateTimeText()), first);
}

// A game whose rules go back to the default ones, and whose deals lose
// what the rules added, over the file that held them: the keys stay and
// say there is nothing, and the game reads back as a classic one.
void TestSavedRules::backToTheDefaultRulesOverAFile()
{
    Game g = federationGame();
    const QString path = m_dir.filePath("back.vms");
    // Puts the keys of the federation's rules into the file, so that the second save has something
    // to reset.
    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    g.REGLES = Rules{};
    for (std::size_t k = 1; k < g.LESPARTIES.size(); ++k) {
        TCALCUL &d = g.LESPARTIES[k];
        d.DEMI = false;
        d.CHELEMDEFENSE = false;
        d.MISERES.fill(0);
        velmora::setPoignees(d, {});
    }
    // The rules and deals have changed since federationGame replayed them, so they are replayed
    // before being saved and compared.
    g.replayDeals();
    QCOMPARE(velmora::SAUVE(g, path), std::nullopt);
    const QByteArray text = readBytes(path);
    QVERIFY(text.contains("\r\nregles=classique\r\nmisere=0\r\npoignees=20,30,40\r\n"));
    // Each deal's keys as it held them: the half point of deal 1, the
    // poignées and the misère of deal 2, the chelem and misères of deal 3.
    QVERIFY(text.contains("\r\ndemi=0\r\n\r\n[2]\r\n"));
    // Numbers and flags go back to 0, while lists become empty. Each pattern runs on to the next
    // deal's header, which shows that no further key follows.
    QVERIFY(text.contains("\r\npoignees=\r\npoigneesdefense=\r\nmiseres=\r\n\r\n[3]\r\n"));
    QVERIFY(text.contains("\r\nchelemdefense=0\r\nmiseres=\r\n\r\n[4]\r\n"));
    Game back;
    load(back, path);
    QVERIFY(sameGame(back, g));
    QCOMPARE(back.totals(), g.totals());
}

void TestSavedRules::handEditedRules_data()
{
    QTest::addColumn<QByteArray>("general");
    QTest::addColumn<QByteArray>("deal");
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QList<int>>("poignees"); // attack's then defence's counts
    QTest::addColumn<QList<int>>("miseres");  // seats 1 to 4

    const QList<int> none{0, 0, 0, 0, 0, 0};
    QTest::newRow("any case, blanks") << QByteArray("Regles= FFT \nMISERE=20\npoignees = 10 , 20 , 30\n")
                                      << QByteArray("Poignees=10, 30\nmiseres= 2 : 20 \n")
                                      << Rules{RuleSet::FFT, 20, {10, 20, 30}} << QList<int>{1, 0, 1, 0, 0, 0}
                                      << QList<int>{0, 20, 0, 0};
    // Against the default 20, 30 and 40, the value 25 lies halfway and counts as 20, while 39 and
    // 1000 count as 40; 0 and x are dropped. That gives the attack 1, 0, 2.
    QTest::newRow("values told apart by the nearest")
        << QByteArray("regles=fft\n") << QByteArray("poignees=25,39,1000,0,x\npoigneesdefense=20\n")
        << Rules{RuleSet::FFT, 0, {20, 30, 40}} << QList<int>{1, 0, 2, 1, 0, 0} << QList<int>{0, 0, 0, 0};
    // Each bad value falls back by itself: an unknown name, a misère that is no number, and
    // poignée values in falling order.
    QTest::newRow("unknown rules read as the classic ones")
        << QByteArray("regles=belote\nmisere=abc\npoignees=30,20,10\n") << QByteArray() << Rules{} << none
        << QList<int>{0, 0, 0, 0};
    // Seats 0 and 8, the amounts 0, -5 and 1001, and the entries without a readable pair are
    // dropped. Seat 3 keeps 10, its first. Seat 4 gets 20, as the bare 4 before it does not claim
    // the seat, and the amount may differ from the rules' 10.
    QTest::newRow("misères out of range passed over, the first of a seat kept")
        << QByteArray("misere=10\n") << QByteArray("miseres=0:10,8:10,1:0,1:-5,2:1001,3:10,3:20,4,x:y,4:20\n")
        << Rules{RuleSet::Classique, 10, {20, 30, 40}} << none << QList<int>{0, 0, 10, 20};
}

void TestSavedRules::handEditedRules()
{
    QFETCH(QByteArray, general);
    QFETCH(QByteArray, deal);
    QFETCH(Rules, rules);
    QFETCH(QList<int>, poignees);
    QFETCH(QList<int>, miseres);
    // Each row's text is added at the end of its section, so a non-empty general part must end
    // with a newline, or the header of deal 1 would run into its last line.
    const QByteArray text = "[general]\n1=A\n2=B\n3=C\n4=D\nnombre=4\nparties=1\n" + general +
                            "[1]\npreneur=1\npoints=45\nnbbouts=2\ncontrat=2\n" + deal;
    const Game g = loadTextBothWays(text);
    QVERIFY(g.REGLES == rules);
    const TCALCUL &d = g.LESPARTIES[1];
    QList<int> counts;
    for (const auto c : d.POIGNEES)
        counts << c;
    for (const auto c : d.POIGNEESDEFENSE)
        counts << c;
    QCOMPARE(counts, poignees);
    // The outer parentheses are needed because the preprocessor would otherwise take the commas
    // inside the braces as separating macro arguments.
    QCOMPARE((QList<int>{d.MISERES[1], d.MISERES[2], d.MISERES[3], d.MISERES[4]}), miseres);
}

// The same game through the recovery copy, the CSV export, the score sheet
// and the season: each sees the totals the game reached.
void TestSavedRules::throughRecoveryExportSheetAndSeason()
{
    const Game original = federationGame();
    const velmora::SeatTotals totals = original.totals();
    // What some seats win the others lose, so the totals of the whole table must add up to
    // nothing.
    std::int64_t sum = 0;
    for (const auto t : totals)
        sum += t;
    QCOMPARE(sum, std::int64_t{0});

    const QString copy = m_dir.filePath("copy.vms");
    QCOMPARE(velmora::writeRecoveryFile(original, {}, copy), std::nullopt);
    Game recovered;
    load(recovered, copy);
    QVERIFY(sameGame(recovered, original));

    const QString path = m_dir.filePath("season/fft.vms");
    // filePath only builds a name; the folder itself is made here, before SAUVE writes into it.
    QVERIFY(QDir(m_dir.path()).mkpath("season"));
    QCOMPARE(velmora::SAUVE(original, path), std::nullopt);
    const QString csv = m_dir.filePath("export.csv");
    // The export works from the saved file and not from the Game, so the save has to come first.
    QCOMPARE(velmora::EXPORTDONNEES(path, csv), std::nullopt);
    const QList<QByteArray> lines = readBytes(csv).split('\n');
    QCOMPARE(lines.size(), 6); // header, four deals, the end of the last line
    std::array<std::int64_t, 8> fromCsv{};
    for (int k = 1; k <= 4; ++k) {
        // The plain split knows nothing of quotes, so a comma inside a quoted field would add a
        // field and fail the count of 16. Fields 9 to 15 are the scores of seats 1 to 7 in that
        // deal alone, which is why they are summed before being compared with the totals.
        const QList<QByteArray> fields = lines[k].trimmed().split(',');
        QCOMPARE(fields.size(), 16);
        for (int seat = 1; seat <= 7; ++seat)
            fromCsv[static_cast<std::size_t>(seat)] += fields[8 + seat].toLongLong();
    }
    for (std::size_t n = 1; n <= 7; ++n)
        QCOMPARE(fromCsv[n], std::int64_t{totals[n]});
    // The literals are broken after \xa9 because a hex escape swallows every hex digit that
    // follows, and the next letter, f or a, is one.
    QVERIFY(lines[2].contains(",\"simple + simple + double (d\xc3\xa9"
                              "fense)\","));
    QVERIFY(lines[3].contains(",\"r\xc3\xa9"
                              "alis\xc3\xa9 par la d\xc3\xa9"
                              "fense\","));

    const velmora::ScoreSheet sheet = velmora::scoreSheet(original);
    QCOMPARE(sheet.control, std::int64_t{0});
    for (int n = 1; n <= sheet.seats; ++n)
        QCOMPARE(sheet.bilan[static_cast<std::size_t>(n)], std::int64_t{totals[static_cast<std::size_t>(n)]});

    const auto season = velmora::readSeasonGame(path, velmora::DateTimeText());
    QVERIFY(std::holds_alternative<velmora::SeasonGame>(season));
    const auto &seats = std::get<velmora::SeasonGame>(season).seats;
    // Checked before the loop, which would pass without comparing anything on an empty list. Seats
    // count from 0 here but from 1 in the totals, hence i + 1.
    QCOMPARE(seats.size(), std::size_t{6});
    for (std::size_t i = 0; i < seats.size(); ++i)
        QCOMPARE(seats[i].total, totals[i + 1]);
}

int main(int argc, char **argv)
{
    // Dates are written in the user's regional form: pin it to French.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    // Created after LC_ALL is set, since Qt takes its system locale from the environment. A core
    // application is enough, as nothing here needs a display.
    QCoreApplication app(argc, argv);
    TestSavedRules test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savedrules.moc"

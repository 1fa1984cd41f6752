/*
 * Builds games, turns them into score sheets in PDF and reads the result back from outside the
 * program. Most tests save a game with writeGame(), run the command line program on it through
 * cli(), then look at the PDF with poppler's tools for text, page count, paper size, fonts or word
 * positions. Two go through the code directly: the printing menu with scripted dialogs, and a
 * sheet whose dealers are filled in by hand. Games are kept in one folder for the whole run under
 * names that must tell them apart, as gamePath() does not write an existing one again.
 */
#include "core/game.h"
#include "dealbuilder.h"
#include "savedgamefixture.h"
#include "scripteddialogs.h"
#include "storage/savedgame.h"
#include "ui/sheetprinting.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <unistd.h>

// The score sheet read back from its PDF with the poppler tools, as any
// reader would get it: its text, its pages, its fonts and its pictures.
namespace {

// What a made-up game holds: nombre players in each deal and morts sitting out, so names needs
// nombre + morts entries. cancelled lists deal numbers, which start at 1.
struct GameSpec {
    QStringList names;
    int nombre = 4;
    int morts = 0;
    int deals = 10;
    QList<int> cancelled;
};

// Deal k of a made-up evening: every contract, side and role in turn.
velmora::TCALCUL dealOf(int k, const GameSpec &g)
{
    const int seats = g.nombre + g.morts;
    // The taker moves one seat with each deal: at four seats deal 1 is taken by seat 2, deal 3 by
    // seat 4 and deal 4 by seat 1.
    const int taker = 1 + k % seats;
    // Those sitting out are counted on from the taker, so they never meet him: at seven seats with
    // seat 2 taking, they are seats 4 and 5. Zero means nobody.
    std::int32_t dead1 = 0, dead2 = 0;
    if (g.morts >= 1)
        dead1 = 1 + (taker + 1) % seats;
    if (g.morts >= 2)
        dead2 = 1 + (taker + 2) % seats;
    std::int32_t called = 0;
    // A partner is called at five players only. The taker stands for himself until a free seat is
    // found, and in every fourth deal he keeps that place. Deal 1 at seven seats: seat 2 takes, 4
    // and 5 sit out, and the first seat tried, 1 + (2 + 2 + 1) % 7 = 6, is called.
    if (g.nombre == 5) {
        called = taker;
        for (int s = 1; s <= seats && called == taker; ++s) {
            const int c = 1 + (taker + 2 + s) % seats;
            if (c != dead1 && c != dead2 && (k % 4 != 0))
                called = c;
        }
    }
    // Indexed by k % 4, so the contract changes with each deal and all four come round.
    static const int contracts[] = {1, 2, 4, 6};
    // The figures follow from k alone, so the same deal is built on each run. Points stay between
    // 30 and 69, deal 1 having 30 + 7 = 37, and every ninth deal has a poignée.
    velmora::TCALCUL d = DealBuilder()
                             .points(30 + (k * 7) % 40, k % 3 != 0)
                             .bouts(k % 4)
                             .contrat(contracts[k % 4])
                             .poignee(k % 9 == 0 ? 1 : 0)
                             .roles(taker, called, dead1, dead2);
    d.NUMERO = k;
    // A cancelled deal stays in the game under its number and is just no longer visible, so the
    // sheet still has a line for it.
    d.VISIBLE = !g.cancelled.contains(k);
    // Times rise with the number, so the order by date is the order of the deals.
    d.QUAND = 46005.8 + k * 0.002;
    return d;
}

// Fills the game as play would, with players and deals counted from 1, then replays the deals
// before saving. A failed check here leaves this helper alone: the failure is recorded, but the
// caller goes on.
void writeGame(const QString &path, const GameSpec &g)
{
    velmora::Game game;
    game.NOMBRE = static_cast<std::uint8_t>(g.nombre);
    game.MORTS = static_cast<std::uint8_t>(g.morts);
    for (int n = 1; n <= g.names.size(); ++n)
        game.JOUEUR[static_cast<std::size_t>(n)].NOMS = g.names.at(n - 1).toStdString();
    for (int k = 1; k <= g.deals; ++k)
        game.storeDeal(k, dealOf(k, g));
    game.replayDeals();
    QVERIFY(!velmora::SAUVE(game, path));
}

// A status of -1 stands for a program that did not start, did not finish or crashed, so a
// comparison with an expected status fails in all these cases.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects what it printed. The region is set for the child alone,
// so its output does not depend on the locale of the machine.
Run run(const QString &program, const QStringList &args, const QString &region = QStringLiteral("C.UTF-8"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other LC_ variables and LANG; LANGUAGE is removed as well because it
    // can choose the language of messages on its own.
    env.insert("LC_ALL", region);
    env.remove("LANGUAGE");
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Also false when the program could not be started. A process still running after two minutes
    // is killed as p goes out of scope.
    if (!p.waitForFinished(120000))
        return {};
    // The exit code has no meaning after a crash, hence the check of how the process ended.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

Run cli(const QStringList &args) { return run(QStringLiteral(VELMORA_CLI_PATH), args); }

// Gives -1 when pdfinfo fails or prints no page count, which no real PDF can match.
int pageCount(const QString &pdf)
{
    const Run r = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(r.out));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Returns the two numbers in points as pdfinfo writes them, such as "595 x 842", without the unit
// and paper name after them; empty when there are none.
QString pageSize(const QString &pdf)
{
    const Run r = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+)")).match(QString::fromUtf8(r.out));
    return m.captured(1);
}

// The layout option keeps the cells of a table row on one line, which the searches by line rely
// on. The last argument sends the text to standard output.
QString pdfText(const QString &pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out);
}

// Takes each run of digits with its sign, so "Bilan  +12  -8  -4" gives 12, -8 and -4, and words
// are passed over.
QList<qint64> numbersIn(const QString &line)
{
    QList<qint64> v;
    auto it = QRegularExpression(QStringLiteral("[+-]?\\d+")).globalMatch(line);
    while (it.hasNext())
        v << it.next().captured(0).toLongLong();
    return v;
}

// A word of a page as pdftotext places it, in points from the page's top
// left corner.
struct PlacedWord {
    QString text;
    QRectF box;
};

struct PlacedPage {
    // Stays 0 until a page has been read, so a width of 0 tells that the tool gave nothing.
    qreal width = 0;
    QList<PlacedWord> words;
};

// The words of the first page with their boxes.
PlacedPage firstPageWords(const QString &pdf)
{
    PlacedPage page;
    const Run r = run(QStringLiteral("pdftotext"),
                      {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                       QStringLiteral("1"), pdf, QStringLiteral("-")});
    QXmlStreamReader xml(r.out);
    // The loop ends at the end of the document or at the first XML error, in which case the words
    // read so far are returned.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            page.width = a.value("width").toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            // Reading the text moves the reader on to the closing tag, so the attributes were
            // taken before it.
            page.words.append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return page;
}

// Finds the first word with exactly this text that lies strictly between the two limits; the
// defaults leave the whole width open. The pointer leads into the page's own list, so it holds as
// long as the page lives unchanged. Null when there is no such word.
const PlacedWord *findWord(const PlacedPage &page, const QString &text, qreal rightOf = -1, qreal leftOf = 1e9)
{
    for (const PlacedWord &w : page.words) {
        if (w.text == text && w.box.left() > rightOf && w.box.right() < leftOf)
            return &w;
    }
    return nullptr;
}

// The "Primes" cell of every deal on the first page, deal 1 first, as the
// primes it lists: the words right of the column's head between the top
// of the deal's row and the top of the next one, line after line, with the
// figures and the "mort" of the players' columns left out.
QList<QStringList> primesCells(const PlacedPage &page, int deals)
{
    QList<QStringList> cells;
    const PlacedWord *head = findWord(page, QStringLiteral("Primes"));
    const PlacedWord *date = findWord(page, QStringLiteral("Date"));
    const PlacedWord *total = findWord(page, QStringLiteral("Total"));
    // Without the column's head, the date's or the total line there is nothing to measure from,
    // and the empty list fails the comparison with the expected cells.
    if (!head || !date || !total)
        return cells;
    // The top of a row: a little above its number, which stands in the
    // middle of the row's first line.
    const auto rowTop = [&](int k) -> std::optional<qreal> {
        // The last deal has no next number, so its row ends at the "Total" line.
        if (k > deals)
            return total->box.top() - total->box.height() / 2;
        // The search stops at the left edge of the date column; elsewhere the same digits could be
        // a score or points.
        const PlacedWord *number = findWord(page, QString::number(k), -1, date->box.left());
        if (!number)
            return std::nullopt;
        // Half a line above the number: a number with its top at 100 and a height of 10 puts the
        // row's top at 95.
        return number->box.top() - number->box.height() / 2;
    };
    // Matches a word that is a figure and nothing else, so "P20" is kept while a score such as
    // "-50" is left out.
    static const QRegularExpression figure(QStringLiteral("^[+-]?\\d+$"));
    for (int k = 1; k <= deals; ++k) {
        const auto top = rowTop(k);
        const auto bottom = rowTop(k + 1);
        // A number that is not found ends the list early, so its length no longer matches the
        // expected one.
        if (!top || !bottom)
            return cells;
        QList<PlacedWord> inCell;
        for (const PlacedWord &w : page.words) {
            const qreal middle = w.box.center().y();
            // A word belongs to the row its middle falls in, which allows a box to reach slightly
            // over the edge. The half point to the left allows for rounding of the column's start.
            if (w.box.left() >= head->box.left() - 0.5 && middle >= *top && middle < *bottom &&
                !figure.match(w.text).hasMatch() && w.text != QStringLiteral("mort"))
                inCell.append(w);
        }
        // Puts the words in reading order: tops at most half a point apart count as the same line,
        // and within a line the left edge decides.
        std::sort(inCell.begin(), inCell.end(), [](const PlacedWord &a, const PlacedWord &b) {
            return std::abs(a.box.top() - b.box.top()) > 0.5 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        QStringList words;
        for (const PlacedWord &w : inCell)
            words << w.text;
        // A name cut after its hyphen goes on on the next line; the marks
        // that set names apart for the direction of writing are not shown.
        const QString text = words.join(QLatin1Char(' '))
                                 .replace(QStringLiteral("- "), QStringLiteral("-"))
                                 .remove(QChar(0x2068))
                                 .remove(QChar(0x2069));
        // The comma and blank separate the primes, so "PaB att., P20" becomes two entries, each
        // with its full stop. An empty cell becomes an empty list, since splitting it would give
        // one empty entry.
        cells.append(text.isEmpty() ? QStringList{} : text.split(QStringLiteral(", ")));
    }
    return cells;
}

}  // namespace

// QTest stores the values of its columns in QVariant, so these types have to be declared before a
// column uses them.
Q_DECLARE_METATYPE(GameSpec)
Q_DECLARE_METATYPE(velmora::Rules)
using Deals = QList<velmora::TCALCUL>;
using Cells = QList<QStringList>;

class TestSheetPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sheetText_data();
    void sheetText();
    void pagesFollowTheDeals();
    void fontsEmbeddedAndPagesRender_data();
    void fontsEmbeddedAndPagesRender();
    void orientationAndPaper_data();
    void orientationAndPaper();
    void badInput_data();
    void badInput();
    void fromTheMenu();
    void optionalColumns_data();
    void optionalColumns();
    void damagedGameFailsTheCheck();
    void datesKeepTheirWidth();
    void everyNameWholeOnTheFirstPage_data();
    void everyNameWholeOnTheFirstPage();
    void primesOnTheirLines_data();
    void primesOnTheirLines();
    void pdfModuleBesideTheProgram();

private:
    QTemporaryDir dir_;
    // Writes the game the first time its name is asked for and then hands out the same file. The
    // name must therefore stand for one specification: with another one under the same name, the
    // first game would come back. The tests put the number of names or deals into it.
    QString gamePath(const QString &name, const GameSpec &g)
    {
        const QString path = dir_.filePath(name + QStringLiteral(".vms"));
        if (!QFile::exists(path))
            writeGame(path, g);
        return path;
    }
};

namespace {

// Also used by tests that need just some readable game; they share one file, "soiree4".
const GameSpec kFour{{"Anne", "Bruno", "Claire", "Denis"}, 4, 0, 12, {}};
const GameSpec kFiveLong{{"Anne-Sophie de La Rochefoucauld-Montmorency", "Bertrand", "Claire",
                          "Didier Deschamps-Vallée du Grand Large", "Éloïse"},
                         5, 0, 30, {7}};
// Seven names for five players and two sitting out; 60 deals with one cancelled early and one
// late.
const GameSpec kSevenDead{{"Xavier", "Yves", "Zoé", "Wanda Maximilienne", "Victor", "Ursule", "Théo"}, 5, 2, 60, {3, 41}};

}  // namespace

// A failure here keeps the tests from running at all, so a missing tool is named once instead of
// showing up as many empty results.
void TestSheetPdf::initTestCase()
{
    QVERIFY(dir_.isValid());
    for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts", "pdftoppm"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
}

void TestSheetPdf::sheetText_data()
{
    QTest::addColumn<GameSpec>("game");
    QTest::newRow("four players") << kFour;
    QTest::newRow("five, long names, a cancelled deal") << kFiveLong;
    QTest::newRow("seven, two sitting out, cancelled deals") << kSevenDead;
}

// Every name, every deal's line, a cancelled deal marked, and bilans that
// are the totals the command line gives.
void TestSheetPdf::sheetText()
{
    QFETCH(GameSpec, game);
    const QString name = QStringLiteral("soiree%1").arg(game.names.size());
    const QString vms = gamePath(name, game);
    const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
    const Run made = cli({"pdf", vms, pdf});
    QCOMPARE(made.status, 0);
    // A successful run has to be silent: a warning from the toolkit would show here.
    QCOMPARE(made.err, QByteArray());
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Feuille de marque")));
    // The sheet names the game by its file name, without the folder.
    QVERIFY(text.contains(QFileInfo(vms).fileName()));
    for (const QString &player : game.names)
        QVERIFY2(text.contains(player), qPrintable(player));

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int k = 1; k <= game.deals; ++k) {
        // The number must open the line and be followed by a blank, so deal 1 is not found in the
        // line of deal 10 nor in a seat written "1.".
        const QRegularExpression line(QStringLiteral("^\\s*%1\\s+\\S").arg(k));
        const auto found = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return line.match(l).hasMatch(); });
        QVERIFY2(found != lines.end(), qPrintable(QStringLiteral("deal %1").arg(k)));
        // Tested both ways: the mark has to be on a cancelled deal and must not be on another.
        QCOMPARE(found->contains(QStringLiteral("annulée")), game.cancelled.contains(k));
    }

    const Run totals = cli({"totals", vms});
    QCOMPARE(totals.status, 0);
    QList<qint64> expected;
    for (const QByteArray &l : totals.out.split('\n')) {
        // Each line of "totals" is cut at its tabs and ends with a player's total; the order of
        // the lines is that of the bilans compared below.
        if (!l.isEmpty())
            expected << l.split('\t').last().toLongLong();
    }
    const auto bilan = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.trimmed().startsWith(QStringLiteral("Bilan")); });
    QVERIFY(bilan != lines.end());
    // Both the number of figures and their order have to match, so a missing column fails as well
    // as a wrong sum.
    QCOMPARE(numbersIn(*bilan), expected);
    // The bilans of a sound game add up to zero, which is what the sheet's check shows.
    QVERIFY(text.contains(QStringLiteral("Contrôle : 0")));
}

// The deals' table takes more pages as the game grows, and every page
// says which it is.
void TestSheetPdf::pagesFollowTheDeals()
{
    // Starting from 0 makes the first round demand at least one page, which also rejects the -1 of
    // pageCount().
    int before = 0;
    for (const int deals : {10, 100, 1000}) {
        // The deal in the middle is cancelled: 5, 50 and 500.
        const GameSpec g{{"Anne", "Bruno", "Claire", "Denis"}, 4, 0, deals, {deals / 2}};
        const QString vms = gamePath(QStringLiteral("long%1").arg(deals), g);
        const QString pdf = dir_.filePath(QStringLiteral("long%1.pdf").arg(deals));
        QCOMPARE(cli({"pdf", vms, pdf}).status, 0);
        // Has to be more than in the round before, so 10, 100 and 1000 deals must give three
        // rising page counts.
        const int pages = pageCount(pdf);
        QVERIFY2(pages > before, qPrintable(QStringLiteral("%1 deals: %2 pages").arg(deals).arg(pages)));
        // No page holds more than a hundred deals' lines.
        QVERIFY(pages > deals / 100);
        const QString text = pdfText(pdf);
        for (int p = 1; p <= pages; ++p)
            QVERIFY(text.contains(QStringLiteral("page %1 / %2").arg(p).arg(pages)));
        // The word is expected exactly when there are more than two pages: a short sheet that
        // shows it fails too.
        QCOMPARE(text.contains(QStringLiteral("Report")), pages > 2);
        before = pages;
    }
}

void TestSheetPdf::fontsEmbeddedAndPagesRender_data()
{
    QTest::addColumn<GameSpec>("game");
    QTest::newRow("four players") << kFour;
    QTest::newRow("seven, two sitting out, cancelled deals") << kSevenDead;
}

void TestSheetPdf::fontsEmbeddedAndPagesRender()
{
    QFETCH(GameSpec, game);
    const QString vms = gamePath(QStringLiteral("render%1").arg(game.names.size()), game);
    const QString pdf = dir_.filePath(QStringLiteral("render%1.pdf").arg(game.names.size()));
    QCOMPARE(cli({"pdf", vms, pdf}).status, 0);

    const Run fonts = run(QStringLiteral("pdffonts"), {pdf});
    QCOMPARE(fonts.status, 0);
    // pdffonts prints two lines of headings before the fonts.
    const QStringList rows = QString::fromUtf8(fonts.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!rows.isEmpty());
    for (const QString &row : rows) {
        // name, type words, encoding, then emb sub uni: the embedding is
        // the fourth field from the end.
        const QStringList fields = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The object ID at the end takes two fields, and emb, sub and uni stand before it, which
        // puts the embedding at size - 5. Counting from the end is needed because the font's type
        // may be one word or several.
        QVERIFY2(fields.size() >= 6 && fields.at(fields.size() - 5) == QStringLiteral("yes"), qPrintable(row));
    }

    QTemporaryDir pictures;
    // Twenty dots per inch is enough to make the renderer go through every page, and keeps the
    // pictures small.
    const Run drawn = run(QStringLiteral("pdftoppm"), {"-r", "20", "-png", pdf, pictures.filePath("page")});
    QCOMPARE(drawn.status, 0);
    // The renderer reports damaged or missing parts of a PDF here while it may still end with
    // status 0.
    QCOMPARE(drawn.err, QByteArray());
    // One picture for each page, so a page that was skipped is noticed.
    QCOMPARE(QDir(pictures.path()).entryList({"page*.png"}).size(), pageCount(pdf));
}

void TestSheetPdf::orientationAndPaper_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<QStringList>("paper");
    QTest::addColumn<QString>("size");
    // Without an option the paper is A4. Up to five players the page stands upright; from six on
    // it lies on its side, which shows as the two numbers changing places.
    QTest::newRow("four, A4 portrait") << 4 << QStringList{} << QStringLiteral("595 x 842");
    QTest::newRow("five, letter portrait") << 5 << QStringList{"--paper", "letter"} << QStringLiteral("612 x 792");
    QTest::newRow("six, A4 landscape") << 6 << QStringList{"--paper", "a4"} << QStringLiteral("842 x 595");
    QTest::newRow("seven, letter landscape") << 7 << QStringList{"--paper", "letter"} << QStringLiteral("792 x 612");
}

void TestSheetPdf::orientationAndPaper()
{
    QFETCH(int, players);
    QFETCH(QStringList, paper);
    QFETCH(QString, size);
    // Beyond five, the further players sit out: seven gives 5 and 2, six gives 5 and 1.
    GameSpec g{{"A", "B", "C", "D", "E", "F", "G"}, std::min(players, 5), std::max(players - 5, 0), 5, {}};
    // The list has seven names for all rows and is cut to the players wanted, so names and seats
    // agree.
    g.names = g.names.mid(0, players);
    const QString vms = gamePath(QStringLiteral("paper%1").arg(players), g);
    const QString pdf = dir_.filePath(QStringLiteral("paper%1.pdf").arg(players));
    QCOMPARE(cli(QStringList{"pdf", vms, pdf} + paper).status, 0);
    QCOMPARE(pageSize(pdf), size);
}

void TestSheetPdf::badInput_data()
{
    QTest::addColumn<QString>("game");   // "good", "missing" or "folder"
    QTest::addColumn<QString>("output"); // relative to the scratch folder
    QTest::addColumn<bool>("existing");  // a PDF is already there
    QTest::addColumn<QString>("error");

    QTest::newRow("game missing") << "missing" << "out.pdf" << false << "cannot read";
    QTest::newRow("game is a folder") << "folder" << "out.pdf" << false << "cannot read";
    QTest::newRow("unreadable game keeps the PDF there") << "missing" << "out.pdf" << true << "cannot read";
    QTest::newRow("folder missing") << "good" << "nowhere/out.pdf" << false << "n'existe pas";
    QTest::newRow("output is a folder, kept") << "good" << "sub" << false << "Impossible d'écrire";
    // The output may carry further arguments after a blank; the test splits them off and passes
    // them on.
    QTest::newRow("bad paper") << "good" << "out.pdf --paper a3" << false << "--paper";
}

void TestSheetPdf::badInput()
{
    QFETCH(QString, game);
    QFETCH(QString, output);
    QFETCH(bool, existing);
    QFETCH(QString, error);
    // New for each row and apart from the saved games, so the folder holds nothing but what this
    // test puts there.
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir("sub"));
    // Never created, so this path serves the rows whose game is missing.
    QString vms = work.filePath("missing.vms");
    if (game == "good")
        vms = gamePath("soiree4", kFour);
    else if (game == "folder")
        vms = work.filePath("sub");
    // The first part is the file's name; what remains in the list are options for the command.
    QStringList args = output.split(QLatin1Char(' '));
    const QString pdf = work.filePath(args.takeFirst());
    const QByteArray old("%PDF-1.4 an earlier sheet");
    if (existing)
        QVERIFY(writeBytes(pdf, old));
    // Taken just before the run and compared after it: a failed command must leave no new file
    // behind, not even a half-written one.
    const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Run r = cli(QStringList{"pdf", vms, pdf} + args);
    QVERIFY(r.status != 0);
    QVERIFY2(QString::fromUtf8(r.err).contains(error), r.err.constData());
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The listing above does not look inside "sub", which is the output itself in one row and
    // would hide a file written into it.
    QCOMPARE(QDir(work.filePath("sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // The earlier sheet has to survive byte for byte, so the command may not empty the output
    // before it has read the game.
    if (existing)
        QCOMPARE(readBytes(pdf), old);
}

// The menu's export asks for the file with the game's name in ".pdf" and
// writes the sheet there; printing goes to the printer the dialog chose; the
// preview shows as many pages.
void TestSheetPdf::fromTheMenu()
{
    const QString vms = gamePath("soiree4", kFour);
    velmora::Game game;
    // Loading returns either a LoadedGame or something else that tells of a failure; the test goes
    // on with the first alone.
    QVERIFY(std::holds_alternative<velmora::LoadedGame>(velmora::CHARGE(game, vms)));
    QWidget window;
    // Both functions refer to game and vms instead of holding copies, so these have to live as
    // long as the printing object.
    SheetPrinting printing(&window, [&game, &vms] { return velmora::sheetSource(game, vms); },
                           [&vms] { return vms; });
    ScriptedDialogs seam;
    const QString exported = dir_.filePath("menu.pdf");
    seam.savePaths.push_back(exported);
    printing.exportPdf();
    QCOMPARE(seam.fileDialogs.size(), 1);
    // The name proposed is that of the game with its ending changed, in the same folder.
    QCOMPARE(seam.fileDialogs.front().initialName, dir_.filePath("soiree4.pdf"));
    QVERIFY(pdfText(exported).contains(QStringLiteral("Bilan")));

    const QString printed = dir_.filePath("printed.pdf");
    // Each step queued here acts on the next modal dialog. A failed check inside leaves the step
    // alone, not the test.
    seam.modalSteps.push_back([&printed](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        QVERIFY(print);
        // Printing into a PDF file needs no printer and lets the same tools read the result.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(printed);
        // The printer as set here, without the platform dialog's own choices.
        dialog.done(QDialog::Accepted);
    });
    printing.print();
    QVERIFY(seam.unexpected.isEmpty());
    // Printed and exported sheets have to break into the same pages.
    QCOMPARE(pageCount(printed), pageCount(exported));
    QVERIFY(pdfText(printed).contains(QStringLiteral("Feuille de marque")));
    QVERIFY(seam.entries("tell").isEmpty());

    // Printed into a file that cannot be made: the error names it.
    const QString nowhere = dir_.filePath("absent/printed.pdf");
    seam.modalSteps.push_back([&nowhere](QDialog &dialog) {
        auto *print = qobject_cast<QPrintDialog *>(&dialog);
        QVERIFY(print);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(nowhere);
        dialog.done(QDialog::Accepted);
    });
    printing.print();
    // One message in all, since the list was checked to be empty before this second printing.
    QCOMPARE(seam.entries("tell"),
             QStringList{QStringLiteral("erreur | Impossible d'écrire le fichier %1 : L'impression n'a pas pu se faire.")
                             .arg(nowhere)});

    // Stays -1 if no preview dialog opens, which the comparison at the end then rejects.
    int previewed = -1;
    seam.modalSteps.push_back([&previewed](QDialog &dialog) {
        QVERIFY(qobject_cast<QPrintPreviewDialog *>(&dialog));
        auto *view = dialog.findChild<QPrintPreviewWidget *>();
        QVERIFY(view);
        // The pages are drawn on request here; the count is read after that, so it belongs to this
        // sheet.
        view->updatePreview();
        previewed = view->pageCount();
        dialog.reject();
    });
    printing.preview();
    QCOMPARE(previewed, pageCount(exported));
}

void TestSheetPdf::optionalColumns_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<bool>("dealers");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<QStringList>("absent");
    // The heads that must be missing are listed too, since a column that is always shown would
    // pass a test for presence alone.
    QTest::newRow("four, dealers unknown") << 4 << false << QStringList{"Preneur"} << QStringList{"Donneur", "Partenaire"};
    QTest::newRow("five, dealers unknown") << 5 << false << QStringList{"Preneur", "Partenaire"} << QStringList{"Donneur"};
    QTest::newRow("four, dealers known") << 4 << true << QStringList{"Donneur", "Preneur"} << QStringList{"Partenaire"};
}

// The partner's column only where a partner is called, the dealer's only
// where deals know their dealer; each line then names him.
void TestSheetPdf::optionalColumns()
{
    QFETCH(int, nombre);
    QFETCH(bool, dealers);
    QFETCH(QStringList, heads);
    QFETCH(QStringList, absent);
    GameSpec g{{"Anne", "Bruno", "Claire", "Denis", "Emile"}, nombre, 0, 8, {}};
    // Five names cut to the number of players, so no seat is left without a player.
    g.names = g.names.mid(0, nombre);
    const QString vms = gamePath(QStringLiteral("columns%1").arg(nombre), g);
    velmora::Game game;
    QVERIFY(std::holds_alternative<velmora::LoadedGame>(velmora::CHARGE(game, vms)));
    velmora::SheetSource source = velmora::sheetSource(game, vms);
    // The built deals carry no dealer, so one is put into each line of the sheet: deal 1 at four
    // players gets 1 + (1 + 2) % 4, seat 4.
    if (dealers) {
        for (auto &line : source.sheet.lines)
            line.dealer = 1 + (line.number + 2) % nombre;
    }
    const QString pdf = dir_.filePath(QStringLiteral("columns%1%2.pdf").arg(nombre).arg(dealers));
    // Written from here and not by the command line program, which would read the saved game and
    // not see the dealers just added.
    QVERIFY(!velmora::writeScoreSheetPdf(pdf, source));
    const QString text = pdfText(pdf);
    for (const QString &head : heads)
        QVERIFY2(text.contains(head), qPrintable(head));
    for (const QString &head : absent)
        QVERIFY2(!text.contains(head), qPrintable(head));
    if (dealers) {
        // Deal 1 was dealt by seat 4 and taken by seat 2: the dealer comes first.
        const QRegularExpression first(QStringLiteral("^\\s*1\\s+\\S.*\\s%1\\s+%2\\s")
                                           .arg(g.names.at(3), g.names.at(1)),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(first.match(text).hasMatch(), qPrintable(text.left(2000)));
    }
}

// A taker also named as sitting out (a damaged file): the bilans no longer
// add up, and the check shows by how much.
void TestSheetPdf::damagedGameFailsTheCheck()
{
    velmora::Game game;
    game.NOMBRE = 4;
    game.MORTS = 1;
    for (int n = 1; n <= 5; ++n)
        game.JOUEUR[static_cast<std::size_t>(n)].NOMS = "J" + std::to_string(n);
    // Seat 2 is both the taker and the one sitting out, a deal that play would not produce.
    velmora::TCALCUL d = DealBuilder().points(56).roles(2, 0, 2);
    d.NUMERO = 1;
    game.storeDeal(1, d);
    const QString vms = dir_.filePath("damaged.vms");
    QVERIFY(!velmora::SAUVE(game, vms));
    const QString pdf = dir_.filePath("damaged.pdf");
    QCOMPARE(cli({"pdf", vms, pdf}).status, 0);

    // A game that lost deals: its sheet is written all the same, and the
    // command says so and ends with status 3, as every command reading one.
    QFile file(vms);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header now promises nine deals while the file still holds one.
    const QByteArray cut = file.readAll().replace("parties=1", "parties=9");
    file.close();
    const QString cutVms = dir_.filePath("cut.vms");
    QFile out(cutVms);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(cut) == cut.size());
    out.close();
    const QString cutPdf = dir_.filePath("cut.pdf");
    const Run cutRun = cli({"pdf", cutVms, cutPdf});
    QCOMPARE(cutRun.status, 3);
    // The message gives the number the header promised, so the reader knows how much is lost.
    QVERIFY2(cutRun.err.contains("9 donnes"), cutRun.err.constData());
    QVERIFY(QFile::exists(cutPdf));
    // Back to the first sheet, the one with the contradictory roles; its check may be negative,
    // hence the sign in the pattern.
    const auto control = QRegularExpression(QStringLiteral("Contrôle : (-?\\d+)")).match(pdfText(pdf));
    QVERIFY(control.hasMatch());
    QVERIFY(control.captured(1).toInt() != 0);
}

// Where short dates drop their leading zeros, a later date is wider than
// the first one: the column holds it all the same.
void TestSheetPdf::datesKeepTheirWidth()
{
    // The file is written by hand because the test is about dates as text in the American order,
    // month first.
    QByteArray text = "[general]\r\n1=Anne\r\n2=Bruno\r\n3=Claire\r\n4=Denis\r\nmorts=0\r\nnombre=4\r\nparties=2\r\n";
    // The first date has one digit for month, day and hour, the second two for each, so a column
    // measured on the first would be too narrow.
    const char *dates[] = {"1/5/2025 9:05:03", "12/28/2025 20:41:07"};
    for (int k = 1; k <= 2; ++k) {
        text += "\r\n[" + QByteArray::number(k) + "]\r\nvisible=1\r\npreneur=" + QByteArray::number(k) +
                "\r\nmort1=0\r\nmort2=0\r\nquand=" + dates[k - 1] +
                "\r\npoints=45\r\npointspreneur=1\r\nnbbouts=2\r\nboutspreneur=1\r\ncontrat=2\r\n";
    }
    const QString vms = dir_.filePath("us.vms");
    QFile f(vms);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    f.close();
    const QString pdf = dir_.filePath("us.pdf");
    // Uses run() instead of cli(), which would set the C.UTF-8 region, while this file's dates
    // belong to en_US.
    QCOMPARE(run(QStringLiteral(VELMORA_CLI_PATH), {"pdf", vms, pdf}, QStringLiteral("en_US.UTF-8")).status, 0);
    const QString shown = pdfText(pdf);
    QVERIFY2(shown.contains(QStringLiteral("12/28/25 20:41")), qPrintable(shown));
}

// Makes the main with a QApplication, which the dialogs of fromTheMenu() need. It needs the class
// declared above it, not the bodies of the tests, so some of them can follow.
QTEST_MAIN(TestSheetPdf)
// The "pdf" command is a module beside velmora-cli: the other commands start
// without the toolkit's drawing, and without the module "pdf" says why.
void TestSheetPdf::pdfModuleBesideTheProgram()
{
    const QString vms = gamePath(QStringLiteral("module"), GameSpec{{"Anne", "Bruno", "Claire", "Denis"}, 4, 0, 10, {}});
    const QString pdf = dir_.filePath(QStringLiteral("module.pdf"));
    // The module's every name is looked up as it loads: one the tool does
    // not give fails here, not when that code is first called.
    qputenv("LD_BIND_NOW", "1");
    // run() copies the environment as it is at the moment of the call, so the child sees the
    // variable.
    const Run bound = cli({"pdf", vms, pdf});
    // Taken back before the checks: a failing one leaves the test at once, and the programs
    // started by later tests would inherit the variable.
    qunsetenv("LD_BIND_NOW");
    QCOMPARE(bound.status, 0);
    QVERIFY(QFileInfo(pdf).size() > 0);

    // The program is copied alone into an empty folder, so no module lies beside it. The copy
    // keeps its permissions and can be run.
    QTemporaryDir alone;
    const QString copy = alone.filePath(QStringLiteral("velmora-cli"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_CLI_PATH), copy));
    const Run without = run(copy, {"pdf", vms, alone.filePath(QStringLiteral("none.pdf"))});
    QCOMPARE(without.status, 1);
    // The message has to name both the command and the module it looked for.
    QVERIFY2(without.err.startsWith("velmora-cli pdf: ") && without.err.contains("velmora-cli-pdf.so"),
             without.err.constData());
    // The failure must leave no empty PDF.
    QVERIFY(!QFile::exists(alone.filePath(QStringLiteral("none.pdf"))));
    // The commands that read a game need no module.
    QCOMPARE(run(copy, {"totals", vms}).status, 0);
}

#include "tst_sheetpdf.moc"

void TestSheetPdf::everyNameWholeOnTheFirstPage_data()
{
    QTest::addColumn<GameSpec>("game");
    // Names far longer than a table column, several with hyphens, where a line may be broken.
    QTest::newRow("seven long names") << GameSpec{{"Anne-Charlotte de Villeneuve", "Gisèle Marchand-Leroy",
                                                   "Jean-Baptiste Poquelin", "Marie-Thérèse Dubois-Lefèvre",
                                                   "Maximilien de Robespierre", "Bernadette Soubirous-Lafont",
                                                   "Henri de Toulouse-Lautrec"},
                                                  5, 2, 12, {}};
    // Written from right to left between names written from left to right, so the order of the
    // seats could be upset by its neighbours.
    QTest::newRow("an Arabic name among others")
        << GameSpec{{"Anne", QStringLiteral("محمد بن عبد الله"), "Claire", "Denis", "Emma"}, 5, 0, 8, {}};
}

// The title block lists every player whole, whatever the length of the
// names or their direction of writing, seat numbers in order.
void TestSheetPdf::everyNameWholeOnTheFirstPage()
{
    QFETCH(GameSpec, game);
    const QString name = QStringLiteral("entiers%1").arg(game.names.size());
    const QString vms = gamePath(name, game);
    const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
    const Run made = cli({"pdf", vms, pdf});
    QCOMPARE(made.status, 0);
    // Here without the layout option and for the first page alone. Line breaks are turned into
    // single blanks, so a name that runs over two lines is still found whole; the invisible marks
    // that isolate a name's direction of writing are taken out for the same reason.
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                             QStringLiteral("-l"), QStringLiteral("1"),
                                                                             pdf, QStringLiteral("-")})
                                               .out)
                             .simplified()
                             .remove(QChar(0x2068))
                             .remove(QChar(0x2069));
    for (const QString &player : game.names)
        QVERIFY2(text.contains(player), qPrintable(player + QStringLiteral("\n") + text.left(800)));
    // The seats in order in the title block, each before its name.
    qsizetype at = text.indexOf(QStringLiteral("Joueurs : "));
    QVERIFY(at >= 0);
    for (int n = 1; n <= game.names.size(); ++n) {
        // Each search starts where the last seat was found, so a seat that stands too early is not
        // accepted.
        const qsizetype seat = text.indexOf(QStringLiteral("%1. ").arg(n), at);
        // A number that is not found gives -1, which fails here as well.
        QVERIFY2(seat > at, qPrintable(QStringLiteral("seat %1: ").arg(n) + text.mid(at, 300)));
        at = seat;
    }
}

namespace {

// Shortens the rows below: what is left out is no misère value and the default values of the
// poignées.
velmora::Rules rulesOf(velmora::RuleSet set, std::int32_t misere = 0,
                       velmora::PoigneeValues poignees = velmora::kDefaultPoigneeValues)
{
    velmora::Rules r;
    r.set = set;
    r.misere = misere;
    r.poignees = poignees;
    return r;
}

}  // namespace

// Each row gives the deals and the primes expected in each one's cell. poignees() takes the
// attack's counts of single, double and triple poignées, then the defence's: {1, 1, 0} and {1, 0,
// 0} give "P20", "P30" and "P20 déf." at the default values. With {25, 50, 75} the same sizes show
// as P25, P50 and P75.
void TestSheetPdf::primesOnTheirLines_data()
{
    QTest::addColumn<velmora::Rules>("rules");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("morts");
    QTest::addColumn<Deals>("deals");
    // One list for each deal, empty where the deal has no prime. A misère of someone sitting out
    // is not listed: the second deal of the seven long names gives one to seats 1, 4 and 6, but 6
    // and 7 sit out, so two names are expected.
    QTest::addColumn<Cells>("cells");

    const QStringList four{"Anne", "Bruno", "Claire", "Denis"};
    const QStringList five{"Anne", "Bruno", "Claire", "Denis", "Emma"};
    QTest::newRow("classic: petit au bout, P20 and chelems")
        << velmora::Rules{} << four << 0
        << Deals{DealBuilder().points(60).bouts(2).petit(1).poignee(1).roles(1),
                 DealBuilder().points(91).bouts(3).contrat(2).chelem(true, true).roles(2),
                 DealBuilder().points(40).bouts(1).roles(3), DealBuilder().points(50).bouts(1).petit(2).roles(4),
                 DealBuilder().points(30).bouts(1).chelem(true, false).roles(1),
                 DealBuilder().points(91).bouts(3).chelem(false, true).roles(2)}
        << Cells{{"PaB att.", "P20"}, {"Chelem ann."}, {}, {"PaB déf."}, {"Chelem chuté"}, {"Chelem"}};
    // A double poignée takes the second of the three values, 50, which is not the 30 of the
    // default ones.
    QTest::newRow("classic: the house's value of a double poignée")
        << rulesOf(velmora::RuleSet::Classique, 0, {25, 50, 75}) << four << 0
        << Deals{DealBuilder().points(60).bouts(2).poignee(2).roles(1), DealBuilder().points(40).bouts(1).roles(3)}
        << Cells{{"P50"}, {}};
    // At five, 40,5 with two oudlers loses by 1: the half point goes to the
    // defence.
    QTest::newRow("FFT at five: poignées by side, the defence's chelem, misère, the half point")
        << rulesOf(velmora::RuleSet::FFT, 10) << five << 0
        << Deals{DealBuilder().points(50).bouts(2).poignees({1, 1, 0}, {1, 0, 0}).roles(1, 2),
                 DealBuilder().points(0).bouts(0).chelemDefense().roles(2, 3),
                 DealBuilder().points(50).bouts(2).misere(3, 10).roles(4, 5),
                 DealBuilder().points(40).demi().bouts(2).roles(5, 1), DealBuilder().points(45).bouts(2).roles(1, 3),
                 DealBuilder()
                     .points(91)
                     .bouts(3)
                     .contrat(2)
                     .petit(1)
                     .poignees({0, 0, 1}, {0, 1, 0})
                     .chelem(true, true)
                     .misere(2, 10)
                     .roles(3, 4)}
        << Cells{{"P20", "P30", "P20 déf."},
                 {"Chelem déf."},
                 {"Misère Claire"},
                 {"½ déf."},
                 {},
                 {"PaB att.", "P40", "P30 déf.", "Chelem ann.", "Misère Bruno"}};
    // Seven long names at two dead seats: the primes' column takes its
    // width beside the names and the players' columns without pushing them
    // off the page; a cell of many primes makes its row taller.
    QTest::newRow("seven long names, a row of every prime")
        << rulesOf(velmora::RuleSet::FFT, 20, {25, 50, 75})
        << QStringList{"Anne-Charlotte de Villeneuve", "Gisèle Marchand-Leroy", "Jean-Baptiste Poquelin",
                       "Marie-Thérèse Dubois-Lefèvre", "Maximilien de Robespierre", "Bernadette Soubirous-Lafont",
                       "Henri de Toulouse-Lautrec"}
        << 2
        << Deals{DealBuilder().points(50).bouts(2).roles(1, 2, 6, 7),
                 DealBuilder()
                     .points(30)
                     .bouts(1)
                     .contrat(4)
                     .petit(2)
                     .poignees({2, 1, 1}, {1, 1, 0})
                     .chelem(true, false)
                     .chelemDefense()
                     .misere(1, 20)
                     .misere(4, 20)
                     .misere(6, 20)
                     .roles(2, 3, 6, 7),
                 DealBuilder().points(45).bouts(2).poignee(1).roles(3, 3, 1, 2)}
        << Cells{{},
                 {"PaB déf.", "P25", "P25", "P50", "P75", "P25 déf.", "P50 déf.", "Chelem chuté", "Chelem déf.",
                  "Misère Anne-Charlotte de Villeneuve", "Misère Marie-Thérèse Dubois-Lefèvre"},
                 {"P25"}};
    // No list at all stands for a sheet without the column, unlike a list of empty cells, which
    // expects the column with nothing in it.
    QTest::newRow("no prime at all: no column")
        << velmora::Rules{} << four << 0
        << Deals{DealBuilder().points(60).bouts(2).roles(1), DealBuilder().points(40).bouts(1).roles(3)} << Cells{};
}

// Each deal's primes stand in the "Primes" column on that deal's row, every
// one whole, and nothing of the sheet leaves the page.
void TestSheetPdf::primesOnTheirLines()
{
    QFETCH(velmora::Rules, rules);
    QFETCH(QStringList, names);
    QFETCH(int, morts);
    QFETCH(Deals, deals);
    QFETCH(Cells, cells);
    velmora::Game game;
    game.REGLES = rules;
    game.MORTS = static_cast<std::uint8_t>(morts);
    // The names include those sitting out: seven names with two out leave five players.
    game.NOMBRE = static_cast<std::uint8_t>(names.size() - morts);
    for (int n = 1; n <= names.size(); ++n)
        game.JOUEUR[static_cast<std::size_t>(n)].NOMS = names.at(n - 1).toStdString();
    for (int k = 1; k <= deals.size(); ++k) {
        // A copy, as the fetched deals are numbered and dated here just before they are stored.
        velmora::TCALCUL d = deals.at(k - 1);
        d.NUMERO = k;
        d.QUAND = 46005.8 + k * 0.002;
        game.storeDeal(k, d);
    }
    game.replayDeals();
    // The row's tag without its blanks and punctuation, which gives each row a file name of its
    // own.
    const QString name = QStringLiteral("primes%1").arg(QTest::currentDataTag()).remove(QRegularExpression("\\W"));
    const QString vms = dir_.filePath(name + QStringLiteral(".vms"));
    QVERIFY(!velmora::SAUVE(game, vms));
    const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
    const Run made = cli({"pdf", vms, pdf});
    QCOMPARE(made.status, 0);
    QCOMPARE(made.err, QByteArray());

    const PlacedPage page = firstPageWords(pdf);
    QVERIFY(page.width > 0);
    // A table too wide for the paper would put its last words beyond the right edge, and this
    // names the word.
    for (const PlacedWord &w : page.words)
        QVERIFY2(w.box.right() <= page.width, qPrintable(w.text));
    if (cells.isEmpty()) {
        QVERIFY(!findWord(page, QStringLiteral("Primes")));
        // There is no column to take apart, and the width has been checked already.
        return;
    }
    QCOMPARE(primesCells(page, static_cast<int>(deals.size())), cells);
    // Nothing of the deals' table is shortened (the statistics' narrow
    // columns may be).
    const QString text = pdfText(pdf);
    // The "Total" line closes the deals' table, so the text before it is the title block and the
    // deals.
    const qsizetype total = text.indexOf(QStringLiteral("\nTotal"));
    QVERIFY(total > 0);
    // The character is the ellipsis, which marks a text cut to fit its cell.
    QVERIFY2(!text.left(total).contains(QChar(0x2026)), qPrintable(text.left(total)));
}

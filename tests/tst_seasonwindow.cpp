/*
 * Drives the season window as a user would, over a scratch folder of saved games, and compares its
 * table, graph, status line and CSV export with expected results. Before each test init() lays
 * down the same five files and points the working directory and XDG folders into scratch places.
 * ScriptedDialogs stands in for the dialogs: a test queues an answer before the call that opens
 * one, then reads what was recorded. A completed reading ends with seasonShown, so tests wait for
 * that signal before looking at the table. main() sets a French locale first, which sorting relies
 * on.
 */
#include "scripteddialogs.h"
#include "seasonfixture.h"

#include "core/game.h"
#include "ui/programwindows.h"
#include "ui/seasonwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace seasongames;

namespace {

// The length is given because the first byte is a NUL: built from the literal alone, the array
// would stop there and be empty.
const QByteArray kJunk("\x00\x01 not a game\n", 14);

// The table's cells, row by row, columns joined by "|".
QStringList tableRows(const QTableWidget *t, const QList<int> &columns)
{
    QStringList rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item gives an empty string, so each row keeps its number of "|" and
        // the columns stay aligned.
        for (const int c : columns)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The spy is made here, after the action that starts the reading, so a signal sent during that
// action would be missed: callers count on it coming later, from the event loop. Gives false after
// ten seconds without one.
bool waitForSeason(TFormSaison &w)
{
    QSignalSpy shown(&w, &TFormSaison::seasonShown);
    return shown.wait(10000);
}

}  // namespace

class TestSeasonWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openedFromTheMenuOnTheWorkingDirectory();
    void sortsFiltersAndChangesFolder_data();
    void sortsFiltersAndChangesFolder();
    void exportsTheTableAsShown();
    void exportErrorNamesTheFile_data();
    void exportErrorNamesTheFile();
    void cancelledReadingKeepsTheStandings();

private:
    // Shared by all the tests and rows of the run: what one leaves there, such as an exported file
    // or a folder, is still there for the next.
    QTemporaryDir dir_;
    QTemporaryDir stateDir_;
    QString previousDir_;
};

void TestSeasonWindow::init()
{
    QVERIFY(writeSeasonFile(dir_.path(), "a.vms", g1()));
    QVERIFY(writeSeasonFile(dir_.path(), "soirs/d.vms", g4()));
    QVERIFY(writeSeasonFile(dir_.path(), "velmora-reprise.vms", g3()));
    QVERIFY(writeSeasonFile(dir_.path(), "soirs/abime.vms", kJunk));
    QVERIFY(writeSeasonFile(dir_.path(), "autre/b.vms", g2()));
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    // The windows' recovery copies stay in a folder of the test's own,
    // outside the season's.
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir_.path()));
    // Keeps the settings of whoever runs the test from being read or changed.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(stateDir_.filePath(QStringLiteral("config"))));
}

void TestSeasonWindow::cleanup() { QDir::setCurrent(previousDir_); }

void TestSeasonWindow::openedFromTheMenuOnTheWorkingDirectory()
{
    ScriptedDialogs seam;
    // The recovery file left in the folder is offered at start; not taken.
    seam.answers.push_back(false);
    // The refusal is queued before this point because the recovery file is offered while the
    // windows are being set up.
    velmora::Game game;
    ProgramWindows w(game, {});
    // The entry is looked up by its visible text, so renaming the menu or the entry fails here
    // rather than at the shortcut.
    QAction *entry = nullptr;
    for (QAction *a : w.Form1.menuBar()->actions()) {
        if (a->menu() && a->text() == QStringLiteral("Stats")) {
            for (QAction *b : a->menu()->actions()) {
                if (b->text() == QStringLiteral("Saison..."))
                    entry = b;
            }
        }
    }
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));

    // No game in progress is needed: the season reads the saved ones.
    QSignalSpy shown(&w.season(), &TFormSaison::seasonShown);
    // The spy already listens, so the signal counts however soon after the trigger it comes.
    entry->trigger();
    QVERIFY(w.season().isVisible());
    QVERIFY(shown.wait(10000));
    // a.vms (10 January) and the sub-folders' games; the recovery file is
    // left out and the damaged file listed.
    QCOMPARE(tableRows(w.season().table(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
             (QStringList{"2|Eve|1|1|75|75.0|1|1|1|100|0", "1|Anne|3|5|101|20.2|2|2|2|100|0",
                          "3|Claire|3|6|1|0.2|0|1|1|100|0", "5|Bruno|3|6|-128|-21.3|1|2|1|50|0",
                          "4|Denis|2|4|-49|-12.3|0|0|0||0"}));
    // Sorted by the rating, shown with its sigma (worked out apart).
    QCOMPARE(tableRows(w.season().table(), {1, 11, 12}),
             (QStringList{"Eve|3.6|8.3", "Anne|0.1|8.0", "Claire|-8.7|7.9", "Bruno|-8.8|7.9", "Denis|-10.0|8.1"}));
    // One damaged file gives one line and does not stop the reading; the line starts with the path
    // relative to the season's folder.
    QCOMPARE(w.season().unreadList()->count(), 1);
    QVERIFY(w.season().unreadList()->item(0)->text().startsWith(QStringLiteral("soirs/abime.vms : ")));
    QCOMPARE(w.season().statusLabel()->text(), QStringLiteral("3 parties lues"));
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join('\n')));
    // The graph: three games, each player's points after each.
    QCOMPARE(w.season().curves().front(), (std::vector<std::int32_t>{101, 76, 101}));
    // Or the rating, game after game, Anne first as in the standings.
    QCOMPARE(w.season().ratingCurves().front().size(), std::size_t(3));
    // The curve's last point is the rating the table rounds to 0.1 for Anne; the tolerance allows
    // for floating-point differences only.
    QVERIFY(qAbs(w.season().ratingCurves().front().back() - 0.13297189877033588) < 1e-9);
    QVERIFY(!w.season().graphShowsRating());
    w.season().graphChoice()->setCurrentIndex(1);
    QVERIFY(w.season().graphShowsRating());
    QVERIFY(!w.season().graph()->grab().isNull());
    QVERIFY(!w.season().graphChoice()->accessibleName().isEmpty());
    // The last curve is Bruno's, fifth in the standings by total. The points add up from game to
    // game: -103, then -50 gives -153, then +25 gives -128, his total in the table.
    QCOMPARE(w.season().curves().back(), (std::vector<std::int32_t>{-103, -153, -128}));
}

void TestSeasonWindow::sortsFiltersAndChangesFolder_data()
{
    // Steps are written "what:value" and joined by commas; an empty action leaves the table as
    // first shown.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("names");  // the name column, top to bottom

    // The ratings worked out apart from the program: Eve 3.6, Anne 0.1,
    // Claire -8.7, Bruno -8.8, Denis -10.0.
    QTest::newRow("by rating at first") << "" << QStringList{"Eve", "Anne", "Claire", "Bruno", "Denis"};
    // Names start in ascending order on the first click, where the number columns below start with
    // the highest.
    QTest::newRow("click on the name title") << "sort:1" << QStringList{"Anne", "Bruno", "Claire", "Denis", "Eve"};
    QTest::newRow("click on the name title twice")
        << "sort:1,sort:1" << QStringList{"Eve", "Denis", "Claire", "Bruno", "Anne"};
    // Claire and Bruno tie at 6 deals; Claire is expected first, as she is in the rating order
    // shown before the click.
    QTest::newRow("click on the deals title, most first")
        << "sort:3" << QStringList{"Claire", "Bruno", "Anne", "Denis", "Eve"};
    QTest::newRow("click on the total title, highest first")
        << "sort:4" << QStringList{"Anne", "Eve", "Claire", "Denis", "Bruno"};
    // The rank follows the total, whatever column the table is sorted by: Anne 101, Eve 75, Claire
    // 1, Denis -49, Bruno -128.
    QTest::newRow("click on the rank title, first first")
        << "sort:0" << QStringList{"Anne", "Eve", "Claire", "Denis", "Bruno"};
    // The mean is the total over the deals played, so Denis with -49 over 4 deals (-12.3) passes
    // Bruno with -128 over 6 (-21.3).
    QTest::newRow("mean, highest first") << "sortdown:5" << QStringList{"Eve", "Anne", "Claire", "Denis", "Bruno"};
    // Denis took no deal, so he has no share at all, and his blank must sort below Bruno's 50.
    QTest::newRow("share won, none at the bottom")
        << "sortdown:9" << QStringList{"Eve", "Anne", "Claire", "Bruno", "Denis"};
    // One saved game has three seats, soirs/d.vms, so this gives the same names as the row that
    // opens the folder "soirs".
    QTest::newRow("tables of three") << "seats:3" << QStringList{"Bruno", "Anne", "Claire"};
    QTest::newRow("from 11 January") << "from:2026-01-11" << QStringList{"Eve", "Anne", "Bruno", "Claire", "Denis"};
    // Just a.vms, of 10 January, is left. Eve goes, as her one game came later, and the ratings
    // are worked out again from that game alone.
    QTest::newRow("until 11 January") << "to:2026-01-11" << QStringList{"Anne", "Claire", "Denis", "Bruno"};
    // A plain comparison of character codes would give Eve, Zoé, jules, Émile; the French order
    // ignores case and accents at first.
    QTest::newRow("accented names in the user's language")
        << "folder:accents,sort:1" << QStringList{QStringLiteral("Émile"), "Eve", "jules", QStringLiteral("Zoé")};
    QTest::newRow("another folder") << "folder:soirs" << QStringList{"Bruno", "Anne", "Claire"};
}

void TestSeasonWindow::sortsFiltersAndChangesFolder()
{
    QFETCH(QString, action);
    QFETCH(QStringList, names);

    ScriptedDialogs seam;
    // A folder of its own, outside the season of the other rows.
    QTemporaryDir accents;
    QVERIFY(writeSeasonFile(accents.path(), "e.vms",
                            seasonGameText({"jules", QStringLiteral("Émile"), QStringLiteral("Zoé"), "Eve"}, 4, 0,
                                           {{1, 0, 0, 0, true, false, "03/03/2026 20:00:00"}})));
    TFormSaison w(dir_.path());
    w.showFromMainWindow();
    QVERIFY(waitForSeason(w));
    for (const QString &step : action.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString what = step.section(QLatin1Char(':'), 0, 0);
    // Takes everything after the first colon, up to the end of the step.
    const QString value = step.section(QLatin1Char(':'), 1);
    if (what == "sort") {
        QHeaderView *titles = w.table()->horizontalHeader();
        // A real click, so that the direction a title chooses by itself is tested; "sortdown" sets
        // the direction directly instead.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(value.toInt()) + 4, titles->height() / 2));
    } else if (what == "sortdown") {
        w.table()->sortByColumn(value.toInt(), Qt::DescendingOrder);
    } else if (what == "seats") {
        // Found by the seat count stored with the entry, so the order of the list does not matter.
        w.seatsBox()->setCurrentIndex(w.seatsBox()->findData(value.toInt()));
        QVERIFY(waitForSeason(w));
    } else if (what == "from" || what == "to") {
        QDateEdit *edit = what == "from" ? w.fromDate() : w.toDate();
        QCheckBox *check = what == "from" ? w.fromCheck() : w.toCheck();
        // The date is set before the box is ticked, so the limit never applies with the date the
        // field held before.
        edit->setDate(QDate::fromString(value, Qt::ISODate));
        check->setChecked(true);
        QVERIFY(waitForSeason(w));
        // The last change wins: the season is read with the date set.
        while (w.isReading())
            QVERIFY(waitForSeason(w));
    } else if (what == "folder") {
        const QString folder = value == "accents" ? accents.path() : dir_.filePath(value);
        // Queued first, because the folder dialog is answered inside DossierClick().
        seam.folderPaths.push_back(folder);
        w.DossierClick();
        QVERIFY(waitForSeason(w));
        // The dialog was opened once, on the folder the window showed before the change.
        QCOMPARE(seam.entries("folder"), QStringList{dir_.path()});
        QCOMPARE(w.folder(), folder);
    }
    }
    QCOMPARE(tableRows(w.table(), {1}), names);
}

void TestSeasonWindow::exportsTheTableAsShown()
{
    ScriptedDialogs seam;
    TFormSaison w(dir_.filePath("soirs"));
    w.showFromMainWindow();
    QVERIFY(waitForSeason(w));
    // Sorting by name downwards gives Claire, Bruno, Anne, an order different from that of the
    // ranks, which shows that the export follows the screen.
    w.table()->sortByColumn(1, Qt::DescendingOrder);
    const QString out = dir_.filePath("saison.csv");
    seam.savePaths.push_back(out);
    w.ExporterClick();
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Anne and Bruno tie at 25 and share rank 1, so Claire comes 3rd. Claire took no deal, so her
    // share is an empty field between two commas. The literals are cut after \xa9 because the "e"
    // that follows would otherwise be read as part of the hexadecimal escape.
    QCOMPARE(f.readAll(), QByteArray("\"rang\",\"nom\",\"parties\",\"donnes\",\"total\",\"moyenne\",\"victoires\","
                                     "\"prises\",\"prises gagn\xc3\xa9" "es\",\"% gagn\xc3\xa9" "es\",\"appels\","
                                     "\"cote\",\"\xcf\x83\"\r\n"
                                     "3,\"Claire\",1,2,-50,-25.0,0,0,0,,0,-6.8,8.1\r\n"
                                     "1,\"Bruno\",1,2,25,12.5,1,1,1,100,0,0.7,8.1\r\n"
                                     "1,\"Anne\",1,2,25,12.5,1,1,1,100,0,0.5,8.1\r\n"));

    // A file that cannot be written is reported, the season stays.
    seam.savePaths.push_back(dir_.filePath("nowhere/saison.csv"));
    w.ExporterClick();
    QCOMPARE(seam.entries("tell").size(), 1);
    QVERIFY(seam.entries("tell").front().startsWith(QStringLiteral("erreur | ")));
}

void TestSeasonWindow::exportErrorNamesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("standing");  // what stands there first
    QTest::addColumn<QString>("why");
    QTest::newRow("a folder that does not exist") << "nulle-part/saison.csv" << "" << "";
    QTest::newRow("a folder in the file's place") << "dossier.csv" << "folder" << "";
    // A plain open of a FIFO for writing waits until someone reads from it, so an export that did
    // not look at the file's kind first could hang here.
    QTest::newRow("a FIFO in the file's place") << "tube.csv" << "fifo" << "ce n'est pas un fichier ordinaire.";
}

// The export's error names the file it could not write, and why.
void TestSeasonWindow::exportErrorNamesTheFile()
{
    QFETCH(QString, name);
    QFETCH(QString, standing);
    QFETCH(QString, why);
    // Each row needs a name of its own: the folder is shared by the rows, and mkdir and mkfifo
    // both fail on a name already taken.
    const QString out = dir_.filePath(name);
    if (standing == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(out));
    else if (standing == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(out).constData(), 0600) == 0);
    ScriptedDialogs seam;
    TFormSaison w(dir_.filePath("soirs"));
    w.showFromMainWindow();
    QVERIFY(waitForSeason(w));
    seam.savePaths.push_back(out);
    w.ExporterClick();
    QCOMPARE(seam.entries("tell").size(), 1);
    const QString told = seam.entries("tell").front();
    QVERIFY2(told.startsWith(QStringLiteral("erreur | Le fichier %1 n'a pas pu être enregistré : ").arg(out)),
             qPrintable(told));
    // An empty reason matches any ending, so the first two rows check just the start of the
    // message, and the FIFO row its exact end.
    QVERIFY2(told.endsWith(why), qPrintable(told));
    QCOMPARE(seam.icons, QList<velmora::DialogSeam::Icon>{velmora::DialogSeam::Icon::Error});
    QCOMPARE(w.table()->rowCount(), 3);
}

void TestSeasonWindow::cancelledReadingKeepsTheStandings()
{
    ScriptedDialogs seam;
    TFormSaison w(dir_.path());
    w.showFromMainWindow();
    QVERIFY(waitForSeason(w));
    QCOMPARE(w.table()->rowCount(), 5);
    // Made after the first reading has been shown, so that its count speaks of the cancelled one
    // alone.
    QSignalSpy shown(&w, &TFormSaison::seasonShown);
    // A reading stopped before it ends shows nothing of it.
    w.seatsBox()->setCurrentIndex(w.seatsBox()->findData(3));
    w.cancelButton()->click();
    // The QTRY macros keep the event loop running while they wait, which lets the window learn
    // that its reading has stopped.
    QTRY_COMPARE(w.statusLabel()->text(), QStringLiteral("lecture annulée"));
    QTRY_VERIFY(!w.isReading());
    QCOMPARE(shown.count(), 0);
    QCOMPARE(w.table()->rowCount(), 5);
    QVERIFY(w.progressBar()->isHidden());
    // Reading again goes to its end.
    w.readAgain();
    QVERIFY(waitForSeason(w));
    // The seats box still stands at three after the cancelled reading, so the new one shows the
    // three-seat game's players.
    QCOMPARE(tableRows(w.table(), {1}), (QStringList{"Bruno", "Anne", "Claire"}));
}

// Written out instead of QTEST_MAIN, since LC_ALL has to be set before QApplication takes up the
// environment's locale.
int main(int argc, char **argv)
{
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QApplication app(argc, argv);
    TestSeasonWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_seasonwindow.moc"

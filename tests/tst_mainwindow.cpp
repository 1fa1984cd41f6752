/*
 * Drives the main window as a player would, by typed names, clicks, keys and menu entries, then
 * checks the fields, the grid, the game behind them and the files left on disk. A scripted seam
 * stands in for the dialogs and is created before the Program, because start-up can already ask a
 * question. Answers, paths and steps are queued before the action that opens the dialogs, since it
 * returns once they are done; the seam's log then tells what was asked. A scratch folder made anew
 * for each test holds the games and settings.
 */
#include "core/game.h"
#include "scripteddialogs.h"
#include "tablefixture.h"
#include "storage/settings.h"
#include "keyboard.h"
#include "ui/deadselector.h"
#include "ui/gamefiles.h"
#include "ui/mainwindow.h"
#include "ui/namepicker.h"
#include "ui/scoredialog.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using velmora::Game;

namespace {

// The game's red, darkened just enough to read on a white field at 4.5 to 1
// (pure red reads at 4 to 1); the blue reads as it is.
const QColor kRed(238, 0, 0);
// Blue stands for zero as well as for gains; a total turns red below zero and not before.
const QColor kBlue(0, 0, 255);

// The windows of the program, created and tied together as at start-up.
struct Program : TableWindows {
    using TableWindows::TableWindows;
    // The list has one entry for each column, the deal's number first, so comparing it with a
    // literal also checks how many columns the grid has.
    QStringList gridRow(int row) const
    {
        QStringList out;
        for (int col = 0; col < form->StringGrid1->columnCount(); ++col)
            out << form->StringGrid1->Cells(col, row);
        return out;
    }
    QStringList scores(int seats) const
    {
        // Reads the text of a total whether its field is shown or hidden, so a test can ask about
        // seats that are out of the window's sight; shownFields tells which ones can be seen.
        QStringList out;
        for (int n = 1; n <= seats; ++n)
            out << form->scoreField(n)->text();
        return out;
    }
    QStringList shownFields() const
    {
        QStringList out;
        // For each seat the name field comes before the total, so a full first seat reads Edit1,
        // Edit7. isHidden is asked rather than isVisible, because it tells what the window decided
        // for the field even in tests that never show the window.
        for (int n = 1; n <= velmora::kMaxSeats; ++n) {
            for (QLineEdit *e : {form->nameField(n), form->scoreField(n)}) {
                if (!e->isHidden())
                    out << e->objectName();
            }
        }
        return out;
    }
};

void addDeal(Program &p, ScriptedDialogs &seam, std::function<void(Tformcalc &)> fill, const QStringList &answers)
{
    // fill handles the deal's form and answers the pickers, in the order the questions come. Both
    // are queued before the click, which returns when the dialogs are done; queued later, they
    // would find no dialog to answer.
    queueDeal(seam, std::move(fill), answers);
    QTest::mouseClick(p.f().BitBtn4, Qt::LeftButton);
}

QStringList questionsAsked(const ScriptedDialogs &seam)
{
    QStringList out;
    // An entry holds the question and then the names offered, as in "Qui était le preneur ? [Anne,
    // Bruno, Claire]"; what stands before the bracket is kept. Without a bracket indexOf gives -1,
    // and left(-1) returns the whole entry.
    for (const QString &q : seam.entries(QStringLiteral("picker")))
        out << q.left(q.indexOf(QStringLiteral(" [")));
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A file that cannot be opened marks the test as failed and returns from this helper alone;
    // the caller goes on. The file is flushed and closed when f is destroyed, so it is complete
    // once the helper returns.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that is missing reads like an empty one. restoreAtStart counts on that when it
    // compares the settings before and after a start without any settings file; a test that must
    // tell the two apart asks QFile::exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Four players, two deals: a garde taken by Bruno with two oudlers and 45
// points, a prise taken by Claire with one oudler and 48 points.
const QByteArray kFourPlayers = "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=\n6=\n7=\nmorts=0\nnombre=4\nparties=2\n\n"
                                "[1]\npreneur=2\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n\n"
                                "[2]\npreneur=3\nmort2=0\npoints=48\nnbbouts=1\ncontrat=1\n";
// Five players with one sitting out each deal; deal 2 was cancelled.
const QByteArray kFivePlayers = "[general]\n1=Xavier\n2=Yves\n3=Zoé\n4=Wanda\n5=Victor\nmorts=1\nnombre=4\nparties=3\n\n"
                                "[1]\npreneur=1\nmort1=5\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n\n"
                                "[2]\nvisible=0\npreneur=2\nmort1=5\nmort2=0\npoints=60\nnbbouts=3\ncontrat=6\n\n"
                                "[3]\npreneur=3\nmort1=1\nmort2=0\npoints=36\nnbbouts=3\ncontrat=1\n";

// Four players and `deals` deals, each a garde taken in turn by the four of
// them with two oudlers and 40 + k card points.
QByteArray longGame(int deals)
{
    QByteArray out = "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\nmorts=0\nnombre=4\nparties=" +
                     QByteArray::number(deals) + "\n";
    for (int k = 1; k <= deals; ++k) {
        // Deal 1 goes to seat 2, deal 3 to seat 4 and deal 4 to seat 1. The points run from 40 to
        // 49 and start over: deal 9 has 49, deal 10 has 40 again and deal 25 has 45. Two oudlers
        // need 41, so deals 10 and 20 are lost by one point.
        out += "\n[" + QByteArray::number(k) + "]\npreneur=" + QByteArray::number(1 + k % 4) +
               "\nmort2=0\npoints=" + QByteArray::number(40 + k % 10) + "\nnbbouts=2\ncontrat=2\n";
    }
    return out;
}

QString settingsText(const QString &gamePath)
{
    return QStringLiteral("[general]\r\nsauvegarde=%1\r\n").arg(gamePath);
}

}  // namespace

// init and cleanup run around each test function and each data row, so the games, settings and
// exports written by one are gone before the next begins.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void builtState();
    void tabOrder();
    void tabLeavesTheGrid();
    void menu();
    void seats_data();
    void seats();
    void leavingANameFieldEndsItsEditing();
    void columnsShareTheGridWidth();
    void cardPointsMemo_data();
    void cardPointsMemo();
    void addingADeal_data();
    void addingADeal();
    void deadSelectorFollowsTheTable_data();
    void deadSelectorFollowsTheTable();
    void keysAfterAStoredDeal_data();
    void keysAfterAStoredDeal();
    void aSeatAfterAnEmptyOneSitsOut();
    void aNameOfBlanksNamesNobody();
    void runningTotalsAndTitleRow();
    void statsAndGraphNeedThreeDeals();
    void counterWithLettersGivesDealOne();
    void cancellingTheDialogChangesNothing();
    void nouvelleResetsTheWindow();
    void keys();
    void linkAndGridHooks();
    void resizingMovesOnlyTheGrid();
    void longNamesShowTheirBeginning();
    void restoreAtStart_data();
    void restoreAtStart();
    void loadedGameDisplay();
    void scoreFieldsShowTheReplayedTotals_data();
    void scoreFieldsShowTheReplayedTotals();
    void loadedGameFillsTheGrid_data();
    void loadedGameFillsTheGrid();
    void browserSetting_data();
    void browserSetting();
    void saveOnClose_data();
    void saveOnClose();
    void failedSaveKeepsTheWindowOpen();
    void saveDialogProposesTheGameNamedAtStart();
    void charger();
    void chargerOffersToSaveAChangedGame();
    void chargerAFileWithoutAGame();
    void sauver();

private:
    // The scratch folder of the running test; path() names a file in it, whether or not the file
    // exists. It is null between cleanup and the next init.
    std::unique_ptr<ScratchFolder> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

void TestMainWindow::init()
{
    dir_ = std::make_unique<ScratchFolder>();
    QVERIFY(dir_->isValid());
}

void TestMainWindow::cleanup()
{
    // The folder is released here rather than replaced in init, because make_unique builds the new
    // object before the old one is destroyed; two would then exist at once, and the older would
    // put the working directory back after the newer had set it.
    dir_.reset();
}

void TestMainWindow::builtState()
{
    ScriptedDialogs seam;
    Program p;
    TForm1 &f = p.f();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(seam.log.isEmpty());
    QCOMPARE(f.objectName(), QStringLiteral("Form1"));
    QCOMPARE(f.windowTitle(), QStringLiteral("nouvelle partie[*] — Velmora"));
    QCOMPARE(f.centralWidget()->size(), QSize(779, 501));
    QCOMPARE(f.Label2->text(), QStringLiteral("Joueur"));
    QCOMPARE(f.Label3->text(), QStringLiteral("Total"));
    QCOMPARE(f.Label1->text(), QStringLiteral("Morts"));
    QCOMPARE(f.Label4->text(), QStringLiteral("donnes jouées"));
    QCOMPARE(f.Label9->text(), QStringLiteral("Aide mémoire"));
    // "Ajouter un score" answers Alt+A.
    QCOMPARE(f.BitBtn4->text(), QStringLiteral("&Ajouter un score"));
    QCOMPARE(QKeySequence::mnemonic(f.BitBtn4->text()), QKeySequence(Qt::ALT | Qt::Key_A));
    QVERIFY(f.BitBtn4->font().bold());
    QCOMPARE(f.BitBtn1->text(), QStringLiteral("fermer"));
    QCOMPARE(f.BitBtn2->text(), QStringLiteral("Stats"));
    QCOMPARE(f.BitBtn5->text(), QStringLiteral("Graphs"));
    QCOMPARE(f.HelpBtn1->text(), QStringLiteral("Aide"));
    QCOMPARE(f.Label11->text(), QStringLiteral("https://velmora.example.org/"));
    QCOMPARE((QStringList{f.SpeedButton3->text(), f.SpeedButton1->text(), f.SpeedButton2->text()}),
             (QStringList{"0", "1", "2"}));

    QCOMPARE(p.shownFields(), (QStringList{"Edit1", "Edit2", "Edit3"}));
    QVERIFY(f.SpeedButton3->isChecked());
    QCOMPARE(f.Edit13->text(), QStringLiteral("0"));
    QCOMPARE(f.Edit13->palette().color(QPalette::Base), f.Edit13->palette().color(QPalette::Button));
    QCOMPARE(f.StringGrid1->columnCount(), 4);
    QCOMPARE(f.StringGrid1->rowCount(), 2);
    QCOMPARE(p.gridRow(0), (QStringList{"", "", "", ""}));
    // 64 is the width of a column before the seats share out the grid; the tests on sharing the
    // width and on a file without a game compare with it.
    QCOMPARE(f.StringGrid1->columnWidth(1), 64);
    QCOMPARE(f.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    QCOMPARE(f.Edit14->geometry(), QRect(14, 200, 121, 24));
    QCOMPARE(f.Edit15->geometry(), QRect(150, 200, 80, 24));
    QCOMPARE(f.Edit13->geometry(), QRect(61, 232, 41, 24));
    QCOMPARE(f.BitBtn4->geometry(), QRect(12, 264, 219, 33));
    QCOMPARE(f.SpeedButton2->geometry(), QRect(256, 272, 25, 25));
    // The grid ends 14 pixels from the right edge of the centre, which is 779 wide: 304 + 461 =
    // 765. resizingMovesOnlyTheGrid relies on this margin.
    QCOMPARE(f.StringGrid1->geometry(), QRect(304, 16, 461, 472));
    QCOMPARE(f.Label11->pos(), QPoint(47, 343));
    QVERIFY(f.Label11->width() >= f.Label11->sizeHint().width());

    QCOMPARE(f.ComboBox1->count(), 8);
    QCOMPARE(f.ComboBox2->count(), 9);
    QCOMPARE(f.ComboBox1->itemText(7), QStringLiteral("une autre carte"));
    QCOMPARE(f.ComboBox2->itemText(0), QStringLiteral("une carte basse"));
    QCOMPARE(f.Label8->text(), QStringLiteral("= 5 points."));
}

void TestMainWindow::tabOrder()
{
    ScriptedDialogs seam;
    Program p;
    TForm1 &f = p.f();
    QList<QWidget *> order;
    // The focus chain is a ring, so the walk from Edit1 ends when it comes back to Edit1. It also
    // passes widgets that are no stop for Tab; those, the menu bar and anything belonging to
    // another window are left out.
    QWidget *w = f.Edit1;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == &f && w != f.MainMenu1)
            order << w;
        w = w->nextInFocusChain();
    } while (w != f.Edit1);
    // Name fields still hidden are part of the list, so the order is already right when a seat
    // appears. The totals, such as Edit7, are missing from it: Tab skips them.
    QCOMPARE(order, (QList<QWidget *>{f.Edit1, f.Edit2, f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit14, f.BitBtn4,
                                      f.BitBtn1, f.Edit13, f.ComboBox1, f.ComboBox2, f.HelpBtn1, f.BitBtn5, f.BitBtn2,
                                      f.StringGrid1}));
}

void TestMainWindow::tabLeavesTheGrid()
{
    ScriptedDialogs seam;
    Program p;
    TForm1 &f = p.f();
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    TStringGrid *grid = f.StringGrid1;
    grid->setRowCount(4);
    grid->setCurrentCell(2, 1);

    // The arrow keys move between the cells.
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 3);
    QCOMPARE(QApplication::focusWidget(), grid);

    // Tab goes on to the first name field, Shift+Tab back to "Stats".
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.Edit1);
    grid->setFocus(Qt::TabFocusReason);
    // Shift+Tab reaches a widget as the Backtab key with Shift held, so that is what is sent. The
    // row chosen with the arrows must survive both ways out.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.BitBtn2);
    QCOMPARE(grid->currentRow(), 3);
}

void TestMainWindow::menu()
{
    ScriptedDialogs seam;
    Program p;
    QStringList menus;
    for (QAction *top : p.f().MainMenu1->actions()) {
        // A separator has no text, so it shows up as an empty entry between two commas. The
        // literal below therefore checks the groups of each menu as well as the order of its
        // entries.
        QStringList entries;
        for (QAction *a : top->menu()->actions())
            entries << a->text();
        menus << top->text() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    QCOMPARE(menus, (QStringList{"Partie: Nouvelle, Charger..., Sauver, Sauver sous..., Parties récentes, , "
                                 "Modifier la donne..., Règles de la partie..., Choisir le donneur..., "
                                 "Tout le monde passe, Annuler, Rétablir, , Imprimer..., Aperçu avant impression..., "
                                 "Exporter en PDF..., , Quitter",
                                 "Stats: Voir les stats, Voir le graphique, , Saison...",
                                 "?: Aide rapide, site web de Velmora, règle du tarot (web), A propos de..., Apparence"}));
}

void TestMainWindow::seats_data()
{
    // Steps: "type Edit4 A", "done Edit4", "erase Edit3", "dead 1".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("dead");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("names");  // JOUEUR names of seats 1 to 7

    // Two steps for each seat, so all.mid(0, 2 * n) names the first n seats: 12 steps make six
    // players. allShown below also goes by pairs, name then total, and an odd count adds the next
    // seat's empty name field: mid(0, 13) is six full seats and Edit14.
    const QStringList all{"type Edit1 A", "done Edit1", "type Edit2 B", "done Edit2", "type Edit3 C", "done Edit3",
                          "type Edit4 D", "done Edit4", "type Edit5 E", "done Edit5", "type Edit6 F", "done Edit6",
                          "type Edit14 G", "done Edit14"};
    const QStringList allShown{"Edit1", "Edit7", "Edit2", "Edit8", "Edit3", "Edit9", "Edit4", "Edit10", "Edit5",
                               "Edit11", "Edit6", "Edit12", "Edit14", "Edit15"};

    // The total and the column of seat 4 come with the first letter, and so does the name field of
    // seat 5. The title above the column waits for the end of editing, as the next row shows.
    QTest::newRow("typing seat 4 shows its fields and column at once")
        << QStringList{"type Edit4 A"} << QStringList{"Edit1", "Edit2", "Edit3", "Edit10", "Edit5"} << 5 << 0
        << QStringList{"", "", "", "", ""} << QStringList{"", "", "", "A", "", "", ""};
    QTest::newRow("leaving seat 4 writes its title")
        << QStringList{"type Edit4 A", "done Edit4"} << QStringList{"Edit1", "Edit2", "Edit3", "Edit10", "Edit5"}
        << 5 << 0 << QStringList{"", "", "", "", "A"} << QStringList{"", "", "", "A", "", "", ""};
    QTest::newRow("typing seat 3 writes its title at once")
        << QStringList{"type Edit3 C"} << QStringList{"Edit1", "Edit2", "Edit3", "Edit9", "Edit4"} << 4 << 0
        << QStringList{"", "", "", "C"} << QStringList{"", "", "C", "", "", "", ""};
    QTest::newRow("seat 1 shows its total when left")
        << QStringList{"type Edit1 A"} << QStringList{"Edit1", "Edit2", "Edit3"} << 4 << 0
        << QStringList{"", "", "", ""} << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("seat 1 named and left")
        << QStringList{"type Edit1 A", "done Edit1"} << QStringList{"Edit1", "Edit7", "Edit2", "Edit3"} << 4 << 0
        << QStringList{"", "A", "", ""} << QStringList{"A", "", "", "", "", "", ""};
    // Six names cannot all play, since a deal takes five at most, so the sixth name presses one
    // dead by itself; the seventh makes it two.
    QTest::newRow("a sixth name presses one dead")
        << all.mid(0, 12) << allShown.mid(0, 13) << 7 << 1 << QStringList{"", "A", "B", "C", "D", "E", "F"}
        << QStringList{"A", "B", "C", "D", "E", "F", ""};
    QTest::newRow("a seventh name presses two dead")
        << all << allShown << 8 << 2 << QStringList{"", "A", "B", "C", "D", "E", "F", "G"}
        << QStringList{"A", "B", "C", "D", "E", "F", "G"};
    // Emptying seat 3 takes the names of the seats after it out of the game too, not just out of
    // the window. Its own name field stays on show, empty, and the table is back to three columns
    // of seats with nobody dead.
    QTest::newRow("emptying seat 3 takes seats 4 to 7 away")
        << all + QStringList{"erase Edit3", "done Edit3"} << QStringList{"Edit1", "Edit7", "Edit2", "Edit8", "Edit3"}
        << 4 << 0 << QStringList{"", "A", "B", ""} << QStringList{"A", "B", "", "", "", "", ""};
    QTest::newRow("emptying seat 4") << all + QStringList{"erase Edit4", "done Edit4"}
                                     << QStringList{"Edit1", "Edit7", "Edit2", "Edit8", "Edit3", "Edit9", "Edit4"} << 5
                                     << 0 << QStringList{"", "A", "B", "C", ""} << QStringList{"A", "B", "C", "", "", "", ""};
    // Four names leave room for one dead seat at most: two become one.
    QTest::newRow("emptying seat 5") << all + QStringList{"erase Edit5", "done Edit5"} << allShown.mid(0, 9) << 6 << 1
                                     << QStringList{"", "A", "B", "C", "D", ""}
                                     << QStringList{"A", "B", "C", "D", "", "", ""};
    QTest::newRow("emptying seat 6 keeps the dead selector")
        << all.mid(0, 12) + QStringList{"erase Edit6", "done Edit6"} << allShown.mid(0, 11) << 6 << 1
        << QStringList{"", "A", "B", "C", "D", "E"} << QStringList{"A", "B", "C", "D", "E", "", ""};
    // Two out of six still leave four players: the count stays.
    QTest::newRow("emptying seat 7 hides its own field and keeps two dead")
        << all + QStringList{"erase Edit14", "done Edit14"} << allShown.mid(0, 12) << 7 << 2
        << QStringList{"", "A", "B", "C", "D", "E", "F"} << QStringList{"A", "B", "C", "D", "E", "F", ""};
    QTest::newRow("emptying seat 1 hides nothing")
        << all.mid(0, 4) + QStringList{"erase Edit1", "done Edit1"}
        << QStringList{"Edit1", "Edit7", "Edit2", "Edit8", "Edit3"} << 4 << 0 << QStringList{"", "", "B", ""}
        << QStringList{"", "B", "", "", "", "", ""};
    // Three seats less two leave one player. The button for two is refused and the count stays at
    // 0; in the next row five less two leave three, and the click is taken.
    QTest::newRow("a dead count three seats cannot play is not offered")
        << QStringList{"dead 2"} << QStringList{"Edit1", "Edit2", "Edit3"} << 4 << 0 << QStringList{"", "", "", ""}
        << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("the dead selector set by hand")
        << all.mid(0, 10) + QStringList{"dead 2"} << allShown.mid(0, 11) << 6 << 2
        << QStringList{"", "A", "B", "C", "D", "E"} << QStringList{"A", "B", "C", "D", "E", "", ""};
    // The name goes from F to Fx and back to F, so nothing about the table changes, and the two
    // dead pressed by the seventh name must not fall back to one.
    QTest::newRow("a letter typed and erased in the sixth name keeps two dead")
        << all + QStringList{"type Edit6 x", "erase1 Edit6", "done Edit6"} << allShown << 8 << 2
        << QStringList{"", "A", "B", "C", "D", "E", "F", "G"} << QStringList{"A", "B", "C", "D", "E", "F", "G"};
}

void TestMainWindow::seats()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    QFETCH(int, columns);
    QFETCH(int, dead);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, names);
    ScriptedDialogs seam;
    Program p;
    for (const QString &step : steps) {
        const QStringList w = step.split(QLatin1Char(' '));
        // A dead step names a button, not a field, so it is handled before the lookup, which would
        // find no line edit called 1 and fail the test.
        if (w[0] == QStringLiteral("dead")) {
            QTest::mouseClick(p.f().deadSelector->button(w[1].toInt()), Qt::LeftButton);
            continue;
        }
        auto *field = p.f().findChild<QLineEdit *>(w[1]);
        QVERIFY(field);
        if (w[0] == QStringLiteral("type"))
            typeInto(field, w[2]);
        else if (w[0] == QStringLiteral("done"))
            editingDone(field);
        else if (w[0] == QStringLiteral("erase1"))
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            erase(field);
    }
    QCOMPARE(p.shownFields(), shown);
    QCOMPARE(p.f().StringGrid1->columnCount(), columns);
    QCOMPARE(p.f().deadSelector->checkedId(), dead);
    QCOMPARE(p.gridRow(0), titles);
    QStringList recorded;
    for (int n = 1; n <= velmora::kMaxSeats; ++n)
        recorded << QString::fromStdString(p.game.JOUEUR[static_cast<std::size_t>(n)].NOMS);
    QCOMPARE(recorded, names);
    QVERIFY(seam.log.isEmpty());
}

void TestMainWindow::leavingANameFieldEndsItsEditing()
{
    ScriptedDialogs seam;
    Program p;
    p.f().show();
    p.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.f()));
    p.f().Edit1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.f().Edit1));
    typeInto(p.f().Edit1, QStringLiteral("Anne"));
    QVERIFY(p.f().Edit7->isHidden());
    // The key itself moves the focus, without the editingDone helper, so this ties the end of
    // editing to what a player does.
    QTest::keyClick(p.f().Edit1, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.f().Edit2));
    QVERIFY(!p.f().Edit7->isHidden());
    QCOMPARE(p.f().StringGrid1->Cells(1, 0), QStringLiteral("Anne"));
    QCOMPARE(p.game.JOUEUR[1].NOMS, std::string("Anne"));
    // The window losing the focus to another one is no end of editing.
    typeInto(p.f().Edit2, QStringLiteral("Bruno"));
    // Another window takes the activation while Bruno is being typed. The field loses the focus,
    // yet the title stays blank, because the player may come back and go on with the name.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(p.f().StringGrid1->Cells(2, 0).isEmpty());
}

void TestMainWindow::columnsShareTheGridWidth()
{
    ScriptedDialogs seam;
    Program p;
    TStringGrid *grid = p.f().StringGrid1;
    typeInto(p.f().Edit4, QStringLiteral("D"));
    // Four seats and the column of numbers make five columns; the division drops the remainder, so
    // a few pixels may stay free at the right. The next line makes sure that the shared width is
    // not simply the starting 64.
    const int width = grid->clientWidth() / 5;
    QVERIFY(width > 64);
    for (int col = 0; col < 5; ++col)
        QCOMPARE(grid->columnWidth(col), width);
    typeInto(p.f().Edit5, QStringLiteral("E"));
    for (int col = 0; col < 6; ++col)
        QCOMPARE(grid->columnWidth(col), grid->clientWidth() / 6);
}

void TestMainWindow::cardPointsMemo_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("shown");
    // The numbers are places in the two lists, which differ: 7 is une autre carte in the first and
    // un cavalier in the second, and 1 is le 21 in the first and rien in the second.
    QTest::newRow("un roi and une carte basse") << 0 << 0 << "= 5 points.";
    QTest::newRow("une autre carte and rien: half a point") << 7 << 1 << "= 0.5 points.";
    QTest::newRow("une autre carte and une carte basse: one point") << 7 << 0 << "= 1 point.";
    QTest::newRow("un valet and rien") << 6 << 1 << "= 1.5 points.";
    // An oudler counts 4.5, so two of them make 9; below, a queen at 3.5 and a knight at 2.5 make
    // 6, as do the excuse at 4.5 and a jack at 1.5.
    QTest::newRow("le 21 and le 1") << 1 << 4 << "= 9 points.";
    QTest::newRow("une dame and un cavalier") << 4 << 7 << "= 6 points.";
    QTest::newRow("l'excuse and un valet") << 2 << 8 << "= 6 points.";
}

void TestMainWindow::cardPointsMemo()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, shown);
    ScriptedDialogs seam;
    Program p;
    p.f().show();
    p.f().ComboBox1->setCurrentIndex(first);
    p.f().ComboBox2->setCurrentIndex(second);
    QCOMPARE(p.f().Label8->text(), shown);
}

void TestMainWindow::addingADeal_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("dead");  // button pressed by hand, -1 for none
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("bouts");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<int>("deadAfter");

    const QString taker = QStringLiteral("Qui était le preneur ?");
    const QString partner = QStringLiteral("Qui tenait avec ?");
    const QString dead = QStringLiteral("Qui jouait le mort ?");
    const QString second = QStringLiteral("Second mort ?");
    const QStringList five{"Anne", "Bruno", "Claire", "Denis", "Emma"};

    // 45 points with two oudlers pass the 41 needed by 4. A garde doubles 25 + 4, so each defender
    // pays 58, and the taker receives 116 from two of them or 174 from three.
    QTest::newRow("three seats") << QStringList{"Anne", "Bruno", "Claire"} << -1 << 45 << 2 << 2 << QStringList{"Anne"}
                                 << 3 << 0 << QStringList{taker} << QStringList{"+116", "-58", "-58"} << 0;
    QTest::newRow("four seats") << QStringList{"Anne", "Bruno", "Claire", "Denis"} << -1 << 45 << 2 << 2
                                << QStringList{"Bruno"} << 4 << 0 << QStringList{taker}
                                << QStringList{"-58", "+174", "-58", "-58"} << 0;
    // 36 points miss 41 by 5, so the stake is (25 + 5) times 2 = 60. The taker loses two shares
    // and the partner one, and the three defenders gain one each: -120 - 60 + 180 = 0.
    QTest::newRow("five seats with a partner") << five << -1 << 36 << 2 << 2 << QStringList{"Anne", "Claire"} << 5 << 0
                                               << QStringList{taker, partner}
                                               << QStringList{"-120", "+60", "-60", "+60", "+60"} << 0;
    // Three oudlers need 36, which is met exactly, and a prise leaves the stake at 25. Denis plays
    // alone against four and gets 4 times 25 = 100. The answer "=" goes to the question about the
    // partner.
    QTest::newRow("five seats, the taker called himself")
        << five << -1 << 36 << 1 << 3 << QStringList{"Denis", "="} << 5 << 0 << QStringList{taker, partner}
        << QStringList{"-25", "-25", "-25", "+100", "-25"} << 0;
    QTest::newRow("five names and one dead") << five << 1 << 45 << 2 << 2 << QStringList{"Anne", "Emma"} << 4 << 1
                                             << QStringList{taker, dead}
                                             << QStringList{"+174", "-58", "-58", "-58", "0"} << 1;
    // At six and seven seats the dead seats are asked first.
    QTest::newRow("six names: one dead pressed by the sixth")
        << QStringList{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred"} << -1 << 45 << 2 << 2
        << QStringList{"Fred", "Anne", "Bruno"} << 5 << 1 << QStringList{dead, taker, partner}
        << QStringList{"+116", "+58", "-58", "-58", "-58", "0"} << 1;
    QTest::newRow("six names, two dead pressed")
        << QStringList{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred"} << 2 << 45 << 2 << 2
        << QStringList{"Fred", "Emma", "Anne"} << 4 << 2 << QStringList{dead, second, taker}
        << QStringList{"+174", "-58", "-58", "-58", "0", "0"} << 2;
    QTest::newRow("seven names and two dead")
        << QStringList{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred", "Gina"} << -1 << 45 << 2 << 2
        << QStringList{"Gina", "Fred", "Anne", "Bruno"} << 5 << 2 << QStringList{dead, second, taker, partner}
        << QStringList{"+116", "+58", "-58", "-58", "-58", "0", "0"} << 2;
    // Four less two leave two players, too few for a deal, so the click on the button changes
    // nothing and everybody plays.
    QTest::newRow("four names and two dead fall back to none")
        << QStringList{"Anne", "Bruno", "Claire", "Denis"} << 2 << 45 << 2 << 2 << QStringList{"Anne"} << 4 << 0
        << QStringList{taker} << QStringList{"+174", "-58", "-58", "-58"} << 0;
    QTest::newRow("three names and one dead fall back to none")
        << QStringList{"Anne", "Bruno", "Claire"} << 1 << 45 << 2 << 2 << QStringList{"Anne"} << 3 << 0
        << QStringList{taker} << QStringList{"+116", "-58", "-58"} << 0;
    QTest::newRow("two names still make three seats")
        << QStringList{"Anne", "Bruno"} << -1 << 45 << 2 << 2 << QStringList{"Anne"} << 3 << 0 << QStringList{taker}
        << QStringList{"+116", "-58", "-58"} << 0;
}

void TestMainWindow::addingADeal()
{
    QFETCH(QStringList, names);
    QFETCH(int, dead);
    QFETCH(int, points);
    QFETCH(int, contract);
    QFETCH(int, bouts);
    QFETCH(QStringList, answers);
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, totals);
    QFETCH(int, deadAfter);

    ScriptedDialogs seam;
    Program p;
    p.f().show();
    nameSeats(p.f(), names);
    // -1 leaves the count the names pressed by themselves; a click has to come after the names,
    // because the count allowed depends on them.
    if (dead >= 0)
        QTest::mouseClick(p.f().deadSelector->button(dead), Qt::LeftButton);
    addDeal(p, seam, deal(QString::number(points), contract, bouts), answers);

    // unexpected collects the dialogs nothing was queued for, and the empty queue below shows that
    // no step was left over. Together they prove that the questions asked are those scripted.
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join('\n')));
    QVERIFY(seam.modalSteps.empty());
    QCOMPARE(int(p.game.NOMBRE), nombre);
    QCOMPARE(int(p.game.MORTS), morts);
    QCOMPARE(questionsAsked(seam), questions);
    QCOMPARE(p.f().deadSelector->checkedId(), deadAfter);
    QCOMPARE(p.scores(totals.size()), totals);
    for (int n = 1; n <= totals.size(); ++n) {
        const QColor expected = totals[n - 1].startsWith('-') ? kRed : kBlue;
        QCOMPARE(p.f().scoreField(n)->palette().color(QPalette::Text), expected);
    }
    QCOMPARE(p.f().Edit13->text(), QStringLiteral("1"));
    // The grid shows a dash for the seats that sat the deal out.
    QStringList row = QStringList{"1"} + totals;
    // Deal 1 is at index 1 of LESPARTIES, whose index 0 holds no deal; this is why the size is one
    // more than the number of deals in the other tests.
    for (int n = 1; n <= totals.size(); ++n) {
        if (velmora::sitsOut(p.game.LESPARTIES[1], n, p.game.MORTS))
            row[n] = QStringLiteral("–");
    }
    QCOMPARE(p.gridRow(1).mid(0, totals.size() + 1), row);
    int sum = 0;
    for (const QString &total : totals)
        sum += total.toInt();
    // What one side wins the other loses, so the totals of a table add up to nothing; a seat
    // counted twice or left out would show here.
    QCOMPARE(sum, 0);
    QCOMPARE(p.f().StringGrid1->rowCount(), 2);
    QVERIFY(p.game.VMCHANGE);
}

void TestMainWindow::deadSelectorFollowsTheTable_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("dead");  // pressed by hand once the names are typed
    QTest::addColumn<QString>("edit");

    // The product of 3 to 7 names, 0 to 2 dead and the edits gives 63 rows: 36 for three to five
    // names, 15 for six and 12 for seven. An eighth name has no seat, and a sixth name cannot be
    // edited where there is none.
    for (int names = 3; names <= 7; ++names) {
        for (int dead = 0; dead <= 2; ++dead) {
            for (const char *edit : {"none", "a name added", "the last name erased", "a letter typed and erased",
                                     "a letter typed and erased in the sixth name"}) {
                if ((names == 7 && QByteArray(edit) == "a name added") ||
                    (names < 6 && QByteArray(edit).endsWith("sixth name")))
                    continue;
                QTest::addRow("%d names, %d pressed, %s", names, dead, edit) << names << dead << QString::fromLatin1(edit);
            }
        }
    }
}

// Whatever the names and the count pressed, the selector offers only the
// counts that leave three to five players, keeps the count while it fits,
// and the next deal is played by three to five and gives and takes as much.
void TestMainWindow::deadSelectorFollowsTheTable()
{
    QFETCH(int, names);
    QFETCH(int, dead);
    QFETCH(QString, edit);
    const QStringList seven{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred", "Gina"};
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), seven.mid(0, names));
    // The count as the names alone set it. A click on a count that does not fit must leave it in
    // place: with seven names and 1 pressed, six would play, so the selector stays at 2.
    const int byNames = p.f().deadSelector->checkedId();
    QTest::mouseClick(p.f().deadSelector->button(dead), Qt::LeftButton);
    const bool fits = names - dead >= 3 && names - dead <= 5;
    QCOMPARE(p.f().deadSelector->checkedId(), fits ? dead : byNames);
    const int chosen = p.f().deadSelector->checkedId();

    QLineEdit *last = p.f().nameField(names);
    if (edit == QLatin1String("a name added")) {
        typeInto(p.f().nameField(names + 1), QStringLiteral("Zoe"));
        editingDone(p.f().nameField(names + 1));
    } else if (edit == QLatin1String("the last name erased")) {
        erase(last);
        editingDone(last);
    } else if (edit.startsWith(QLatin1String("a letter typed and erased"))) {
        QLineEdit *field = edit.endsWith(QLatin1String("sixth name")) ? p.f().nameField(6) : last;
        // The letter goes after the name and Backspace takes it away again, so the name is the
        // same in the end but the field has been edited twice.
        field->setCursorPosition(field->text().size());
        typeInto(field, QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_Backspace);
        editingDone(field);
    }
    // The seats are counted afresh after the edit. Erasing the last of six names with two out
    // leaves five seats and three players, so the 2 is kept; erasing the last of five with two out
    // would leave two players, and the count has to change.
    const int seats = velmora::tableSeats(p.f());
    const int shown = p.f().deadSelector->checkedId();
    QVERIFY2(seats - shown >= 3 && seats - shown <= 5, qPrintable(QStringLiteral("%1 seats, %2 out").arg(seats).arg(shown)));
    for (int d = 0; d <= 2; ++d)
        QCOMPARE(p.f().deadSelector->button(d)->isEnabled(), seats - d >= 3 && seats - d <= 5);
    if (seats - chosen >= 3 && seats - chosen <= 5)
        QCOMPARE(shown, chosen);

    // Any answer to every question: the line offered first, or the one
    // already selected.
    for (int question = 0; question < 4; ++question) {
        seam.modalSteps.push_back([](QDialog &d) {
            TFormQui &picker = pickerSteps::picker(d);
            if (picker.selectedLine() < 0)
                picker.ListBox1->setCurrentRow(0);
            QTest::mouseClick(picker.OKBtn, Qt::LeftButton);
        });
    }
    // Put in front of the pickers already queued, because the form of the deal opens before the
    // first question.
    seam.modalSteps.push_front(enterDeal(deal(QStringLiteral("45"))));
    QTest::mouseClick(p.f().BitBtn4, Qt::LeftButton);
    QCOMPARE(seam.entries(QStringLiteral("tell")), QStringList());
    QCOMPARE(p.game.LESPARTIES.size(), std::size_t{2});
    QVERIFY(p.game.NOMBRE >= 3 && p.game.NOMBRE <= 5);
    // NOMBRE is the number of players in the deal and MORTS the number sitting out; between them
    // they account for the seats, as 5 + 2 for seven names.
    QCOMPARE(int(p.game.NOMBRE) + int(p.game.MORTS), seats);
    int sum = 0;
    for (int n = 1; n <= velmora::kMaxSeats; ++n)
        sum += p.game.JOUEUR[static_cast<std::size_t>(n)].TOTAL;
    QCOMPARE(sum, 0);
}

void TestMainWindow::keysAfterAStoredDeal_data()
{
    // Steps: "focus Edit2", "type x", "key Ctrl+Z", "key Return".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("deals");     // deals in the game afterwards
    QTest::addColumn<QString>("name");  // seat 2's name field afterwards
    QTest::addColumn<QString>("focus");

    QTest::newRow("the focus is on Ajouter un score") << QStringList{} << 1 << "Bruno" << "BitBtn4";
    QTest::newRow("keys typed next rename nobody") << QStringList{"type a30p"} << 1 << "Bruno" << "BitBtn4";
    // Return presses the button that has the focus. The step is written open, not key, because the
    // form it opens needs an answer in the queue.
    QTest::newRow("Return opens the next deal") << QStringList{"open Return"} << 1 << "Bruno" << "BitBtn4";
    QTest::newRow("Ctrl+Z undoes the deal") << QStringList{"key Ctrl+Z"} << 0 << "Bruno" << "BitBtn4";
    QTest::newRow("Ctrl+Z in a name confirmed undoes the deal")
        << QStringList{"focus Edit2", "key Ctrl+Z"} << 0 << "Bruno" << "BitBtn4";
    // The field keeps Ctrl+Z for itself while it holds typing not yet confirmed: the x goes, the
    // deal stays and so does the focus. Once the name is confirmed, as in the rows around this
    // one, the same keys belong to the game and the focus goes to the button.
    QTest::newRow("Ctrl+Z in a name being typed undoes the typing")
        << QStringList{"focus Edit2", "type x", "key Ctrl+Z"} << 1 << "Bruno" << "Edit2";
    QTest::newRow("typing confirmed by Return, then Ctrl+Z undoes the deal")
        << QStringList{"focus Edit2", "type x", "key Return", "key Ctrl+Z"} << 0 << "Brunox" << "BitBtn4";
    QTest::newRow("Ctrl+Shift+Z in a name confirmed redoes the deal")
        << QStringList{"key Ctrl+Z", "focus Edit2", "key Ctrl+Shift+Z"} << 1 << "Bruno" << "BitBtn4";
    QTest::newRow("Ctrl+Y in a name confirmed redoes the deal")
        << QStringList{"key Ctrl+Z", "focus Edit2", "key Ctrl+Y"} << 1 << "Bruno" << "BitBtn4";
    QTest::newRow("Ctrl+Z in the counter undoes the deal")
        << QStringList{"focus Edit13", "key Ctrl+Z"} << 0 << "Bruno" << "BitBtn4";
}

void TestMainWindow::keysAfterAStoredDeal()
{
    QFETCH(QStringList, steps);
    QFETCH(int, deals);
    QFETCH(QString, name);
    QFETCH(QString, focus);
    ScriptedDialogs seam;
    Program p;
    p.f().show();
    p.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.f()));
    p.f().Edit1->setFocus();
    nameSeats(p.f(), {"Anne", "Bruno", "Claire", "Denis"});
    addDeal(p, seam, deal(QStringLiteral("45")), {"Bruno"});
    QCOMPARE(p.game.LESPARTIES.size(), std::size_t{2});

    for (const QString &step : steps) {
        // All that follows the first blank, so the keys of "key Ctrl+Shift+Z" stay in one piece; a
        // step without a blank would give an empty text.
        const QString what = step.section(QLatin1Char(' '), 1);
        if (step.startsWith(QLatin1String("focus"))) {
            QWidget *field = p.f().findChild<QLineEdit *>(what);
            field->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), field);
        } else if (step.startsWith(QLatin1String("type"))) {
            // No widget is named for the keys: they go to whatever has the focus, which is what
            // these rows are about.
            QVERIFY(keyboard::type(what));
        } else {
            // The form is rejected as soon as it opens, so no second deal is stored; the count of
            // modal dialogs at the end shows that it did open.
            if (step.startsWith(QLatin1String("open")))
                seam.modalSteps.push_back([](QDialog &d) { d.reject(); });
            const QKeyCombination key = QKeySequence::fromString(what)[0];
            QVERIFY(keyboard::press(key.key(), key.keyboardModifiers()));
        }
    }
    QVERIFY(seam.modalSteps.empty());
    QCOMPARE(int(p.game.LESPARTIES.size()) - 1, deals);
    QCOMPARE(p.f().Edit2->text(), name);
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    QCOMPARE(seam.entries(QStringLiteral("modal")).size(), steps.contains(QStringLiteral("open Return")) ? 2 : 1);
}

void TestMainWindow::aSeatAfterAnEmptyOneSitsOut()
{
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Anne", "Bruno", "Claire", "Denis", "Emma"});
    // Erased but not left: editingDone is not called, so the seats after it have not been cleared
    // when the deal is added.
    erase(p.f().Edit4);  // Edit5 is hidden but keeps "Emma"
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(int(p.game.NOMBRE), 3);
    // Seats 1 to 3 play: Emma's name beyond the empty seat is not offered,
    // so the deal gives and takes as much.
    QCOMPARE(seam.entries("picker"), QStringList{"Qui était le preneur ? [Anne, Bruno, Claire]"});
    QCOMPARE(p.scores(5), (QStringList{"+116", "-58", "-58", "0", "0"}));
}

// Blanks alone name nobody: the seat counts as empty at the table, in the
// grid and in the file, so the table is the same once the game is reloaded.
void TestMainWindow::aNameOfBlanksNamesNobody()
{
    ScriptedDialogs seam;
    QList<int> totals;
    {
        Program p;
        nameSeats(p.f(), {"Anne", "Bruno", "Claire", "   "});
        QVERIFY(p.f().Edit5->isHidden());
        QVERIFY(p.f().scoreField(4)->isHidden());
        addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
        QVERIFY(seam.unexpected.isEmpty());
        QCOMPARE(int(p.game.NOMBRE), 3);
        QCOMPARE(seam.entries("picker"), QStringList{"Qui était le preneur ? [Anne, Bruno, Claire]"});
        QCOMPARE(p.gridRow(0), (QStringList{"", "Anne", "Bruno", "Claire", ""}));
        // Kept beyond the life of the first Program, to be compared with the totals of the game
        // read back. The first window is gone by then, so nothing but the file links the two.
        for (int n = 1; n <= 4; ++n)
            totals << p.game.JOUEUR[static_cast<std::size_t>(n)].TOTAL;
        seam.savePaths = {path("partie.vms")};
        p.f().MenuItem4->trigger();
        QVERIFY(!p.game.VMCHANGE);
    }
    Program again({path("partie.vms")});
    QCOMPARE(int(again.game.NOMBRE), 3);
    QCOMPARE(again.game.JOUEUR[4].NOMS, std::string());
    // Four columns, where the first window had five: the column opened by the blanks is not part
    // of the saved game.
    QCOMPARE(again.gridRow(0), (QStringList{"", "Anne", "Bruno", "Claire"}));
    QList<int> totalsAgain;
    for (int n = 1; n <= 4; ++n)
        totalsAgain << again.game.JOUEUR[static_cast<std::size_t>(n)].TOTAL;
    QCOMPARE(totalsAgain, totals);
    QVERIFY(again.f().Edit4->text().isEmpty());
}

void TestMainWindow::runningTotalsAndTitleRow()
{
    ScriptedDialogs seam;
    Program p;
    // Names typed without leaving the fields: the first deal writes the title row.
    for (int n = 1; n <= 4; ++n)
        typeInto(p.f().nameField(n), QStringList{"Anne", "Bruno", "Claire", "Denis"}[n - 1]);
    // Seat 3 writes its title while it is being typed; the others wait for their fields to be
    // left, which never happens here.
    QCOMPARE(p.gridRow(0), (QStringList{"", "", "", "Claire", ""}));
    addDeal(p, seam, deal(QStringLiteral("45")), {"Bruno"});
    // 48 points with one oudler miss 51 by 3, and a prise makes the stake 25 + 3 = 28. Claire pays
    // it three times, from -58 to -142, and the others gain 28 each: Bruno goes from 174 to 202.
    addDeal(p, seam, deal(QStringLiteral("48"), 1, 1), {"Claire"});
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(p.gridRow(0), (QStringList{"", "Anne", "Bruno", "Claire", "Denis"}));
    QCOMPARE(p.gridRow(1), (QStringList{"1", "-58", "+174", "-58", "-58"}));
    QCOMPARE(p.gridRow(2), (QStringList{"2", "-30", "+202", "-142", "-30"}));
    QCOMPARE(p.f().StringGrid1->rowCount(), 3);
    QCOMPARE(p.f().Edit13->text(), QStringLiteral("2"));
    QCOMPARE(p.game.PARTIES, 2);
    QCOMPARE(p.game.LESPARTIES.size(), std::size_t{3});
}

void TestMainWindow::statsAndGraphNeedThreeDeals()
{
    ScriptedDialogs seam;
    Program p;
    int stats = 0, graphs = 0;
    p.f().hooks.showStatistics = [&] { ++stats; };
    p.f().hooks.showGraph = [&] { ++graphs; };
    p.f().show();
    nameSeats(p.f(), {"Anne", "Bruno", "Claire"});
    for (int i = 0; i < 2; ++i)
        addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
    QTest::mouseClick(p.f().BitBtn2, Qt::LeftButton);
    QTest::mouseClick(p.f().BitBtn5, Qt::LeftButton);
    p.f().MenuItem8->trigger();
    QCOMPARE(stats + graphs, 0);
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
    QTest::mouseClick(p.f().BitBtn2, Qt::LeftButton);
    p.f().MenuItem8->trigger();
    QTest::mouseClick(p.f().BitBtn5, Qt::LeftButton);
    p.f().MenuItem9->trigger();
    // Each window is asked for twice, by its button and by its menu entry.
    QCOMPARE(stats, 2);
    QCOMPARE(graphs, 2);
}

void TestMainWindow::counterWithLettersGivesDealOne()
{
    ScriptedDialogs seam;
    Program p;
    p.f().Edit13->setText(QStringLiteral("abc"));
    QString number;
    seam.modalSteps.push_back([&](QDialog &d) { number = static_cast<Tformcalc &>(d).Edit2->text(); });
    QTest::mouseClick(p.f().BitBtn4, Qt::LeftButton);
    QCOMPARE(number, QStringLiteral("1"));
    p.f().Edit13->setText(QStringLiteral("7"));
    seam.modalSteps.push_back([&](QDialog &d) { number = static_cast<Tformcalc &>(d).Edit2->text(); });
    QTest::mouseClick(p.f().BitBtn4, Qt::LeftButton);
    QCOMPARE(number, QStringLiteral("8"));
}

void TestMainWindow::cancellingTheDialogChangesNothing()
{
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Anne", "Bruno", "Claire", "Denis"});
    addDeal(p, seam, deal(QStringLiteral("45")), {"Bruno"});
    const QStringList row = p.gridRow(1);
    // Cleared by hand after the stored deal, so that the check at the end sees whether the
    // cancelled form sets it again.
    p.game.VMCHANGE = false;
    // Emma is typed and her field is not left. The click that opens the form still takes the name
    // into the game, and the grid has one more, empty, column for her in the row of deal 1.
    typeInto(p.f().Edit5, QStringLiteral("Emma"));
    seam.modalSteps.push_back([](QDialog &d) { QTest::mouseClick(static_cast<Tformcalc &>(d).CancelBtn, Qt::LeftButton); });
    QTest::mouseClick(p.f().BitBtn4, Qt::LeftButton);
    QCOMPARE(p.gridRow(1), row + QStringList{""});
    QCOMPARE(p.f().StringGrid1->rowCount(), 2);
    QCOMPARE(p.scores(4), (QStringList{"-58", "+174", "-58", "-58"}));
    QCOMPARE(p.f().Edit13->text(), QStringLiteral("1"));
    QVERIFY(!p.game.VMCHANGE);
    // The table size follows the names even so.
    QCOMPARE(int(p.game.NOMBRE), 5);
    QCOMPARE(p.game.JOUEUR[5].NOMS, std::string("Emma"));
}

void TestMainWindow::nouvelleResetsTheWindow()
{
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred"});
    // Six names press one dead, so the answers are the dead seat, the taker and the partner: Anne
    // sits out, Bruno takes and Fred plays with him.
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne", "Bruno", "Fred"});
    QVERIFY(p.game.VMCHANGE);
    // The game is let go.
    seam.answers = {false};
    p.f().MenuItem2->trigger();
    QCOMPARE(p.shownFields(), (QStringList{"Edit1", "Edit2", "Edit3"}));
    for (int n = 1; n <= velmora::kMaxSeats; ++n) {
        QVERIFY(p.f().nameField(n)->text().isEmpty());
        QVERIFY(p.f().scoreField(n)->text().isEmpty());
        // Compared whole with a fresh TJOUEUR, the seats beyond the three on show included, so
        // nothing of the six former players can linger unseen.
        QCOMPARE(p.game.JOUEUR[static_cast<std::size_t>(n)], velmora::TJOUEUR{});
    }
    QCOMPARE(p.f().Edit13->text(), QStringLiteral("0"));
    QVERIFY(p.f().SpeedButton3->isChecked());
    QCOMPARE(p.f().StringGrid1->columnCount(), 4);
    QCOMPARE(p.f().StringGrid1->rowCount(), 2);
    QCOMPARE(p.gridRow(0), (QStringList{"", "", "", ""}));
    QCOMPARE(p.gridRow(1), (QStringList{"", "", "", ""}));
    // Index 0 remains when no deal is left, so an empty game has size 1 and not 0.
    QCOMPARE(p.game.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(int(p.game.NOMBRE), 0);
    // The new game holds nothing to save.
    QVERIFY(!p.game.VMCHANGE);
    QCOMPARE(seam.entries("ask"), QStringList{"sauvegarde ? | Voulez-vous enregistrer la partie ?"});
    QVERIFY(seam.unexpected.isEmpty());
}

void TestMainWindow::keys()
{
    ScriptedDialogs seam;
    Program p;
    int help = 0;
    p.f().hooks.help = [&] { ++help; };
    p.f().show();
    p.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.f()));
    p.f().Edit1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.f().Edit1));
    QTest::keyClick(p.f().Edit1, Qt::Key_F1);
    QCOMPARE(help, 1);
    QTest::keyClick(p.f().Edit1, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(help, 2);
    QTest::keyClick(p.f().Edit1, Qt::Key_F3);
    QTest::keyClick(p.f().Edit1, Qt::Key_A);
    QCOMPARE(help, 2);
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("a"));  // the keys still reach the field
    p.f().StringGrid1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.f().StringGrid1));
    QTest::keyClick(p.f().StringGrid1, Qt::Key_F1);
    QCOMPARE(help, 3);
    p.f().MenuItem10->trigger();
    QTest::mouseClick(p.f().HelpBtn1, Qt::LeftButton);
    QCOMPARE(help, 5);

    // F2 exports the current game file, even when there is none yet.
    QVERIFY(!QFile::exists(path("exportvelmora.csv")));
    p.f().Edit1->setFocus();
    QTest::keyClick(p.f().Edit1, Qt::Key_F2);
    QVERIFY(readFile(path("exportvelmora.csv")).startsWith("\"heure\",\"preneur\""));
    QVERIFY(seam.log.isEmpty());
}

void TestMainWindow::linkAndGridHooks()
{
    ScriptedDialogs seam;
    Program p;
    int site = 0, local = 0, rules = 0, about = 0, down = 0, up = 0, dbl = 0;
    QPoint pressedAt;
    // Hooks replaced by counters keep the test from opening a browser or a window; each counter
    // goes up by exactly the gesture that belongs to it.
    auto &h = p.f().hooks;
    h.webSite = [&] { ++site; };
    h.localHelp = [&] { ++local; };
    h.rulesPage = [&] { ++rules; };
    h.about = [&] { ++about; };
    h.gridMouseDown = [&](QMouseEvent *e) { ++down, pressedAt = e->position().toPoint(); };
    h.gridMouseUp = [&](QMouseEvent *) { ++up; };
    h.gridDoubleClick = [&](QMouseEvent *) { ++dbl; };
    p.f().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.f()));
    QTest::mouseClick(p.f().Label11, Qt::LeftButton);
    QCOMPARE(site, 1);
    // The double click opens the local help and must not count as a visit to the site: site goes
    // from 1 to 2 through the menu entry below, not here.
    QTest::mouseDClick(p.f().Label11, Qt::LeftButton);
    QCOMPARE(local, 1);
    p.f().MenuItem11->trigger();
    p.f().MenuItem13->trigger();
    p.f().MenuItem12->trigger();
    QCOMPARE(site, 2);
    QCOMPARE(rules, 1);
    QCOMPARE(about, 1);
    // The grid is a scroll area, so its mouse events arrive at the viewport and the position is
    // counted from the viewport's corner. The right button has to reach the hooks as well as the
    // left.
    QTest::mouseClick(p.f().StringGrid1->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    QCOMPARE(down, 1);
    QCOMPARE(up, 1);
    QCOMPARE(pressedAt, QPoint(20, 10));
    QTest::mouseDClick(p.f().StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    QCOMPARE(dbl, 1);
}

void TestMainWindow::resizingMovesOnlyTheGrid()
{
    ScriptedDialogs seam;
    Program p;
    p.f().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.f()));
    const int width = p.f().StringGrid1->columnWidth(1);
    p.f().resize(p.f().width() + 100, p.f().height() + 50);
    // The grid takes up the growth, 461 + 100 = 561 wide and 472 + 50 = 522 high, while the button
    // keeps its place. A resize may reach the window through the event loop, hence the wait.
    QTRY_COMPARE(p.f().StringGrid1->geometry(), QRect(304, 16, 561, 522));
    QCOMPARE(p.f().BitBtn1->geometry(), QRect(12, 464, 89, 33));
    QCOMPARE(p.f().StringGrid1->columnWidth(1), width);

    // Once the seats have shared the grid out, its columns follow the
    // window as it grows or shrinks.
    TStringGrid *grid = p.f().StringGrid1;
    typeInto(p.f().Edit4, QStringLiteral("D"));
    for (const int wider : {300, -150}) {
        p.f().resize(p.f().width() + wider, p.f().height());
        // 304 is the grid's left edge and 14 its margin at the right, both as builtState has them.
        // The widths are read after the wait, so they belong to the new size.
        QTRY_COMPARE(grid->width(), p.f().centralWidget()->width() - 304 - 14);
        for (int col = 0; col < 5; ++col)
            QCOMPARE(grid->columnWidth(col), grid->clientWidth() / 5);
    }
}

// A name longer than its field reads from its beginning once nobody types
// in it: after it is typed, and when a game is loaded.
void TestMainWindow::longNamesShowTheirBeginning()
{
    const QString name = QStringLiteral("Marie-Christine de La Tour-Maubourg");
    writeFile(path("longue.vms"), "[general]\n1=" + name.toUtf8() +
                                      "\n2=Bruno\n3=Claire\nmorts=0\nnombre=3\nparties=1\n\n"
                                      "[1]\npreneur=1\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n");
    ScriptedDialogs seam;
    {
        Program p;
        p.f().show();
        p.f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.f()));
        p.f().Edit1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.f().Edit1));
        QVERIFY(keyboard::type(name));
        // While the name is typed the cursor is at its end, so the field shows the last letters;
        // leaving the field takes it back to 0 and the beginning comes into view.
        QCOMPARE(p.f().Edit1->cursorPosition(), int(name.size()));
        QVERIFY(keyboard::press(Qt::Key_Tab));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.f().Edit2));
        QCOMPARE(p.f().Edit1->cursorPosition(), 0);
    }
    // Setting a line edit's text leaves the cursor at its end, so loading a game has to bring it
    // back to 0 as well.
    Program loaded({path("longue.vms")});
    QCOMPARE(loaded.f().Edit1->text(), name);
    QCOMPARE(loaded.f().Edit1->cursorPosition(), 0);
}

void TestMainWindow::restoreAtStart_data()
{
    // "$game" and "$other" are saved games, "$missing" names no file.
    QTest::addColumn<QStringList>("commandLine");
    QTest::addColumn<QString>("settings");  // the "sauvegarde" entry, empty for no settings file
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("firstName");  // seat 1 after start
    QTest::addColumn<QString>("newsave");

    const QString continueQuestion = QStringLiteral("Reprendre ? | Voulez-vous continuer la partie précédente ?");
    QTest::newRow("nothing to restore") << QStringList{} << "" << QList<bool>{} << "" << "";
    QTest::newRow("the game on the command line, loaded without a question")
        << QStringList{"$game"} << "$other" << QList<bool>{} << "Anne" << "$game";
    QTest::newRow("the last saved game, continued") << QStringList{} << "$other" << QList<bool>{true} << "Xavier"
                                                    << "$other";
    // A game declined leaves the table empty, yet its file is still remembered in NEWSAVE;
    // saveDialogProposesTheGameNamedAtStart shows what for.
    QTest::newRow("the last saved game, not continued") << QStringList{} << "$other" << QList<bool>{false} << ""
                                                        << "$other";
    QTest::newRow("two arguments are ignored")
        << QStringList{"$game", "$game"} << "$other" << QList<bool>{true} << "Xavier" << "$other";
    QTest::newRow("a command line naming no file falls back to the settings")
        << QStringList{"$missing"} << "$other" << QList<bool>{true} << "Xavier" << "$other";
    // Nothing can be continued when the file is gone, so no question is put; the name is
    // remembered all the same.
    QTest::newRow("settings naming no file: no question") << QStringList{} << "$missing" << QList<bool>{} << ""
                                                          << "$missing";
    // A folder exists but is no game file, so a test for existence alone would not be enough to
    // fall back.
    QTest::newRow("a command line naming a folder falls back to the settings")
        << QStringList{"$folder"} << "$game" << QList<bool>{true} << "Anne" << "$game";
}

void TestMainWindow::restoreAtStart()
{
    QFETCH(QStringList, commandLine);
    QFETCH(QString, settings);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, firstName);
    QFETCH(QString, newsave);

    writeFile(path("jeudi.vms"), kFourPlayers);
    writeFile(path("autre.vms"), kFivePlayers);
    QDir(dir_->path()).mkdir(QStringLiteral("dossier"));
    // Takes its text by value, so the replacements work on a copy. A text without a placeholder
    // comes back as it was, which lets the same call serve the empty string.
    auto resolve = [this](QString s) {
        return s.replace(QStringLiteral("$game"), path("jeudi.vms"))
            .replace(QStringLiteral("$other"), path("autre.vms"))
            .replace(QStringLiteral("$missing"), path("perdu.vms"))
            .replace(QStringLiteral("$folder"), path("dossier"));
    };
    for (QString &arg : commandLine)
        arg = resolve(arg);
    if (!settings.isEmpty())
        writeFile(path("Velmora.ini"), settingsText(resolve(settings)).toUtf8());
    const QByteArray settingsBefore = readFile(path("Velmora.ini"));

    ScriptedDialogs seam;
    // Given before the Program is built, because its constructor asks the question; set afterwards
    // they would come too late.
    seam.answers.assign(answers.begin(), answers.end());
    Program p(commandLine);
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("ask").size(), answers.size());
    for (const QString &q : seam.entries("ask"))
        QCOMPARE(q, QStringLiteral("Reprendre ? | Voulez-vous continuer la partie précédente ?"));
    QCOMPARE(p.f().Edit1->text(), firstName);
    QCOMPARE(p.f().NEWSAVE, resolve(newsave));
    QVERIFY(!p.game.VMCHANGE);
    QCOMPARE(readFile(path("Velmora.ini")), settingsBefore);
    QVERIFY(seam.entries("tell").isEmpty());
}

void TestMainWindow::loadedGameDisplay()
{
    writeFile(path("jeudi.vms"), kFourPlayers);
    writeFile(path("autre.vms"), kFivePlayers);
    {
        ScriptedDialogs seam;
        Program p({path("jeudi.vms")});
        QCOMPARE(p.f().StringGrid1->columnCount(), 5);
        QCOMPARE(p.f().StringGrid1->rowCount(), 3);
        QCOMPARE(p.gridRow(0), (QStringList{"", "Anne", "Bruno", "Claire", "Denis"}));
        // Restored at start, the totals read as after a new deal: "+"
        // above zero, red below zero, blue otherwise.
        QCOMPARE(p.gridRow(1), (QStringList{"1", "-58", "+174", "-58", "-58"}));
        QCOMPARE(p.gridRow(2), (QStringList{"2", "-30", "+202", "-142", "-30"}));
        QCOMPARE(p.scores(4), (QStringList{"-30", "+202", "-142", "-30"}));
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(p.f().scoreField(n)->palette().color(QPalette::Text), n == 2 ? kBlue : kRed);
        QVERIFY(p.f().StringGrid1->item(1, 2)->font().bold());  // Bruno took deal 1
        QVERIFY(!p.f().StringGrid1->item(1, 1)->font().bold());
        QCOMPARE(p.f().Edit13->text(), QStringLiteral("2"));
        QCOMPARE(p.shownFields(), (QStringList{"Edit1", "Edit7", "Edit2", "Edit8", "Edit3", "Edit9", "Edit4", "Edit10"}));
        QVERIFY(p.f().SpeedButton3->isChecked());
    }
    {
        ScriptedDialogs seam;
        Program p({path("autre.vms")});
        QCOMPARE(p.f().StringGrid1->columnCount(), 6);
        QCOMPARE(p.f().StringGrid1->rowCount(), 4);
        QVERIFY(p.f().SpeedButton1->isChecked());
        // A dash where a player sat the deal out; the cancelled deal keeps
        // its number.
        QCOMPARE(p.gridRow(1), (QStringList{"1", "+174", "-58", "-58", "-58", "–"}));
        // The file holds a taker and points for deal 2, but visible=0 keeps them out of the
        // totals: the word stands in the first seat's column, and deal 3 goes on from the totals
        // of deal 1.
        QCOMPARE(p.gridRow(2), (QStringList{"2", "annulée", "", "", "", ""}));
        // 36 points with three oudlers meet the 36 needed, so the stake is 25. Zoé gets three of
        // them, -58 + 75 = 17; Yves and Wanda go from -58 to -83. Victor, who sat deal 1 out,
        // starts at 0 and ends at -25, and Xavier keeps the 174 he had.
        QCOMPARE(p.gridRow(3), (QStringList{"3", "–", "-83", "+17", "-83", "-25"}));
        QCOMPARE(p.scores(5), (QStringList{"+174", "-83", "+17", "-83", "-25"}));

        // The display a cancellation reuses: the game shown again from a replay.
        p.game.LESPARTIES[1].VISIBLE = false;
        const auto rows = p.game.replayDeals();
        p.f().showLoadedGame(3, rows);
        QCOMPARE(p.gridRow(1).mid(0, 2), (QStringList{"1", "annulée"}));
        // With deals 1 and 2 out, deal 3 stands alone: 75 for the taker and -25 for each defender.
        // Given the rows of a replay, showLoadedGame writes 75 without a plus, unlike the loaded
        // file above.
        QCOMPARE(p.gridRow(3), (QStringList{"3", "–", "-25", "75", "-25", "-25"}));
    }
}

void TestMainWindow::scoreFieldsShowTheReplayedTotals_data()
{
    QTest::addColumn<QList<int>>("cancelled");
    QTest::addColumn<QStringList>("scores");

    QTest::newRow("nothing cancelled") << QList<int>{} << QStringList{"-30", "202", "-142", "-30"};
    QTest::newRow("the last deal cancelled") << QList<int>{2} << QStringList{"-58", "174", "-58", "-58"};
    // Without deal 1 the second stands alone: Claire's failed prise costs her 3 times 28 = 84, and
    // the others get 28 each.
    QTest::newRow("the first deal cancelled") << QList<int>{1} << QStringList{"28", "28", "-84", "28"};
    QTest::newRow("every deal cancelled") << QList<int>{1, 2} << QStringList{"0", "0", "0", "0"};
}

void TestMainWindow::scoreFieldsShowTheReplayedTotals()
{
    QFETCH(QList<int>, cancelled);
    QFETCH(QStringList, scores);

    writeFile(path("jeudi.vms"), kFourPlayers);
    ScriptedDialogs seam;
    Program p({path("jeudi.vms")});
    QLineEdit *first = p.f().scoreField(1);
    // A colour the window never uses for a total is put on one field, so the test can tell a
    // colour left alone from one set again to the same value.
    QPalette green = first->palette();
    green.setColor(QPalette::Text, QColor(0, 128, 0));
    first->setPalette(green);

    // Shown again after cancellations, as the gestures of the grid do.
    for (int k : cancelled)
        p.game.LESPARTIES[static_cast<std::size_t>(k)].VISIBLE = false;
    p.f().showLoadedGame(2, p.game.replayDeals());
    QCOMPARE(p.scores(4), scores);
    QCOMPARE(first->palette().color(QPalette::Text), QColor(0, 128, 0));
    QCOMPARE(p.shownFields(), (QStringList{"Edit1", "Edit7", "Edit2", "Edit8", "Edit3", "Edit9", "Edit4", "Edit10"}));
}

void TestMainWindow::loadedGameFillsTheGrid_data()
{
    QTest::addColumn<int>("deals");
    QTest::addColumn<bool>("restoredAtStart");

    // Two deals fit in the grid and twenty-five do not, so the rows cover a grid without its
    // vertical scroll bar and one with it, where the bar takes its width from the columns.
    QTest::newRow("two deals, restored at start") << 2 << true;
    QTest::newRow("twenty-five deals, restored at start") << 25 << true;
    QTest::newRow("twenty-five deals, loaded from the menu") << 25 << false;
}

void TestMainWindow::loadedGameFillsTheGrid()
{
    QFETCH(int, deals);
    QFETCH(bool, restoredAtStart);

    writeFile(path("long.vms"), longGame(deals));
    ScriptedDialogs seam;
    Program p(restoredAtStart ? QStringList{path("long.vms")} : QStringList{});
    p.f().show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.f()));
    if (!restoredAtStart) {
        seam.openPaths = {path("long.vms")};
        p.f().MenuItem3->trigger();
    }
    QVERIFY(seam.unexpected.isEmpty());
    TStringGrid *grid = p.f().StringGrid1;
    QCOMPARE(grid->rowCount(), deals + 1);
    QCOMPARE(grid->columnCount(), 5);
    // The scroll bar appears once the grid has been laid out with its rows, hence the wait; the
    // widths below are meaningful after that and not before.
    QTRY_COMPARE(grid->verticalScrollBar()->isVisible(), deals > 10);
    // The columns share the grid's width, the scroll bar's share set aside.
    QCOMPARE(grid->clientWidth(), grid->viewport()->width());
    for (int col = 0; col < 5; ++col)
        QCOMPARE(grid->columnWidth(col), grid->viewport()->width() / 5);
    // Five columns of a fifth each never exceed the viewport, since the division rounds down, and
    // so no horizontal bar is needed.
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
}

void TestMainWindow::browserSetting_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("browser");

    QTest::newRow("unset: the desktop's opener") << false << "" << "xdg-open";
    QTest::newRow("empty: the desktop's opener") << true << "" << "xdg-open";
    QTest::newRow("a path") << true << "/opt/mon navigateur/nav" << "/opt/mon navigateur/nav";
}

void TestMainWindow::browserSetting()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QString, browser);

    if (set)
        qputenv("BROWSER", value.toLocal8Bit());
    ScriptedDialogs seam;
    Program p;
    // Read once, when the window is built.
    qunsetenv("BROWSER");
    // The variable is removed before this check and not after it, so that a failed comparison,
    // which ends the function, cannot leave it set for later tests.
    QCOMPARE(p.f().BROWSER, browser);
}

void TestMainWindow::saveOnClose_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("chosen");  // the save dialog's answer, empty for cancelled
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("saved");

    const QString question = QStringLiteral("sauvegarde ? | Voulez-vous enregistrer la partie ?");
    QTest::newRow("unchanged: nothing asked") << false << QList<bool>{} << "" << QStringList{} << false;
    QTest::newRow("changed, not saved") << true << QList<bool>{false} << "" << QStringList{question} << false;
    // Cancelling the save dialog does not keep the window open: close succeeds in this row too,
    // and the game goes unsaved. A save that fails does keep it open, as
    // failedSaveKeepsTheWindowOpen shows.
    QTest::newRow("changed, dialog cancelled") << true << QList<bool>{true} << "" << QStringList{question} << false;
    QTest::newRow("changed, saved") << true << QList<bool>{true} << "partie.vms" << QStringList{question} << true;
}

void TestMainWindow::saveOnClose()
{
    QFETCH(bool, changed);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, chosen);
    QFETCH(QStringList, asked);
    QFETCH(bool, saved);

    QVERIFY(QDir().mkpath(QFileInfo(dir_->settingsPath()).absolutePath()));
    // A comment and an extra key are there to be found again at the end: saving the game's name
    // has to change one entry and keep the rest.
    writeFile(dir_->settingsPath(), "; mes réglages\r\n[general]\r\nsauvegarde=\r\nautre=1\r\n");
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Anne", "Bruno", "Claire", "Denis"});
    if (changed)
        addDeal(p, seam, deal(QStringLiteral("45")), {"Bruno"});
    // The log of the deal is dropped, so the entries counted below come from the close.
    seam.log.clear();
    seam.answers.assign(answers.begin(), answers.end());
    // value(0) is false for an empty list too, so a save path is queued only when the answer is to
    // save. An empty path stands for a dialog cancelled.
    if (answers.value(0))
        seam.savePaths.push_back(chosen.isEmpty() ? QString() : path(chosen));
    p.f().show();
    QVERIFY(p.f().close());
    QVERIFY(!p.f().isVisible());
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("ask"), asked);
    QCOMPARE(seam.entries("save").size(), answers.value(0) ? 1 : 0);
    QCOMPARE(QFile::exists(path("partie.vms")), saved);
    const QByteArray settings = readFile(dir_->settingsPath());
    QCOMPARE(settings.contains("sauvegarde=" + path("partie.vms").toUtf8()), saved);
    // The scratch folder is the working directory: the settings were found in their own place, so
    // no second file may appear here.
    QVERIFY(!QFile::exists(path("Velmora.ini")));
    QVERIFY(settings.contains("autre=1"));
    QVERIFY(settings.startsWith("; mes réglages"));
    if (saved) {
        ScriptedDialogs again;
        Program q({path("partie.vms")});
        QCOMPARE(q.gridRow(1), (QStringList{"1", "-58", "+174", "-58", "-58"}));
    }
}

void TestMainWindow::failedSaveKeepsTheWindowOpen()
{
    QDir(dir_->path()).mkdir(QStringLiteral("dossier"));
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Anne", "Bruno", "Claire"});
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
    p.f().show();
    // A folder in place of a file and a file in a folder that does not exist are two ways for the
    // writing to fail; both must end alike.
    for (const QString &target : {path("dossier"), path("absent/partie.vms")}) {
        seam.log.clear();
        seam.answers = {true};
        seam.savePaths = {target};
        QVERIFY(!p.f().close());
        QVERIFY(p.f().isVisible());
        QCOMPARE(seam.entries("tell").size(), 1);
        // An entry is the title, a bar and the text, so one ending at the bar would be a message
        // that gives no reason.
        QVERIFY(!seam.entries("tell").first().endsWith(QStringLiteral("| ")));
        QCOMPARE(seam.icons.last(), velmora::DialogSeam::Icon::Error);
        // A save that failed must not be recorded as the last saved game, or the next start would
        // look for a game that was never written.
        QVERIFY(!QFile::exists(dir_->settingsPath()));
    }
    // Closing again asks again.
    seam.log.clear();
    seam.answers = {true};
    seam.savePaths = {path("partie.vms")};
    QVERIFY(p.f().close());
    QCOMPARE(seam.entries("ask").size(), 1);
    QVERIFY(QFile::exists(path("partie.vms")));
    QCOMPARE(velmora::readLastSavedGame(dir_->settingsPath()), path("partie.vms"));
}

void TestMainWindow::saveDialogProposesTheGameNamedAtStart()
{
    writeFile(path("jeudi.vms"), kFourPlayers);
    writeFile(path("Velmora.ini"), settingsText(path("jeudi.vms")).toUtf8());
    {
        ScriptedDialogs seam;
        // The start finds the game in the settings and asks whether to continue it; the answer is
        // no, so the table opens empty.
        seam.answers = {false};
        Program p;
        QVERIFY(p.f().Edit1->text().isEmpty());
        nameSeats(p.f(), {"Anne", "Bruno", "Claire"});
        addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
        seam.answers = {true};
        seam.savePaths = {QString()};
        QVERIFY(p.f().close());
        // The file of the game declined is proposed for the new one, which is why the
        // confirmOverwrite option checked below matters: accepting the proposal would replace that
        // game.
        QCOMPARE(seam.entries("save"), QStringList{path("jeudi.vms")});
        const velmora::FileDialogOptions &o = seam.fileDialogs.last();
        QCOMPARE(o.filters, (QStringList{"fichiers Velmora (*.vms)", "fichiers texte (*.txt)", "tous (*.*)"}));
        QCOMPARE(o.defaultSuffix, QStringLiteral("vms"));
        QVERIFY(o.confirmOverwrite);
        QVERIFY(o.title.isEmpty());
    }
    // Without the settings the second Program knows no file and falls back to the name
    // nouveau.vms.
    QFile::remove(path("Velmora.ini"));
    {
        ScriptedDialogs seam;
        Program p;
        nameSeats(p.f(), {"Anne", "Bruno", "Claire"});
        addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
        seam.answers = {true};
        seam.savePaths = {QString()};
        QVERIFY(p.f().close());
        QCOMPARE(seam.entries("save"), QStringList{"nouveau.vms"});
    }
}

void TestMainWindow::charger()
{
    writeFile(path("jeudi.vms"), kFourPlayers);
    ScriptedDialogs seam;
    Program p;
    // An open dialog cancelled keeps the game.
    nameSeats(p.f(), {"Lea", "Marc", "Nina"});
    seam.openPaths = {QString()};
    p.f().MenuItem3->trigger();
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Lea"));
    const velmora::FileDialogOptions &o = seam.fileDialogs.last();
    QVERIFY(o.fileMustExist);
    QCOMPARE(o.defaultSuffix, QStringLiteral("vms"));
    QCOMPARE(o.initialName, QStringLiteral("nouveau.vms"));
    QCOMPARE(o.filters.first(), QStringLiteral("fichiers Velmora (*.vms)"));
    QVERIFY(!o.title.isEmpty());

    seam.openPaths = {path("jeudi.vms")};
    p.f().MenuItem3->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    // Three names had been typed, but names without a deal do not count as a change worth saving,
    // so the load asked nothing.
    QVERIFY(seam.entries("ask").isEmpty());
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Anne"));
    // A game opened during the run shows its totals as new deals do.
    QCOMPARE(p.gridRow(2), (QStringList{"2", "-30", "+202", "-142", "-30"}));
    QCOMPARE(p.scores(4), (QStringList{"-30", "+202", "-142", "-30"}));
    QCOMPARE(p.f().NEWSAVE, path("jeudi.vms"));
    QVERIFY(!p.game.VMCHANGE);

    // F2 now exports that game.
    p.f().show();
    p.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&p.f()));
    p.f().Edit1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(p.f().Edit1));
    QTest::keyClick(p.f().Edit1, Qt::Key_F2);
    const QList<QByteArray> lines = readFile(path("exportvelmora.csv")).split('\n');
    QVERIFY(lines.first().contains("\"Anne\",\"Bruno\",\"Claire\",\"Denis\""));
    QCOMPARE(lines.size(), 4);  // header, two deals, the empty rest after the last line end

    // A game that cannot be read is reported; the game left is empty.
    QDir(dir_->path()).mkdir(QStringLiteral("dossier"));
    seam.log.clear();
    seam.openPaths = {path("dossier")};
    p.f().MenuItem3->trigger();
    QCOMPARE(seam.entries("tell").size(), 1);
    QVERIFY(p.f().Edit1->text().isEmpty());
    QCOMPARE(p.f().Edit13->text(), QStringLiteral("0"));
    // The failed load leaves an empty table rather than the former game, while NEWSAVE goes on
    // naming the last file that could be read.
    QCOMPARE(p.f().NEWSAVE, path("jeudi.vms"));
}

// A file that holds no game is refused, naming it, and leaves the window as
// the reset does: the title row and one empty row, four columns of the width
// before any name.
void TestMainWindow::chargerAFileWithoutAGame()
{
    writeFile(path("jeudi.vms"), kFourPlayers);
    // Well formed but without a [general] group, so the file can be read and still holds no game;
    // this is another case than the folder in charger, which cannot be read at all.
    writeFile(path("autre.vms"), "[autre]\ncle=valeur\n");
    ScriptedDialogs seam;
    Program p;
    seam.openPaths = {path("jeudi.vms"), path("autre.vms")};
    p.f().MenuItem3->trigger();
    QCOMPARE(p.f().StringGrid1->rowCount(), 3);
    seam.log.clear();
    p.f().MenuItem3->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("tell"),
             QStringList{QStringLiteral("Velmora 2 | Le fichier %1 n'a pas pu être lu : il ne contient pas de partie "
                                        "Velmora.")
                             .arg(path("autre.vms"))});
    QCOMPARE(p.f().StringGrid1->rowCount(), 2);
    QCOMPARE(p.f().StringGrid1->columnCount(), 4);
    for (int col = 0; col < 4; ++col)
        QCOMPARE(p.f().StringGrid1->columnWidth(col), 64);
    QCOMPARE(p.gridRow(0), (QStringList{"", "", "", ""}));
    QCOMPARE(p.gridRow(1), (QStringList{"", "", "", ""}));
    QCOMPARE(p.f().Edit13->text(), QStringLiteral("0"));
    QCOMPARE(p.shownFields(), (QStringList{"Edit1", "Edit2", "Edit3"}));
}

void TestMainWindow::chargerOffersToSaveAChangedGame()
{
    writeFile(path("jeudi.vms"), kFourPlayers);
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Lea", "Marc", "Nina"});
    addDeal(p, seam, deal(QStringLiteral("45")), {"Lea"});

    // Saving chosen but the save dialog cancelled: nothing is loaded.
    seam.log.clear();
    seam.answers = {true};
    seam.savePaths = {QString()};
    p.f().MenuItem3->trigger();
    QCOMPARE(seam.entries("ask"), QStringList{"sauvegarde ? | Voulez-vous enregistrer la partie ?"});
    // Giving up in the save dialog gives up the whole load: the open dialog never appears, and the
    // game is still marked as changed.
    QVERIFY(seam.entries("open").isEmpty());
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Lea"));
    QVERIFY(p.game.VMCHANGE);

    // Saved, then the open dialog cancelled: the game stays, now saved.
    seam.log.clear();
    seam.answers = {true};
    seam.savePaths = {path("lea.vms")};
    seam.openPaths = {QString()};
    p.f().MenuItem3->trigger();
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Lea"));
    QVERIFY(!p.game.VMCHANGE);
    QCOMPARE(p.f().NEWSAVE, path("lea.vms"));
    addDeal(p, seam, deal(QStringLiteral("45")), {"Lea"});

    // Saved, then loaded.
    seam.log.clear();
    seam.answers = {true};
    seam.savePaths = {path("lea.vms")};
    seam.openPaths = {path("jeudi.vms")};
    p.f().MenuItem3->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(QFile::exists(path("lea.vms")));
    // The settings name the file last saved, not the one opened after it.
    QCOMPARE(velmora::readLastSavedGame(), path("lea.vms"));
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Anne"));

    // Not saved, then loaded.
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
    seam.log.clear();
    seam.answers = {false};
    seam.openPaths = {path("lea.vms")};
    p.f().MenuItem3->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(seam.entries("save").isEmpty());
    QCOMPARE(p.f().Edit1->text(), QStringLiteral("Lea"));
    // lea.vms was saved a second time with both deals in it, each worth 116 to Lea, hence 232; the
    // deal added to the other game was let go and left no trace.
    QCOMPARE(p.gridRow(2), (QStringList{"2", "+232", "-116", "-116"}));
}

void TestMainWindow::sauver()
{
    ScriptedDialogs seam;
    Program p;
    nameSeats(p.f(), {"Anne", "Bruno", "Claire"});
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});

    // The folder does not exist, so the save fails: one message, the game still marked as changed
    // and no file taken as its own.
    seam.savePaths = {path("absent/partie.vms")};
    p.f().MenuItem4->trigger();
    QCOMPARE(seam.entries("tell").size(), 1);
    QVERIFY(p.game.VMCHANGE);
    QVERIFY(p.f().NEWSAVE.isEmpty());

    seam.log.clear();
    seam.savePaths = {path("partie.vms")};
    p.f().MenuItem4->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("save"), QStringList{"nouveau.vms"});
    QVERIFY(seam.entries("ask").isEmpty());
    QVERIFY(QFile::exists(path("partie.vms")));
    QCOMPARE(velmora::readLastSavedGame(), path("partie.vms"));
    QCOMPARE(p.f().NEWSAVE, path("partie.vms"));
    QVERIFY(!p.game.VMCHANGE);

    // Nothing changed since: closing asks nothing.
    seam.log.clear();
    p.f().show();
    QVERIFY(p.f().close());
    QVERIFY(seam.log.isEmpty());

    // The next save goes into the game's file without a dialog; "Sauver
    // sous..." proposes that file.
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
    p.f().MenuItem4->trigger();
    QVERIFY(seam.entries("save").isEmpty());
    QVERIFY(!p.game.VMCHANGE);
    addDeal(p, seam, deal(QStringLiteral("45")), {"Anne"});
    seam.savePaths = {QString()};
    p.f().gameFiles().saveAsAction()->trigger();
    QCOMPARE(seam.entries("save"), QStringList{path("partie.vms")});
    QVERIFY(seam.unexpected.isEmpty());
}

int main(int argc, char *argv[])
{
    // The environment is prepared before the QApplication exists, because the locale is read when
    // it is built, and the tests compare French texts. A BROWSER set on the machine would
    // otherwise decide what browserSetting finds in its unset row. QTEST_MAIN would build the
    // application first, hence the main written out here.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qunsetenv("BROWSER");
    QApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"

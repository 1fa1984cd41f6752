// Corrections at the table: editing a deal, undo and redo, a deals counter
// that never loses a deal, and the display of a game scored again.

#include "core/game.h"
#include "scripteddialogs.h"
#include "storage/recoveryfile.h"
#include "storage/savedgame.h"
#include "tablefixture.h"
#include "ui/gamehistory.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using velmora::Game;
using velmora::TCALCUL;

namespace {

// The game's red, darkened just enough to read on a white field at 4.5 to 1
// (pure red reads at 4 to 1); the blue reads as it is.
const QColor kRed(238, 0, 0);
const QColor kBlue(0, 0, 255);

// The entries of one deal and the names answered to the role questions, in
// the order they are asked.
struct Deal {
    int points = 45;
    bool defencePoints = false;
    int bouts = 2;
    bool defenceBouts = false;
    int contract = 2;
    int petit = 0;    // 1 brought by the taker's side, 2 by the defence
    int poignee = 0;  // 1 simple, 2 double, 3 triple
    QStringList roles;
};

// Sets every entry of the dialog, whatever it showed before.
void fill(Tformcalc &d, const Deal &e)
{
    d.Edit1->setText(QString::number(e.points));
    (e.defencePoints ? d.SpeedButton2 : d.SpeedButton1)->setChecked(true);
    QList<QToolButton *>{d.SpeedButton7, d.SpeedButton8, d.SpeedButton9, d.SpeedButton10}[e.bouts]->setChecked(true);
    (e.defenceBouts ? d.SpeedButton12 : d.SpeedButton11)->setChecked(true);
    (e.contract == 1   ? d.SpeedButton3
     : e.contract == 2 ? d.SpeedButton4
     : e.contract == 4 ? d.SpeedButton5
                       : d.SpeedButton6)
        ->setChecked(true);
    d.SpeedButton13->setChecked(e.petit != 0);
    (e.petit == 2 ? d.SpeedButton19 : d.SpeedButton15)->setChecked(true);
    d.SpeedButton16->setChecked(e.poignee == 1);
    d.SpeedButton17->setChecked(e.poignee == 2);
    d.SpeedButton18->setChecked(e.poignee == 3);
    d.SpeedButton20->setChecked(false);
    d.SpeedButton14->setChecked(false);
}

void queue(ScriptedDialogs &seam, const Deal &e)
{
    queueDeal(seam, [e](Tformcalc &d) { fill(d, e); }, e.roles);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A saved game without its dates, which tell when a deal was typed.
QByteArray withoutDates(const QByteArray &file)
{
    QByteArray out;
    for (const QByteArray &line : file.split('\n')) {
        // The check line covers the dates, so it differs with them.
        if (!line.startsWith("quand=") && !line.startsWith("quandiso=") && !line.startsWith("crc32="))
            out += line + '\n';
    }
    return out;
}

// The program's windows, as at start-up, in the test's working directory.
struct Table {
    Game game;
    ProgramWindows w;

    explicit Table(const QStringList &commandLine = {}) : w(game, commandLine) {}
    TForm1 &f() { return w.Form1; }

    void add(ScriptedDialogs &seam, const Deal &e)
    {
        queue(seam, e);
        QTest::mouseClick(f().BitBtn4, Qt::LeftButton);
    }
    void edit(ScriptedDialogs &seam, int row, const Deal &e)
    {
        f().StringGrid1->setCurrentCell(row, 1);
        queue(seam, e);
        f().MenuItemModifier->trigger();
    }
    void cancel(ScriptedDialogs &seam, int row)
    {
        TStringGrid *grid = f().StringGrid1;
        grid->showRow(row);
        seam.answers.push_back(true);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->visualItemRect(grid->item(row, 1)).center());
    }
    bool save(ScriptedDialogs &seam, const QString &path)
    {
        seam.savePaths.push_back(path);
        f().MenuItem4->trigger();
        return QFile::exists(path);
    }

    QList<QStringList> grid() const
    {
        QList<QStringList> rows;
        const TStringGrid *g = w.Form1.StringGrid1;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < g->columnCount(); ++c)
                row << g->Cells(c, r);
            rows << row;
        }
        return rows;
    }
    QStringList scores(int seats) const
    {
        QStringList out;
        for (int n = 1; n <= seats; ++n)
            out << w.Form1.scoreField(n)->text();
        return out;
    }
};

// What the user sees and what the game holds at one moment.
struct State {
    std::vector<TCALCUL> deals;
    QString counter;
    QList<QStringList> grid;
    QStringList scores;

    static State of(Table &t, int seats)
    {
        return {t.game.LESPARTIES, t.f().Edit13->text(), t.grid(), t.scores(seats)};
    }
    bool operator==(const State &o) const
    {
        return deals == o.deals && counter == o.counter && grid == o.grid && scores == o.scores;
    }
};

char *describe(const State &s)
{
    QStringList rows;
    for (const QStringList &r : s.grid)
        rows << r.join(QLatin1Char(' '));
    return qstrdup(qPrintable(QStringLiteral("%1 deal slots, counter %2, scores [%3], grid [%4]")
                                  .arg(s.deals.size())
                                  .arg(s.counter, s.scores.join(QLatin1Char(' ')), rows.join(QStringLiteral(" | ")))));
}

QColor textColour(const QLineEdit *e) { return e->palette().color(QPalette::Text); }

}  // namespace

namespace QTest {
template <>
char *toString(const State &s)
{
    return describe(s);
}
}  // namespace QTest

Q_DECLARE_METATYPE(Deal)

class TestCorrections : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void editMiddleDeal_data();
    void editMiddleDeal();
    void editOffersTheStoredRoles();
    void editTheLastDealWhenNoRowIsCurrent();
    void aCancelledDealCannotBeEdited();
    void correctionKeepsADateNoFormReads();
    void undoAndRedo();
    void menuEntriesAndKeys();
    void nouvelleAndLoadingForgetTheSteps();
    void counterNeverLosesADeal_data();
    void counterNeverLosesADeal();
    void coloursAfterACancellation();
    void gridFollowsTheGame();

private:
    std::unique_ptr<ScratchFolder> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

void TestCorrections::init()
{
    dir_ = std::make_unique<ScratchFolder>();
    QVERIFY(dir_->isValid());
}

void TestCorrections::cleanup()
{
    dir_.reset();
}

void TestCorrections::editMiddleDeal_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<Deal>>("deals");
    QTest::addColumn<Deal>("corrected");

    // Five players, a called partner each deal.
    Deal d1{45, false, 2, false, 2, 0, 0, {"Anne", "Bruno"}};
    Deal wrong{50, false, 1, false, 2, 0, 0, {"Claire", "Denis"}};
    Deal d3{60, false, 3, false, 1, 1, 0, {"Denis", "Denis"}};
    Deal right{50, true, 1, true, 4, 0, 2, {"Claire", "Emma"}};
    QTest::newRow("five players with a partner")
        << QStringList{"Anne", "Bruno", "Claire", "Denis", "Emma"} << QList<Deal>{d1, wrong, d3} << right;

    // Seven seats, two of them sitting out each deal: they are asked first.
    Deal s1{45, false, 2, false, 2, 0, 0, {"Fanny", "Gilles", "Anne", "Bruno"}};
    Deal sWrong{40, false, 2, false, 1, 2, 1, {"Anne", "Bruno", "Claire", "Claire"}};
    Deal s3{55, false, 1, false, 2, 0, 0, {"Claire", "Denis", "Emma", "Anne"}};
    Deal sRight{40, false, 2, false, 1, 1, 3, {"Anne", "Emma", "Denis", "Gilles"}};
    QTest::newRow("seven seats, two sitting out")
        << QStringList{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fanny", "Gilles"} << QList<Deal>{s1, sWrong, s3}
        << sRight;
}

// A deal corrected in the middle of a game gives the game that would have
// been played with the right deal from the start: totals, grid and file.
void TestCorrections::editMiddleDeal()
{
    QFETCH(QStringList, names);
    QFETCH(QList<Deal>, deals);
    QFETCH(Deal, corrected);
    const int seats = int(names.size());
    ScriptedDialogs seam;

    auto corrected_ = std::make_unique<Table>();
    Table &a = *corrected_;
    nameSeats(a.f(), names);
    for (const Deal &d : deals)
        a.add(seam, d);
    const double firstPlayed = a.game.LESPARTIES[2].QUAND;
    const QString counter = a.f().Edit13->text();
    a.edit(seam, 2, corrected);
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join('\n')));
    QVERIFY(seam.entries("tell").isEmpty());
    QCOMPARE(a.f().Edit13->text(), counter);
    QVERIFY(a.game.VMCHANGE);
    QCOMPARE(a.game.LESPARTIES.size(), std::size_t{4});
    QCOMPARE(a.game.LESPARTIES[2].QUAND, firstPlayed);

    // A second program in the same folder, with no game to take up.
    QFile::remove(velmora::kRecoveryFileName);
    auto rightFromTheStart = std::make_unique<Table>();
    Table &b = *rightFromTheStart;
    nameSeats(b.f(), names);
    b.add(seam, deals[0]);
    b.add(seam, corrected);
    b.add(seam, deals[2]);
    QVERIFY(seam.unexpected.isEmpty());

    QCOMPARE(a.scores(seats), b.scores(seats));
    QCOMPARE(a.grid(), b.grid());
    for (int n = 1; n <= seats; ++n) {
        QCOMPARE(textColour(a.f().scoreField(n)), textColour(b.f().scoreField(n)));
        QVERIFY(a.game.JOUEUR[std::size_t(n)] == b.game.JOUEUR[std::size_t(n)]);
    }
    for (std::size_t k = 1; k <= 3; ++k) {
        TCALCUL x = a.game.LESPARTIES[k];
        x.QUAND = b.game.LESPARTIES[k].QUAND;
        QVERIFY2(x == b.game.LESPARTIES[k], qPrintable(QStringLiteral("deal %1").arg(k)));
    }
    QVERIFY(a.save(seam, path("corrected.vms")));
    QVERIFY(b.save(seam, path("right.vms")));
    QCOMPARE(withoutDates(readFile(path("corrected.vms"))), withoutDates(readFile(path("right.vms"))));
}

// Confirming each role question at once keeps the stored roles.
void TestCorrections::editOffersTheStoredRoles()
{
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire", "Denis", "Emma", "Fanny", "Gilles"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Bruno", "Gilles", "Claire", "Emma"}});
    const TCALCUL before = t.game.LESPARTIES[1];
    Deal sameRoles{30, false, 2, false, 2, 0, 0, {"=", "=", "=", "="}};
    t.edit(seam, 1, sameRoles);
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(seam.entries("tell").isEmpty());
    const TCALCUL &after = t.game.LESPARTIES[1];
    QCOMPARE((QList<int>{after.PRENEUR, after.APPELE, after.MORT1, after.MORT2}),
             (QList<int>{before.PRENEUR, before.APPELE, before.MORT1, before.MORT2}));
    QCOMPARE(after.POINTS, 30);
}

// With the title row current (or no deal row), the last deal is edited;
// the dialog opens on its entries, explained, with "Ok" ready.
void TestCorrections::editTheLastDealWhenNoRowIsCurrent()
{
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire", "Denis"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});
    t.add(seam, Deal{50, true, 1, true, 6, 2, 1, {"Bruno"}});
    t.f().StringGrid1->setCurrentCell(0, 1);
    bool shownAsStored = false;
    seam.modalSteps.push_back([&](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        shownAsStored = d.Edit2->text() == "2" && d.Edit1->text() == "50" && d.SpeedButton2->isChecked() &&
                        d.SpeedButton8->isChecked() && d.SpeedButton12->isChecked() && d.SpeedButton6->isChecked() &&
                        d.SpeedButton13->isChecked() && d.SpeedButton19->isChecked() && d.SpeedButton16->isChecked() &&
                        !d.SpeedButton17->isChecked() && d.OKBtn->isEnabled() && d.Edit3->text() != "à calculer" &&
                        !d.Memo1->toPlainText().isEmpty();
    });
    t.f().MenuItemModifier->trigger();
    QVERIFY(shownAsStored);
    // Cancelling the correction changes nothing, and the next new deal
    // starts from fresh entries.
    QCOMPARE(t.game.LESPARTIES[2].POINTS, 50);
    QVERIFY(!t.w.formcalc().OKBtn->isEnabled());
    QCOMPARE(t.w.formcalc().Edit1->text(), QStringLiteral("0"));
    QCOMPARE(t.f().MenuItemAnnuler->text(), QStringLiteral("Annuler l'ajout de la donne 2"));
}

void TestCorrections::aCancelledDealCannotBeEdited()
{
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});
    t.add(seam, Deal{50, false, 2, false, 2, 0, 0, {"Bruno"}});
    t.cancel(seam, 2);
    t.f().StringGrid1->setCurrentCell(2, 1);
    t.f().MenuItemModifier->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("tell"), QStringList{"erreur | La donne n° 2 a été annulée."});
    QVERIFY(seam.entries("modal").size() == 2);  // the two deals added, no correction
}

// A deal whose date no form could read, as loaded from a file, keeps that
// text when corrected: the file gets it back, never the first day.
void TestCorrections::correctionKeepsADateNoFormReads()
{
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire", "Denis"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});
    t.add(seam, Deal{50, false, 1, false, 1, 0, 0, {"Bruno"}});
    t.game.LESPARTIES[1].QUAND = 0.0;
    t.game.LESPARTIES[1].QUANDTEXTE = "hier soir";
    t.edit(seam, 1, Deal{61, false, 2, false, 2, 0, 0, {"Claire"}});
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join('\n')));
    QCOMPARE(t.game.LESPARTIES[1].POINTS, 61);
    QCOMPARE(t.game.LESPARTIES[1].QUANDTEXTE, std::string("hier soir"));
    QVERIFY(t.save(seam, path("hier.vms")));
    const QByteArray saved = readFile(path("hier.vms"));
    QVERIFY2(saved.contains("\r\nquand=hier soir\r\n"), saved.constData());
    QVERIFY(!saved.contains("1899"));
}

// Every step done can be undone back to the first state and redone again;
// undoing back to the state saved makes the game unchanged.
void TestCorrections::undoAndRedo()
{
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire", "Denis"});
    const State empty = State::of(t, 4);
    QVERIFY(!t.f().MenuItemAnnuler->isEnabled());
    QVERIFY(!t.f().MenuItemRetablir->isEnabled());

    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});
    QVERIFY(t.save(seam, path("soir.vms")));
    QVERIFY(!t.game.VMCHANGE);
    const State saved = State::of(t, 4);
    t.add(seam, Deal{30, false, 1, false, 4, 0, 0, {"Bruno"}});
    const State added = State::of(t, 4);
    t.edit(seam, 1, Deal{60, false, 3, false, 1, 1, 2, {"Claire"}});
    const State edited = State::of(t, 4);
    t.cancel(seam, 2);
    const State cancelled = State::of(t, 4);
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(t.game.VMCHANGE);
    QCOMPARE(cancelled.grid[2], (QStringList{"2", "annulée", "", "", ""}));

    QAction *undo = t.f().MenuItemAnnuler;
    QAction *redo = t.f().MenuItemRetablir;
    QCOMPARE(undo->text(), QStringLiteral("Annuler la suppression de la donne 2"));
    QVERIFY(!redo->isEnabled());

    const QList<State> back{edited, added, saved};
    const QStringList undone{"la suppression de la donne 2", "la modification de la donne 1",
                             "l'ajout de la donne 2"};
    for (int i = 0; i < back.size(); ++i) {
        undo->trigger();
        QCOMPARE(State::of(t, 4), back[i]);
        QCOMPARE(redo->text(), QStringLiteral("Rétablir ") + undone[i]);
        QCOMPARE(t.game.VMCHANGE, i + 1 < back.size());
    }
    // Before the save: changed again, and the game as it began.
    undo->trigger();
    QVERIFY(t.game.VMCHANGE);
    QCOMPARE(t.game.LESPARTIES, empty.deals);
    QCOMPARE(t.f().Edit13->text(), empty.counter);
    QCOMPARE(t.grid(), empty.grid);
    QCOMPARE(t.scores(4), (QStringList{"0", "0", "0", "0"}));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Annuler"));

    const QList<State> forth{saved, added, edited, cancelled};
    for (const State &s : forth) {
        redo->trigger();
        QCOMPARE(State::of(t, 4), s);
    }
    QVERIFY(!redo->isEnabled());

    // Back to the state saved: closing asks nothing.
    for (int i = 0; i < 3; ++i)
        undo->trigger();
    QVERIFY(!t.game.VMCHANGE);
    seam.log.clear();
    t.f().show();
    QVERIFY(t.f().close());
    QVERIFY(seam.log.isEmpty());
}

void TestCorrections::menuEntriesAndKeys()
{
    ScriptedDialogs seam;
    Table t;
    QCOMPARE(t.f().MenuItemModifier->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(t.f().MenuItemAnnuler->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    QCOMPARE(t.f().MenuItemRetablir->shortcuts(),
             (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))}));

    // The keys work on the window itself.
    nameSeats(t.f(), {"Anne", "Bruno", "Claire"});
    t.f().show();
    t.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t.f()));
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});
    t.f().StringGrid1->setFocus();
    QTest::keyClick(&t.f(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{1});
    QTest::keyClick(&t.f(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{2});
    QTest::keyClick(&t.f(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&t.f(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{2});
    queue(seam, Deal{20, false, 2, false, 2, 0, 0, {"="}});
    QTest::keyClick(&t.f(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(t.game.LESPARTIES[1].POINTS, 20);
}

void TestCorrections::nouvelleAndLoadingForgetTheSteps()
{
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});
    QVERIFY(t.save(seam, path("a.vms")));
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Bruno"}});

    // A new game, the old one let go, forgets the steps: undoing its own
    // first step brings it back to nothing to save.
    seam.answers = {false};
    t.f().MenuItem2->trigger();
    QVERIFY(!t.f().MenuItemAnnuler->isEnabled());
    QVERIFY(!t.game.VMCHANGE);
    nameSeats(t.f(), {"Anne", "Bruno", "Claire"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Claire"}});
    QVERIFY(t.game.VMCHANGE);
    t.f().MenuItemAnnuler->trigger();
    QVERIFY(!t.f().MenuItemAnnuler->isEnabled());
    QVERIFY(!t.game.VMCHANGE);
    t.f().MenuItemRetablir->trigger();
    QVERIFY(t.game.VMCHANGE);

    // Loading a game forgets them too; the loaded game is unchanged.
    seam.answers = {false};
    seam.openPaths = {path("a.vms")};
    t.f().MenuItem3->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(!t.f().MenuItemAnnuler->isEnabled());
    QVERIFY(!t.f().MenuItemRetablir->isEnabled());
    QVERIFY(!t.game.VMCHANGE);
}

void TestCorrections::counterNeverLosesADeal_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<QString>("counterAfter");

    QTest::newRow("a lower number, replaced") << "1" << QList<bool>{true} << 2 << "" << 2 << "3";
    QTest::newRow("a lower number, kept") << "1" << QList<bool>{false} << 2 << "" << 0 << "1";
    QTest::newRow("letters count as 0, replaced") << "abc" << QList<bool>{true} << 1 << "" << 1 << "3";
    QTest::newRow("0, kept") << "0" << QList<bool>{false} << 1 << "" << 0 << "0";
    QTest::newRow("100000 is past the most deals")
        << "100000" << QList<bool>{} << 0 << "erreur | Le compteur de donnes doit être un nombre entier de 0 à 99999."
        << 0 << "100000";
    QTest::newRow("a higher number adds a deal after a gap") << "9" << QList<bool>{} << 0 << "" << 10 << "10";
}

void TestCorrections::counterNeverLosesADeal()
{
    QFETCH(QString, typed);
    QFETCH(QList<bool>, answers);
    QFETCH(int, asked);
    QFETCH(QString, refusal);
    QFETCH(int, replaced);
    QFETCH(QString, counterAfter);
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire", "Denis"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});
    t.add(seam, Deal{50, false, 1, false, 1, 0, 0, {"Bruno"}});
    t.add(seam, Deal{60, false, 3, false, 4, 0, 0, {"Claire"}});
    const std::vector<TCALCUL> before = t.game.LESPARTIES;
    seam.log.clear();

    t.f().Edit13->setText(typed);
    const Deal next{70, false, 2, false, 2, 0, 0, {"Denis"}};
    const bool stores = replaced != 0;
    queueDeal(seam, [next](Tformcalc &d) { fill(d, next); }, stores ? next.roles : QStringList{});
    seam.answers.assign(answers.begin(), answers.end());
    QTest::mouseClick(t.f().BitBtn4, Qt::LeftButton);
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join('\n')));

    QCOMPARE(seam.entries("tell"), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    QCOMPARE(seam.entries("ask"),
             asked ? QStringList{QStringLiteral("remplacer | La donne n° %1 existe déjà. La remplacer ?").arg(asked)}
                   : QStringList{});
    QCOMPARE(t.f().Edit13->text(), counterAfter);
    // Every deal played is still there; only the one replaced changed.
    QCOMPARE(t.game.LESPARTIES.size(), std::max(before.size(), std::size_t(replaced) + 1));
    for (std::size_t k = 1; k < before.size(); ++k) {
        if (int(k) == replaced)
            QCOMPARE(t.game.LESPARTIES[k].POINTS, 70);
        else
            QVERIFY2(t.game.LESPARTIES[k] == before[k], qPrintable(QStringLiteral("deal %1").arg(k)));
    }
    // Saved, whatever the counter reads now, the file holds every deal.
    QVERIFY(t.save(seam, path("soir.vms")));
    Game reloaded;
    velmora::CHARGE(reloaded, path("soir.vms"));
    QCOMPARE(reloaded.LESPARTIES.size(), t.game.LESPARTIES.size());
    QCOMPARE(reloaded.JOUEUR[4].TOTAL, t.game.JOUEUR[4].TOTAL);
    if (replaced >= 1 && replaced <= 3) {
        // Replaced in place, it keeps its date and the game is scored again.
        QCOMPARE(t.game.LESPARTIES[std::size_t(replaced)].QUAND, before[std::size_t(replaced)].QUAND);
        QCOMPARE(t.f().MenuItemAnnuler->text(), QStringLiteral("Annuler le remplacement de la donne %1").arg(replaced));
        t.f().MenuItemAnnuler->trigger();
        QCOMPARE(t.game.LESPARTIES, before);
        QCOMPARE(t.f().Edit13->text(), typed);
    }
}

// After a cancellation the totals read as after a new deal: "+" above
// zero, red below zero, blue otherwise, in the fields and the grid.
void TestCorrections::coloursAfterACancellation()
{
    ScriptedDialogs seam;
    Table t;
    nameSeats(t.f(), {"Anne", "Bruno", "Claire", "Denis"});
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne"}});   // Anne +174, the others -58
    t.add(seam, Deal{30, false, 2, false, 2, 0, 0, {"Bruno"}});  // Bruno -216, the others +72
    QCOMPARE(t.scores(4), (QStringList{"+246", "-274", "+14", "+14"}));
    t.cancel(seam, 1);
    QCOMPARE(t.scores(4), (QStringList{"+72", "-216", "+72", "+72"}));
    QCOMPARE(t.grid()[2], (QStringList{"2", "+72", "-216", "+72", "+72"}));
    QCOMPARE(t.grid()[1], (QStringList{"1", "annulée", "", "", ""}));
    const QList<QColor> colours{kBlue, kRed, kBlue, kBlue};
    for (int n = 1; n <= 4; ++n)
        QCOMPARE(textColour(t.f().scoreField(n)), colours[n - 1]);
}

// A long game opens on its last deals; a deal added or edited comes into
// view; seven columns leave room for the scroll bar.
void TestCorrections::gridFollowsTheGame()
{
    QByteArray file = "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=Emma\n6=Fanny\n7=Gilles\nmorts=2\nnombre=5\n"
                      "parties=50\n";
    for (int k = 1; k <= 50; ++k) {
        file += "\n[" + QByteArray::number(k) + "]\npreneur=" + QByteArray::number(1 + k % 7) +
                "\nappele=" + QByteArray::number(1 + (k + 1) % 7) + "\nmort1=" + QByteArray::number(1 + (k + 2) % 7) +
                "\nmort2=" + QByteArray::number(1 + (k + 3) % 7) + "\npoints=" + QByteArray::number(40 + k % 10) +
                "\nnbbouts=2\ncontrat=2\n";
    }
    QFile out(path("long.vms"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    ScriptedDialogs seam;
    Table t({path("long.vms")});
    t.f().show();
    QVERIFY(QTest::qWaitForWindowExposed(&t.f()));
    TStringGrid *grid = t.f().StringGrid1;
    auto rowShown = [grid](int row) {
        const int top = grid->rowViewportPosition(row);
        return top >= grid->rowHeight(0) && top + grid->rowHeight(row) <= grid->viewport()->height();
    };
    QTRY_VERIFY(rowShown(50));
    QVERIFY(!rowShown(1));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);

    grid->scrollToTop();
    QVERIFY(!rowShown(50));
    t.add(seam, Deal{45, false, 2, false, 2, 0, 0, {"Anne", "Bruno", "Claire", "Denis"}});
    QVERIFY(seam.unexpected.isEmpty());
    QTRY_VERIFY(rowShown(51));

    t.edit(seam, 3, Deal{50, false, 2, false, 2, 0, 0, {"=", "=", "=", "="}});
    QVERIFY(seam.unexpected.isEmpty());
    QTRY_VERIFY(rowShown(3));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
}

QTEST_MAIN(TestCorrections)
#include "tst_corrections.moc"

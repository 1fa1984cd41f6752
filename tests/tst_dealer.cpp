// The table's rotation in the main window: who deals next through deals
// added, corrected, cancelled, undone and redone, the dealer chosen by hand,
// the seats that sit out offered first, and the dealer kept with the game.

#include "core/dealerrotation.h"
#include "core/game.h"
#include "savedgamefixture.h"
#include "scripteddialogs.h"
#include "tablefixture.h"
#include "ui/dealerdisplay.h"
#include "ui/deadselector.h"
#include "ui/gamehistory.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QUndoStack>
#include <QtTest>

#include <map>
#include <memory>

using velmora::Game;

namespace {

const QStringList kNames{"Anne", "Bruno", "Claire", "Denis", "Emma", "Farid", "Gaby"};

// The program's windows at start, in the test's working directory.
struct Evening {
    Game game;
    ProgramWindows w;

    explicit Evening(const QStringList &commandLine = {}) : w(game, commandLine) {}
    TForm1 &f() { return w.Form1; }
    DealerDisplay &dealer() { return w.Form1.dealerDisplay(); }
    QString shown() { return dealer().label()->isHidden() ? QString() : dealer().label()->text(); }
    QList<int> dealers() const
    {
        QList<int> out;
        for (std::size_t k = 1; k < game.LESPARTIES.size(); ++k)
            out << game.LESPARTIES[k].DONNEUR;
        return out;
    }
    // The seats whose name field is bold.
    QList<int> marked()
    {
        QList<int> out;
        for (int seat = 1; seat <= velmora::kMaxSeats; ++seat) {
            if (f().nameField(seat)->font().bold())
                out << seat;
        }
        return out;
    }
};

// Presses Return in the picker's list, keeping the line it opened with; the
// line's text is written into `seen` first ("" when none is selected).
ScriptedDialogs::Step pressReturn(QStringList *seen)
{
    return [seen](QDialog &d) {
        TFormQui &p = pickerSteps::picker(d);
        const int line = p.selectedLine();
        if (seen)
            *seen << (line >= 0 ? p.ListBox1->item(line)->text() : QString());
        QTest::keyClick(p.ListBox1, Qt::Key_Return);
    };
}

// Adds a deal: the taker and the partner chosen by name, and Return alone
// for each dead seat (`deadQuestions` of them), asked after the taker and
// the partner at three to five seats, before them at six and seven.
void addDeal(ScriptedDialogs &seam, Evening &e, const QStringList &chosen, int deadQuestions = 0,
             QStringList *seen = nullptr)
{
    const bool deadFirst = velmora::tableSeats(e.f()) >= 6;
    seam.modalSteps.push_back(enterDeal(deal(QStringLiteral("45"))));
    if (!deadFirst) {
        for (const QString &name : chosen)
            seam.modalSteps.push_back(pickerSteps::choose(name));
    }
    for (int i = 0; i < deadQuestions; ++i)
        seam.modalSteps.push_back(pressReturn(seen));
    if (deadFirst) {
        for (const QString &name : chosen)
            seam.modalSteps.push_back(pickerSteps::choose(name));
    }
    QTest::mouseClick(e.f().BitBtn4, Qt::LeftButton);
}

// One step of a table's evening, as the user takes it.
void play(ScriptedDialogs &seam, Evening &e, const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QString &verb = words.first();
    const int n = words.size() > 1 ? words.at(1).toInt() : 0;
    if (verb == QLatin1String("add")) {
        addDeal(seam, e, {QStringLiteral("Anne")});
    } else if (verb == QLatin1String("edit")) {
        e.f().StringGrid1->setCurrentCell(n, 1);
        queueDeal(seam, deal(QStringLiteral("60")), {QStringLiteral("Bruno")});
        e.f().MenuItemModifier->trigger();
    } else if (verb == QLatin1String("replace")) {
        // A lower number typed into the counter: the deal after it is
        // written again, on the user's word.
        e.f().Edit13->setText(QString::number(n - 1));
        seam.answers.push_back(true);
        addDeal(seam, e, {QStringLiteral("Claire")});
    } else if (verb == QLatin1String("cancel")) {
        TStringGrid *grid = e.f().StringGrid1;
        seam.answers.push_back(true);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->visualItemRect(grid->item(n, 1)).center());
    } else if (verb == QLatin1String("pass")) {
        e.dealer().passAction()->trigger();
    } else if (verb == QLatin1String("choose")) {
        seam.modalSteps.push_back(pickerSteps::choose(kNames.at(n - 1)));
        e.dealer().chooseAction()->trigger();
    } else if (verb == QLatin1String("undo")) {
        e.f().MenuItemAnnuler->trigger();
    } else if (verb == QLatin1String("redo")) {
        e.f().MenuItemRetablir->trigger();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

}  // namespace

class TestDealer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rotation_data();
    void rotation();
    void shownOnceThreeSeatsAreNamed();
    void choosingTheDealer();
    void keysWorkFromTheNameFields();
    void namesChangingDuringTheGame();
    void deadSeatsOfferedFirst_data();
    void deadSeatsOfferedFirst();
    void wholeEveningAtSevenByReturnAlone();
    void questionOrderWithTheDealerOrTheFacingSeatAsTaker_data();
    void questionOrderWithTheDealerOrTheFacingSeatAsTaker();
    void anotherDeadSeatCanBeChosen();
    void keptWithTheGameAndTheRecoveryFile();

private:
    std::unique_ptr<ScratchFolder> dir_;
};

void TestDealer::init()
{
    dir_ = std::make_unique<ScratchFolder>();
    QVERIFY(dir_->isValid());
}

void TestDealer::cleanup() { dir_.reset(); }

void TestDealer::rotation_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("dealers");  // deal 1 on
    QTest::addColumn<int>("next");

    QTest::newRow("seat 1 deals first, then each seat in turn") << QStringList{"add", "add", "add"}
                                                                 << QList<int>{1, 2, 3} << 4;
    QTest::newRow("after the last seat, seat 1 again") << QStringList{"add", "add", "add", "add", "add"}
                                                       << QList<int>{1, 2, 3, 4, 1} << 2;
    QTest::newRow("a cancelled deal was dealt") << QStringList{"add", "add", "cancel 2"} << QList<int>{1, 2} << 3;
    QTest::newRow("a corrected deal keeps its dealer") << QStringList{"add", "add", "edit 1"} << QList<int>{1, 2}
                                                       << 3;
    QTest::newRow("a deal replaced through the counter keeps its dealer")
        << QStringList{"add", "add", "add", "replace 2"} << QList<int>{1, 2, 3} << 4;
    QTest::newRow("everybody passes: the deal passes on, no deal recorded")
        << QStringList{"add", "pass", "add"} << QList<int>{1, 3} << 4;
    QTest::newRow("passing twice in a row") << QStringList{"pass", "pass"} << QList<int>{} << 3;
    QTest::newRow("a pass undone") << QStringList{"add", "pass", "undo"} << QList<int>{1} << 2;
    QTest::newRow("a deal undone gives its deal back") << QStringList{"add", "add", "undo"} << QList<int>{1} << 2;
    QTest::newRow("undone and redone") << QStringList{"add", "pass", "add", "undo", "undo", "redo", "redo"}
                                       << QList<int>{1, 3} << 4;
    QTest::newRow("a cancellation undone") << QStringList{"add", "add", "cancel 1", "undo"} << QList<int>{1, 2}
                                           << 3;
    QTest::newRow("a correction undone") << QStringList{"add", "add", "edit 2", "undo"} << QList<int>{1, 2} << 3;
    QTest::newRow("the first dealer chosen") << QStringList{"choose 3", "add", "add"} << QList<int>{3, 4} << 1;
    QTest::newRow("a choice undone") << QStringList{"choose 3", "undo", "add"} << QList<int>{1} << 2;
    QTest::newRow("a choice redone") << QStringList{"choose 3", "undo", "redo", "add"} << QList<int>{3} << 4;
    QTest::newRow("chosen between deals") << QStringList{"add", "choose 1", "add"} << QList<int>{1, 1} << 2;
}

void TestDealer::rotation()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, dealers);
    QFETCH(int, next);
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, 4));
    for (const QString &step : steps)
        play(seam, e, step);
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join(QLatin1Char('\n'))));
    QCOMPARE(e.dealers(), dealers);
    QCOMPARE(velmora::nextDealer(e.game), next);
    QCOMPARE(e.shown(), QStringLiteral("Donneur : ") + kNames.at(next - 1));
    QCOMPARE(e.marked(), QList<int>{next});
    // Nothing the rotation does shows in the grid beyond the deals.
    QCOMPARE(e.f().StringGrid1->rowCount(), std::max<int>(int(dealers.size()), 1) + 1);
}

void TestDealer::shownOnceThreeSeatsAreNamed()
{
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, 2));
    QCOMPARE(e.shown(), QString());
    QVERIFY(e.marked().isEmpty());
    QVERIFY(!e.dealer().chooseAction()->isEnabled());
    QVERIFY(!e.dealer().passAction()->isEnabled());
    e.dealer().passAction()->trigger();
    QVERIFY(!e.f().MenuItemAnnuler->isEnabled());

    // The third name: seat 1 deals, at once.
    typeInto(e.f().Edit3, QStringLiteral("Claire"));
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Anne"));
    QCOMPARE(e.marked(), QList<int>{1});
    QVERIFY(e.dealer().passAction()->isEnabled());

    // "Nouvelle", the dealer's move let go: nobody named, nobody deals.
    e.dealer().makeDealer(3);
    seam.answers = {false};
    e.f().MenuItem2->trigger();
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(e.shown(), QString());
    QVERIFY(e.marked().isEmpty());
    QCOMPARE(e.game.DONNEUR, 0);
}

void TestDealer::choosingTheDealer()
{
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, 4));
    QCOMPARE(e.dealer().chooseAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    QCOMPARE(e.dealer().passAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    e.dealer().passAction()->trigger();
    QCOMPARE(e.f().MenuItemAnnuler->text(), QStringLiteral("Annuler la donne où tout le monde passe"));

    // "Qui donne ?" offers every name, the dealer's line chosen already.
    QStringList seen;
    seam.modalSteps.push_back([&seen](QDialog &d) {
        TFormQui &p = pickerSteps::picker(d);
        seen << p.ListBox1->item(p.selectedLine())->text();
        pickerSteps::choose(QStringLiteral("Denis"))(d);
    });
    e.dealer().chooseAction()->trigger();
    QCOMPARE(seam.entries("picker"), QStringList{"Qui donne ? [Anne, Bruno, Claire, Denis]"});
    QCOMPARE(seen, QStringList{"Bruno"});
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Denis"));
    QCOMPARE(e.marked(), QList<int>{4});
    QCOMPARE(e.f().MenuItemAnnuler->text(), QStringLiteral("Annuler le changement de donneur"));
    QVERIFY(e.game.VMCHANGE);
    // Asking leaves the roles of the deal being entered alone.
    QCOMPARE(int(e.game.TPRENEUR), 0);

    // Cancelled, or the dealer chosen again: no step.
    const int steps = e.f().history().stack().count();
    seam.modalSteps.push_back(pickerSteps::cancel());
    e.dealer().chooseAction()->trigger();
    seam.modalSteps.push_back(pickerSteps::confirm());
    e.dealer().chooseAction()->trigger();
    QCOMPARE(e.f().history().stack().count(), steps);
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Denis"));

    // A name field's menu: "Donne" first, for a named seat only.
    std::unique_ptr<QMenu> menu(e.dealer().nameFieldMenu(2));
    QAction *donne = menu->actions().first();
    QCOMPARE(donne->text(), QStringLiteral("Donne"));
    QVERIFY(menu->actions().size() > 2);
    donne->trigger();
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Bruno"));
    std::unique_ptr<QMenu> emptySeat(e.dealer().nameFieldMenu(5));
    QVERIFY(!emptySeat->actions().first()->isEnabled());

    e.f().MenuItemAnnuler->trigger();
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Denis"));
    e.f().MenuItemAnnuler->trigger();
    e.f().MenuItemAnnuler->trigger();
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Anne"));
    QVERIFY(!e.game.VMCHANGE);
}

// Ctrl+T and Ctrl+D reach the window wherever the focus is, a name field
// included.
void TestDealer::keysWorkFromTheNameFields()
{
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, 3));
    e.f().show();
    e.f().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e.f()));
    e.f().Edit2->setFocus();
    QTest::keyClick(e.f().Edit2, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Bruno"));
    seam.modalSteps.push_back(pickerSteps::choose(QStringLiteral("Claire")));
    QTest::keyClick(e.f().Edit2, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Claire"));
    QCOMPARE(e.f().Edit2->text(), QStringLiteral("Bruno"));
}

void TestDealer::namesChangingDuringTheGame()
{
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, 5));
    e.dealer().makeDealer(5);
    // The dealer's seat emptied: the deal goes to the next named seat...
    erase(e.f().Edit5);
    editingDone(e.f().Edit5);
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Anne"));
    QCOMPARE(e.marked(), QList<int>{1});
    // ... and back when the seat is named again.
    typeInto(e.f().Edit5, QStringLiteral("Eve"));
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Eve"));
    // Another seat emptied: the dealer stays.
    e.dealer().makeDealer(3);
    erase(e.f().Edit5);
    editingDone(e.f().Edit5);
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Claire"));
}

void TestDealer::deadSeatsOfferedFirst_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<int>("dead");
    QTest::addColumn<int>("dealer");
    QTest::addColumn<QStringList>("chosen");  // taker, partner at five active seats
    QTest::addColumn<QStringList>("offered");  // the lines the dead questions open with

    QTest::newRow("five names, one out: the dealer") << 5 << 1 << 3 << QStringList{"Denis"} << QStringList{"Claire"};
    QTest::newRow("five names, two out: the dealer and two seats on")
        << 5 << 2 << 4 << QStringList{"Emma"} << QStringList{"Denis", "Anne"};
    QTest::newRow("six names, one out, a partner called")
        << 6 << 1 << 6 << QStringList{"Anne", "Bruno"} << QStringList{"Farid"};
    QTest::newRow("six names, two out: the dealer and the seat facing him")
        << 6 << 2 << 5 << QStringList{"Anne"} << QStringList{"Emma", "Bruno"};
    QTest::newRow("seven names, two out, a partner called")
        << 7 << 2 << 7 << QStringList{"Anne", "Bruno"} << QStringList{"Gaby", "Claire"};
    QTest::newRow("seven names, two out, seat 1 deals")
        << 7 << 2 << 1 << QStringList{"Bruno", "Bruno"} << QStringList{"Anne", "Denis"};
}

void TestDealer::deadSeatsOfferedFirst()
{
    QFETCH(int, seats);
    QFETCH(int, dead);
    QFETCH(int, dealer);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, offered);
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, seats));
    (dead == 1 ? e.f().SpeedButton1 : e.f().SpeedButton2)->click();
    e.dealer().makeDealer(dealer);
    QStringList seen;
    addDeal(seam, e, chosen, dead, &seen);
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join(QLatin1Char('\n'))));
    QCOMPARE(seen, offered);
    QVERIFY(seam.entries("tell").isEmpty());
    QCOMPARE(e.game.LESPARTIES.size(), std::size_t{2});
    const velmora::TCALCUL &d = e.game.LESPARTIES[1];
    QCOMPARE(d.DONNEUR, dealer);
    QCOMPARE(kNames.at(d.MORT1 - 1), offered.at(0));
    QCOMPARE(d.MORT2 == 0 ? QString() : kNames.at(d.MORT2 - 1), offered.value(1));
}

// Seven names and two out for two rounds of the table: every dead-seat
// question answered by Return alone, and every player out four times.
void TestDealer::wholeEveningAtSevenByReturnAlone()
{
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames);
    QVERIFY(e.f().SpeedButton2->isChecked());
    std::map<int, int> out;
    for (int k = 1; k <= 14; ++k) {
        const int dealer = (k - 1) % 7 + 1;
        QCOMPARE(e.shown(), QStringLiteral("Donneur : ") + kNames.at(dealer - 1));
        // The taker and his partner: the two seats after the dealer.
        addDeal(seam, e, {kNames.at(dealer % 7), kNames.at((dealer + 1) % 7)}, 2);
        const velmora::TCALCUL &d = e.game.LESPARTIES[static_cast<std::size_t>(k)];
        QCOMPARE(d.DONNEUR, dealer);
        QCOMPARE(d.MORT1, dealer);
        QCOMPARE(d.MORT2, (dealer + 2) % 7 + 1);
        ++out[d.MORT1];
        ++out[d.MORT2];
    }
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join(QLatin1Char('\n'))));
    QVERIFY(seam.entries("tell").isEmpty());
    QCOMPARE(e.f().Edit13->text(), QStringLiteral("14"));
    QCOMPARE(out.size(), std::size_t{7});
    for (const auto &[seat, times] : out)
        QCOMPARE(times, 4);
    // The totals of five active players still sum to zero.
    int sum = 0;
    for (int seat = 1; seat <= 7; ++seat)
        sum += e.game.JOUEUR[static_cast<std::size_t>(seat)].TOTAL;
    QCOMPARE(sum, 0);
}

void TestDealer::questionOrderWithTheDealerOrTheFacingSeatAsTaker_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<int>("dead");
    QTest::addColumn<QStringList>("answers");  // a name, or "=" for Return on the line selected
    // Each question as "question [offered] <selected>".
    QTest::addColumn<QStringList>("questions");

    const QString taker = QStringLiteral("Qui était le preneur ?");
    const QString partner = QStringLiteral("Qui tenait avec ?");
    const QString out = QStringLiteral("Qui jouait le mort ?");
    const QString second = QStringLiteral("Second mort ?");
    const auto q = [](const QString &question, const QString &offered, const QString &selected) {
        return QStringLiteral("%1 [%2] <%3>").arg(question, offered, selected);
    };
    // Anne deals; the seat facing her is Claire at five, Denis at six and
    // seven.
    QTest::newRow("five seats, one out, the dealer takes")
        << 5 << 1 << QStringList{"Anne", "Emma"}
        << QStringList{q(taker, "Anne, Bruno, Claire, Denis, Emma", ""), q(out, "Bruno, Claire, Denis, Emma", "")};
    QTest::newRow("five seats, two out, the facing seat takes")
        << 5 << 2 << QStringList{"Claire", "=", "Denis"}
        << QStringList{q(taker, "Anne, Bruno, Claire, Denis, Emma", ""), q(out, "Anne, Bruno, Denis, Emma", "Anne"),
                       q(second, "Bruno, Denis, Emma", "")};
    QTest::newRow("six seats, one out, the facing seat takes")
        << 6 << 1 << QStringList{"=", "Denis", "Bruno"}
        << QStringList{q(out, "Anne, Bruno, Claire, Denis, Emma, Farid", "Anne"),
                       q(taker, "Bruno, Claire, Denis, Emma, Farid", ""),
                       q(partner, "Bruno, Claire, Denis, Emma, Farid", "Denis")};
    QTest::newRow("six seats, two out: neither takes")
        << 6 << 2 << QStringList{"=", "=", "Bruno"}
        << QStringList{q(out, "Anne, Bruno, Claire, Denis, Emma, Farid", "Anne"),
                       q(second, "Bruno, Claire, Denis, Emma, Farid", "Denis"),
                       q(taker, "Bruno, Claire, Emma, Farid", "")};
    QTest::newRow("seven seats, two out: neither takes")
        << 7 << 2 << QStringList{"=", "=", "Emma", "="}
        << QStringList{q(out, "Anne, Bruno, Claire, Denis, Emma, Farid, Gaby", "Anne"),
                       q(second, "Bruno, Claire, Denis, Emma, Farid, Gaby", "Denis"),
                       q(taker, "Bruno, Claire, Emma, Farid, Gaby", ""),
                       q(partner, "Bruno, Claire, Emma, Farid, Gaby", "Emma")};
}

// The questions in the table's order: at six and seven seats the dead
// seats first, on the dealer and the seat facing him, so that Return keeps
// them, then the taker among the players of the deal; at five the taker
// first. No question ever ends in an error box.
void TestDealer::questionOrderWithTheDealerOrTheFacingSeatAsTaker()
{
    QFETCH(int, seats);
    QFETCH(int, dead);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, questions);
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, seats));
    e.f().deadSelector->button(dead)->click();
    QStringList asked;
    seam.modalSteps.push_back(enterDeal(deal(QStringLiteral("45"))));
    for (const QString &answer : answers) {
        seam.modalSteps.push_back([answer, &asked](QDialog &d) {
            TFormQui &p = pickerSteps::picker(d);
            QStringList offered;
            for (int i = 0; i < p.ListBox1->count(); ++i)
                offered << p.ListBox1->item(i)->text();
            const int line = p.selectedLine();
            asked << QStringLiteral("%1 [%2] <%3>").arg(p.Label1->text(), offered.join(QStringLiteral(", ")),
                                                        line >= 0 ? p.ListBox1->item(line)->text() : QString());
            if (answer == QLatin1String("="))
                QTest::keyClick(p.ListBox1, Qt::Key_Return);
            else
                pickerSteps::choose(answer)(d);
        });
    }
    QTest::mouseClick(e.f().BitBtn4, Qt::LeftButton);
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join(QLatin1Char('\n'))));
    QCOMPARE(asked, questions);
    QCOMPARE(seam.entries("tell"), QStringList());
    QCOMPARE(e.game.LESPARTIES.size(), std::size_t{2});
    int sum = 0;
    for (int seat = 1; seat <= velmora::kMaxSeats; ++seat)
        sum += e.game.JOUEUR[static_cast<std::size_t>(seat)].TOTAL;
    QCOMPARE(sum, 0);
}

void TestDealer::anotherDeadSeatCanBeChosen()
{
    ScriptedDialogs seam;
    Evening e;
    nameSeats(e.f(), kNames.mid(0, 5));
    e.f().SpeedButton1->click();
    // Seat 1 deals; the user says Emma sat out instead.
    queueDeal(seam, deal(QStringLiteral("45")), {QStringLiteral("Bruno"), QStringLiteral("Emma")});
    QTest::mouseClick(e.f().BitBtn4, Qt::LeftButton);
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(e.game.LESPARTIES[1].MORT1, 5);
    QCOMPARE(e.game.LESPARTIES[1].DONNEUR, 1);
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Bruno"));
}

void TestDealer::keptWithTheGameAndTheRecoveryFile()
{
    {
        ScriptedDialogs seam;
        Evening e;
        nameSeats(e.f(), kNames.mid(0, 4));
        play(seam, e, "add");
        play(seam, e, "pass");
        QCOMPARE(e.shown(), QStringLiteral("Donneur : Claire"));
        QCOMPARE(QDir(dir_->copiesPath()).entryList({QStringLiteral("reprise-*.vms")}, QDir::Files).size(), 1);
        // Left without a word, as a crash would leave it.
    }
    {
        ScriptedDialogs seam;
        seam.answers = {true};
        Evening e;
        QCOMPARE(seam.entries("ask").size(), 1);
        QCOMPARE(e.dealers(), QList<int>{1});
        QCOMPARE(e.shown(), QStringLiteral("Donneur : Claire"));
        // Saved, then opened again: the same dealer.
        QVERIFY(writeBytes(QStringLiteral("soir.vms"), QByteArray()));
        seam.savePaths = {dir_->filePath(QStringLiteral("soir.vms"))};
        e.f().MenuItem4->trigger();
        QVERIFY(readBytes(QStringLiteral("soir.vms")).contains("donneur=3\r\n"));
    }
    ScriptedDialogs seam;
    Evening e({dir_->filePath(QStringLiteral("soir.vms"))});
    QCOMPARE(e.shown(), QStringLiteral("Donneur : Claire"));
    QCOMPARE(e.marked(), QList<int>{3});
    QCOMPARE(e.dealers(), QList<int>{1});

    // A game saved before the dealer was kept: seat 1 deals.
    QVERIFY(writeBytes(QStringLiteral("ancien.vms"), exampleGameWithoutDealers()));
    Evening older({dir_->filePath(QStringLiteral("ancien.vms"))});
    QCOMPARE(older.shown(), QStringLiteral("Donneur : Anne"));
}

QTEST_MAIN(TestDealer)
#include "tst_dealer.moc"

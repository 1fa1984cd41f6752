/*
 * Drives the score dialog, the rules dialog and the menu entry for the rules as a user would, by
 * typing, key presses and clicks, and reads the results back from the widgets and the game. Table
 * joins a game to a score dialog for the tests of deal entry; the last test builds a game with an
 * undo history instead. ScriptedDialogs stands in for the user at messages, questions and modal
 * dialogs: a test sets its answers before the action and reads its log afterwards.
 */
#include "dealbuilder.h"
#include "scripteddialogs.h"

#include "core/scoring.h"
#include "ui/gamehistory.h"
#include "ui/namepicker.h"
#include "ui/ruleentries.h"
#include "ui/rulesdialog.h"
#include "ui/scoredialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using velmora::Game;
using velmora::Rules;
using velmora::RuleSet;

namespace {

// A table of three named seats and the score dialog, as at start-up.
struct Table {
    // Members are built in the order of declaration, and dialog and picker hold on to game, so
    // game and counter must stay above them.
    Game game;
    QLineEdit counter;
    Tformcalc dialog{game, counter};
    TFormQui picker{game};

    Table(int nombre, const Rules &rules)
    {
        const char *const names[] = {"Anne", "Bruno", "Claire", "Denis", "Emma"};
        for (int n = 1; n <= nombre; ++n)
            game.JOUEUR[static_cast<std::size_t>(n)].NOMS = names[n - 1];
        game.NOMBRE = static_cast<std::uint8_t>(nombre);
        game.REGLES = rules;
        counter.setText(QStringLiteral("0"));
        // The lambda captures this, so a Table has to stay where it was built for as long as its
        // dialog is used.
        dialog.setNamePicker([this] { return &picker; });
    }
};

QStringList memoLines(const Tformcalc &d)
{
    return d.Memo1->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class TestRulesEntry : public QObject {
    Q_OBJECT
private slots:
    void halfPointsTyped_data();
    void halfPointsTyped();
    void poigneesByKindAndSide();
    void misereLinePerPlayer();
    void classicDialogAsBefore();
    void rulesDialogRefusesBadValues();
    void changeIsOneStepThatScoresAgain();
};

void TestRulesEntry::halfPointsTyped_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QString>("error");

    QTest::newRow("41,5 at three") << 3 << "41,5"
                                   << "+104"
                                   << "";
    QTest::newRow("40.5 at three") << 3 << "40.5"
                                   << "-104"
                                   << "";
    QTest::newRow("35,5 at five") << 5 << "35,5"
                                  << "-156"
                                  << "";
    // The half point is an entry for three or five players. At four the dialog refuses it with a
    // message that asks for a whole number.
    QTest::newRow("a half at four") << 4 << "40,5"
                                    << ""
                                    << "Les points doivent être un nombre entier de 0 à 91.";
    QTest::newRow("90,5 is the most")
        << 3 << "91,5"
        << ""
        << "Les points sont un nombre de 0 à 91, avec une demi au besoin (par exemple 40,5).";
}

void TestRulesEntry::halfPointsTyped()
{
    QFETCH(int, nombre);
    QFETCH(QString, typed);
    QFETCH(QString, attack);
    QFETCH(QString, error);
    ScriptedDialogs seam;
    Table t(nombre, Rules{RuleSet::FFT, 0, velmora::kDefaultPoigneeValues});
    t.dialog.show();
    t.dialog.Edit1->setText(typed);
    // The expected scores rest on the dialog's starting state, two oudlers and a garde: 41,5 gives
    // 52 x 2 = 104. The rows with 35,5 switch to three oudlers, which need 36, so -52 x 3 = -156
    // at five players.
    QVERIFY(t.dialog.SpeedButton9->isChecked()); // two oudlers
    if (typed.startsWith("35"))
        t.dialog.SpeedButton10->setChecked(true);
    t.dialog.BitBtn4->click();
    if (!error.isEmpty()) {
        const QStringList told = seam.entries(QStringLiteral("tell"));
        QCOMPARE(told.size(), 1);
        // The logged entry holds more than the message itself, so only its end is compared.
        QVERIFY2(told.first().endsWith(error), qPrintable(told.first()));
        return;
    }
    // An empty log shows that the entry was accepted without any message or question.
    QCOMPARE(seam.log, QStringList());
    QCOMPARE(t.dialog.Edit3->text(), attack);
    // CALCULER tells the rounding in words.
    QVERIFY(
        memoLines(t.dialog).filter(QRegularExpression("^La demi-point va au camp gagnant : \\d+ points\\.$")).size() ==
        1);
    QVERIFY(t.dialog.entries().DEMI);
}

void TestRulesEntry::poigneesByKindAndSide()
{
    ScriptedDialogs seam;
    Table t(4, Rules{RuleSet::FFT, 0, velmora::kDefaultPoigneeValues});
    // isVisible is false for any child of a window that is not shown, so the visibility checks
    // below need this call first.
    t.dialog.show();
    RuleEntries &r = *t.dialog.ruleEntries;
    QVERIFY(r.isVisible());
    QVERIFY(!t.dialog.SpeedButton16->isVisible());
    QVERIFY(r.attack[0]->isVisible() && r.defence[1]->isVisible() && r.chelemDefense->isVisible());
    QVERIFY(!r.miseres[1]->isVisible());
    for (QWidget *w : r.controls())
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    t.dialog.Edit1->setText("45");
    // From the keyboard: the taker's simple and the defence's double.
    r.attack[0]->setFocus();
    // Key_Up raises a spin box by one, here from 0 to 1. With 45 points the deal is worth 58 + 20
    // + 30 = 108, and three defenders make it 324.
    QTest::keyClick(r.attack[0], Qt::Key_Up);
    r.defence[1]->setFocus();
    QTest::keyClick(r.defence[1], Qt::Key_Up);
    t.dialog.BitBtn4->click();
    QCOMPARE(t.dialog.Edit3->text(), QStringLiteral("+324"));
    QVERIFY(memoLines(t.dialog).contains("Poignées : 20 + 30 = 50, au camp gagnant."));
    r.chelemDefense->setFocus();
    QTest::keyClick(r.chelemDefense, Qt::Key_Space);
    QVERIFY(t.dialog.entries().CHELEMDEFENSE);
    // Editing a deal shows its counts again.
    velmora::TCALCUL d = DealBuilder().points(45).bouts(2).contrat(2).poignees({0, 2, 0}, {0, 0, 1}).roles(1);
    d.NUMERO = 1;
    t.game.storeDeal(1, d);
    // Loads the stored deal over what was typed above. The counts differ from the typed ones, so
    // values left over in the boxes would fail the checks.
    t.dialog.editDeal(1);
    QCOMPARE(r.attack[1]->value(), 2);
    QCOMPARE(r.defence[2]->value(), 1);
    QCOMPARE(t.dialog.entries().POIGNEES, d.POIGNEES);
}

void TestRulesEntry::misereLinePerPlayer()
{
    ScriptedDialogs seam;
    Table t(3, Rules{RuleSet::Classique, 20, velmora::kDefaultPoigneeValues});
    t.dialog.show();
    RuleEntries &r = *t.dialog.ruleEntries;
    QVERIFY(t.dialog.SpeedButton16->isVisible());
    QVERIFY(!r.attack[0]->isVisible());
    QVERIFY(r.miseres[3]->isVisible());
    // The lines are numbered by seat from 1, and at a table of three the fourth stays hidden.
    QVERIFY(!r.miseres[4]->isVisible());
    QCOMPARE(r.miseres[3]->accessibleName(), QStringLiteral("misère de Claire"));
    r.miseres[3]->setFocus();
    QTest::keyClick(r.miseres[3], Qt::Key_Space);
    t.dialog.Edit1->setText("45");
    t.dialog.BitBtn4->click();
    QVERIFY(memoLines(t.dialog).contains("Misère de Claire : 20 points de chacun des autres joueurs."));
    // Ticking the box enters the amount set in the rules, 20, for that seat; seats left unticked
    // hold 0.
    QCOMPARE(t.dialog.entries().MISERES[3], 20);
    QCOMPARE(t.dialog.entries().MISERES[1], 0);
}

void TestRulesEntry::classicDialogAsBefore()
{
    ScriptedDialogs seam;
    Table t(4, Rules{});
    t.dialog.show();
    QVERIFY(!t.dialog.ruleEntries->isVisible());
    // The extra entries must not enlarge the dialog while they are hidden.
    QCOMPARE(t.dialog.size(), QSize(548, 323));
    t.dialog.Edit1->setText("40,5");
    t.dialog.BitBtn4->click();
    QCOMPARE(seam.entries(QStringLiteral("tell")).size(), 1);
}

void TestRulesEntry::rulesDialogRefusesBadValues()
{
    ScriptedDialogs seam;
    RulesDialog dialog(Rules{});
    for (QWidget *w : {static_cast<QWidget *>(dialog.ruleSet), static_cast<QWidget *>(dialog.misere),
                       static_cast<QWidget *>(dialog.poignees)})
        QVERIFY(!w->accessibleName().isEmpty());
    dialog.ruleSet->setCurrentIndex(1);
    dialog.misere->setCurrentIndex(2);
    dialog.poignees->setText("30,20,10");
    dialog.accept();
    // The values fall instead of rising, so accept tells the user and leaves the dialog open. A
    // new QDialog already has the result Rejected, and this shows that it has not changed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(seam.entries(QStringLiteral("tell")).size(), 1);
    dialog.poignees->setText("10, 20, 30");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Index 1 of the first list stands for the FFT rules and index 2 of the second for a misère of
    // 20. The outer parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    QVERIFY(*dialog.rules() == (Rules{RuleSet::FFT, 20, {10, 20, 30}}));
}

// With deals played the change is asked first, kept as one step, and the
// whole game is scored again; undoing it scores it by the old rules.
void TestRulesEntry::changeIsOneStepThatScoresAgain()
{
    ScriptedDialogs seam;
    Game game;
    game.NOMBRE = 3;
    for (int n = 1; n <= 3; ++n)
        game.JOUEUR[static_cast<std::size_t>(n)].NOMS = "J" + std::to_string(n);
    velmora::TCALCUL d = DealBuilder().points(41).demi().bouts(2).contrat(2).roles(1);
    d.NUMERO = 1;
    game.storeDeal(1, d);
    game.replayDeals();
    // Classic rules leave the half point out: 41 is just enough, so 25 x 2 = 50 from each of two
    // defenders. The half stays stored with the deal, which is why the new rules can count it
    // later.
    QCOMPARE(game.JOUEUR[1].TOTAL, 100); // 41 points, classic
    GameHistory history(game);
    QLineEdit counter(QStringLiteral("1"));
    QWidget window;
    QAction *entry = rulesEntry(game, history, counter, &window);
    QCOMPARE(entry->text(), QStringLiteral("Règles de la partie..."));

    // Refused at the question: nothing changes.
    seam.modalSteps = {[](QDialog &dlg) {
        static_cast<RulesDialog &>(dlg).ruleSet->setCurrentIndex(1);
        static_cast<RulesDialog &>(dlg).accept();
    }};
    seam.answers = {false};
    entry->trigger();
    QVERIFY(game.REGLES.isDefault());
    QCOMPARE(history.stack().count(), 0);

    seam.modalSteps = {[](QDialog &dlg) {
        static_cast<RulesDialog &>(dlg).ruleSet->setCurrentIndex(1);
        static_cast<RulesDialog &>(dlg).accept();
    }};
    seam.answers = {true};
    entry->trigger();
    QCOMPARE(game.REGLES.set, RuleSet::FFT);
    QCOMPARE(history.stack().count(), 1);
    QCOMPARE(game.JOUEUR[1].TOTAL, 104); // 41,5 wins by 1 now
    QVERIFY(game.VMCHANGE);
    // The undo brings back the old rules and also the total scored by them, and the redo restores
    // both.
    history.stack().undo();
    QVERIFY(game.REGLES.isDefault());
    QCOMPARE(game.JOUEUR[1].TOTAL, 100);
    history.stack().redo();
    QCOMPARE(game.JOUEUR[1].TOTAL, 104);
    // One question for each trigger: undo and redo ask nothing.
    QCOMPARE(seam.entries(QStringLiteral("ask")).size(), 2);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestRulesEntry)
#include "tst_rulesentry.moc"

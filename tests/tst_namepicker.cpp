/*
 * Tests the dialog that asks for a name and askRoles, which shows it once per question and records
 * the taker, the partner and the dead as seat numbers in the Game. ScriptedDialogs stands in for
 * the user: each showing of the picker uses up the next entry of modalSteps, and the log keeps the
 * questions and messages in order. The steps must therefore be queued before askRoles runs. Some
 * steps choose their line by name, others send key strokes to the visible window and so need it
 * active.
 */
#include "core/game.h"
#include "core/messages.h"
#include "keyboard.h"
#include "scripteddialogs.h"
#include "ui/namepicker.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest>

using velmora::Game;

namespace {

// One token per picker showing: a name to choose, "=" for Ok with the line
// left as it is, "*" for Ok with nothing selected, "" for "annuler".
ScriptedDialogs::Step stepFor(const QString &token)
{
    if (token.isEmpty())
        return pickerSteps::cancel();
    if (token == QStringLiteral("="))
        return pickerSteps::confirm();
    if (token == QStringLiteral("*"))
        return pickerSteps::confirmNothing();
    return pickerSteps::choose(token);
}

// Seats count from 1 and the list from 0, so names[0] goes to JOUEUR[1]. Every seat up to
// kMaxSeats is written: with four names, the seats from 5 on get an empty name.
void seat(Game &game, const QStringList &names)
{
    for (int n = 1; n <= velmora::kMaxSeats; ++n)
        game.JOUEUR[static_cast<std::size_t>(n)].NOMS = n <= names.size() ? names[n - 1].toStdString() : "";
}

// The questions are spelled out here instead of being read through Msg, so a changed text in the
// table makes these tests fail.
const QString kTaker = QStringLiteral("Qui était le preneur ?");
const QString kPartner = QStringLiteral("Qui tenait avec ?");
const QString kDead = QStringLiteral("Qui jouait le mort ?");
const QString kSecondDead = QStringLiteral("Second mort ?");

// Builds the log line expected for one showing, the offered names in brackets: "picker: Second
// mort ? [Anne, Bruno]". Passing both values to one arg() call keeps a %2 inside the first from
// being replaced.
QString question(const QString &q, const QString &offered) { return QStringLiteral("picker: %1 [%2]").arg(q, offered); }
// Builds the log line expected for an error message. It holds no icon, so the icons have a test of
// their own.
QString refusal(const QString &text) { return QStringLiteral("tell: erreur | ") + text; }

}  // namespace

// Each test builds its own Game and picker, so roles and chosen lines do not pass from one test to
// the next. The keyboard input interval belongs to the application, and the test that changes it
// has to put it back.
class TestNamePicker : public QObject {
    Q_OBJECT
private slots:
    void builtState();
    void keys_data();
    void keys();
    void aLineChosenBeforeStaysChosen();
    void eachQuestionStartsAFreshSearch();
    void qui_data();
    void qui();
    void roles_data();
    void roles();
    void escapeInEachQuestion_data();
    void escapeInEachQuestion();
    void refusalsUseTheErrorIcon();
    void picksAgainFromTheTakerAfterARefusal();
    void namesShownWhole_data();
    void namesShownWhole();
};

// Pins the picker before any question is asked. The widths 317 and 185 are the ones
// namesShownWhole measures growth from.
void TestNamePicker::builtState()
{
    Game game;
    TFormQui picker(game);
    QCOMPARE(picker.objectName(), QStringLiteral("FormQui"));
    QCOMPARE(picker.windowTitle(), QStringLiteral("Qui était le preneur ? — Sélectionnez son nom"));
    QCOMPARE(picker.size(), QSize(317, 214));
    QCOMPARE(picker.Label1->text(), kTaker);
    QCOMPARE(picker.OKBtn->text(), QStringLiteral("&Ok"));
    QCOMPARE(picker.CancelBtn->text(), QStringLiteral("&annuler"));
    QCOMPARE(picker.ListBox1->count(), 1);
    // This line only fills the list until real names replace it; no question logged in the roles
    // test offers it.
    QCOMPARE(picker.ListBox1->item(0)->text(), QStringLiteral("..."));
    // The list sits in the middle: 66 pixels on its left, and 317 - 66 - 185 = 66 on its right.
    QCOMPARE(picker.ListBox1->geometry(), QRect(66, 48, 185, 112));
    QCOMPARE(picker.OKBtn->geometry(), QRect(80, 176, 77, 27));
}

void TestNamePicker::keys_data()
{
    QTest::addColumn<QList<int>>("keys");  // key codes; a letter key types it
    QTest::addColumn<int>("taker");        // the seat recorded; 0 for none

    QTest::newRow("the first Down chooses the first name") << QList<int>{Qt::Key_Down} << 1;
    QTest::newRow("then Down goes on") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2;
    QTest::newRow("Up from the first line chooses it") << QList<int>{Qt::Key_Up} << 1;
    QTest::newRow("Down to the last, Up back") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                                             Qt::Key_Down, Qt::Key_Up}
                                               << 3;
    QTest::newRow("typing a name's first letter") << QList<int>{Qt::Key_C} << 3;
    // Bruno in seat 2 also starts with "b", so only the second letter leads on to Benoit in seat
    // 4.
    QTest::newRow("typing more letters of it") << QList<int>{Qt::Key_B, Qt::Key_E} << 4;
    QTest::newRow("nothing chosen") << QList<int>{} << 0;
}

// Keys only: the list has the focus, Return is Ok.
void TestNamePicker::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, taker);
    Game game;
    seat(game, {"Anne", "Bruno", "Claire", "Benoit"});
    game.NOMBRE = 4;
    TFormQui picker(game);
    ScriptedDialogs seam;
    // The step may hold keys by reference because it runs inside askRoles, while keys is still
    // alive. A failed check in it leaves only the step, not the test function, but the failure is
    // still recorded.
    seam.modalSteps = {[&keys](QDialog &d) {
        auto &p = pickerSteps::picker(d);
        // Until the window is active there is no focus widget for the strokes to reach.
        QVERIFY(QTest::qWaitForWindowActive(&p));
        QCOMPARE(QApplication::focusWidget(), p.ListBox1);
        QCOMPARE(p.ListBox1->currentRow(), 0);
        QVERIFY(p.ListBox1->selectedItems().isEmpty());
        for (int key : keys) {
            // The codes of Qt's letter keys equal the capital letters, so Key_C turns into "C" and
            // is typed as "c". Other keys, such as the arrows, have no such character and are
            // pressed by code.
            if (key >= Qt::Key_A && key <= Qt::Key_Z)
                QVERIFY(keyboard::type(QString(QChar(key).toLower())));
            else
                QVERIFY(keyboard::press(Qt::Key(key)));
        }
        QVERIFY(keyboard::press(Qt::Key_Return));
    }};
    const bool given = velmora::askRoles(game, picker, nullptr);
    // askRoles returns true only when the roles were given, so with no taker it must return false
    // and leave TPRENEUR at 0.
    QCOMPARE(given, taker != 0);
    QCOMPARE(int(game.TPRENEUR), taker);
    // Ok with nothing chosen asks for an answer, then refuses the taker.
    QCOMPARE(seam.entries(QStringLiteral("tell")).size(), taker == 0 ? 2 : 0);
}

void TestNamePicker::aLineChosenBeforeStaysChosen()
{
    // The partner question shows the list with the taker still chosen: Down
    // goes on from his line, Return keeps him.
    Game game;
    seat(game, {"Anne", "Bruno", "Claire", "Denis", "Elise"});
    game.NOMBRE = 5;
    TFormQui picker(game);
    ScriptedDialogs seam;
    // Makes a step that plays the given strokes. They are captured by value because the step runs
    // long after this call has returned.
    const auto keys = [](QList<Qt::Key> strokes) {
        return [strokes](QDialog &d) {
            auto &p = pickerSteps::picker(d);
            QVERIFY(QTest::qWaitForWindowActive(&p));
            for (Qt::Key key : strokes)
                QVERIFY(keyboard::press(key));
        };
    };
    seam.modalSteps = {keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}), [](QDialog &d) {
                           auto &p = pickerSteps::picker(d);
                           QVERIFY(QTest::qWaitForWindowActive(&p));
                           // Row 1 is Bruno, seat 2, chosen by the two Downs of the first
                           // question. One more Down leads to row 2, which is Claire in seat 3.
                           QCOMPARE(p.ListBox1->currentRow(), 1);
                           QCOMPARE(p.selectedLine(), 1);
                           QVERIFY(keyboard::press(Qt::Key_Down));
                           QVERIFY(keyboard::press(Qt::Key_Return));
                       }};
    QVERIFY(velmora::askRoles(game, picker, nullptr));
    QCOMPARE(int(game.TPRENEUR), 2);
    QCOMPARE(int(game.TAPPELE), 3);

    // A line chosen before the picker shows (a role already known) is kept.
    seam.modalSteps = {[](QDialog &d) {
        auto &p = pickerSteps::picker(d);
        QVERIFY(QTest::qWaitForWindowActive(&p));
        QCOMPARE(p.ListBox1->currentRow(), 3);
        QCOMPARE(p.selectedLine(), 3);
        QVERIFY(keyboard::press(Qt::Key_Return));
    }};
    picker.ListBox1->clear();
    picker.ListBox1->addItems({"Anne", "Bruno", "Claire", "Denis"});
    picker.ListBox1->setCurrentRow(3);
    // The picker is shown here without askRoles, so no role is recorded: row 3 would be seat 4,
    // yet the taker stays 2 from the run above.
    QCOMPARE(velmora::dialogs().runModal(picker), int(QDialog::Accepted));
    QCOMPARE(int(game.TPRENEUR), 2);
}

void TestNamePicker::eachQuestionStartsAFreshSearch()
{
    // Typed at full speed: "c" and Return name Claire as the taker, then "a"
    // and Return must name Anne as the partner. Carried over, the search
    // would look for "ca", find nothing, and Return would keep Claire.
    const int interval = QApplication::keyboardInputInterval();
    // One hour, so that however slow the machine is, the list takes "a" as a continuation of "c"
    // unless the search was really restarted.
    QApplication::setKeyboardInputInterval(60 * 60 * 1000);
    Game game;
    seat(game, {"Anne", "Bruno", "Claire", "Denis", "Emma"});
    game.NOMBRE = 5;
    TFormQui picker(game);
    ScriptedDialogs seam;
    const auto typed = [](const QString &text) {
        return [text](QDialog &d) {
            auto &p = pickerSteps::picker(d);
            QVERIFY(QTest::qWaitForWindowActive(&p));
            QVERIFY(keyboard::type(text));
            QVERIFY(keyboard::press(Qt::Key_Return));
        };
    };
    seam.modalSteps = {typed("c"), typed("a")};
    const bool given = velmora::askRoles(game, picker, nullptr);
    // The old interval goes back before the result is checked: a failed QVERIFY returns at once
    // and would leave the hour in force for the tests that follow.
    QApplication::setKeyboardInputInterval(interval);
    QVERIFY(given);
    // Seats 3 and 1 are Claire and Anne. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    QCOMPARE((QList<int>{game.TPRENEUR, game.TAPPELE}), (QList<int>{3, 1}));
}

// QUI takes the position of a line in the list and returns the seat whose player bears the name on
// it, or 0 when there is none.
void TestNamePicker::qui_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("seat");

    const QStringList four{"Anne", "Bruno", "Claire", "Denis"};
    QTest::newRow("first seat") << four << four << 0 << 1;
    QTest::newRow("last seat") << four << four << 3 << 4;
    // Position 1 reads "Bob", a name borne by seats 2 and 4. The answer is 4, so the name is
    // looked up and the position is not simply turned into a seat.
    QTest::newRow("same name twice gives the higher seat")
        << QStringList{"Anne", "Bob", "Claire", "Bob"} << QStringList{"Anne", "Bob", "Claire", "Bob"} << 1 << 4;
    QTest::newRow("a line no seat bears") << four << QStringList{"Zoé"} << 0 << 0;
    QTest::newRow("a position beyond the list") << four << four << 9 << 0;
    QTest::newRow("names compared exactly") << four << QStringList{"anne"} << 0 << 0;
    // The only line is at position 0 but belongs to seat 7. This happens in play whenever a
    // question leaves out players who already have a role.
    QTest::newRow("seventh seat") << QStringList{"A", "B", "C", "D", "E", "F", "G"} << QStringList{"G"} << 0 << 7;
}

void TestNamePicker::qui()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);
    QFETCH(int, position);
    // This variable hides the helper function of the same name, which is why the helper is called
    // as ::seat below.
    QFETCH(int, seat);
    Game game;
    ::seat(game, names);
    TFormQui picker(game);
    picker.ListBox1->clear();
    picker.ListBox1->addItems(lines);
    QCOMPARE(picker.QUI(position), seat);
}

void TestNamePicker::roles_data()
{
    // nombre counts the players of the deal and morts those sitting out, so their sum is the
    // number of names first offered: 5 and 2 offer seven.
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<QStringList>("names");
    // The tokens stepFor understands, one for each showing of the picker, in the order of the
    // questions.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("roles");  // taker, partner, dead, second dead
    // The whole log expected, questions and messages together, so their order is checked as well
    // as their text.
    QTest::addColumn<QStringList>("exchanges");

    const QStringList four{"Anne", "Bruno", "Claire", "Denis"};
    const QStringList five{"Anne", "Bruno", "Claire", "Denis", "Emma"};
    const QStringList seven{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred", "Gina"};

    // The partner is asked for only when five play, so TAPPELE ends at 0 here.
    QTest::newRow("four seats: the taker only")
        << 4 << 0 << four << QStringList{"Bruno"} << true << QList<int>{2, 0, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis")};
    QTest::newRow("three seats: the taker only")
        << 3 << 0 << QStringList{"Anne", "Bruno", "Claire"} << QStringList{"Claire"} << true
        << QList<int>{3, 0, 0, 0} << QStringList{question(kTaker, "Anne, Bruno, Claire")};
    QTest::newRow("five seats: taker and partner")
        << 5 << 0 << five << QStringList{"Anne", "Claire"} << true << QList<int>{1, 3, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kPartner, "Anne, Bruno, Claire, Denis, Emma")};
    // The partner question still offers the taker, and his line is still selected, so Ok alone
    // names him again: Denis is both 4 and 4.
    QTest::newRow("five seats: the taker called himself")
        << 5 << 0 << five << QStringList{"Denis", "="} << true << QList<int>{4, 4, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kPartner, "Anne, Bruno, Claire, Denis, Emma")};
    // Five are seated but four play, so there is no partner question. The taker cannot be dead and
    // is left out of the second list; Emma, now on its fourth line, is still recorded as seat 5.
    QTest::newRow("four seats and one dead")
        << 4 << 1 << five << QStringList{"Bruno", "Emma"} << true << QList<int>{2, 0, 5, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kDead, "Anne, Claire, Denis, Emma")};
    // At six and seven seats the dead seats come first, then the taker and
    // the partner among the players of the deal.
    QTest::newRow("seven seats: the dead, then the taker and the partner")
        << 5 << 2 << seven << QStringList{"Gina", "Emma", "Claire", "Anne"} << true << QList<int>{3, 1, 7, 5}
        << QStringList{question(kDead, "Anne, Bruno, Claire, Denis, Emma, Fred, Gina"),
                       question(kSecondDead, "Anne, Bruno, Claire, Denis, Emma, Fred"),
                       question(kTaker, "Anne, Bruno, Claire, Denis, Fred"),
                       question(kPartner, "Anne, Bruno, Claire, Denis, Fred")};
    // With Anne and Bruno out, four names are left, and Fred on the fourth line is seat 6. Four
    // play, so no partner is asked for.
    QTest::newRow("six seats and two dead: the dead, then the taker")
        << 4 << 2 << QStringList{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred"}
        << QStringList{"Anne", "Bruno", "Fred"} << true << QList<int>{6, 0, 1, 2}
        << QStringList{question(kDead, "Anne, Bruno, Claire, Denis, Emma, Fred"),
                       question(kSecondDead, "Bruno, Claire, Denis, Emma, Fred"),
                       question(kTaker, "Claire, Denis, Emma, Fred")};
    // Six are seated, so the dead comes first even though there is only one, and the question for
    // a second dead is skipped.
    QTest::newRow("six seats and one dead: the dead, the taker, the partner")
        << 5 << 1 << QStringList{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred"}
        << QStringList{"Fred", "Anne", "Bruno"} << true << QList<int>{1, 2, 6, 0}
        << QStringList{question(kDead, "Anne, Bruno, Claire, Denis, Emma, Fred"),
                       question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kPartner, "Anne, Bruno, Claire, Denis, Emma")};
    QTest::newRow("a name beyond an empty seat plays no part")
        << 3 << 0 << QStringList{"Anne", "Bruno", "Claire", "", "Emma"} << QStringList{"Claire"} << true
        << QList<int>{3, 0, 0, 0} << QStringList{question(kTaker, "Anne, Bruno, Claire")};

    // Backing out of a question (Escape, "annuler") goes back to the score
    // entry dialog without a word.
    QTest::newRow("taker: annuler")
        << 4 << 0 << four << QStringList{""} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis")};
    // Ok with no line selected brings two messages, a demand for an answer and then a refusal that
    // names the missing role. The question is not shown again, and askRoles gives up.
    QTest::newRow("taker: Ok with no name selected")
        << 4 << 0 << four << QStringList{"*"} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis"),
                       refusal("\"Vous devez répondre à la question.\""),
                       refusal("Vous n'avez pas désigné le preneur.")};
    // With every seat empty the question is still asked, with an empty list, and Ok can only mean
    // that nothing is selected.
    QTest::newRow("no names at all")
        << 3 << 0 << QStringList{} << QStringList{"*"} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kTaker, ""), refusal("\"Vous devez répondre à la question.\""),
                       refusal("Vous n'avez pas désigné le preneur.")};
    // The roles are given together or not at all: Anne was already chosen as the taker, yet
    // TPRENEUR is 0 after the partner question is cancelled.
    QTest::newRow("partner: annuler")
        << 5 << 0 << five << QStringList{"Anne", ""} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kPartner, "Anne, Bruno, Claire, Denis, Emma")};
    QTest::newRow("partner: Ok with no name selected")
        << 5 << 0 << five << QStringList{"Anne", "*"} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kPartner, "Anne, Bruno, Claire, Denis, Emma"),
                       refusal("\"Vous devez répondre à la question.\""),
                       refusal("Vous n'avez pas désigné le joueur appelé.")};
    QTest::newRow("first dead: annuler")
        << 4 << 1 << five << QStringList{"Anne", ""} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kDead, "Bruno, Claire, Denis, Emma")};
    QTest::newRow("first dead: Ok with no name selected")
        << 4 << 1 << five << QStringList{"Anne", "*"} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kTaker, "Anne, Bruno, Claire, Denis, Emma"),
                       question(kDead, "Bruno, Claire, Denis, Emma"),
                       refusal("\"Vous devez répondre à la question.\""),
                       refusal("Vous n'avez pas désigné celui qui ne jouait pas.")};
    // At seven seats the dead come first, so Anne is the first dead here and not the taker, and
    // TMORT1 is what must go back to 0.
    QTest::newRow("second dead: annuler")
        << 5 << 2 << seven << QStringList{"Anne", ""} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kDead, "Anne, Bruno, Claire, Denis, Emma, Fred, Gina"),
                       question(kSecondDead, "Bruno, Claire, Denis, Emma, Fred, Gina")};
    QTest::newRow("seven seats, second dead: Ok with no name selected")
        << 5 << 2 << seven << QStringList{"Anne", "*"} << false << QList<int>{0, 0, 0, 0}
        << QStringList{question(kDead, "Anne, Bruno, Claire, Denis, Emma, Fred, Gina"),
                       question(kSecondDead, "Bruno, Claire, Denis, Emma, Fred, Gina"),
                       refusal("\"Vous devez répondre à la question.\""),
                       refusal("Vous n'avez pas désigné le second mort.")};
}

void TestNamePicker::roles()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(QStringList, names);
    QFETCH(QStringList, answers);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, roles);
    QFETCH(QStringList, exchanges);

    ScriptedDialogs seam;
    // Everything is queued before askRoles is called, since that call returns only after the last
    // question.
    for (const QString &a : answers)
        seam.modalSteps.push_back(stepFor(a));
    Game game;
    seat(game, names);
    game.NOMBRE = static_cast<std::uint8_t>(nombre);
    game.MORTS = static_cast<std::uint8_t>(morts);
    // Starting from 6 makes the zeros in a row mean something: they show that askRoles cleared the
    // role, not that it was never set.
    game.TPRENEUR = game.TAPPELE = game.TMORT1 = game.TMORT2 = 6;  // left from an earlier deal
    TFormQui picker(game);

    QCOMPARE(velmora::askRoles(game, picker, nullptr), accepted);
    QCOMPARE(seam.log, exchanges);
    QVERIFY(seam.unexpected.isEmpty());
    // A step left over would mean that fewer questions were asked than the row has answers for.
    QVERIFY(seam.modalSteps.empty());
    QCOMPARE((QList<int>{game.TPRENEUR, game.TAPPELE, game.TMORT1, game.TMORT2}), roles);
}

void TestNamePicker::escapeInEachQuestion_data()
{
    // The sum of these two decides the order of the questions: up to five seats the taker comes
    // first, from six on the dead do.
    QTest::addColumn<int>("nombre");
    QTest::addColumn<int>("morts");
    QTest::addColumn<QStringList>("before");  // the names chosen before Escape
    QTest::addColumn<QString>("question");    // the question Escape leaves

    QTest::newRow("five seats: the taker") << 5 << 0 << QStringList{} << kTaker;
    QTest::newRow("five seats: the partner") << 5 << 0 << QStringList{"Anne"} << kPartner;
    QTest::newRow("five seats, one out: the dead") << 4 << 1 << QStringList{"Anne"} << kDead;
    // Three players and two dead make five seats, so the taker is still asked first: Anne takes,
    // Bruno is the first dead, and Escape leaves the third question.
    QTest::newRow("five seats, two out: the second dead") << 3 << 2 << QStringList{"Anne", "Bruno"} << kSecondDead;
    QTest::newRow("six seats: the dead") << 4 << 2 << QStringList{} << kDead;
    // Six seats put both dead first, so two names are chosen before the taker question appears.
    QTest::newRow("six seats: the taker") << 4 << 2 << QStringList{"Fred", "Emma"} << kTaker;
    QTest::newRow("seven seats: the second dead") << 5 << 2 << QStringList{"Gina"} << kSecondDead;
    QTest::newRow("seven seats: the taker") << 5 << 2 << QStringList{"Gina", "Emma"} << kTaker;
    QTest::newRow("seven seats: the partner") << 5 << 2 << QStringList{"Gina", "Emma", "Anne"} << kPartner;
}

// Escape in any question closes it and gives the roles up, with no error
// box: the score entry dialog is back as it was.
void TestNamePicker::escapeInEachQuestion()
{
    QFETCH(int, nombre);
    QFETCH(int, morts);
    QFETCH(QStringList, before);
    QFETCH(QString, question);
    ScriptedDialogs seam;
    for (const QString &name : before)
        seam.modalSteps.push_back(pickerSteps::choose(name));
    // The key goes to the list and not to the dialog, as it would for a user whose focus is there,
    // so it has to travel up from the list to close the window.
    seam.modalSteps.push_back([](QDialog &d) { QTest::keyClick(pickerSteps::picker(d).ListBox1, Qt::Key_Escape); });
    Game game;
    // All seven are seated in every row, although some rows count only five or six seats.
    seat(game, {"Anne", "Bruno", "Claire", "Denis", "Emma", "Fred", "Gina"});
    game.NOMBRE = static_cast<std::uint8_t>(nombre);
    game.MORTS = static_cast<std::uint8_t>(morts);
    TFormQui picker(game);

    QVERIFY(!velmora::askRoles(game, picker, nullptr));
    QVERIFY(seam.modalSteps.empty());
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries(QStringLiteral("tell")), QStringList());
    // Only the beginning is compared, because the names offered after the question differ from row
    // to row.
    QVERIFY(seam.log.last().startsWith(QStringLiteral("picker: ") + question));
    // One entry for each name chosen before, plus the question left by Escape. A further question
    // or a message would raise the count.
    QCOMPARE(seam.log.size(), before.size() + 1);
    QVERIFY(picker.isHidden());
    QCOMPARE((QList<int>{game.TPRENEUR, game.TAPPELE, game.TMORT1, game.TMORT2}), (QList<int>{0, 0, 0, 0}));
}

void TestNamePicker::refusalsUseTheErrorIcon()
{
    ScriptedDialogs seam;
    seam.modalSteps.push_back(pickerSteps::confirmNothing());
    Game game;
    seat(game, {"Anne", "Bruno", "Claire"});
    game.NOMBRE = 3;
    TFormQui picker(game);
    QVERIFY(!velmora::askRoles(game, picker, nullptr));
    // One icon for the demand to answer and one for the refusal of the taker, the two messages
    // that Ok with nothing selected brings.
    QCOMPARE(seam.icons,
             (QList<velmora::DialogSeam::Icon>{velmora::DialogSeam::Icon::Error, velmora::DialogSeam::Icon::Error}));
}

// Game and picker are kept for a second try, as when the user asks for the roles again after
// backing out.
void TestNamePicker::picksAgainFromTheTakerAfterARefusal()
{
    ScriptedDialogs seam;
    Game game;
    seat(game, {"Anne", "Bruno", "Claire", "Denis", "Emma"});
    game.NOMBRE = 5;
    TFormQui picker(game);
    // Bruno is chosen as the taker, then the partner question is cancelled, so the first try ends
    // half answered.
    seam.modalSteps = {pickerSteps::choose("Bruno"), pickerSteps::cancel()};
    QVERIFY(!velmora::askRoles(game, picker, nullptr));
    // The log is emptied so that the counts below cover the second try alone.
    seam.log.clear();
    seam.modalSteps = {pickerSteps::choose("Emma"), pickerSteps::choose("Anne")};
    QVERIFY(velmora::askRoles(game, picker, nullptr));
    // Two questions, the first about the taker: the second try starts over instead of going on
    // with the partner, and Bruno is forgotten.
    QCOMPARE(seam.entries("picker").size(), 2);
    QVERIFY(seam.entries("picker").first().startsWith(kTaker));
    QCOMPARE((QList<int>{game.TPRENEUR, game.TAPPELE}), (QList<int>{5, 1}));
}

void TestNamePicker::namesShownWhole_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("widens");
    // Sixteen characters still fit the standard list, so the window has to keep its width of 317.
    QTest::newRow("ordinary names") << QStringList{"Anne", "Bruno", "Frédérique-Marie"} << false;
    QTest::newRow("a long name") << QStringList{"Anne", "Marie-Frédérique de La Tour d'Auvergne"} << true;
    // Covers a full table, with the longest name on the last line.
    QTest::newRow("seven long names")
        << QStringList{"Anne-Charlotte Duval", "Bruno", "Claire", "Denis", "Emma", "Fanny",
                       "Gilles-Emmanuel de Saint-Exupéry"}
        << true;
}

// Every name reads whole in the list, however long: the list and the window
// grow for a long one, and keep their size otherwise.
void TestNamePicker::namesShownWhole()
{
    QFETCH(QStringList, names);
    QFETCH(bool, widens);
    Game game;
    TFormQui picker(game);
    picker.ListBox1->clear();
    picker.ListBox1->addItems(names);
    // The names are in the list before the window is shown, so the sizes measured below are those
    // for these names.
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    const QFontMetrics metrics(picker.ListBox1->font());
    // The width of a scroll bar is taken off whether or not one is showing, so a name that passes
    // stays whole if the bar appears.
    for (const QString &name : names)
        QVERIFY2(metrics.horizontalAdvance(name) < picker.ListBox1->viewport()->width() -
                                                       picker.ListBox1->verticalScrollBar()->sizeHint().width(),
                 qPrintable(name));
    QCOMPARE(picker.width() > 317, widens);
    // The list and the window grow by the same amount, which keeps the margins beside the list as
    // they were.
    QCOMPARE(picker.ListBox1->width() - 185, picker.width() - 317);
    // The buttons stay side by side in the middle of the window.
    QCOMPARE(picker.OKBtn->x(), 80 + (picker.width() - 317) / 2);
    // 162 is the Ok button's left edge 80, its width 77 and a gap of 5. Both buttons move by half
    // the growth: a window 100 pixels wider puts them at 130 and 212.
    QCOMPARE(picker.CancelBtn->x(), 162 + (picker.width() - 317) / 2);
    picker.hide();
}

// Written out because QTEST_MAIN leaves no place to set the environment before the application
// object is made.
int main(int argc, char *argv[])
{
    // LC_ALL overrides LANG and the other LC_ variables. It has to be set before QApplication is
    // built, since a change made afterwards may come too late for the locale Qt takes up at its
    // start.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QApplication app(argc, argv);
    TestNamePicker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_namepicker.moc"

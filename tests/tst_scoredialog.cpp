/*
 * Drives the deal-scoring dialog with clicks, keys and typed text, and checks what it shows, what
 * it stores in the game and where the focus goes. A test builds a Table, whose dialog and name
 * picker work on one shared Game, puts an Entries value into the toggles with enter(), then
 * presses "CALCULER" or "Ok". Tests that reach the role questions first queue steps in
 * ScriptedDialogs, in the order the dialogs open, because the picker opens from inside the click
 * on "Ok". Expected scores follow one pattern: what a defender pays, times the number of
 * defenders, is the attack's figure.
 */
#include "core/game.h"
#include "core/messages.h"
#include "keyboard.h"
#include "scripteddialogs.h"
#include "ui/namepicker.h"
#include "ui/scoredialog.h"
#include "ui/ruleentries.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using velmora::Game;
using velmora::TCALCUL;

namespace {

// The game's red, darkened just enough to read on a white field at 4.5 to 1
// (pure red reads at 4 to 1); the blue reads as it is.
const QColor kRed(238, 0, 0);
// Blue marks the side that gains and red the side that pays, so the two result fields carry
// opposite colours: "+174" in blue faces "-58" in red.
const QColor kBlue(0, 0, 255);
// The colour of the result fields while they read "à calculer", when the dialog is built and again
// once "Ok" has reset it.
const QColor kBlack(0, 0, 0);

// Reads the colour set in the field's palette, so the dialog need not be drawn for the check.
QColor textColour(const QLineEdit *e) { return e->palette().color(QPalette::Text); }

// Catalogue messages and the texts a translation gives them.
using Translations = QList<QPair<int, QString>>;

// A caption as it reads, without its mnemonic mark.
QString words(const QAbstractButton *b)
{
    // A doubled ampersand stands for a literal one. It is parked as \x01 while the single marks
    // are removed, then put back: "&Cancel && close" reads "Cancel & close". Removing the marks
    // straight away would lose the literal one too.
    QString caption = b->text();
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The darkest grey level inside a button, left of its icon excluded: where
// its caption is drawn.
int darkestInCaption(QPushButton *b)
{
    // grab() renders the button into a pixmap, so the pixels measured are the ones the style
    // really draws in the button's current state.
    const QImage image = b->grab().toImage();
    // Starts at white, the largest grey level, so a button too small to have an inside gives 255
    // rather than a false dark reading.
    int darkest = 255;
    for (int y = 5; y < image.height() - 5; ++y) {
        // The margin of five pixels keeps the button's frame out of the minimum, where a dark
        // frame line would hide how light the caption is.
        for (int x = 26; x < image.width() - 5; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

// What the user sets in the dialog, by clicks and typing.
struct Entries {
    // The defaults of this struct are the state the dialog is built in, so an entry left alone
    // asks for the toggle that is already pressed or for no click at all.
    QString points = QStringLiteral("0");
    bool defencePoints = false;
    // Serves as an index into the four count buttons in enter(), so it has to stay within 0 to 3.
    // With defenceBouts set it counts the defence's oudlers: 1 there leaves the taker 2.
    int bouts = 2;
    bool defenceBouts = false;
    // The value is the contract's multiplier itself, as stored in CONTRAT: 2 for a garde, 6 for a
    // garde contre le chien.
    int contract = 2;  // 1, 2, 4, 6
    int petit = 0;     // 0 none, 1 brought by the taker's side, 2 by the defence
    int poignee = 0;   // 0 none, 1 simple, 2 double, 3 triple
    bool announced = false;
    bool made = false;
};

// Goes through a real mouse click rather than setChecked(), so the exclusion between toggles and
// the release on a second click are exercised as for a user.
void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Puts the entries into the dialog without computing anything. It expects a dialog in its starting
// state: the petit, poignée and chelem toggles are released by a second click, so entering the
// same values twice would switch them off again.
void enter(Tformcalc &d, const Entries &e)
{
    // The field holds "0" at first and typing adds to what is there: without the clear, "45" would
    // be typed next to the zero. An empty text types nothing and leaves the field empty.
    d.Edit1->clear();
    QTest::keyClicks(d.Edit1, e.points);
    click(e.defencePoints ? d.SpeedButton2 : d.SpeedButton1);
    // The buttons are listed in order of count, 0 to 3, so the number of oudlers picks its button
    // directly.
    click(QList<QToolButton *>{d.SpeedButton7, d.SpeedButton8, d.SpeedButton9, d.SpeedButton10}[e.bouts]);
    click(e.defenceBouts ? d.SpeedButton12 : d.SpeedButton11);
    // Contracts 1, 2 and 4 have their own test; any other value falls through to the garde contre
    // le chien.
    click(e.contract == 1 ? d.SpeedButton3 : e.contract == 2 ? d.SpeedButton4 : e.contract == 4 ? d.SpeedButton5 : d.SpeedButton6);
    // The toggle says that the petit was brought to the end, the next click says by which side.
    // With 0 neither is touched, and the side keeps its preset.
    if (e.petit != 0) {
        click(d.SpeedButton13);
        click(e.petit == 1 ? d.SpeedButton15 : d.SpeedButton19);
    }
    // The list starts at the simple poignée while 0 means none, hence the minus one: 3 gives index
    // 2, the triple.
    if (e.poignee != 0)
        click(QList<QToolButton *>{d.SpeedButton16, d.SpeedButton17, d.SpeedButton18}[e.poignee - 1]);
    if (e.announced)
        click(d.SpeedButton20);
    if (e.made)
        click(d.SpeedButton14);
}

// A deal that keeps the preset garde and two oudlers for the taker. With "45" the taker needs 41
// and is 4 over, so each defender pays (4 + 25) x 2 = 58, the figure many tests below build on.
Entries pointsOnly(const QString &p)
{
    Entries e;
    e.points = p;
    return e;
}

// An empty memo gives a list holding one empty string, never an empty list, so first() and last()
// can be called on the result.
QStringList memoLines(const Tformcalc &d) { return d.Memo1->toPlainText().split(QLatin1Char('\n')); }

// A table of named seats and the dialog with its picker, as at start-up.
struct Table {
    // The order of these members matters: the dialog and the picker take references to the game,
    // and the dialog to the counter, so both must be built before them and destroyed after them.
    Game game;
    QLineEdit counter;
    Tformcalc dialog{game, counter};
    TFormQui picker{game};

    // Names go to seats 1, 2 and so on, nombre is how many play a deal and morts how many sit out.
    // The two are set apart from the names, so a test can also build a table whose seats do not
    // add up.
    explicit Table(const QStringList &names, int nombre, int morts = 0)
    {
        // Seats count from 1, while the list counts from 0. Seats past the end of the list get an
        // empty name, which leaves them unoccupied.
        for (int n = 1; n <= velmora::kMaxSeats; ++n)
            game.JOUEUR[static_cast<std::size_t>(n)].NOMS = n <= names.size() ? names[n - 1].toStdString() : "";
        game.NOMBRE = static_cast<std::uint8_t>(nombre);
        game.MORTS = static_cast<std::uint8_t>(morts);
        // The counter holds the number of deals stored so far; "Ok" moves it on, and a refused
        // deal must leave it at "0".
        counter.setText(QStringLiteral("0"));
        // The dialog asks for its picker through this callback when it needs one. The lambda holds
        // the address of this Table, which therefore has to stay where it was built.
        dialog.setNamePicker([this] { return &picker; });
    }
    // The running totals in seat order, for the seats in use, so that a list of three, four or
    // five numbers can be compared in one go.
    QList<int> totals() const
    {
        QList<int> t;
        for (int n = 1; n <= game.seatsInUse(); ++n)
            t << game.JOUEUR[static_cast<std::size_t>(n)].TOTAL;
        return t;
    }
};

const QStringList kFour{"Anne", "Bruno", "Claire", "Denis"};

}  // namespace

// Lets Entries travel through a test data column and QFETCH. The macro has to stand outside any
// namespace and before the first addColumn<Entries>().
Q_DECLARE_METATYPE(Entries)

class TestScoreDialog : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared. A slot whose name ends in _data is not a
    // test: it fills the rows for the slot it is named after, which then runs once per row.
    void builtState();
    void tabOrder();
    void arrowsAndSpace();
    void mnemonics_data();
    void mnemonics();
    void returnAndEscape_data();
    void returnAndEscape();
    void returnBeforeCalculer();
    void disabledLooksDisabled();
    void toggles_data();
    void toggles();
    void calculer_data();
    void calculer();
    void calculerExplainsTheDeal();
    void changingAnEntryKeepsResultsAndOk();
    void okStoresAndApplies();
    void okResetsForTheNextDeal();
    void okUsesTheEntriesAsTheyStand();
    void okAfterAnnulerUsesTheCurrentTable();
    void pointsRefused_data();
    void pointsRefused();
    void pointsAccepted_data();
    void pointsAccepted();
    void refusedRolesStoreNothing();
    void escapeInAQuestionKeepsTheDialog();
    void headingNamesTheDeal_data();
    void headingNamesTheDeal();
    void opensWithoutTheLastExplanation();
    void tableOfSixOrSevenPlayersRefused_data();
    void tableOfSixOrSevenPlayersRefused();
    void dealNumberOutOfRange_data();
    void dealNumberOutOfRange();
    void annulerResetsNothing();
    void aideRunsTheHelp();
};

// Pins the dialog as built, before any click: its French captions, its presets, its empty results
// and a few positions. Captions of buttons are compared through words(), since the mnemonic letter
// in them may move.
void TestScoreDialog::builtState()
{
    Table t(kFour, 4);
    Tformcalc &d = t.dialog;
    QCOMPARE(d.objectName(), QStringLiteral("formcalc"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Calculer un score"));
    QCOMPARE(d.size(), QSize(548, 323));
    QCOMPARE(d.Label7->text(), QStringLiteral("Donne n °"));
    QCOMPARE(d.Label1->text(), QStringLiteral("Points"));
    QCOMPARE(d.Label2->text(), QStringLiteral("effectués par"));
    QCOMPARE(words(d.SpeedButton1), QStringLiteral("le preneur"));
    QCOMPARE(words(d.SpeedButton2), QStringLiteral("la défense"));
    QCOMPARE(d.Label4->text(), QStringLiteral("nombre de bouts"));
    QCOMPARE(d.Label3->text(), QStringLiteral("contrat demandé"));
    QCOMPARE(words(d.SpeedButton6), QStringLiteral("garde contre le chien"));
    QCOMPARE(words(d.SpeedButton13), QStringLiteral("petit au bout"));
    QCOMPARE(words(d.SpeedButton18), QStringLiteral("poignée triple"));
    QCOMPARE(words(d.SpeedButton14), QStringLiteral("chelem réalisé"));
    QCOMPARE(words(d.BitBtn4), QStringLiteral("CALCULER"));
    QCOMPARE(d.Label8->text(), QStringLiteral("le preneur marque :"));
    QCOMPARE(d.Label9->text(), QStringLiteral("la défense marque :"));
    QCOMPARE(words(d.OKBtn), QStringLiteral("Ok"));
    QCOMPARE(words(d.CancelBtn), QStringLiteral("annuler"));
    QCOMPARE(words(d.HelpBtn), QStringLiteral("aide"));

    // The number of the deal to come, one more than the deals stored; it is shown but cannot be
    // typed.
    QCOMPARE(d.Edit2->text(), QStringLiteral("1"));
    QVERIFY(d.Edit2->isReadOnly());
    QCOMPARE(d.Edit1->text(), QStringLiteral("0"));
    QCOMPARE(d.Edit3->text(), QStringLiteral("à calculer"));
    QCOMPARE(d.Edit4->text(), QStringLiteral("à calculer"));
    QCOMPARE(textColour(d.Edit3), kBlack);
    QVERIFY(d.Memo1->toPlainText().isEmpty());
    QVERIFY(d.Memo1->isReadOnly());
    // "Ok" has nothing to store until "CALCULER" has run.
    QVERIFY(!d.OKBtn->isEnabled());
    // The presets: points and oudlers counted for the taker, two oudlers, a garde. The side of the
    // petit is preset too, although "petit au bout" itself is not pressed.
    for (QToolButton *down : {d.SpeedButton1, d.SpeedButton9, d.SpeedButton11, d.SpeedButton4, d.SpeedButton15})
        QVERIFY2(down->isChecked(), qPrintable(down->objectName()));
    for (QToolButton *up : {d.SpeedButton13, d.SpeedButton16, d.SpeedButton17, d.SpeedButton18, d.SpeedButton20,
                            d.SpeedButton14})
        QVERIFY2(!up->isChecked(), qPrintable(up->objectName()));
    QCOMPARE(d.SpeedButton5->geometry(), QRect(176, 104, 129, 25));
    QCOMPARE(d.Memo1->geometry(), QRect(288, 200, 249, 81));
    QCOMPARE(d.OKBtn->geometry(), QRect(296, 284, 77, 27));
}

void TestScoreDialog::tabOrder()
{
    // Walks the whole Tab chain twice, before and after "Ok" becomes available, and once
    // backwards.
    Table t(kFour, 4);
    Tformcalc &d = t.dialog;
    d.show();
    // There is no focus widget until the window is active, and the key events below are sent to
    // that widget.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Presses Tab from the current focus until it comes round to where it began, and leaves it
    // there. The limit of 30 ends the walk if the chain never returns to its start; the list then
    // fails the comparison instead of hanging the test.
    const auto tabStops = [&d] {
        QList<QWidget *> stops{QApplication::focusWidget()};
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == stops.first())
                break;
            stops << QApplication::focusWidget();
        }
        return stops;
    };
    // One stop per group of toggles, at its pressed one; "Ok" is left out
    // while it is disabled.
    QList<QWidget *> expected{d.Edit1,         d.SpeedButton1,  d.SpeedButton9,  d.SpeedButton11,
                              d.SpeedButton4,  d.SpeedButton13, d.SpeedButton15, d.SpeedButton16,
                              d.SpeedButton20, d.SpeedButton14, d.BitBtn4,       d.Edit3,
                              d.Edit4,         d.CancelBtn,     d.HelpBtn};
    QCOMPARE(tabStops(), expected);

    QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
    // "CALCULER" moves the focus to "Ok", so it is brought back for the list to start at the
    // points field again.
    d.Edit1->setFocus();
    // The enabled "Ok" must take its place just before "annuler", without shifting any other stop.
    expected.insert(expected.indexOf(d.CancelBtn), d.OKBtn);
    QCOMPARE(tabStops(), expected);

    // Shift+Tab walks back.
    QTest::keyClick(d.Edit1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), d.HelpBtn);
}

void TestScoreDialog::arrowsAndSpace()
{
    Table t(kFour, 4);
    Tformcalc &d = t.dialog;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.Edit1);

    // Oudlers: the arrows move among the counts without pressing them,
    // Space presses the focused one.
    d.SpeedButton9->setFocus(Qt::TabFocusReason);
    QVERIFY(keyboard::press(Qt::Key_Right));
    QCOMPARE(QApplication::focusWidget(), d.SpeedButton10);
    QVERIFY(d.SpeedButton9->isChecked() && !d.SpeedButton10->isChecked());
    QVERIFY(keyboard::press(Qt::Key_Right));  // the end of the group
    QCOMPARE(QApplication::focusWidget(), d.SpeedButton10);
    QVERIFY(keyboard::press(Qt::Key_Space));
    QVERIFY(d.SpeedButton10->isChecked() && !d.SpeedButton9->isChecked());
    QVERIFY(keyboard::press(Qt::Key_Up));
    QVERIFY(keyboard::press(Qt::Key_Left));
    QCOMPARE(QApplication::focusWidget(), d.SpeedButton8);

    // Poignées: Space presses and releases the focused one.
    d.SpeedButton16->setFocus(Qt::TabFocusReason);
    QVERIFY(keyboard::press(Qt::Key_Down));
    QCOMPARE(QApplication::focusWidget(), d.SpeedButton17);
    QVERIFY(keyboard::press(Qt::Key_Space));
    QVERIFY(d.SpeedButton17->isChecked() && !d.SpeedButton16->isChecked());
    QVERIFY(keyboard::press(Qt::Key_Space));
    QVERIFY(!d.SpeedButton17->isChecked());

    // Tab goes on from the toggle last focused in the group.
    QVERIFY(keyboard::press(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget(), d.SpeedButton20);
    QVERIFY(keyboard::press(Qt::Key_Backtab, Qt::ShiftModifier));
    QCOMPARE(QApplication::focusWidget(), d.SpeedButton17);
}

// One row with the built-in French texts, one with replacements given as message number and text.
void TestScoreDialog::mnemonics_data()
{
    QTest::addColumn<Translations>("translations");
    QTest::newRow("French") << Translations{};
    // Words that share their letters: every caption still gets its own.
    QTest::newRow("a translation") << Translations{
        {int(velmora::Msg::rspreneur), "taker"},       {int(velmora::Msg::rsdefense), "defence"},
        {int(velmora::Msg::rsprise), "take"},          {int(velmora::Msg::rsgarde), "guard"},
        {int(velmora::Msg::rsgardesans), "guard without"}, {int(velmora::Msg::rsgardecontre), "guard against"},
        {int(velmora::Msg::rsok), "OK"},               {int(velmora::Msg::rsannuler), "Cancel & close"},
        {int(velmora::Msg::rscalcul), "SCORE"},        {int(velmora::Msg::rsaide), "help"}};
}

void TestScoreDialog::mnemonics()
{
    // The texts have to be replaced before the Table is built, because the dialog takes its
    // captions then.
    QFETCH(Translations, translations);
    for (const auto &[index, text] : translations)
        velmora::setCurrentText(std::size_t(index), text.toStdString());
    Table t(kFour, 4);
    // Restored as soon as the dialog has its captions: the messages are global, and a translation
    // left in place would change the captions the later tests compare.
    velmora::resetMessages();

    QSet<QKeySequence> seen;
    // The dialog's own buttons; those the game's rules add stay hidden under
    // the classic rules without misère.
    QList<QAbstractButton *> buttons = t.dialog.findChildren<QAbstractButton *>();
    buttons.removeIf([&](QAbstractButton *b) { return t.dialog.ruleEntries->isAncestorOf(b); });
    // Twenty toggles and the four push buttons. The count catches a button added without a look at
    // its mnemonic, and a search that found nothing.
    QCOMPARE(buttons.size(), 24);
    for (QAbstractButton *b : buttons) {
        // mnemonic() gives an empty sequence for a caption without a mark, so the first check
        // finds a missing letter and the second one a letter used twice.
        const QKeySequence key = QKeySequence::mnemonic(b->text());
        QVERIFY2(!key.isEmpty(), qPrintable(b->objectName() + QStringLiteral(": ") + b->text()));
        QVERIFY2(!seen.contains(key), qPrintable(b->objectName() + QStringLiteral(": ") + b->text()));
        seen.insert(key);
    }
    // Two translated captions are read back. "Cancel & close" is the delicate one: its ampersand
    // must be shown as text and not be taken for a mnemonic mark.
    for (const auto &[index, text] : translations) {
        if (index == int(velmora::Msg::rsdefense))
            QCOMPARE(words(t.dialog.SpeedButton19), text);
        if (index == int(velmora::Msg::rsannuler))
            QCOMPARE(words(t.dialog.CancelBtn), text);
    }

    // A mnemonic presses its toggle at once, and the focus goes with it.
    t.dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.dialog));
    // The key is read from the caption, not written here, since the letter chosen depends on the
    // other captions. A mnemonic is a single chord, so element 0 holds both its key and its
    // modifier.
    const QKeySequence garde = QKeySequence::mnemonic(t.dialog.SpeedButton5->text());
    QTest::keyClick(t.dialog.Edit1, Qt::Key(garde[0].key()), garde[0].keyboardModifiers());
    QVERIFY(t.dialog.SpeedButton5->isChecked());
    QVERIFY(!t.dialog.SpeedButton4->isChecked());
    QCOMPARE(QApplication::focusWidget(), t.dialog.SpeedButton5);
}

// The focus column holds the object name of the widget Return is pressed on; an empty one stands
// for Escape. An accepted dialog must also have stored its deal, a rejected one must not.
void TestScoreDialog::returnAndEscape_data()
{
    QTest::addColumn<QString>("focus");      // where Return is pressed, after "CALCULER"
    QTest::addColumn<int>("result");         // the dialog's result
    QTest::addColumn<bool>("stored");

    QTest::newRow("points field: Return runs CALCULER, then Ok") << "Edit1" << int(QDialog::Accepted) << true;
    QTest::newRow("a toggle presses Ok") << "SpeedButton13" << int(QDialog::Accepted) << true;
    QTest::newRow("the attack's result presses Ok") << "Edit3" << int(QDialog::Accepted) << true;
    QTest::newRow("a focused annuler presses annuler") << "CancelBtn" << int(QDialog::Rejected) << false;
    QTest::newRow("Escape is annuler") << "" << int(QDialog::Rejected) << false;
}

void TestScoreDialog::returnAndEscape()
{
    QFETCH(QString, focus);
    QFETCH(int, result);
    QFETCH(bool, stored);

    ScriptedDialogs seam;
    // Answers the taker question that "Ok" asks. The rows that end in "annuler" never reach it.
    seam.modalSteps = {pickerSteps::choose(QStringLiteral("Bruno"))};
    Table t(kFour, 4);
    Tformcalc &d = t.dialog;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Typed at the keyboard with no widget named, so it also shows that the dialog opens with the
    // points field focused and its "0" replaced by the typing.
    QVERIFY(keyboard::type(QStringLiteral("45")));
    QCOMPARE(d.Edit1->text(), QStringLiteral("45"));

    // Return in the points field runs "CALCULER" and hands the focus to Ok.
    QVERIFY(keyboard::press(Qt::Key_Return));
    QVERIFY(d.OKBtn->isEnabled());
    // 45 points with two oudlers: 4 over the 41 needed, (4 + 25) x 2 = 58 from each of three
    // defenders, 174 for the attack.
    QCOMPARE(d.Edit3->text(), QStringLiteral("+174"));
    QCOMPARE(QApplication::focusWidget(), d.OKBtn);
    QVERIFY(d.isVisible());

    if (focus.isEmpty()) {
        QVERIFY(keyboard::press(Qt::Key_Escape));
    } else {
        // Takes the focus away from "Ok" first, so that the row tests Return on that widget and
        // not on the button it had just reached.
        d.findChild<QWidget *>(focus)->setFocus(Qt::TabFocusReason);
        QVERIFY(keyboard::press(Qt::Key_Return));
        // In the points field, Return runs "CALCULER" again: Ok has the focus
        // and the next Return.
        if (focus == QStringLiteral("Edit1")) {
            QVERIFY(d.isVisible());
            QCOMPARE(QApplication::focusWidget(), d.OKBtn);
            QVERIFY(keyboard::press(Qt::Key_Return));
        }
    }
    QVERIFY(!d.isVisible());
    // The result, the counter and the number of questions are checked together: a dialog that
    // closed as accepted without storing, or stored while rejected, fails here.
    QCOMPARE(d.result(), result);
    QCOMPARE(t.counter.text(), stored ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(seam.entries(QStringLiteral("picker")).size(), stored ? 1 : 0);
}

// The counterpart of returnAndEscape() with no result worked out yet, when "Ok" cannot take the
// key.
void TestScoreDialog::returnBeforeCalculer()
{
    Table t(kFour, 4);
    Tformcalc &d = t.dialog;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Before "CALCULER", Return on a toggle runs it rather than the disabled
    // Ok, leaving the toggle as it was; Ok then has the focus.
    d.SpeedButton13->setFocus(Qt::TabFocusReason);
    QVERIFY(keyboard::press(Qt::Key_Return));
    QVERIFY(d.OKBtn->isEnabled());
    QVERIFY(d.Edit3->text() != QStringLiteral("à calculer"));
    QVERIFY(!d.SpeedButton13->isChecked());
    QCOMPARE(QApplication::focusWidget(), d.OKBtn);
    QVERIFY(d.isVisible());

    // A mnemonic runs it too, from wherever the focus is.
    d.Edit3->setFocus(Qt::TabFocusReason);
    // The first part has enabled "Ok"; it is disabled by hand so that its coming back proves that
    // the mnemonic ran "CALCULER".
    d.OKBtn->setEnabled(false);
    const QKeySequence calculer = QKeySequence::mnemonic(d.BitBtn4->text());
    QTest::keyClick(d.Edit3, Qt::Key(calculer[0].key()), calculer[0].keyboardModifiers());
    // A push button answers its mnemonic with an animated click, which ends a moment later, so the
    // check keeps the event loop running until "Ok" is enabled.
    QTRY_VERIFY(d.OKBtn->isEnabled());
    QCOMPARE(QApplication::focusWidget(), d.OKBtn);
}

void TestScoreDialog::disabledLooksDisabled()
{
    Table t(kFour, 4);
    Tformcalc &d = t.dialog;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(!d.OKBtn->isEnabled());
    // The application's palette for this button is the reference: the dialog forces black on an
    // enabled caption, and the disabled group must keep the style's grey.
    const QPalette style = QApplication::palette(d.OKBtn);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
        QCOMPARE(d.OKBtn->palette().color(QPalette::Disabled, role), style.color(QPalette::Disabled, role));
        QCOMPARE(d.OKBtn->palette().color(QPalette::Active, role), QColor(Qt::black));
    }
    // Drawn: the caption of the disabled Ok is far lighter than that of the
    // enabled one.
    const int disabled = darkestInCaption(d.OKBtn);
    d.OKBtn->setEnabled(true);
    const int enabled = darkestInCaption(d.OKBtn);
    // Darker means lower, so the disabled caption has the larger number. The gap of 60 grey levels
    // asks for a difference the eye can see, and the message gives both values.
    QVERIFY2(disabled - enabled > 60, qPrintable(QStringLiteral("%1 / %2").arg(disabled).arg(enabled)));
}

// Clicks are made in order on a dialog as built; then "down" names toggles that must be pressed
// and "up" those that must not. A row lists just the toggles it is about.
void TestScoreDialog::toggles_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("down");
    QTest::addColumn<QStringList>("up");

    QTest::newRow("the other oudler count releases the first")
        << QStringList{"SpeedButton8"} << QStringList{"SpeedButton8"}
        << QStringList{"SpeedButton7", "SpeedButton9", "SpeedButton10"};
    QTest::newRow("an oudler count stays pressed when clicked again")
        << QStringList{"SpeedButton9"} << QStringList{"SpeedButton9"} << QStringList{};
    QTest::newRow("contracts exclude each other")
        << QStringList{"SpeedButton6"} << QStringList{"SpeedButton6"}
        << QStringList{"SpeedButton3", "SpeedButton4", "SpeedButton5"};
    QTest::newRow("points side") << QStringList{"SpeedButton2"} << QStringList{"SpeedButton2"}
                                 << QStringList{"SpeedButton1"};
    QTest::newRow("oudlers side") << QStringList{"SpeedButton12"} << QStringList{"SpeedButton12"}
                                  << QStringList{"SpeedButton11"};
    QTest::newRow("petit au bout side") << QStringList{"SpeedButton19"} << QStringList{"SpeedButton19"}
                                        << QStringList{"SpeedButton15"};
    QTest::newRow("a poignée is pressed") << QStringList{"SpeedButton16"} << QStringList{"SpeedButton16"}
                                          << QStringList{"SpeedButton17", "SpeedButton18"};
    QTest::newRow("another poignée releases the first")
        << QStringList{"SpeedButton16", "SpeedButton18"} << QStringList{"SpeedButton18"}
        << QStringList{"SpeedButton16", "SpeedButton17"};
    // This is where the poignées differ from the oudler counts and contracts, which cannot be left
    // with nothing pressed.
    QTest::newRow("a poignée clicked again is released")
        << QStringList{"SpeedButton17", "SpeedButton17"} << QStringList{}
        << QStringList{"SpeedButton16", "SpeedButton17", "SpeedButton18"};
    QTest::newRow("petit au bout pressed and released")
        << QStringList{"SpeedButton13", "SpeedButton13"} << QStringList{} << QStringList{"SpeedButton13"};
    // Announcing a chelem and making it are separate facts: each can be true without the other, so
    // neither button may release its neighbour.
    QTest::newRow("both chelem buttons on their own")
        << QStringList{"SpeedButton20", "SpeedButton14"} << QStringList{"SpeedButton20", "SpeedButton14"}
        << QStringList{};
}

void TestScoreDialog::toggles()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, down);
    QFETCH(QStringList, up);
    Table t(kFour, 4);
    t.dialog.show();
    for (const QString &name : clicks)
        click(t.dialog.findChild<QToolButton *>(name));
    for (const QString &name : down)
        QVERIFY2(t.dialog.findChild<QToolButton *>(name)->isChecked(), qPrintable(name));
    for (const QString &name : up)
        QVERIFY2(!t.dialog.findChild<QToolButton *>(name)->isChecked(), qPrintable(name));
}

// The score column is what one defender pays, negative when the taker loses. The attack column is
// that figure times the defenders, three at four or five seats and two at three, and the defence
// column is the same figure with its sign turned.
void TestScoreDialog::calculer_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QColor>("attackColour");
    QTest::addColumn<QString>("defence");
    QTest::addColumn<QColor>("defenceColour");
    QTest::addColumn<int>("score");

    // 36 points are 5 short of 41: (5 + 25) x 2 = 60 to each of three defenders, so the attack
    // loses 180.
    QTest::newRow("default garde at four, 36 points") << 4 << pointsOnly("36") << "-180" << kRed << "+60" << kBlue << -60;
    QTest::newRow("worked example 1: garde won at four")
        << 4 << pointsOnly("45") << "+174" << kBlue << "-58" << kRed << 58;
    Entries defence = pointsOnly("50");
    defence.defencePoints = true;
    // The taker is left with 91 - 50 = 41, exactly what two oudlers require: a margin of 0 gives
    // 25 x 2 = 50.
    QTest::newRow("points typed for the defence count 91 minus them")
        << 4 << defence << "+150" << kBlue << "-50" << kRed << 50;
    // The largest loss with two oudlers at a garde: 41 short, (41 + 25) x 2 = 132.
    QTest::newRow("no points at all") << 4 << pointsOnly("0") << "-396" << kRed << "+132" << kBlue << -132;
    Entries five = pointsOnly("50");
    five.defencePoints = true;
    five.bouts = 1;
    five.defenceBouts = true;
    five.contract = 4;
    five.petit = 2;
    five.poignee = 1;
    // Both counts are the defence's: the taker has 91 - 50 = 41 points and 3 - 1 = 2 oudlers, a
    // margin of 0. That is 25 x 4 = 100, less 10 x 4 for the petit brought by the defence, plus 20
    // for the simple poignée: 80.
    QTest::newRow("worked example 2 at five") << 5 << five << "+240" << kBlue << "-80" << kRed << 80;
    Entries three = pointsOnly("40");
    three.bouts = 1;
    three.contract = 1;
    three.petit = 1;
    three.poignee = 2;
    // One oudler requires 51, so 40 is 11 short: 36 lost. The petit brings back 10, and the double
    // poignée adds 30 to the loss, since it goes to the side that wins the deal: -56, for two
    // defenders.
    QTest::newRow("worked example 3 at three") << 3 << three << "-112" << kRed << "+56" << kBlue << -56;
    Entries zero = pointsOnly("36");
    zero.bouts = 3;
    zero.contract = 1;
    // Three oudlers require 36. The edge case goes to the taker, who still gets the 25 points: a
    // test for a margin above zero would turn this into a loss.
    QTest::newRow("a margin of zero is won") << 4 << zero << "+75" << kBlue << "-25" << kRed << 25;
    Entries failed = pointsOnly("40");
    failed.bouts = 3;
    failed.announced = true;
    // The deal itself is won, (4 + 25) x 2 = 58, but the failed announcement costs 200: 58 - 200 =
    // -142. Neither the multiplier nor the won deal softens the 200.
    QTest::newRow("chelem announced and failed") << 4 << failed << "-426" << kRed << "+142" << kBlue << -142;
    Entries made = pointsOnly("91");
    made.bouts = 3;
    made.contract = 6;
    made.announced = true;
    made.made = true;
    // 91 points are 55 over 36: (55 + 25) x 6 = 480, plus 400 for a chelem announced and made,
    // which the contract does not multiply: 880.
    QTest::newRow("chelem announced and made") << 4 << made << "+2640" << kBlue << "-880" << kRed << 880;
}

void TestScoreDialog::calculer()
{
    QFETCH(int, nombre);
    QFETCH(Entries, entries);
    QFETCH(QString, attack);
    QFETCH(QColor, attackColour);
    QFETCH(QString, defence);
    QFETCH(QColor, defenceColour);
    QFETCH(int, score);
    // The row at five seats still has four names: "CALCULER" goes by the number of players and
    // asks for no one, so names do not matter here.
    Table t(kFour, nombre);
    t.dialog.show();
    enter(t.dialog, entries);
    QTest::mouseClick(t.dialog.BitBtn4, Qt::LeftButton);
    QCOMPARE(t.dialog.Edit3->text(), attack);
    QCOMPARE(textColour(t.dialog.Edit3), attackColour);
    QCOMPARE(t.dialog.Edit4->text(), defence);
    QCOMPARE(textColour(t.dialog.Edit4), defenceColour);
    QCOMPARE(t.game.LESCORE, score);
    QVERIFY(t.dialog.OKBtn->isEnabled());
    QCOMPARE(memoLines(t.dialog).first(), QStringLiteral("Détail du score"));
    // Compares two truths rather than two texts: the sentence on the partner's third must close
    // the explanation at five players and must not at three or four.
    QCOMPARE(memoLines(t.dialog).last() == QStringLiteral("L'appelé prend 1/3 des bénéfices ou pertes du preneur à sa charge."),
             nombre == 5);
}

// Pins the full text for one deal. The blank lines are made of one or two spaces and are part of
// what is compared.
void TestScoreDialog::calculerExplainsTheDeal()
{
    Table t(kFour, 4);
    t.dialog.show();
    enter(t.dialog, pointsOnly("45"));
    QTest::mouseClick(t.dialog.BitBtn4, Qt::LeftButton);
    QCOMPARE(memoLines(t.dialog),
             (QStringList{"Détail du score", " ", "Le preneur avait 2 bouts. Il devait donc faire 41 points.",
                          "En fait, il fait 45 points.", "  ", "Il gagne donc de 4 points.",
                          "on y ajoute le forfait de 25 points", "  ",
                          "Cela amène notre score à 29 qu'il faut multiplier par le contrat.",
                          "Pour une garde, DEUX fois ce score.", "Ce qui amène à un total de 58 points",
                          "Chaque défenseur paye 58 au preneur."}));
}

void TestScoreDialog::changingAnEntryKeepsResultsAndOk()
{
    Table t(kFour, 4);
    t.dialog.show();
    enter(t.dialog, pointsOnly("45"));
    QTest::mouseClick(t.dialog.BitBtn4, Qt::LeftButton);
    // Changes the contract and the points after the result: the fields keep the old deal's figures
    // until "CALCULER" is pressed again.
    click(t.dialog.SpeedButton3);
    // The points field still holds "45", so it is selected for the typing to replace it.
    t.dialog.Edit1->selectAll();
    QTest::keyClicks(t.dialog.Edit1, QStringLiteral("56"));
    QCOMPARE(t.dialog.Edit3->text(), QStringLiteral("+174"));
    QVERIFY(t.dialog.OKBtn->isEnabled());
    QTest::mouseClick(t.dialog.BitBtn4, Qt::LeftButton);
    QCOMPARE(t.dialog.Edit3->text(), QStringLiteral("+120"));  // prise, 56 points: (15 + 25) x 3 at four
}

void TestScoreDialog::okStoresAndApplies()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
    t.counter.setText(QStringLiteral("2"));
    // Makes this the third deal of a game: two slots in use, the counter at 2 and the dialog's
    // number at 3. The three have to agree, as they would after two deals played.
    t.game.storeDeal(2, TCALCUL{});
    t.dialog.Edit2->setText(QStringLiteral("3"));
    t.game.DONNEUR = 4;
    // One step for each modal dialog, used in the order they open: the scoring dialog first, then
    // the picker for the taker. At four seats with nobody out, no other role is asked.
    seam.modalSteps = {enterDeal([](Tformcalc &d) { enter(d, pointsOnly("45")); }), pickerSteps::choose("Bruno")};
    // QUAND counts days from 30 December 1899, with the hour as the fraction. The upper bound of
    // two days further on leaves room for that fraction and for a test that runs past midnight.
    const double before = QDate(1899, 12, 30).daysTo(QDate::currentDate());

    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("picker"), QStringList{"Qui était le preneur ? [Anne, Bruno, Claire, Denis]"});
    QVERIFY(seam.entries("tell").isEmpty());
    QCOMPARE(t.counter.text(), QStringLiteral("3"));
    // Slot 0 is never a deal, so the list is one longer than the number of deals, and a deal's
    // number is its index.
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{4});
    const TCALCUL &d = t.game.LESPARTIES[3];
    QCOMPARE(d.NUMERO, 3);
    QVERIFY(d.VISIBLE);
    QCOMPARE(d.PRENEUR, 2);
    QCOMPARE((QList<int>{d.APPELE, d.MORT1, d.MORT2}), (QList<int>{0, 0, 0}));
    QCOMPARE(d.POINTS, 45);
    QVERIFY(d.POINTSPRENEUR);
    QCOMPARE(d.NBBOUTS, 2);
    QVERIFY(d.BOUTSPRENEUR);
    QCOMPARE(d.CONTRAT, 2);
    QVERIFY(!d.PETITAUBOUT && !d.SIMPLE && !d.DOUBLE && !d.TRIPLE && !d.ANNONCECHELEM && !d.CHELEMOK);
    // The side of the petit is stored as the toggle stands, even though no petit was brought: the
    // preset is the taker's.
    QVERIFY(d.PETITAUBOUTPRENEUR);
    QCOMPARE(d.ATTAQUE, 174);
    QCOMPARE(d.DEFENSE, -58);
    QVERIFY(d.QUAND >= before && d.QUAND < before + 2);
    // Bruno, the taker, gets three times 58 and the others pay 58 each; the totals of a deal add
    // up to zero.
    QCOMPARE(t.totals(), (QList<int>{-58, 174, -58, -58}));
    QCOMPARE(t.game.JOUEUR[2].NBGARDE, 1);
    QCOMPARE(t.game.JOUEUR[2].NBGAGNE, 1);
    QVERIFY(t.game.VMCHANGE);
    QCOMPARE(t.game.LESCORE, 58);
    // Dealt by the last seat; the deal goes round to seat 1.
    QCOMPARE(d.DONNEUR, 4);
    QCOMPARE(t.game.DONNEUR, 1);
}

void TestScoreDialog::okResetsForTheNextDeal()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
    // Departs from the preset in every entry, so that any control the reset forgets is still out
    // of place below.
    Entries unusual = pointsOnly("30");
    unusual.defencePoints = true;
    unusual.bouts = 0;
    unusual.defenceBouts = true;
    unusual.contract = 6;
    unusual.petit = 2;
    unusual.poignee = 3;
    unusual.announced = true;
    unusual.made = true;
    seam.modalSteps = {enterDeal([&](Tformcalc &d) { enter(d, unusual); }), pickerSteps::choose("Anne")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));

    Tformcalc &d = t.dialog;
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Edit1->text(), QStringLiteral("0"));
    for (QToolButton *down : {d.SpeedButton1, d.SpeedButton9, d.SpeedButton11, d.SpeedButton4, d.SpeedButton15})
        QVERIFY2(down->isChecked(), qPrintable(down->objectName()));
    for (QToolButton *up : {d.SpeedButton13, d.SpeedButton16, d.SpeedButton17, d.SpeedButton18, d.SpeedButton20,
                            d.SpeedButton14, d.SpeedButton2, d.SpeedButton12, d.SpeedButton19, d.SpeedButton6})
        QVERIFY2(!up->isChecked(), qPrintable(up->objectName()));
    QCOMPARE(d.Edit3->text(), QStringLiteral("à calculer"));
    QCOMPARE(d.Edit4->text(), QStringLiteral("à calculer"));
    QCOMPARE(textColour(d.Edit3), kBlack);
    QCOMPARE(textColour(d.Edit4), kBlack);
    QVERIFY(!d.OKBtn->isEnabled());
    // The explanation is the one thing "Ok" leaves, so that the stored deal can still be read.
    // opensWithoutTheLastExplanation() checks when it goes.
    QCOMPARE(memoLines(d).first(), QStringLiteral("Détail du score"));
    QVERIFY(memoLines(d).contains(QStringLiteral("Pour une garde contre le chien, SIX fois ce score.")));
}

// The deal stored and the score applied come from the same entries: the
// totals are those a reload of the game would give.
void TestScoreDialog::okUsesTheEntriesAsTheyStand()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
    // The first step receives the dialog being run, which makes the cast valid. The contract
    // changes between "CALCULER" and "Ok", so the figures shown are those of a garde when the deal
    // is stored as a prise.
    seam.modalSteps = {[](QDialog &dlg) {
                           auto &d = static_cast<Tformcalc &>(dlg);
                           enter(d, pointsOnly("45"));
                           QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
                           click(d.SpeedButton3);  // prise, after "CALCULER"
                           QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                       },
                       pickerSteps::choose("Bruno")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    QCOMPARE(t.game.LESPARTIES[1].CONTRAT, 1);
    // "Ok" works the deal out anew: 4 + 25 = 29, once for a prise, from three defenders, makes 87
    // and not the 174 still on show.
    QCOMPARE(t.game.LESPARTIES[1].ATTAQUE, 87);
    QCOMPARE(t.totals(), (QList<int>{-29, 87, -29, -29}));
    QVERIFY(memoLines(t.dialog).contains(QStringLiteral("Pour une prise (petite ou pousse), une fois ce score.")));

    // Recomputing the totals from the stored deals must change nothing. If the score applied came
    // from older entries than the deal stored, the two would part here.
    const QList<int> stored = t.totals();
    t.game.replayDeals();
    QCOMPARE(t.totals(), stored);
}

void TestScoreDialog::okAfterAnnulerUsesTheCurrentTable()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
    seam.modalSteps = {[](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        enter(d, pointsOnly("45"));
        QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    }};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Rejected));
    // "annuler" keeps the computation, so the next opening can go straight to "Ok".
    QVERIFY(t.dialog.OKBtn->isEnabled());

    // The next opening is at three seats; "Ok" straight away.
    t.game.JOUEUR[4].NOMS.clear();
    t.game.NOMBRE = 3;
    seam.modalSteps = {[](QDialog &dlg) { QTest::mouseClick(static_cast<Tformcalc &>(dlg).OKBtn, Qt::LeftButton); },
                       pickerSteps::choose("Anne")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    // Same deal, now against two defenders: 2 x 58 = 116, where the figure kept in the dialog was
    // worked out for three.
    QCOMPARE(t.totals(), (QList<int>{116, -58, -58}));
    QCOMPARE(t.game.LESPARTIES[1].ATTAQUE, 116);
}

void TestScoreDialog::pointsRefused_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<bool>("byOk");
    // Each text is wrong in its own way: letters, nothing at all, a fraction, a sign alone, more
    // than an int holds, and one step outside 0 to 91 on either side. " 45" is there because
    // QString::toInt() skips blanks and would take it.
    const QStringList refused{"12a", "", " 45", "4.5", "99999999999", "-", "4x", "-1", "92"};
    for (const QString &points : refused) {
        QTest::addRow("CALCULER, \"%s\"", qPrintable(points)) << points << false;
        QTest::addRow("Ok, \"%s\"", qPrintable(points)) << points << true;
    }
}

// "CALCULER" and "Ok" refuse alike what is no card count of a deal: nothing
// is shown, nothing is stored.
void TestScoreDialog::pointsRefused()
{
    QFETCH(QString, points);
    QFETCH(bool, byOk);
    ScriptedDialogs seam;
    Table t(kFour, 4);
    // Starts as true, so the test fails if the step that is to clear it never runs.
    bool resultsShown = true;
    seam.modalSteps = {[&](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        if (byOk) {
            // A deal worked out, then its points changed before "Ok".
            enter(d, pointsOnly("45"));
            QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
            // Set directly rather than typed: the deal before it has given valid results and an
            // enabled "Ok", so the check made by "Ok" itself has to catch the new text.
            d.Edit1->setText(points);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        } else {
            enter(d, pointsOnly(points));
            QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
            resultsShown = d.Edit3->text() != QStringLiteral("à calculer") || !d.Memo1->toPlainText().isEmpty() ||
                           d.OKBtn->isEnabled();
        }
    }};
    // The step leaves the dialog open after the refusal, and the run then ends as rejected, not
    // accepted.
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Rejected));
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("tell"), QStringList{"erreur | Les points doivent être un nombre entier de 0 à 91."});
    QVERIFY(seam.entries("picker").isEmpty());
    // By way of "Ok" the results of the first, valid deal are rightly on show, so their absence is
    // checked for "CALCULER" alone.
    if (!byOk)
        QVERIFY(!resultsShown);
    QCOMPARE(t.counter.text(), QStringLiteral("0"));
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(t.totals(), (QList<int>{0, 0, 0, 0}));
    QVERIFY(!t.game.VMCHANGE);
}

// Both ends of the range, and a signed number that is stored as plain 45.
void TestScoreDialog::pointsAccepted_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<int>("stored");
    QTest::newRow("none") << "0" << 0;
    QTest::newRow("all of them") << "91" << 91;
    QTest::newRow("a leading plus") << "+45" << 45;
}

void TestScoreDialog::pointsAccepted()
{
    QFETCH(QString, points);
    QFETCH(int, stored);
    ScriptedDialogs seam;
    Table t(kFour, 4);
    seam.modalSteps = {enterDeal([&](Tformcalc &d) { enter(d, pointsOnly(points)); }), pickerSteps::choose("Anne")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    QVERIFY(seam.entries("tell").isEmpty());
    QCOMPARE(t.game.LESPARTIES[1].POINTS, stored);
}

void TestScoreDialog::refusedRolesStoreNothing()
{
    ScriptedDialogs seam;
    Table t({"Anne", "Bruno", "Claire", "Denis", "Emma"}, 5);
    bool stayedOpen = false;
    bool okAgain = false;
    // This one step presses "Ok" twice. Each press opens its pickers while the step is still
    // running, so the four answers queued after it serve as two pairs: taker Anne with the partner
    // left open, then taker Bruno with partner Emma.
    seam.modalSteps = {[&](QDialog &dlg) {
                           auto &d = static_cast<Tformcalc &>(dlg);
                           enter(d, pointsOnly("45"));
                           QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
                           QTest::mouseClick(d.OKBtn, Qt::LeftButton);  // partner question left
                           stayedOpen = d.isVisible() && d.OKBtn->isEnabled() && d.Edit1->text() == "45" &&
                                        d.Edit3->text() == "+174";
                           QTest::mouseClick(d.OKBtn, Qt::LeftButton);  // asked again from the taker
                           okAgain = !d.isVisible();
                       },
                       pickerSteps::choose("Anne"), pickerSteps::cancel(), pickerSteps::choose("Bruno"),
                       pickerSteps::choose("Emma")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    QVERIFY(stayedOpen);
    QVERIFY(okAgain);
    const QStringList questions = seam.entries("picker");
    QCOMPARE(questions.size(), 4);
    // The third question is the taker again: Anne's answer from the first attempt was not kept,
    // and she appears in no role below.
    QVERIFY(questions[2].startsWith("Qui était le preneur ?"));
    // Backing out of a question is no error: nothing is said.
    QCOMPARE(seam.entries("tell"), QStringList());
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{2});
    QCOMPARE((QList<int>{t.game.LESPARTIES[1].PRENEUR, t.game.LESPARTIES[1].APPELE}), (QList<int>{2, 5}));
    // The attack's 174 is shared: Emma, the partner, takes a third, 58, and Bruno keeps 116. The
    // three defenders pay 58 each.
    QCOMPARE(t.totals(), (QList<int>{-58, 116, -58, -58, 58}));
}

// Escape in a role question is no refusal: the dialog stays as it was, and
// "Ok" asks again from the first question.
void TestScoreDialog::escapeInAQuestionKeepsTheDialog()
{
    ScriptedDialogs seam;
    // Five play and two sit out, so "Ok" asks four roles: both dead seats, the taker and the
    // partner.
    Table t({"Anne", "Bruno", "Claire", "Denis", "Emma", "Fanny", "Gilles"}, 5, 2);
    bool kept = false;
    const auto escape = [](QDialog &d) { QTest::keyClick(pickerSteps::picker(d).ListBox1, Qt::Key_Escape); };
    seam.modalSteps = {[&](QDialog &dlg) {
                           auto &d = static_cast<Tformcalc &>(dlg);
                           Entries e = pointsOnly("45");
                           // A simple poignée adds 20 to the 58, and 78 from three defenders gives
                           // the 234 checked below. It also gives the test a toggle that a reset
                           // would visibly release.
                           e.poignee = 1;
                           enter(d, e);
                           QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
                           const QString explained = d.Memo1->toPlainText();
                           // Uses the first two answers: Anne as dead, then Escape. The next press
                           // starts over and uses the remaining four.
                           QTest::mouseClick(d.OKBtn, Qt::LeftButton);  // Escape in the second dead seat
                           kept = d.isVisible() && d.OKBtn->isEnabled() && d.Edit1->text() == "45" &&
                                  d.SpeedButton16->isChecked() && d.Edit3->text() == "+234" &&
                                  d.Memo1->toPlainText() == explained;
                           QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                       },
                       pickerSteps::choose("Anne"), escape, pickerSteps::choose("Anne"),
                       pickerSteps::choose("Denis"), pickerSteps::choose("Claire"), pickerSteps::choose("Emma")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    QVERIFY(kept);
    QCOMPARE(seam.entries("tell"), QStringList());
    QVERIFY(seam.entries("picker").at(2).startsWith(QStringLiteral("Qui jouait le mort ?")));
    const TCALCUL &d = t.game.LESPARTIES[1];
    // Dead Anne and Denis, taker Claire, partner Emma: four different seats, each in the role of
    // the question it answered.
    QCOMPARE((QList<int>{d.MORT1, d.MORT2, d.PRENEUR, d.APPELE}), (QList<int>{1, 4, 3, 5}));
}

void TestScoreDialog::headingNamesTheDeal_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("morts");
    QTest::addColumn<int>("dealer");  // the game's next dealer, 0 for nobody chosen
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("heading");

    // With no dealer chosen, the first seat deals.
    QTest::newRow("four seats, seat 1 deals") << 4 << 0 << 0 << "3" << "Donne 3 — donneur : Anne";
    QTest::newRow("five seats, one out: the dealer") << 5 << 1 << 5 << "1" << "Donne 1 — donneur : Emma — morts : Emma";
    // The facing seat is three further on: dealer at seat 3, Claire, and 3 + 3 = 6, Fanny.
    QTest::newRow("seven seats, two out: the dealer and the seat facing him")
        << 7 << 2 << 3 << "8" << "Donne 8 — donneur : Claire — morts : Claire, Fanny";
    QTest::newRow("nobody named: the number alone") << 0 << 0 << 0 << "1" << "Donne 1";
}

void TestScoreDialog::headingNamesTheDeal()
{
    QFETCH(int, names);
    QFETCH(int, morts);
    QFETCH(int, dealer);
    QFETCH(QString, number);
    QFETCH(QString, heading);
    const QStringList seven{"Anne", "Bruno", "Claire", "Denis", "Emma", "Fanny", "Gilles"};
    ScriptedDialogs seam;
    // The players are the named seats less those out, but at least three: seven names with two out
    // give five, and the row without names still gives a table of three.
    Table t(seven.mid(0, names), std::max(names - morts, 3), morts);
    t.game.DONNEUR = dealer;
    t.dialog.Edit2->setText(number);
    QString shown;
    QString named;
    // The label is read while the dialog is open, since the heading has to match the number and
    // dealer set just before. The accessible name must say the same, for screen readers.
    seam.modalSteps = {[&](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        shown = d.LabelDonne->text();
        named = d.LabelDonne->accessibleName();
    }};
    velmora::dialogs().runModal(t.dialog);
    QCOMPARE(shown, heading);
    QCOMPARE(named, heading);
    QCOMPARE(t.dialog.heading(), heading);
}

// A new deal opens with an empty explanation; a computation not stored yet
// keeps its own.
void TestScoreDialog::opensWithoutTheLastExplanation()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
    seam.modalSteps = {enterDeal([](Tformcalc &d) { enter(d, pointsOnly("45")); }), pickerSteps::choose("Anne")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    // A text the memo never holds, so that a dialog which did not open cannot pass for one that
    // opened empty.
    QString onOpening = QStringLiteral("not opened");
    // Notes the explanation found on opening, then computes a deal and leaves without storing it.
    // Run twice, it sees first what a stored deal left behind, then what its own unstored
    // computation did.
    const auto look = [&onOpening](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        onOpening = d.Memo1->toPlainText();
        QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
        d.reject();
    };
    seam.modalSteps = {look};
    velmora::dialogs().runModal(t.dialog);
    QCOMPARE(onOpening, QString());
    seam.modalSteps = {look};
    velmora::dialogs().runModal(t.dialog);
    QVERIFY(onOpening.startsWith(QStringLiteral("Détail du score")));
}

void TestScoreDialog::tableOfSixOrSevenPlayersRefused_data()
{
    QTest::addColumn<int>("nombre");
    QTest::newRow("six players") << 6;
    QTest::newRow("seven players") << 7;
}

// A table where six or seven would play (a game read from an older file)
// stores no deal and says why, before any question.
void TestScoreDialog::tableOfSixOrSevenPlayersRefused()
{
    QFETCH(int, nombre);
    ScriptedDialogs seam;
    // Nobody is set to sit out, so six or seven seats would all have to play the deal.
    Table t({"Anne", "Bruno", "Claire", "Denis", "Emma", "Fanny", "Gilles"}, nombre);
    bool stayedOpen = false;
    seam.modalSteps = {[&](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        enter(d, pointsOnly("45"));
        QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        stayedOpen = d.isVisible();
    }};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Rejected));
    QVERIFY(stayedOpen);
    QCOMPARE(seam.entries("tell"),
             QStringList{QStringLiteral("erreur | Une donne se joue à trois, quatre ou cinq joueurs, pas à %1 : "
                                        "choisissez le nombre de morts.")
                             .arg(nombre)});
    // No picker may open: the table is refused before the first role, so the user does not answer
    // questions for nothing.
    QCOMPARE(seam.entries("picker"), QStringList());
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{1});
}

// The message speaks of the counter, which is one less than the deal's number: a counter of 0 to
// 99999 allows deals 1 to 100000. Hence 0 and 100001 are the nearest numbers refused.
void TestScoreDialog::dealNumberOutOfRange_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("negative") << QStringLiteral("-3");
    QTest::newRow("zero") << QStringLiteral("0");
    // A game that long could no longer be loaded again.
    QTest::newRow("past the most deals a game holds") << QStringLiteral("100001");
    QTest::newRow("largest whole number") << QStringLiteral("2147483647");
}

void TestScoreDialog::dealNumberOutOfRange()
{
    QFETCH(QString, number);
    ScriptedDialogs seam;
    Table t(kFour, 4);
    // Set from code, since the user cannot type in this field; it stands for a counter that went
    // wrong elsewhere.
    t.dialog.Edit2->setText(number);
    seam.modalSteps = {enterDeal([](Tformcalc &d) { enter(d, pointsOnly("45")); })};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Rejected));
    // Refused before any role is asked.
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(seam.entries("picker").isEmpty());
    QCOMPARE(seam.entries("tell"),
             QStringList{QStringLiteral("erreur | Le compteur de donnes doit être un nombre entier de 0 à 99999.")});
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(t.counter.text(), QStringLiteral("0"));
    QVERIFY(!t.game.VMCHANGE);
    QCOMPARE(t.totals(), (QList<int>{0, 0, 0, 0}));
}

void TestScoreDialog::annulerResetsNothing()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
    // Cancels with a full computation on show. A simple poignée on top of the 45 points makes it
    // 58 + 20 = 78 a defender, 234 in all, a figure the presets could not produce.
    seam.modalSteps = {[](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        enter(d, pointsOnly("45"));
        click(d.SpeedButton16);
        QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    }};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Rejected));
    QCOMPARE(t.dialog.Edit1->text(), QStringLiteral("45"));
    QVERIFY(t.dialog.SpeedButton16->isChecked());
    QCOMPARE(t.dialog.Edit3->text(), QStringLiteral("+234"));
    QCOMPARE(memoLines(t.dialog).first(), QStringLiteral("Détail du score"));
    // The dialog keeps what was entered while the game keeps nothing: slot 0 is still alone and
    // the counter has not moved.
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(t.counter.text(), QStringLiteral("0"));
}

void TestScoreDialog::aideRunsTheHelp()
{
    Table t(kFour, 4);
    int asked = 0;
    // The dialog does not open the help itself but calls this function, so a counter is enough to
    // see that one click asks for it once.
    t.dialog.helpCommand = [&] { ++asked; };
    t.dialog.show();
    QTest::mouseClick(t.dialog.HelpBtn, Qt::LeftButton);
    QCOMPARE(asked, 1);
}

int main(int argc, char *argv[])
{
    // Set before the application object, which reads the locale from the environment when it is
    // built. The tests compare French texts, whatever the language of the machine they run on.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QApplication app(argc, argv);
    TestScoreDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scoredialog.moc"

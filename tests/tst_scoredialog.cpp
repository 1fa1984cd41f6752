#include "core/game.h"
#include "core/messages.h"
#include "scripteddialogs.h"
#include "ui/namepicker.h"
#include "ui/scoredialog.h"

#include <QApplication>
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

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

QColor textColour(const QLineEdit *e) { return e->palette().color(QPalette::Text); }

// What the user sets in the dialog, by clicks and typing.
struct Entries {
    QString points = QStringLiteral("0");
    bool defencePoints = false;
    int bouts = 2;
    bool defenceBouts = false;
    int contract = 2;  // 1, 2, 4, 6
    int petit = 0;     // 0 none, 1 brought by the taker's side, 2 by the defence
    int poignee = 0;   // 0 none, 1 simple, 2 double, 3 triple
    bool announced = false;
    bool made = false;
};

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

void enter(Tformcalc &d, const Entries &e)
{
    d.Edit1->clear();
    QTest::keyClicks(d.Edit1, e.points);
    click(e.defencePoints ? d.SpeedButton2 : d.SpeedButton1);
    click(QList<QToolButton *>{d.SpeedButton7, d.SpeedButton8, d.SpeedButton9, d.SpeedButton10}[e.bouts]);
    click(e.defenceBouts ? d.SpeedButton12 : d.SpeedButton11);
    click(e.contract == 1 ? d.SpeedButton3 : e.contract == 2 ? d.SpeedButton4 : e.contract == 4 ? d.SpeedButton5 : d.SpeedButton6);
    if (e.petit != 0) {
        click(d.SpeedButton13);
        click(e.petit == 1 ? d.SpeedButton15 : d.SpeedButton19);
    }
    if (e.poignee != 0)
        click(QList<QToolButton *>{d.SpeedButton16, d.SpeedButton17, d.SpeedButton18}[e.poignee - 1]);
    if (e.announced)
        click(d.SpeedButton20);
    if (e.made)
        click(d.SpeedButton14);
}

Entries pointsOnly(const QString &p)
{
    Entries e;
    e.points = p;
    return e;
}

QStringList memoLines(const Tformcalc &d) { return d.Memo1->toPlainText().split(QLatin1Char('\n')); }

// A table of named seats and the dialog with its picker, as at start-up.
struct Table {
    Game game;
    QLineEdit counter;
    Tformcalc dialog{game, counter};
    TFormQui picker{game};

    explicit Table(const QStringList &names, int nombre, int morts = 0)
    {
        for (int n = 1; n <= velmora::kMaxSeats; ++n)
            game.JOUEUR[static_cast<std::size_t>(n)].NOMS = n <= names.size() ? names[n - 1].toStdString() : "";
        game.NOMBRE = static_cast<std::uint8_t>(nombre);
        game.MORTS = static_cast<std::uint8_t>(morts);
        counter.setText(QStringLiteral("0"));
        dialog.setNamePicker(&picker);
    }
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

Q_DECLARE_METATYPE(Entries)

class TestScoreDialog : public QObject {
    Q_OBJECT
private slots:
    void builtState();
    void tabOrder();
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
    void dealNumberOutOfRange_data();
    void dealNumberOutOfRange();
    void annulerResetsNothing();
    void aideRunsTheHelp();
};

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
    QCOMPARE(d.SpeedButton1->text(), QStringLiteral("le preneur"));
    QCOMPARE(d.SpeedButton2->text(), QStringLiteral("la défense"));
    QCOMPARE(d.Label4->text(), QStringLiteral("nombre de bouts"));
    QCOMPARE(d.Label3->text(), QStringLiteral("contrat demandé"));
    QCOMPARE(d.SpeedButton6->text(), QStringLiteral("garde contre le chien"));
    QCOMPARE(d.SpeedButton13->text(), QStringLiteral("petit au bout"));
    QCOMPARE(d.SpeedButton18->text(), QStringLiteral("poignée triple"));
    QCOMPARE(d.SpeedButton14->text(), QStringLiteral("chelem réalisé"));
    QCOMPARE(d.BitBtn4->text(), QStringLiteral("CALCULER"));
    QCOMPARE(d.Label8->text(), QStringLiteral("le preneur marque :"));
    QCOMPARE(d.Label9->text(), QStringLiteral("la défense marque :"));
    QCOMPARE(d.OKBtn->text(), QStringLiteral("Ok"));
    QCOMPARE(d.CancelBtn->text(), QStringLiteral("annuler"));
    QCOMPARE(d.HelpBtn->text(), QStringLiteral("aide"));

    QCOMPARE(d.Edit2->text(), QStringLiteral("1"));
    QVERIFY(d.Edit2->isReadOnly());
    QCOMPARE(d.Edit1->text(), QStringLiteral("0"));
    QCOMPARE(d.Edit3->text(), QStringLiteral("à calculer"));
    QCOMPARE(d.Edit4->text(), QStringLiteral("à calculer"));
    QCOMPARE(textColour(d.Edit3), kBlack);
    QVERIFY(d.Memo1->toPlainText().isEmpty());
    QVERIFY(d.Memo1->isReadOnly());
    QVERIFY(!d.OKBtn->isEnabled());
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
    Table t(kFour, 4);
    Tformcalc &d = t.dialog;
    QList<QWidget *> order;
    QWidget *w = d.OKBtn;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == &d)
            order << w;
        w = w->nextInFocusChain();
    } while (w != d.OKBtn);
    QCOMPARE(order, (QList<QWidget *>{d.OKBtn, d.CancelBtn, d.HelpBtn, d.Edit1, d.Edit3, d.Edit4, d.BitBtn4}));
}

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
    QTest::newRow("a poignée clicked again is released")
        << QStringList{"SpeedButton17", "SpeedButton17"} << QStringList{}
        << QStringList{"SpeedButton16", "SpeedButton17", "SpeedButton18"};
    QTest::newRow("petit au bout pressed and released")
        << QStringList{"SpeedButton13", "SpeedButton13"} << QStringList{} << QStringList{"SpeedButton13"};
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

void TestScoreDialog::calculer_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("attack");
    QTest::addColumn<QColor>("attackColour");
    QTest::addColumn<QString>("defence");
    QTest::addColumn<QColor>("defenceColour");
    QTest::addColumn<int>("score");

    QTest::newRow("default garde at four, 36 points") << 4 << pointsOnly("36") << "-180" << kRed << "+60" << kBlue << -60;
    QTest::newRow("worked example 1: garde won at four")
        << 4 << pointsOnly("45") << "+174" << kBlue << "-58" << kRed << 58;
    Entries defence = pointsOnly("50");
    defence.defencePoints = true;
    QTest::newRow("points typed for the defence count 91 minus them")
        << 4 << defence << "+150" << kBlue << "-50" << kRed << 50;
    QTest::newRow("no points at all") << 4 << pointsOnly("0") << "-396" << kRed << "+132" << kBlue << -132;
    Entries five = pointsOnly("50");
    five.defencePoints = true;
    five.bouts = 1;
    five.defenceBouts = true;
    five.contract = 4;
    five.petit = 2;
    five.poignee = 1;
    QTest::newRow("worked example 2 at five") << 5 << five << "+240" << kBlue << "-80" << kRed << 80;
    Entries three = pointsOnly("40");
    three.bouts = 1;
    three.contract = 1;
    three.petit = 1;
    three.poignee = 2;
    QTest::newRow("worked example 3 at three") << 3 << three << "-112" << kRed << "+56" << kBlue << -56;
    Entries zero = pointsOnly("36");
    zero.bouts = 3;
    zero.contract = 1;
    QTest::newRow("a margin of zero is won") << 4 << zero << "+75" << kBlue << "-25" << kRed << 25;
    Entries failed = pointsOnly("40");
    failed.bouts = 3;
    failed.announced = true;
    QTest::newRow("chelem announced and failed") << 4 << failed << "-426" << kRed << "+142" << kBlue << -142;
    Entries made = pointsOnly("91");
    made.bouts = 3;
    made.contract = 6;
    made.announced = true;
    made.made = true;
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
    QCOMPARE(memoLines(t.dialog).last() == QStringLiteral("L'appelé prend 1/3 des bénéfices ou pertes du preneur à sa charge."),
             nombre == 5);
}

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
    click(t.dialog.SpeedButton3);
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
    t.game.storeDeal(2, TCALCUL{});
    t.dialog.Edit2->setText(QStringLiteral("3"));
    seam.modalSteps = {enterDeal([](Tformcalc &d) { enter(d, pointsOnly("45")); }), pickerSteps::choose("Bruno")};
    const double before = QDate(1899, 12, 30).daysTo(QDate::currentDate());

    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("picker"), QStringList{"Qui était le preneur ? [Anne, Bruno, Claire, Denis]"});
    QVERIFY(seam.entries("tell").isEmpty());
    QCOMPARE(t.counter.text(), QStringLiteral("3"));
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
    QVERIFY(d.PETITAUBOUTPRENEUR);
    QCOMPARE(d.ATTAQUE, 174);
    QCOMPARE(d.DEFENSE, -58);
    QVERIFY(d.QUAND >= before && d.QUAND < before + 2);
    QCOMPARE(t.totals(), (QList<int>{-58, 174, -58, -58}));
    QCOMPARE(t.game.JOUEUR[2].NBGARDE, 1);
    QCOMPARE(t.game.JOUEUR[2].NBGAGNE, 1);
    QVERIFY(t.game.VMCHANGE);
    QCOMPARE(t.game.LESCORE, 58);
}

void TestScoreDialog::okResetsForTheNextDeal()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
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
    QCOMPARE(memoLines(d).first(), QStringLiteral("Détail du score"));
    QVERIFY(memoLines(d).contains(QStringLiteral("Pour une garde contre le chien, SIX fois ce score.")));
}

// The deal stored and the score applied come from the same entries: the
// totals are those a reload of the game would give.
void TestScoreDialog::okUsesTheEntriesAsTheyStand()
{
    ScriptedDialogs seam;
    Table t(kFour, 4);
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
    QCOMPARE(t.game.LESPARTIES[1].ATTAQUE, 87);
    QCOMPARE(t.totals(), (QList<int>{-29, 87, -29, -29}));
    QVERIFY(memoLines(t.dialog).contains(QStringLiteral("Pour une prise (petite ou pousse), une fois ce score.")));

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
    QVERIFY(t.dialog.OKBtn->isEnabled());

    // The next opening is at three seats; "Ok" straight away.
    t.game.JOUEUR[4].NOMS.clear();
    t.game.NOMBRE = 3;
    seam.modalSteps = {[](QDialog &dlg) { QTest::mouseClick(static_cast<Tformcalc &>(dlg).OKBtn, Qt::LeftButton); },
                       pickerSteps::choose("Anne")};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Accepted));
    QCOMPARE(t.totals(), (QList<int>{116, -58, -58}));
    QCOMPARE(t.game.LESPARTIES[1].ATTAQUE, 116);
}

void TestScoreDialog::pointsRefused_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<bool>("byOk");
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
    bool resultsShown = true;
    seam.modalSteps = {[&](QDialog &dlg) {
        auto &d = static_cast<Tformcalc &>(dlg);
        if (byOk) {
            // A deal worked out, then its points changed before "Ok".
            enter(d, pointsOnly("45"));
            QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
            d.Edit1->setText(points);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        } else {
            enter(d, pointsOnly(points));
            QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
            resultsShown = d.Edit3->text() != QStringLiteral("à calculer") || !d.Memo1->toPlainText().isEmpty() ||
                           d.OKBtn->isEnabled();
        }
    }};
    QCOMPARE(velmora::dialogs().runModal(t.dialog), int(QDialog::Rejected));
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("tell"), QStringList{"erreur | Les points doivent être un nombre entier de 0 à 91."});
    QVERIFY(seam.entries("picker").isEmpty());
    if (!byOk)
        QVERIFY(!resultsShown);
    QCOMPARE(t.counter.text(), QStringLiteral("0"));
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(t.totals(), (QList<int>{0, 0, 0, 0}));
    QVERIFY(!t.game.VMCHANGE);
}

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
    seam.modalSteps = {[&](QDialog &dlg) {
                           auto &d = static_cast<Tformcalc &>(dlg);
                           enter(d, pointsOnly("45"));
                           QTest::mouseClick(d.BitBtn4, Qt::LeftButton);
                           QTest::mouseClick(d.OKBtn, Qt::LeftButton);  // partner question cancelled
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
    QVERIFY(questions[2].startsWith("Qui était le preneur ?"));
    QCOMPARE(seam.entries("tell"), QStringList{"erreur | Vous n'avez pas désigné le joueur appelé."});
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{2});
    QCOMPARE((QList<int>{t.game.LESPARTIES[1].PRENEUR, t.game.LESPARTIES[1].APPELE}), (QList<int>{2, 5}));
    QCOMPARE(t.totals(), (QList<int>{-58, 116, -58, -58, 58}));
}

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
    QCOMPARE(t.game.LESPARTIES.size(), std::size_t{1});
    QCOMPARE(t.counter.text(), QStringLiteral("0"));
}

void TestScoreDialog::aideRunsTheHelp()
{
    Table t(kFour, 4);
    int asked = 0;
    t.dialog.helpCommand = [&] { ++asked; };
    t.dialog.show();
    QTest::mouseClick(t.dialog.HelpBtn, Qt::LeftButton);
    QCOMPARE(asked, 1);
}

int main(int argc, char *argv[])
{
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QApplication app(argc, argv);
    TestScoreDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scoredialog.moc"

// The whole program's windows, created and wired as the program starts them,
// driven headless through the main window.
#include "core/game.h"
#include "scripteddialogs.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QLineEdit>
#include <QtTest>

namespace {

// Three deals at four players: Bruno's garde (+174), Claire's lost prise
// (-84), Anne's garde (+174).
const QByteArray kThreeDeals = "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\nmorts=0\nnombre=4\nparties=3\n\n"
                               "[1]\npreneur=2\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n\n"
                               "[2]\npreneur=3\nmort2=0\npoints=48\nnbbouts=1\ncontrat=1\n\n"
                               "[3]\npreneur=1\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\n";

// Answers the start-up question and notes which windows existed then.
class StartDialogs : public ScriptedDialogs {
public:
    int windowsWhenAsked = -1;
    bool ask(QWidget *parent, const QString &title, const QString &text) override
    {
        windowsWhenAsked = 0;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Tformcalc *>(w) || qobject_cast<TFormQui *>(w) || qobject_cast<TPostIt *>(w) ||
                qobject_cast<TFormGraph *>(w) || qobject_cast<TFormStat *>(w) || qobject_cast<TForm2 *>(w))
                ++windowsWhenAsked;
        }
        return ScriptedDialogs::ask(parent, title, text);
    }
};

QPoint cellCentre(TStringGrid *grid, int col, int row)
{
    return grid->visualItemRect(grid->item(row, col)).center();
}

void sendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint pos)
{
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

}  // namespace

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restoreQuestionComesBeforeTheOtherWindows();
    void windowsReachedFromTheMainWindow();
    void cancellingADealFromTheGrid();

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

void TestProgram::init()
{
    QVERIFY(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    QFile game(dir_.filePath(QStringLiteral("jeudi.vms")));
    QVERIFY(game.open(QIODevice::WriteOnly));
    game.write(kThreeDeals);
}

void TestProgram::cleanup() { QDir::setCurrent(previousDir_); }

void TestProgram::restoreQuestionComesBeforeTheOtherWindows()
{
    QFile ini(QStringLiteral("Velmora.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[general]\r\nsauvegarde=" + dir_.filePath(QStringLiteral("jeudi.vms")).toUtf8() + "\r\n");
    ini.close();

    StartDialogs seam;
    seam.answers = {true};
    velmora::Game game;
    ProgramWindows w(game, {});
    QCOMPARE(seam.entries(QStringLiteral("ask")),
             QStringList{QStringLiteral("Reprendre ? | Voulez-vous continuer la partie précédente ?")});
    QCOMPARE(seam.windowsWhenAsked, 0);
    QCOMPARE(w.Form1.Edit13->text(), QStringLiteral("3"));
    QCOMPARE(game.JOUEUR[1].TOTAL, 174 - 58 + 28);
}

void TestProgram::windowsReachedFromTheMainWindow()
{
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Form1));
    QVERIFY(seam.log.isEmpty());

    QTest::mouseClick(w.Form1.BitBtn2, Qt::LeftButton);
    QVERIFY(w.FormStat.isVisible());
    QCOMPARE(w.FormStat.cellText(1, 0), QStringLiteral("Anne"));
    QCOMPARE(w.FormStat.cellText(1, 1), QString::number(game.JOUEUR[1].TOTAL));

    QTest::mouseClick(w.Form1.BitBtn5, Qt::LeftButton);
    QVERIFY(w.FormGraph.isVisible());

    // A right press on Bruno's title cell shows his summary until released.
    TStringGrid *grid = w.Form1.StringGrid1;
    const QPoint bruno = cellCentre(grid, 2, 0);
    sendMouse(grid->viewport(), QEvent::MouseButtonPress, Qt::RightButton, bruno);
    QVERIFY(w.PostIt.isVisible());
    QVERIFY(w.PostIt.lines().join('\n').contains(QStringLiteral("Bruno")));
    sendMouse(grid->viewport(), QEvent::MouseButtonRelease, Qt::RightButton, bruno);
    QVERIFY(!w.PostIt.isVisible());

    // Closing the main window with an unchanged game asks nothing.
    w.Form1.close();
    QVERIFY(!w.Form1.isVisible());
    QVERIFY(seam.log.isEmpty());
}

void TestProgram::cancellingADealFromTheGrid()
{
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Form1));
    TStringGrid *grid = w.Form1.StringGrid1;

    seam.answers = {true};
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 1, 2));
    QCOMPARE(seam.entries(QStringLiteral("ask")).size(), 1);
    QVERIFY(game.VMCHANGE);
    // Claire's lost prise no longer counts: Bruno's garde and Anne's remain.
    QCOMPARE(grid->Cells(0, 2), QString());
    QCOMPARE(grid->Cells(1, 2), QString());
    QCOMPARE(w.Form1.scoreField(1)->text(), QStringLiteral("+116"));
    QCOMPARE(w.Form1.scoreField(3)->text(), QString::number(-58 - 58));
    QCOMPARE(game.JOUEUR[3].NBPRISE, 0);

    // Closing now offers to save the changed game; No closes anyway.
    seam.answers = {false};
    w.Form1.close();
    QCOMPARE(seam.entries(QStringLiteral("ask")).last(),
             QStringLiteral("sauvegarde ? | Voulez-vous enregistrer la partie ?"));
    QVERIFY(!w.Form1.isVisible());
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

// The whole program's windows, created and wired as the program starts them,
// driven headless through the main window.
#include "core/game.h"
#include "core/scoring.h"
#include "keyboard.h"
#include "scripteddialogs.h"
#include "ui/commandline.h"
#include "ui/programwindows.h"
#include "ui/standardicon.h"
#include "ui/stringgrid.h"
#include "ui/uitext.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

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
    void initTestCase();
    void init();
    void cleanup();
    void restoreQuestionComesBeforeTheOtherWindows();
    void gameNamedOnTheCommandLine_data();
    void gameNamedOnTheCommandLine();
    void windowsReachedFromTheMainWindow();
    void cancellingADealFromTheGrid();
    void aWholeDealFromTheKeyboard();
    void rightPressesLeaveTheSelection();
    void sansFontNamesTheFaceItIsDrawnIn();
    void iconsDrawnAsThePlatformStyleDrawsThem_data();
    void iconsDrawnAsThePlatformStyleDrawsThem();

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

// The program runs with its own style, as it starts.
void TestProgram::initTestCase() { QApplication::setStyle(new velmora::DeferredIconStyle); }

void TestProgram::init()
{
    QVERIFY(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    QFile game(dir_.filePath(QStringLiteral("jeudi.vms")));
    QVERIFY(game.open(QIODevice::WriteOnly));
    game.write(kThreeDeals);
    // Each test starts as after a run that saved its game, with no recovery
    // copy of its own and none in the user's folder.
    QFile::remove(dir_.filePath(QStringLiteral("velmora-reprise.vms")));
    QDir(dir_.filePath(QStringLiteral("state"))).removeRecursively();
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
    QDir(dir_.filePath(QStringLiteral("config"))).removeRecursively();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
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

void TestProgram::gameNamedOnTheCommandLine_data()
{
    QTest::addColumn<QByteArrayList>("arguments");  // names in the test's folder, in bytes
    QTest::addColumn<QStringList>("refused");       // as the error box shows them
    QTest::addColumn<QString>("deals");

    QTest::newRow("a UTF-8 name") << QByteArrayList{"\xc3\xa9t\xc3\xa9.vms"} << QStringList{} << "3";
    QTest::newRow("a Latin-1 name") << QByteArrayList{"caf\xe9.vms"} << QStringList{"caf\\xE9.vms"} << "0";
    QTest::newRow("two names, one of them Latin-1")
        << QByteArrayList{"jeudi.vms", "caf\xe9.vms"} << QStringList{"caf\\xE9.vms"} << "0";
}

// The program is handed its arguments in bytes: a name that is not UTF-8
// gets an error box, never an empty table in silence nor another file.
void TestProgram::gameNamedOnTheCommandLine()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, refused);
    QFETCH(QString, deals);
    QFile::remove(QStringLiteral("Velmora.ini"));
    const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
    // Qt cannot remove what it cannot name.
    const auto removeThem = qScopeGuard([&arguments] {
        for (const QByteArray &name : std::as_const(arguments))
            ::unlink(name.constData());
    });
    for (QByteArray &name : arguments) {
        name = folder + name;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, kThreeDeals.constData(), static_cast<std::size_t>(kThreeDeals.size())),
                 kThreeDeals.size());
        ::close(fd);
    }
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, gameFileArguments(arguments));
    QStringList told;
    for (const QString &name : refused)
        told << QStringLiteral("erreur | Le nom de fichier « %1 » n'est pas en UTF-8 : Velmora ne peut pas ouvrir ce "
                               "fichier. Renommez-le.")
                    .arg(dir_.filePath(name));
    QCOMPARE(seam.entries(QStringLiteral("tell")), told);
    QCOMPARE(seam.icons, QList<velmora::DialogSeam::Icon>(told.size(), velmora::DialogSeam::Icon::Error));
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(w.Form1.Edit13->text(), deals);
    QCOMPARE(w.Form1.NEWSAVE.isEmpty(), deals == QLatin1String("0"));
}

void TestProgram::windowsReachedFromTheMainWindow()
{
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Form1));
    QVERIFY(seam.log.isEmpty());
    // The windows of later moments are made the first time they are asked
    // for, and none of them keeps the program running.
    const auto madeLater = [] {
        QList<QWidget *> made;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<Tformcalc *>(window) || qobject_cast<TFormQui *>(window) ||
                qobject_cast<TFormStat *>(window) || qobject_cast<TForm2 *>(window))
                made << window;
        }
        return made;
    };
    QVERIFY(madeLater().isEmpty());

    QTest::mouseClick(w.Form1.BitBtn2, Qt::LeftButton);
    QVERIFY(w.FormStat().isVisible());
    QCOMPARE(w.FormStat().cellText(1, 0), QStringLiteral("Anne"));
    QCOMPARE(w.FormStat().cellText(1, 1), QString::number(game.JOUEUR[1].TOTAL));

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

    QCOMPARE(madeLater(), QList<QWidget *>{&w.FormStat()});
    w.formcalc();
    w.FormQui();
    w.Form2();
    QCOMPARE(madeLater().size(), 4);
    for (QWidget *window : madeLater())
        QVERIFY2(!window->testAttribute(Qt::WA_QuitOnClose), qPrintable(window->objectName()));
    QVERIFY(w.Form1.testAttribute(Qt::WA_QuitOnClose));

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
    QCOMPARE(grid->Cells(0, 2), QStringLiteral("2"));
    QCOMPARE(grid->Cells(1, 2), QStringLiteral("annulée"));
    QCOMPARE(grid->Cells(2, 2), QString());
    QCOMPARE(w.Form1.scoreField(1)->text(), QStringLiteral("+116"));
    QCOMPARE(w.Form1.scoreField(3)->text(), QString::number(-58 - 58));
    QCOMPARE(game.JOUEUR[3].NBPRISE, 0);
    QCOMPARE(QApplication::focusWidget(), w.Form1.BitBtn4);

    // Delete on deal 3's row asks by its number and cancels it, one step
    // "Annuler" takes back.
    w.Form1.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.Form1));
    grid->setFocus();
    grid->setCurrentCell(3, 1);
    seam.answers = {true};
    QVERIFY(keyboard::press(Qt::Key_Delete));
    QCOMPARE(seam.entries(QStringLiteral("ask")).last(), QStringLiteral("suppression | Annuler la donne n° 3 ?"));
    QVERIFY(!game.LESPARTIES[3].VISIBLE);
    QCOMPARE(grid->Cells(1, 3), QStringLiteral("annulée"));
    QCOMPARE(w.Form1.scoreField(2)->text(), QStringLiteral("+174"));
    QCOMPARE(QApplication::focusWidget(), w.Form1.BitBtn4);
    QVERIFY(keyboard::press(Qt::Key_Z, Qt::ControlModifier));
    QVERIFY(game.LESPARTIES[3].VISIBLE);
    QCOMPARE(grid->Cells(1, 3), QStringLiteral("+116"));
    QVERIFY(!game.LESPARTIES[2].VISIBLE);

    // Closing now offers to save the changed game; No closes anyway.
    seam.answers = {false};
    w.Form1.close();
    QCOMPARE(seam.entries(QStringLiteral("ask")).last(),
             QStringLiteral("sauvegarde ? | Voulez-vous enregistrer la partie ?"));
    QVERIFY(!w.Form1.isVisible());
}

void TestProgram::aWholeDealFromTheKeyboard()
{
    QFile table(dir_.filePath(QStringLiteral("cinq.vms")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=Elise\nmorts=0\nnombre=5\nparties=0\n");
    table.close();

    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {table.fileName()});
    w.Form1.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.Form1));
    w.Form1.Edit1->setFocus();

    // Anne takes a garde sans with 45 points, the defence holding two
    // oudlers, a poignée double announced; she calls Claire. Twelve strokes:
    //   Alt+A                  "Ajouter un score", the points field selected
    //   4 5                    the points
    //   Alt+F                  oudlers on the defence's side ("dé_fense")
    //   Alt+S                  "garde _sans le chien"
    //   Alt+U                  "poignée do_uble"
    //   Alt+C                  "_CALCULER", which hands the focus to "Ok"
    //   Return                 "Ok": who took?
    //   Down Return            the first name, Anne
    //   C Return               who was called? Claire
    int strokes = 0;
    const auto waitActive = [](QWidget &window) { return QTest::qWaitForWindowActive(&window); };
    seam.modalSteps = {
        [&](QDialog &d) {
            QVERIFY(waitActive(d));
            QCOMPARE(QApplication::focusWidget(), w.formcalc().Edit1);
            QCOMPARE(w.formcalc().Edit1->selectedText(), QStringLiteral("0"));
            QVERIFY(keyboard::type(QStringLiteral("45")));
            QVERIFY(keyboard::alt(Qt::Key_F));
            QVERIFY(keyboard::alt(Qt::Key_S));
            QVERIFY(keyboard::alt(Qt::Key_U));
            QVERIFY(keyboard::alt(Qt::Key_C));
            strokes += 6;
            QTRY_COMPARE(QApplication::focusWidget(), w.formcalc().OKBtn);
            QVERIFY(keyboard::press(Qt::Key_Return));
            ++strokes;
        },
        [&](QDialog &d) {
            QVERIFY(waitActive(d));
            QVERIFY(keyboard::press(Qt::Key_Down));
            QVERIFY(keyboard::press(Qt::Key_Return));
            strokes += 2;
        },
        [&](QDialog &d) {
            QVERIFY(waitActive(d));
            QVERIFY(keyboard::type(QStringLiteral("c")));
            QVERIFY(keyboard::press(Qt::Key_Return));
            strokes += 2;
        },
    };
    QVERIFY(keyboard::alt(Qt::Key_A));
    ++strokes;
    QTRY_VERIFY(seam.modalSteps.empty() && !w.formcalc().isVisible());
    QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join('\n')));
    QVERIFY(seam.entries(QStringLiteral("tell")).isEmpty());
    QCOMPARE(strokes, 12);

    QCOMPARE(w.Form1.Edit13->text(), QStringLiteral("1"));
    const velmora::TCALCUL &deal = game.LESPARTIES.at(1);
    QCOMPARE(deal.POINTS, 45);
    QVERIFY(deal.POINTSPRENEUR);
    QCOMPARE(deal.NBBOUTS, 2);
    QVERIFY(!deal.BOUTSPRENEUR);
    QCOMPARE(deal.CONTRAT, 4);
    QVERIFY(deal.DOUBLE && !deal.SIMPLE && !deal.TRIPLE && !deal.PETITAUBOUT);
    QCOMPARE(int(deal.PRENEUR), 1);
    QCOMPARE(int(deal.APPELE), 3);
    const int L = velmora::CALCULSCORE(deal, 5).L;
    QVERIFY(L < 0);  // one oudler, 45 points: the garde sans is lost
    TStringGrid *grid = w.Form1.StringGrid1;
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->Cells(0, 1), QStringLiteral("1"));
    const QList<int> shares{2 * L, -L, L, -L, -L};
    for (int seat = 1; seat <= 5; ++seat)
        QCOMPARE(grid->Cells(seat, 1).toInt(), shares.at(seat - 1));
}

void TestProgram::rightPressesLeaveTheSelection()
{
    ScriptedDialogs seam;
    velmora::Game game;
    ProgramWindows w(game, {dir_.filePath(QStringLiteral("jeudi.vms"))});
    w.Form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.Form1));
    TStringGrid *grid = w.Form1.StringGrid1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
    const QModelIndexList chosen = grid->selectionModel()->selectedIndexes();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(grid->currentRow(), 1);

    // Two quick right presses on deal 3: Qt reports the second as a double
    // click, and each shows the note; the selection stays on deal 1.
    const QPoint deal3 = cellCentre(grid, 2, 3);
    for (QEvent::Type second : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        sendMouse(grid->viewport(), second, Qt::RightButton, deal3);
        QVERIFY(w.PostIt.isVisible());
        QVERIFY(w.PostIt.lines().join('\n').contains(QStringLiteral("Anne")));
        sendMouse(grid->viewport(), QEvent::MouseButtonRelease, Qt::RightButton, deal3);
        QVERIFY(!w.PostIt.isVisible());
    }
    QCOMPARE(grid->selectionModel()->selectedIndexes(), chosen);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(grid->currentColumn(), 1);
    QVERIFY(seam.log.isEmpty());
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

// The forms' font names the first installed face of its list, the one the
// whole list is drawn in.
void TestProgram::sansFontNamesTheFaceItIsDrawnIn()
{
    QFont whole;
    whole.setFamilies(velmora::sansFacesWanted());
    whole.setStyleHint(QFont::SansSerif);
    for (bool bold : {false, true}) {
        whole.setPixelSize(13);
        whole.setBold(bold);
        const QFont sans = velmora::sansFont(13, bold);
        QCOMPARE(QFontInfo(sans).family(), QFontInfo(whole).family());
        QCOMPARE(QFontInfo(sans).bold(), bold);
        QCOMPARE(QFontInfo(sans).pixelSize(), 13);
    }
    const QStringList &families = velmora::sansFamilies();
    if (families.size() == 1)
        QCOMPARE(QFontInfo(velmora::sansFont(11)).family(), families.first());
}

// Icons the program's style reads only when they are drawn look as the
// platform's style draws them: the arrow of a menu bar too narrow for its
// menus, and the buttons' standard icons, which ask the style in turn.
void TestProgram::iconsDrawnAsThePlatformStyleDrawsThem_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("fromMenuBar");
    QTest::newRow("menu bar arrow") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << true;
    QTest::newRow("vertical arrow") << int(QStyle::SP_ToolBarVerticalExtensionButton) << false;
    QTest::newRow("ok") << int(QStyle::SP_DialogOkButton) << false;
    QTest::newRow("help") << int(QStyle::SP_DialogHelpButton) << false;
}

void TestProgram::iconsDrawnAsThePlatformStyleDrawsThem()
{
    QFETCH(int, which);
    QFETCH(bool, fromMenuBar);
    const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
    auto *style = qobject_cast<velmora::DeferredIconStyle *>(QApplication::style());
    QVERIFY(style);

    QIcon icon = style->standardIcon(pixmap);
    QMenuBar bar;
    if (fromMenuBar) {
        const auto *arrow = bar.findChild<QToolButton *>();
        QVERIFY(arrow);
        icon = arrow->icon();
    }
    const QIcon platform = style->baseStyle()->standardIcon(pixmap);
    for (int side : {16, 32}) {
        const QImage drawn = icon.pixmap(side).toImage();
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn, platform.pixmap(side).toImage());
    }
    QCOMPARE(velmora::standardIcon(pixmap).pixmap(16).toImage(), platform.pixmap(16).toImage());
}

// The live table in the program: after every kind of step the viewers hold
// the game the main window shows; the window gives the address, its QR code
// and the viewers, and the server stops with it and with the program.
// Everything is served on 127.0.0.1.

#include "live/qrcode.h"
#include "livefixture.h"
#include "scripteddialogs.h"
#include "tablefixture.h"
#include "ui/dealerdisplay.h"
#include "ui/livetablewindow.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QFileInfo>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

using velmora::Game;

namespace {

const QStringList kNames{"Anne", "Bruno", "Claire", "Denis", "Emma"};
// Port 0 leaves the choice of a free port to the system, so tests running side by side do not
// collide; the real port is read back from the server once it has started.
const velmora::live::Endpoint kLoopback{QHostAddress(QHostAddress::LocalHost), 0};

// The live table's window as this test links it, where the program loads
// it from its module.
std::unique_ptr<LiveTable> linkedLiveTable(const Game &game) { return std::make_unique<LiveTableWindow>(game); }

// The program's windows over one game, with the live table linked in. The game is declared before
// the windows built on it, so it is constructed first and destroyed last; swapping the two members
// would hand the windows a game not yet alive.
struct Evening {
    Game game;
    ProgramWindows w;
    Evening() : w(game, {}, linkedLiveTable) {}
    TForm1 &f() { return w.Form1; }
    LiveTableWindow &live() { return static_cast<LiveTableWindow &>(*w.liveTable()); }
};

// A figure as the window writes it: "+" above zero.
int figure(const QString &text)
{
    // "+174" gives 174 and "-58" gives -58. A text that holds no number gives 0, since toInt
    // returns 0 when it fails, so an empty cell compares equal to a total of 0.
    return (text.startsWith(QLatin1Char('+')) ? text.mid(1) : text).toInt();
}

// Compares the state a viewer holds with what the main window shows.
void compareWithWindow(Evening &e, const QJsonObject &state)
{
    // A comparison that fails returns from this helper alone, not from the test that called it, so
    // the caller has to ask currentTestFailed afterwards.
    TForm1 &f = e.f();
    TStringGrid *grid = f.StringGrid1;
    const QJsonArray names = state.value("noms").toArray();
    // The grid keeps three columns, named or not.
    QCOMPARE(std::max<qsizetype>(names.size(), 3), grid->columnCount() - 1);
    // Columns beyond the named seats exist when fewer than three players are named; their titles
    // must be blank. Column 0 holds the deal numbers, so seat n is column n, while names, counted
    // from 0, is read at n - 1.
    for (int seat = names.size() + 1; seat < grid->columnCount(); ++seat)
        QCOMPARE(grid->Cells(seat, 0), QString());
    for (int seat = 1; seat <= names.size(); ++seat) {
        QCOMPARE(names.at(seat - 1).toString(), grid->Cells(seat, 0));
        if (!f.scoreField(seat)->isHidden())
            QCOMPARE(state.value("totaux").toArray().at(seat - 1).toInt(), figure(f.scoreField(seat)->text()));
    }
    QLabel *dealer = f.dealerDisplay().label();
    if (dealer->isHidden()) {
        QVERIFY(state.value("donneur").isNull());
    } else {
        // The dealer is sent as a seat counted from 1, or as null when the window shows none;
        // toInt would turn that null into 0 and names.at would then be asked for -1, hence the
        // branch.
        const int seat = state.value("donneur").toInt();
        QCOMPARE(dealer->text(), velmora::msg(velmora::Msg::rsdonneur, {names.at(seat - 1).toString()}));
    }
    const QJsonArray deals = state.value("donnes").toArray();
    int rows = 0;
    // Rows are counted by their number in column 0, below the title row. The row count alone will
    // not do: a game without deals still shows one empty row, which would count as a deal.
    for (int r = 1; r < grid->rowCount(); ++r)
        rows += grid->Cells(0, r).isEmpty() ? 0 : 1;
    QCOMPARE(deals.size(), rows);
    for (const QJsonValue &value : deals) {
        const QJsonObject deal = value.toObject();
        const int r = deal.value("numero").toInt();
        QCOMPARE(grid->Cells(0, r), QString::number(r));
        if (deal.value("annulee").toBool()) {
            QCOMPARE(grid->Cells(1, r), velmora::msg(velmora::Msg::rsfeuilleannulee));
            continue;
        }
        // A seat that sat the deal out reads as a dash in the grid and is listed, counted from 1,
        // under morts. A total sent as null for a seat not listed there is passed over without a
        // comparison.
        const QJsonArray totals = deal.value("totaux").toArray();
        const QJsonArray out = deal.value("morts").toArray();
        for (int seat = 1; seat <= names.size(); ++seat) {
            const QString cell = grid->Cells(seat, r);
            if (out.contains(seat))
                QCOMPARE(cell, QStringLiteral("\u2013"));
            else if (!totals.at(seat - 1).isNull())
                QCOMPARE(totals.at(seat - 1).toInt(), figure(cell));
        }
    }
}

void addDeal(ScriptedDialogs &seam, Evening &e, const QString &taker, const QString &points = QStringLiteral("45"))
{
    // The form and the picker are queued before the click, since the click returns once the
    // dialogs it opened are done. The form comes first, then the question about the taker; a
    // four-seat table asks nothing more.
    seam.modalSteps.push_back(enterDeal(deal(points)));
    seam.modalSteps.push_back(pickerSteps::choose(taker));
    QTest::mouseClick(e.f().BitBtn4, Qt::LeftButton);
}

void play(ScriptedDialogs &seam, Evening &e, const QString &step)
{
    // A step is a verb, a number when it needs one, then a name without blanks: "name 2 Bertrand"
    // gives n = 2 and Bertrand at index 2. Without a number n is 0, and the verbs that come so do
    // not use it.
    const QStringList words = step.split(QLatin1Char(' '));
    const int n = words.size() > 1 ? words.at(1).toInt() : 0;
    if (words.first() == QLatin1String("add")) {
        addDeal(seam, e, kNames.at(n - 1));
    } else if (words.first() == QLatin1String("edit")) {
        // The edit acts on the deal of the current row, and row n is deal n, so the cell is chosen
        // before the menu entry is triggered. The deal becomes one of 70 points taken by Bruno.
        e.f().StringGrid1->setCurrentCell(n, 1);
        queueDeal(seam, deal(QStringLiteral("70"), 4), {QStringLiteral("Bruno")});
        e.f().MenuItemModifier->trigger();
    } else if (words.first() == QLatin1String("cancel")) {
        e.f().cancelDeal(n);
    } else if (words.first() == QLatin1String("undo")) {
        e.f().MenuItemAnnuler->trigger();
    } else if (words.first() == QLatin1String("redo")) {
        e.f().MenuItemRetablir->trigger();
    } else if (words.first() == QLatin1String("name")) {
        // Seat n takes another name.
        QLineEdit *field = e.f().nameField(n);
        erase(field);
        typeInto(field, words.at(2));
        editingDone(field);
    } else if (words.first() == QLatin1String("pass")) {
        e.f().dealerDisplay().passAction()->trigger();
    } else if (words.first() == QLatin1String("new")) {
        e.f().MenuItem2->trigger();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// Runs the program's windows in this process, except in programPrintsTheAddress, which starts the
// built program. init gives each test function and each data row its own scratch folder.
class TestLiveTable : public QObject {
    Q_OBJECT
private slots:
    void init();
    void viewersSeeTheWindow_data();
    void viewersSeeTheWindow();
    void windowShowsAddressCodeAndViewers();
    void closingTheWindowStopsTheServer();
    void endingTheProgramStopsTheServer();
    void menuEntrySitsBeforeQuit();
    void portTakenIsSaid();
    void commandLine_data();
    void commandLine();
    void programPrintsTheAddress();
    void missingModuleIsSaid();
    void codeHasItsQuietZone();

private:
    std::unique_ptr<ScratchFolder> scratch_;
};

void TestLiveTable::init()
{
    // The former folder goes first: it puts back the working directory it
    // found, and the new one must find the test's own.
    scratch_.reset();
    scratch_ = std::make_unique<ScratchFolder>();
    QVERIFY(scratch_->isValid());
}

void TestLiveTable::viewersSeeTheWindow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("stored") << QStringList{"add 1", "add 2", "add 3"};
    QTest::newRow("edited") << QStringList{"add 1", "add 2", "edit 1"};
    QTest::newRow("cancelled") << QStringList{"add 1", "add 2", "add 3", "cancel 2"};
    QTest::newRow("undone") << QStringList{"add 1", "add 2", "undo", "undo"};
    QTest::newRow("cancel undone and redone") << QStringList{"add 1", "add 2", "cancel 1", "undo", "redo"};
    QTest::newRow("edit undone") << QStringList{"add 1", "add 2", "edit 2", "undo"};
    QTest::newRow("renamed and passed") << QStringList{"add 1", "name 2 Bertrand", "pass"};
    QTest::newRow("new game") << QStringList{"add 1", "add 4", "new"};
}

void TestLiveTable::viewersSeeTheWindow()
{
    QFETCH(QStringList, steps);
    ScriptedDialogs seam;
    Evening e;
    QVERIFY(e.live().start(kLoopback));
    nameSeats(e.f(), kNames.mid(0, 4));
    Viewer viewer(e.live().server().url());
    QVERIFY(viewer.waitConnected());
    QVERIFY(viewer.waitStates(1));
    compareWithWindow(e, viewer.state());
    for (const QString &step : steps) {
        // Counted before the step, so that a state already received cannot pass for the answer to
        // it. One step may send several, as a name erased and typed again can, so the comparison
        // below waits until the last one equals the server's.
        const int before = viewer.received;
        if (step == QLatin1String("new"))
            seam.answers.push_back(false); // the changes are not saved
        play(seam, e, step);
        QVERIFY2(seam.unexpected.isEmpty(), qPrintable(seam.unexpected.join(QLatin1Char('\n'))));
        // The viewer hears of the step, and holds the game as it is now.
        QVERIFY2(viewer.waitStates(before + 1), qPrintable(step));
        QTRY_COMPARE_WITH_TIMEOUT(viewer.last, e.live().server().state(), 5000);
        compareWithWindow(e, viewer.state());
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after ") + step));
    }
}

void TestLiveTable::windowShowsAddressCodeAndViewers()
{
    ScriptedDialogs seam;
    Evening e;
    QVERIFY(e.live().start(kLoopback));
    LiveTableWindow &window = e.live();
    QVERIFY(window.isVisible());
    QCOMPARE(window.addressField()->text(), window.server().url().toString());
    QVERIFY(window.addressField()->isReadOnly());
    QVERIFY(!window.codeLabel()->pixmap().isNull());
    QCOMPARE(window.codeLabel()->accessibleDescription(), window.server().url().toString());
    // Named by loopback, the address leaves nothing to choose.
    QVERIFY(window.networkChoice()->isHidden());
    QCOMPARE(window.viewersLabel()->text(), velmora::msg(velmora::Msg::rsdirectspectateurs, {"0"}));
    Viewer viewer(window.server().url());
    QVERIFY(viewer.waitConnected());
    QTRY_COMPARE_WITH_TIMEOUT(window.viewersLabel()->text(), velmora::msg(velmora::Msg::rsdirectspectateurs, {"1"}),
                              5000);
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&window))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

void TestLiveTable::closingTheWindowStopsTheServer()
{
    ScriptedDialogs seam;
    Evening e;
    QVERIFY(e.live().start(kLoopback));
    const quint16 port = e.live().server().port();
    const QString firstToken = e.live().server().token();
    Viewer viewer(e.live().server().url());
    QVERIFY(viewer.waitConnected());
    QTRY_COMPARE_WITH_TIMEOUT(e.live().server().viewers(), 1, 5000);

    e.live().close();
    QVERIFY(!e.live().isVisible());
    QVERIFY(!e.live().server().isServing());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.socket.state() == QAbstractSocket::UnconnectedState, 5000);
    // No HTTP answer has status 0, so 0 here means that nobody replied on the former port.
    QCOMPARE(exchange(port, getRequest("/", port), 2000).status, 0);
    QVERIFY(e.live().addressField()->text().isEmpty());

    // Opened again, the table has a new address.
    QVERIFY(e.live().start(kLoopback));
    // The token is compared and not the port, because the system may well hand out the same free
    // port twice.
    QVERIFY(e.live().server().token() != firstToken);
}

void TestLiveTable::endingTheProgramStopsTheServer()
{
    ScriptedDialogs seam;
    quint16 port = 0;
    // Declared outside the block so that it outlives the program and can notice the lost
    // connection. Leaving the block destroys the windows without a call to close.
    std::unique_ptr<Viewer> viewer;
    {
        Evening e;
        QVERIFY(e.live().start(kLoopback));
        port = e.live().server().port();
        viewer = std::make_unique<Viewer>(e.live().server().url());
        QVERIFY(viewer->waitConnected());
    }
    QTRY_VERIFY_WITH_TIMEOUT(viewer->socket.state() == QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(exchange(port, getRequest("/", port), 2000).status, 0);
}

void TestLiveTable::menuEntrySitsBeforeQuit()
{
    ScriptedDialogs seam;
    Evening e;
    const QList<QAction *> actions = e.f().MenuItem1->actions();
    const qsizetype quit = actions.indexOf(e.f().MenuItem5);
    QVERIFY(quit >= 2);
    QCOMPARE(actions.at(quit - 1)->isSeparator(), true);
    QCOMPARE(actions.at(quit - 2)->text(), velmora::msg(velmora::Msg::rsdirectmenu));
    // Nothing is served until the user asks.
    QVERIFY(!e.live().server().isServing());
}

void TestLiveTable::portTakenIsSaid()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    ScriptedDialogs seam;
    Evening e;
    QVERIFY(!e.live().start({QHostAddress(QHostAddress::LocalHost), taken.serverPort()}));
    QVERIFY(!e.live().isVisible());
    QVERIFY(!e.live().server().isServing());
    QCOMPARE(seam.log.size(), 1);
    QVERIFY2(seam.log.first().contains(QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())),
             qPrintable(seam.log.first()));
}

void TestLiveTable::commandLine_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<bool>("serving");
    QTest::addColumn<QString>("told");
    QTest::newRow("loopback") << QByteArray("--direct=127.0.0.1:0") << true << QString();
    QTest::newRow("invalid") << QByteArray("--direct=127.0.0.1:port") << false
                             << "tell: " + velmora::msg(velmora::Msg::rserreur) + " | " +
                                    velmora::msg(velmora::Msg::rsdirectoptioninvalide, {"127.0.0.1:port"});
}

void TestLiveTable::commandLine()
{
    QFETCH(QByteArray, argument);
    QFETCH(bool, serving);
    QFETCH(QString, told);
    ScriptedDialogs seam;
    // The arguments as the program takes them from its command line.
    QList<QByteArray> arguments{"jeudi.vms", argument};
    // takeDirectArguments shortens the list it is given: the --direct option moves to the result
    // and the game's file stays behind alone.
    const QList<QByteArray> direct = takeDirectArguments(arguments);
    QCOMPARE(arguments, QList<QByteArray>{"jeudi.vms"});
    Evening e;
    e.live().startFromCommandLine(direct);
    QCOMPARE(e.live().server().isServing(), serving);
    QCOMPARE(e.live().isVisible(), serving);
    QCOMPARE(seam.log.join(QLatin1Char('\n')), told);
    if (serving)
        QCOMPARE(e.live().server().url().host(), QStringLiteral("127.0.0.1"));
}

void TestLiveTable::programPrintsTheAddress()
{
    QProcess p;
    p.setWorkingDirectory(scratch_->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets a home and a state folder inside the scratch folder, so it neither reads nor
    // changes the settings of whoever runs the tests. The rest of the environment is passed on,
    // and the offscreen platform lets it run without a display.
    env.insert(QStringLiteral("HOME"), scratch_->path());
    env.insert(QStringLiteral("XDG_STATE_HOME"), scratch_->statePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMORA_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    // The module's every name is looked up as it loads: one the program
    // does not give fails here, not on the evening it is first called.
    env.insert(QStringLiteral("LD_BIND_NOW"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_PATH), {QStringLiteral("--direct=127.0.0.1:0")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The port may not begin with 0, so the port 0 asked for must have been replaced by a real
    // one, and the pattern is anchored at both ends, so another line of text on the standard
    // output fails it.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^tableau en direct : http://127\\.0\\.0\\.1:[1-9][0-9]*/t/[0-9a-f]{32}/\n$"))
            .match(out)
            .hasMatch(),
        qPrintable(out));
}

// The program loads the table from the module beside it: without one, the
// menu entry says why there is no table, and the program goes on.
void TestLiveTable::missingModuleIsSaid()
{
    QVERIFY(!QFileInfo::exists(liveTableModulePath(QCoreApplication::applicationDirPath())));
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {});
    w.Form1.findChild<QAction *>(QStringLiteral("MenuItemDirect"))->trigger();
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(window->objectName() != QStringLiteral("FormDirect"));
    const QStringList told = seam.entries(QStringLiteral("tell"));
    QCOMPARE(told.size(), 1);
    // With an empty argument the message stops where the loader's reason would begin; that reason
    // depends on the system, so of it the module's file name alone is looked for.
    const QString start = velmora::msg(velmora::Msg::rserreur) + " | " +
                          velmora::msg(velmora::Msg::rsdirectmodule, {QString()});
    QVERIFY2(told.first().startsWith(start) && told.first().contains(QStringLiteral("velmora-livetable.so")),
             qPrintable(told.first()));
    // The program itself has its module beside it.
    QVERIFY(QFileInfo::exists(liveTableModulePath(QFileInfo(QStringLiteral(VELMORA_PATH)).absolutePath())));
}

void TestLiveTable::codeHasItsQuietZone()
{
    const QByteArray url = "http://192.168.1.20:43567/t/0123456789abcdef0123456789abcdef/";
    const velmora::live::QrCode code = velmora::live::qrCode(url);
    QVERIFY(code.size >= 21);
    // A QR code has 21 modules a side at its smallest and gains 4 with each version: a side of 25
    // leaves 8, which 4 divides.
    QCOMPARE((code.size - 17) % 4, 0);
    // The finder pattern's corner, dark in every code.
    QVERIFY(code.dark(0, 0) && code.dark(code.size - 1, 0) && code.dark(0, code.size - 1));
    const int module = 3;
    const QImage image = qrImage(code, module);
    // Four light modules on each side add 8 to the width: a code of 21 modules at 3 pixels each
    // makes 29 times 3 = 87 pixels.
    QCOMPARE(image.width(), (code.size + 8) * module);
    QCOMPARE(image.height(), image.width());
    // Twelve pixels are sampled from the left edge and twelve from the bottom one, halfway along,
    // where the zone must stay white; the pixel just past it, at 12 and 12, is the dark corner of
    // the finder pattern.
    for (int i = 0; i < 4 * module; ++i) {
        QCOMPARE(image.pixelColor(i, image.height() / 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 1 - i), QColor(Qt::white));
    }
    QCOMPARE(image.pixelColor(4 * module, 4 * module), QColor(Qt::black));
}

QTEST_MAIN(TestLiveTable)
#include "tst_livetable.moc"

// Nothing entered is lost: the recovery file written after every change,
// taken up again after the program was killed, and put away once the game is
// saved or let go.

#include "core/game.h"
#include "scripteddialogs.h"
#include "storage/recoveryfile.h"
#include "tablefixture.h"
#include "ui/gamehistory.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

#include <unistd.h>

using velmora::Game;

namespace {

const char *const kScenarioVariable = "VELMORA_RECOVERY_SCENARIO";

// Four players, two deals: a garde taken by Bruno, a prise taken by Claire.
const QByteArray kJeudi = "[general]\n1=Anne\n2=Bruno\n3=Claire\n4=Denis\n5=\n6=\n7=\nmorts=0\nnombre=4\nparties=2\n\n"
                          "[1]\npreneur=2\nmort2=0\npoints=45\nnbbouts=2\ncontrat=2\nquand=05/03/2011 20:41:07\n\n"
                          "[2]\npreneur=3\nmort2=0\npoints=48\nnbbouts=1\ncontrat=1\nquand=05/03/2011 20:49:52\n";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The game as loading gives it back: names, every total and counter, and
// each deal's entries and roles (a cancelled deal only as such). The dates
// are left out: the file keeps them to the second.
QString describe(const Game &g, const QString &counter)
{
    QStringList out{QStringLiteral("counter %1").arg(counter)};
    for (std::size_t n = 1; n <= velmora::kMaxSeats; ++n) {
        const velmora::TJOUEUR &j = g.JOUEUR[n];
        out << QStringLiteral("%1: %2 total %3 prises %4/%5/%6/%7 gagnees %8")
                   .arg(n)
                   .arg(QString::fromStdString(j.NOMS))
                   .arg(j.TOTAL)
                   .arg(j.NBPRISE)
                   .arg(j.NBGARDE)
                   .arg(j.NBSANS)
                   .arg(j.NBCONTRE)
                   .arg(j.NBGAGNE);
    }
    for (std::size_t k = 1; k < g.LESPARTIES.size(); ++k) {
        const velmora::TCALCUL &d = g.LESPARTIES[k];
        if (!d.VISIBLE) {
            out << QStringLiteral("[%1] cancelled").arg(k);
            continue;
        }
        out << QStringLiteral("[%1] %2 %3 %4 %5 pts %6/%7 bouts %8/%9 contrat %10 petit %11 poignee %12%13%14")
                   .arg(k)
                   .arg(d.PRENEUR)
                   .arg(d.APPELE)
                   .arg(d.MORT1)
                   .arg(d.MORT2)
                   .arg(d.POINTS)
                   .arg(d.POINTSPRENEUR)
                   .arg(d.NBBOUTS)
                   .arg(d.BOUTSPRENEUR)
                   .arg(d.CONTRAT)
                   .arg(d.PETITAUBOUT)
                   .arg(d.SIMPLE)
                   .arg(d.DOUBLE)
                   .arg(d.TRIPLE);
    }
    return out.join(QLatin1Char('\n'));
}

void addDeal(ScriptedDialogs &seam, TForm1 &f, const QString &points, const QString &taker)
{
    queueDeal(seam, deal(points), {taker});
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
}

void cancelRow(ScriptedDialogs &seam, TStringGrid *grid, int row)
{
    seam.answers.push_back(true);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualItemRect(grid->item(row, 1)).center());
}

// The program as the user runs it, until its process is killed: it opens
// the game named on its command line, a fifth player sits down, a deal is
// added and, in the cancellation scenario, the first deal is cancelled. What
// the window holds then is written down for the test, and the process is
// killed at once.
[[noreturn]] void playThenDie(const QString &scenario)
{
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {QDir::current().filePath(QStringLiteral("jeudi.vms"))});
    addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Denis"));
    if (scenario == QLatin1String("cancellation"))
        cancelRow(seam, w.Form1.StringGrid1, 1);
    writeFile(QStringLiteral("expected.txt"), describe(game, w.Form1.Edit13->text()).toUtf8());
    ::kill(::getpid(), SIGKILL);
    ::_exit(3);  // never reached
}

}  // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void takenUpAfterTheProgramWasKilled_data();
    void takenUpAfterTheProgramWasKilled();
    void declinedIsKeptAside();
    void damagedIsIgnored_data();
    void damagedIsIgnored();
    void writtenAfterEveryChangeAndRemovedWhenNotNeeded();
    void closingRemovesIt_data();
    void closingRemovesIt();

private:
    std::unique_ptr<ScratchFolder> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

void TestRecovery::init()
{
    dir_ = std::make_unique<ScratchFolder>();
    QVERIFY(dir_->isValid());
    QVERIFY(writeFile(path("jeudi.vms"), kJeudi));
    // The last game saved: the usual start would offer it back.
    QVERIFY(writeFile(path("Velmora.ini"), "[general]\nsauvegarde=" + path("jeudi.vms").toUtf8() + "\n"));
}

void TestRecovery::cleanup()
{
    dir_.reset();
}

void TestRecovery::takenUpAfterTheProgramWasKilled_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("deals");
    QTest::newRow("right after a deal is stored") << "deal" << 3;
    QTest::newRow("right after a cancellation") << "cancellation" << 3;
}

void TestRecovery::takenUpAfterTheProgramWasKilled()
{
    QFETCH(QString, scenario);
    QFETCH(int, deals);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kScenarioVariable), scenario);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir_->path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    const QString expected = QString::fromUtf8(readFile(path("expected.txt")));
    QVERIFY(!expected.isEmpty());
    QVERIFY(QFile::exists(path(velmora::kRecoveryFileName)));

    ScriptedDialogs seam;
    seam.answers = {true};
    Game game;
    ProgramWindows w(game, {});
    QVERIFY(seam.unexpected.isEmpty());
    // Asked first, and the usual restore does not follow.
    QCOMPARE(seam.entries("ask"),
             QStringList{QStringLiteral("reprise | La partie en cours n'a pas été enregistrée (%1 donnes). "
                                        "La reprendre ?")
                             .arg(deals)});
    // The counter of a recovered game is its number of deals.
    QCOMPARE(describe(game, w.Form1.Edit13->text()), expected);
    QCOMPARE(w.Form1.NEWSAVE, path("jeudi.vms"));
    QVERIFY(game.VMCHANGE);
    QCOMPARE(w.Form1.StringGrid1->rowCount(), deals + 1);
    QCOMPARE(w.Form1.Edit1->text(), QStringLiteral("Anne"));

    // Saved at closing, into the file the user was playing.
    seam.answers = {true};
    seam.savePaths = {path("jeudi.vms")};
    w.Form1.show();
    QVERIFY(w.Form1.close());
    QCOMPARE(seam.entries("save"), QStringList{path("jeudi.vms")});
    QVERIFY(!QFile::exists(path(velmora::kRecoveryFileName)));
    Game again;
    ProgramWindows reopened(again, {path("jeudi.vms")});
    QCOMPARE(reopened.Form1.StringGrid1->rowCount(), deals + 1);
    QCOMPARE(again.JOUEUR[4].TOTAL, game.JOUEUR[4].TOTAL);
}

void TestRecovery::declinedIsKeptAside()
{
    {
        ScriptedDialogs seam;
        Game game;
        ProgramWindows w(game, {path("jeudi.vms")});
        addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Denis"));
        QVERIFY(QFile::exists(path(velmora::kRecoveryFileName)));
        // Left without a word, as a crash would leave it.
    }
    const QByteArray left = readFile(path(velmora::kRecoveryFileName));
    QVERIFY(writeFile(path(velmora::kRecoveryFileName + QStringLiteral(".old")), "an older one"));

    ScriptedDialogs seam;
    seam.answers = {false, true};
    Game game;
    ProgramWindows w(game, {});
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("ask"),
             (QStringList{"reprise | La partie en cours n'a pas été enregistrée (3 donnes). La reprendre ?",
                          "Reprendre ? | Voulez-vous continuer la partie précédente ?"}));
    QVERIFY(!QFile::exists(path(velmora::kRecoveryFileName)));
    QCOMPARE(readFile(path(velmora::kRecoveryFileName + QStringLiteral(".old"))), left);
    // The usual start: the last game saved, unchanged.
    QCOMPARE(w.Form1.Edit13->text(), QStringLiteral("2"));
    QVERIFY(!game.VMCHANGE);
}

void TestRecovery::damagedIsIgnored_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no game in it") << QByteArray("[autre]\ncle=valeur\n");
    QTest::newRow("bytes of nothing") << QByteArray("\x00\xff\xfe[general\n=\n\x01", 12);
}

void TestRecovery::damagedIsIgnored()
{
    QFETCH(QByteArray, contents);
    QVERIFY(writeFile(path(velmora::kRecoveryFileName), contents));
    ScriptedDialogs seam;
    seam.answers = {false};
    Game game;
    ProgramWindows w(game, {});
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("ask"), QStringList{"Reprendre ? | Voulez-vous continuer la partie précédente ?"});
}

// The file follows the game: written after each change with the game and
// the file to save to, gone once nothing is left unsaved.
void TestRecovery::writtenAfterEveryChangeAndRemovedWhenNotNeeded()
{
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("jeudi.vms")});
    TForm1 &f = w.Form1;
    const QString recovery = path(velmora::kRecoveryFileName);
    QVERIFY(!QFile::exists(recovery));

    addDeal(seam, f, QStringLiteral("60"), QStringLiteral("Denis"));
    auto held = velmora::readRecoveryFile(recovery);
    QVERIFY(held);
    QCOMPARE(held->deals, 3);
    QCOMPARE(held->gameFile, path("jeudi.vms"));

    // Undone back to the game as opened: nothing to recover.
    f.MenuItemAnnuler->trigger();
    QVERIFY(!QFile::exists(recovery));
    // The names as they stand when the game changes are kept with it.
    typeInto(f.nameField(5), QStringLiteral("Emma"));
    f.MenuItemRetablir->trigger();
    QVERIFY(readFile(recovery).contains("5=Emma\r\n"));
    cancelRow(seam, f.StringGrid1, 2);
    QVERIFY(readFile(recovery).contains("[2]\r\nvisible=0"));

    // Saved from the menu: gone.
    seam.savePaths = {path("vendredi.vms")};
    f.MenuItem4->trigger();
    QVERIFY(!QFile::exists(recovery));
    // Five at the table now: the taker calls a partner.
    queueDeal(seam, deal(QStringLiteral("50")), {"Anne", "Emma"});
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    held = velmora::readRecoveryFile(recovery);
    QVERIFY(held);
    QCOMPARE(held->gameFile, path("vendredi.vms"));

    // A new game lets the changes go.
    f.MenuItem2->trigger();
    QVERIFY(!QFile::exists(recovery));
    QVERIFY(seam.unexpected.isEmpty());
}

void TestRecovery::closingRemovesIt_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved at closing") << true;
    QTest::newRow("not saved at closing") << false;
}

void TestRecovery::closingRemovesIt()
{
    QFETCH(bool, save);
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("jeudi.vms")});
    addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Denis"));
    QVERIFY(QFile::exists(path(velmora::kRecoveryFileName)));
    seam.answers = {save};
    if (save)
        seam.savePaths = {path("jeudi.vms")};
    w.Form1.show();
    QVERIFY(w.Form1.close());
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(!QFile::exists(path(velmora::kRecoveryFileName)));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString scenario = qEnvironmentVariable(kScenarioVariable);
    if (!scenario.isEmpty())
        playThenDie(scenario);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"

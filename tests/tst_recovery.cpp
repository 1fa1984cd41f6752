// Nothing entered is lost: each window's recovery copy, written after every
// change into the user's private folder, taken up again after the program was
// killed, never touched by another window that runs, and put away once the
// game is saved or let go.

#include "core/game.h"
#include "savedgamefixture.h"
#include "scripteddialogs.h"
#include "storage/filestamp.h"
#include "storage/recoveryfile.h"
#include "storage/recoverystore.h"
#include "storage/savedgame.h"
#include "storage/savefile.h"
#include "storage/savejournal.h"
#include "tablefixture.h"
#include "ui/gamefiles.h"
#include "ui/gamehistory.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using velmora::Game;

namespace {

const char *const kScenarioVariable = "VELMORA_RECOVERY_SCENARIO";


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

// The copies in the user's private folder, whatever their window.
QStringList copiesIn(const QString &folder)
{
    QStringList out;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("reprise-*.vms")}, QDir::Files))
        out << info.absoluteFilePath();
    return out;
}

// The copy kept for the game file `game`, if any.
QString copyFor(const QString &folder, const QString &game)
{
    for (const QString &copy : copiesIn(folder)) {
        const auto held = velmora::readRecoveryFile(copy);
        if (held && held->gameFile == game)
            return copy;
    }
    return QString();
}

QString question(const QString &game, int deals, const QString &copy)
{
    return QStringLiteral("reprise | La partie « %1 » n'a pas été enregistrée (%2 donnes, dernière modification le "
                          "%3). La reprendre ?")
        .arg(game)
        .arg(deals)
        .arg(QLocale().toString(QFileInfo(copy).lastModified(), QLocale::ShortFormat));
}

// The program as the user runs it, until its process is killed: it opens
// the game named on its command line (jeudi.vms unless told), a fifth player
// sits down, a deal is added and, in the cancellation scenario, the first
// deal is cancelled. What the window holds then is written down for the
// test; the process then kills itself, or waits to be killed.
[[noreturn]] void playThenDie(const QString &scenario)
{
    const QString game = qEnvironmentVariable("VELMORA_RECOVERY_GAME", QStringLiteral("jeudi.vms"));
    ScriptedDialogs seam;
    Game g;
    ProgramWindows w(g, {QDir::current().filePath(game)});
    addDeal(seam, w.Form1, qEnvironmentVariable("VELMORA_RECOVERY_POINTS", QStringLiteral("60")),
            QStringLiteral("Denis"));
    if (scenario == QLatin1String("cancellation"))
        cancelRow(seam, w.Form1.StringGrid1, 1);
    writeBytes(game + QStringLiteral(".expected"), describe(g, w.Form1.Edit13->text()).toUtf8());
    if (scenario == QLatin1String("save in place")) {
        // Killed once half of the game is written over the old one.
        velmora::setSavePause([](velmora::SaveStage stage) {
            if (stage == velmora::SaveStage::HalfWritten)
                ::kill(::getpid(), SIGKILL);
        });
        seam.savePaths = {QDir::current().filePath(game)};
        w.Form1.MenuItem4->trigger();
    }
    if (scenario == QLatin1String("wait")) {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        // Runs until the test kills it.
        for (;;)
            ::pause();
    }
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
    void twoWindowsInOneFolder_data();
    void twoWindowsInOneFolder();
    void declinedIsSetAside();
    void oldCopyOfferedOnce_data();
    void oldCopyOfferedOnce();
    void onlyCopiesOfWindowsGoneAreOffered_data();
    void onlyCopiesOfWindowsGoneAreOffered();
    void plantedLinksAreNotFollowed_data();
    void plantedLinksAreNotFollowed();
    void damagedIsIgnored_data();
    void damagedIsIgnored();
    void copyNamesTheFileItBelongsTo_data();
    void copyNamesTheFileItBelongsTo();
    void takenBackFromAnotherFolder_data();
    void takenBackFromAnotherFolder();
    void takenBackAfterTheFileChanged_data();
    void takenBackAfterTheFileChanged();
    void writtenAfterEveryChangeAndRemovedWhenNotNeeded();
    void closingRemovesIt_data();
    void closingRemovesIt();
    void unprotectedGameIsShown();

private:
    // A window of this program in its own process, started in the scratch
    // folder on `game`: it adds a deal and stays until killed.
    std::unique_ptr<QProcess> startWindow(const QString &game, const QString &points);

    std::unique_ptr<ScratchFolder> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
    QString copies() const { return dir_->copiesPath(); }
};

void TestRecovery::init()
{
    dir_ = std::make_unique<ScratchFolder>();
    QVERIFY(dir_->isValid());
    QVERIFY(writeBytes(path("jeudi.vms"), kJeudi));
    QVERIFY(writeBytes(path("vendredi.vms"), kJeudi));
    // The last game saved: the usual start would offer it back.
    QVERIFY(writeBytes(path("Velmora.ini"), "[general]\nsauvegarde=" + path("jeudi.vms").toUtf8() + "\n"));
}

void TestRecovery::cleanup()
{
    dir_.reset();
}

std::unique_ptr<QProcess> TestRecovery::startWindow(const QString &game, const QString &points)
{
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kScenarioVariable), QStringLiteral("wait"));
    env.insert(QStringLiteral("VELMORA_RECOVERY_GAME"), game);
    env.insert(QStringLiteral("VELMORA_RECOVERY_POINTS"), points);
    program->setProcessEnvironment(env);
    program->setWorkingDirectory(dir_->path());
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Never left behind, even when this test stops short.
    program->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    program->start(QCoreApplication::applicationFilePath(), {});
    if (!program->waitForStarted(60000))
        return nullptr;
    while (!program->canReadLine()) {
        if (!program->waitForReadyRead(60000))
            return nullptr;
    }
    return program->readLine() == "ready\n" ? std::move(program) : nullptr;
}

void TestRecovery::takenUpAfterTheProgramWasKilled_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("deals");
    QTest::newRow("right after a deal is stored") << "deal" << 3;
    QTest::newRow("right after a cancellation") << "cancellation" << 3;
    // The game file has a second name, so it is written in place.
    QTest::newRow("in the middle of a save in place") << "save in place" << 3;
}

void TestRecovery::takenUpAfterTheProgramWasKilled()
{
    QFETCH(QString, scenario);
    QFETCH(int, deals);
    const bool inPlace = scenario == QLatin1String("save in place");
    if (inPlace)
        QVERIFY(::link(QFile::encodeName(path("jeudi.vms")).constData(),
                       QFile::encodeName(path("jeudi-bis.vms")).constData()) == 0);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kScenarioVariable), scenario);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir_->path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    const QString expected = QString::fromUtf8(readBytes(path("jeudi.vms.expected")));
    QVERIFY(!expected.isEmpty());
    // Kept in the private folder, none in the working directory.
    const QString copy = copyFor(copies(), path("jeudi.vms"));
    QVERIFY(!copy.isEmpty());
    QVERIFY(!QFile::exists(path(velmora::kRecoveryFileName)));
    QCOMPARE(QFileInfo(copies()).permissions() & 0x0077, QFileDevice::Permissions());
    if (inPlace) {
        // Stopped half-way: the file was neither emptied nor split from
        // its other name, and the copy was kept for the save not done.
        const QByteArray half = readBytes(path("jeudi.vms"));
        QVERIFY(half.size() >= kJeudi.size());
        QVERIFY(half != kJeudi);
        QCOMPARE(readBytes(path("jeudi-bis.vms")), half);
    }

    ScriptedDialogs seam;
    seam.answers = {true};
    const QString asked = question(path("jeudi.vms"), deals, copy);
    Game game;
    ProgramWindows w(game, {});
    QVERIFY(seam.unexpected.isEmpty());
    // Asked first, and the usual restore does not follow.
    QCOMPARE(seam.entries("ask"), QStringList{asked});
    if (inPlace) {
        // The save cut half-way was undone first, through both names, and
        // said once.
        QCOMPARE(readBytes(path("jeudi.vms")), kJeudi);
        QCOMPARE(readBytes(path("jeudi-bis.vms")), kJeudi);
        QCOMPARE(seam.entries("tell"), QStringList{QStringLiteral("reprise | La sauvegarde de %1 a été interrompue : "
                                                                  "la version précédente a été rétablie.")
                                                       .arg(path("jeudi.vms"))});
    }
    // The counter of a recovered game is its number of deals.
    QCOMPARE(describe(game, w.Form1.Edit13->text()), expected);
    QCOMPARE(w.Form1.NEWSAVE, path("jeudi.vms"));
    QVERIFY(game.VMCHANGE);
    QCOMPARE(w.Form1.StringGrid1->rowCount(), deals + 1);
    QCOMPARE(w.Form1.Edit1->text(), QStringLiteral("Anne"));
    // Now this window's own copy.
    QCOMPARE(copiesIn(copies()).size(), 1);

    // Saved at closing, into the file the user was playing. The save cut
    // short left that file changed since the game was loaded: writing over
    // it is asked first.
    seam.log.clear();
    seam.answers = inPlace ? std::deque<ScriptedAnswer>{true, true} : std::deque<ScriptedAnswer>{true};
    seam.savePaths = {path("jeudi.vms")};
    w.Form1.show();
    QVERIFY(w.Form1.close());
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("ask").size(), inPlace ? 2 : 1);
    if (inPlace)
        QVERIFY(seam.entries("ask").last().startsWith(QStringLiteral("fichier modifié | ")));
    QCOMPARE(seam.entries("save"), QStringList{path("jeudi.vms")});
    QCOMPARE(copiesIn(copies()), QStringList{});
    Game again;
    ProgramWindows reopened(again, {path("jeudi.vms")});
    QCOMPARE(reopened.Form1.StringGrid1->rowCount(), deals + 1);
    QCOMPARE(again.JOUEUR[4].TOTAL, game.JOUEUR[4].TOTAL);
}

void TestRecovery::twoWindowsInOneFolder_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<bool>("workAlongside");
    QTest::newRow("both windows killed") << QStringList{"jeudi.vms", "vendredi.vms"} << false;
    QTest::newRow("a window used while another runs, then the other killed") << QStringList{"jeudi.vms"} << true;
}

// Windows started in one folder each keep their own copy: one running is
// never offered, moved or removed by another; once they are killed, each
// start takes up one of them, the most recent first.
void TestRecovery::twoWindowsInOneFolder()
{
    QFETCH(QStringList, others);
    QFETCH(bool, workAlongside);
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < others.size(); ++i) {
        running.push_back(startWindow(others[i], QString::number(50 + 10 * i)));
        QVERIFY(running.back());
    }
    QCOMPARE(copiesIn(copies()).size(), others.size());
    std::map<QString, QByteArray> before;
    for (const QString &copy : copiesIn(copies()))
        before[copy] = readBytes(copy);

    if (workAlongside) {
        ScriptedDialogs seam;
        seam.answers = {false};
        Game game;
        ProgramWindows w(game, {});
        QCOMPARE(seam.entries("ask"), QStringList{"Reprendre ? | Voulez-vous continuer la partie précédente ?"});
        // A deal, a save, a new game, a deal, a close without saving: each
        // takes this window's copy away, never the other's.
        nameSeats(w.Form1, {"Anne", "Bruno", "Claire"});
        addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Anne"));
        QCOMPARE(copiesIn(copies()).size(), others.size() + 1);
        seam.savePaths = {path("samedi.vms")};
        w.Form1.MenuItem4->trigger();
        w.Form1.MenuItem2->trigger();
        nameSeats(w.Form1, {"Anne", "Bruno", "Claire"});
        addDeal(seam, w.Form1, QStringLiteral("70"), QStringLiteral("Bruno"));
        seam.answers = {false};
        w.Form1.show();
        QVERIFY(w.Form1.close());
        QVERIFY(seam.unexpected.isEmpty());
    }
    for (const auto &[copy, bytes] : before)
        QCOMPARE(readBytes(copy), bytes);

    for (auto &program : running) {
        program->kill();
        QVERIFY(program->waitForFinished(60000));
    }
    // Newest first, one at each start; a window taking one keeps it while
    // it runs.
    std::vector<std::unique_ptr<Game>> games;
    std::vector<std::unique_ptr<ProgramWindows>> windows;
    for (qsizetype i = others.size() - 1; i >= 0; --i) {
        const QString game = path(others[i]);
        const QString copy = copyFor(copies(), game);
        QVERIFY(!copy.isEmpty());
        ScriptedDialogs seam;
        seam.answers = {true};
        const QString asked = question(game, 3, copy);
        games.push_back(std::make_unique<Game>());
        windows.push_back(std::make_unique<ProgramWindows>(*games.back(), QStringList{}));
        QCOMPARE(seam.entries("ask"), QStringList{asked});
        QCOMPARE(describe(*games.back(), windows.back()->Form1.Edit13->text()),
                 QString::fromUtf8(readBytes(game + QStringLiteral(".expected"))));
        QCOMPARE(windows.back()->Form1.NEWSAVE, game);
    }
    ScriptedDialogs seam;
    seam.answers = {false};
    Game last;
    ProgramWindows w(last, {});
    QCOMPARE(seam.entries("ask"), QStringList{"Reprendre ? | Voulez-vous continuer la partie précédente ?"});
    // The killed windows' locks went with their copies: one lock per
    // window running.
    QCOMPARE(QDir(copies()).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden).size(),
             others.size() + 1);
}

void TestRecovery::declinedIsSetAside()
{
    // Twenty copies set aside before, the oldest first.
    const QString aside = copies() + QStringLiteral("/mises-de-cote");
    QVERIFY(QDir().mkpath(aside));
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-40);
    for (int i = 0; i < velmora::RecoveryStore::kKeptAside; ++i) {
        const QString old = aside + QStringLiteral("/reprise-%1.vms").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(writeBytes(old, kJeudi));
        QFile f(old);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(longAgo.addDays(i), QFileDevice::FileModificationTime));
    }
    {
        ScriptedDialogs seam;
        Game game;
        ProgramWindows w(game, {path("jeudi.vms")});
        addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Denis"));
        // Left without a word, as a crash would leave it.
    }
    const QString copy = copyFor(copies(), path("jeudi.vms"));
    QVERIFY(!copy.isEmpty());
    const QByteArray left = readBytes(copy);

    ScriptedDialogs seam;
    seam.answers = {false, true};
    const QString asked = question(path("jeudi.vms"), 3, copy);
    Game game;
    ProgramWindows w(game, {});
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("ask"), (QStringList{asked, "Reprendre ? | Voulez-vous continuer la partie précédente ?"}));
    QCOMPARE(copiesIn(copies()), QStringList{});
    // Kept aside with the most recent others; the oldest one goes.
    const QString keptAside = aside + QLatin1Char('/') + QFileInfo(copy).fileName();
    QCOMPARE(readBytes(keptAside), left);
    QCOMPARE(copiesIn(aside).size(), velmora::RecoveryStore::kKeptAside);
    QVERIFY(!QFile::exists(aside + QStringLiteral("/reprise-00.vms")));
    QVERIFY(QFile::exists(aside + QStringLiteral("/reprise-01.vms")));
    // The usual start: the last game saved, unchanged.
    QCOMPARE(w.Form1.Edit13->text(), QStringLiteral("2"));
    QVERIFY(!game.VMCHANGE);
}

void TestRecovery::oldCopyOfferedOnce_data()
{
    QTest::addColumn<bool>("takeIt");
    QTest::newRow("taken up") << true;
    QTest::newRow("declined") << false;
}

// A copy left in the working directory by an earlier version of the program
// is offered at the next start, and then lives in the private folder.
void TestRecovery::oldCopyOfferedOnce()
{
    QFETCH(bool, takeIt);
    const QByteArray old = QByteArray(kJeudi).replace("parties=2", "fichier=" + path("jeudi.vms").toUtf8() +
                                                                         "\nparties=2");
    QVERIFY(writeBytes(path(velmora::kRecoveryFileName), old));
    const QDateTime changed = QFileInfo(path(velmora::kRecoveryFileName)).lastModified();
    {
        ScriptedDialogs seam;
        seam.answers = {takeIt, false};
        Game game;
        ProgramWindows w(game, {});
        QCOMPARE(seam.entries("ask").value(0),
                 QStringLiteral("reprise | La partie « %1 » n'a pas été enregistrée (2 donnes, dernière modification "
                                "le %2). La reprendre ?")
                     .arg(path("jeudi.vms"), QLocale().toString(changed, QLocale::ShortFormat)));
        QCOMPARE(game.VMCHANGE, takeIt);
        QVERIFY(!QFile::exists(path(velmora::kRecoveryFileName)));
        QCOMPARE(copiesIn(copies()).size(), takeIt ? 1 : 0);
        QCOMPARE(copiesIn(copies() + QStringLiteral("/mises-de-cote")).size(), takeIt ? 0 : 1);
    }
    // Offered once: a taken copy was this window's, closed without a word,
    // and comes back as such; a declined one is asked of no more.
    ScriptedDialogs seam;
    seam.answers = {false, false};
    Game game;
    ProgramWindows w(game, {});
    QCOMPARE(seam.entries("ask").size(), takeIt ? 2 : 1);
    QCOMPARE(seam.entries("ask").last(), QStringLiteral("Reprendre ? | Voulez-vous continuer la partie précédente ?"));
}

void TestRecovery::onlyCopiesOfWindowsGoneAreOffered_data()
{
    QTest::addColumn<bool>("windowRuns");
    QTest::newRow("window still running") << true;
    QTest::newRow("window closed") << false;
}

void TestRecovery::onlyCopiesOfWindowsGoneAreOffered()
{
    QFETCH(bool, windowRuns);
    Game game;
    game.NOMBRE = 3;
    game.JOUEUR[1].NOMS = "Anne";
    auto first = std::make_unique<velmora::RecoveryStore>(copies());
    QVERIFY(!first->setUpProblem());
    QCOMPARE(first->write(game, {path("jeudi.vms"), {}}), std::nullopt);
    const QString copy = first->copyPath();
    // Left by a write cut short, beside the copy.
    const QString half = copies() + QStringLiteral("/.") + QFileInfo(copy).fileName() + QStringLiteral(".Xa9b2c");
    QVERIFY(writeBytes(half, "[general]\r\n1=An"));
    // A window that has written nothing holds a name too.
    velmora::RecoveryStore idle(copies());
    QVERIFY(QFile::exists(idle.copyPath() + QStringLiteral(".lock")));
    if (!windowRuns)
        first.reset();

    velmora::RecoveryStore second(copies());
    const auto left = second.nextLeftCopy(QString());
    QCOMPARE(bool(left), !windowRuns);
    if (left) {
        QCOMPARE(left->path, copy);
        QCOMPARE(left->info.gameFile, path("jeudi.vms"));
        // Another window starting meanwhile is not offered the same copy.
        velmora::RecoveryStore third(copies());
        QVERIFY(!third.nextLeftCopy(QString()));
        QCOMPARE(second.takeLeftCopy(), second.copyPath());
        QVERIFY(!QFile::exists(copy));
        QVERIFY(QFile::exists(second.copyPath()));
    }
    QCOMPARE(QFile::exists(half), windowRuns);
    // Whatever it does, a window removes its own copy only.
    second.remove();
    QCOMPARE(QFile::exists(copy), windowRuns);
    QCOMPARE(copiesIn(copies()).size(), windowRuns ? 1 : 0);
}

void TestRecovery::plantedLinksAreNotFollowed_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("at the window's copy") << "copy";
    QTest::newRow("a copy in the folder that names a file elsewhere") << "other copy";
    QTest::newRow("the old copy in the working directory") << "old copy";
    QTest::newRow("the folder of the copies") << "folder";
}

void TestRecovery::plantedLinksAreNotFollowed()
{
    QFETCH(QString, where);
    const QString victim = path("victime.vms");
    QVERIFY(writeBytes(victim, kJeudi));
    QVERIFY(QDir().mkpath(path("ailleurs")));
    if (where == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(dir_->statePath()));
        QVERIFY(QFile::link(path("ailleurs"), copies()));
    }
    Game game;
    game.NOMBRE = 3;
    game.JOUEUR[1].NOMS = "Anne";
    velmora::RecoveryStore store(copies());
    if (where == QLatin1String("folder")) {
        QVERIFY(store.setUpProblem());
        QVERIFY(store.setUpProblem()->message.contains(copies()));
        QVERIFY(store.write(game, {}));
        QCOMPARE(QDir(path("ailleurs")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
        return;
    }
    QVERIFY(!store.setUpProblem());
    if (where == QLatin1String("copy")) {
        QVERIFY(QFile::link(victim, store.copyPath()));
        QCOMPARE(store.write(game, {}), std::nullopt);
        QVERIFY(!QFileInfo(store.copyPath()).isSymLink());
        QVERIFY(velmora::readRecoveryFile(store.copyPath()));
    } else {
        const QString link = where == QLatin1String("old copy") ? path(velmora::kRecoveryFileName)
                                                                  : copies() + QStringLiteral("/reprise-x.vms");
        QVERIFY(QFile::link(victim, link));
        QVERIFY(!store.nextLeftCopy(path(velmora::kRecoveryFileName)));
        QVERIFY(QFileInfo(link).isSymLink());
    }
    QCOMPARE(readBytes(victim), kJeudi);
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
    QVERIFY(QDir().mkpath(copies()));
    QVERIFY(writeBytes(copies() + QStringLiteral("/reprise-abime.vms"), contents));
    QVERIFY(writeBytes(path(velmora::kRecoveryFileName), contents));
    ScriptedDialogs seam;
    seam.answers = {false};
    Game game;
    ProgramWindows w(game, {});
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("ask"), QStringList{"Reprendre ? | Voulez-vous continuer la partie précédente ?"});
}

void TestRecovery::copyNamesTheFileItBelongsTo_data()
{
    QTest::addColumn<QString>("name");  // in the working directory; empty for none
    QTest::addColumn<bool>("givenInFull");  // else relative to the working directory
    QTest::addColumn<bool>("fileThere");

    QTest::newRow("a full path") << "jeudi.vms" << true << true;
    QTest::newRow("a name relative to the working directory") << "jeudi.vms" << false << true;
    QTest::newRow("line ends and a tab in the name") << "jeu\ndi\r\t.vms" << true << true;
    QTest::newRow("a percent sign and an accent") << "50%25 été.vms" << false << true;
    QTest::newRow("blanks and a quote at both ends") << " \"jeudi.vms " << true << true;
    QTest::newRow("a file that is not there") << "samedi.vms" << true << false;
    QTest::newRow("no game file") << "" << false << false;
}

// A copy names its game file by its full path, with the file's stamp as it
// was when the game was loaded from it or saved into it, and stays a saved
// game of its own.
void TestRecovery::copyNamesTheFileItBelongsTo()
{
    QFETCH(QString, name);
    QFETCH(bool, givenInFull);
    QFETCH(bool, fileThere);
    const QString named = name.isEmpty() ? QString() : path(name);
    if (fileThere)
        QVERIFY(writeBytes(named, kJeudi));
    velmora::KnownGameFile known;
    known.take(givenInFull ? named : name);
    QCOMPARE(known.stamp.has_value(), fileThere);

    Game game;
    QVERIFY(!velmora::CHARGE(game, path("jeudi.vms")).index());
    QVERIFY(QDir().mkpath(copies()));
    const QString copy = copies() + QStringLiteral("/reprise-essai.vms");
    QCOMPARE(velmora::writeRecoveryFile(game, known, copy), std::nullopt);
    const auto held = velmora::readRecoveryFile(copy);
    QVERIFY(held);
    QCOMPARE(held->deals, 2);
    QCOMPARE(held->gameFile, named);
    QCOMPARE(held->gameFileStamp, known.stamp);
    QVERIFY(!held->knownGameFile().changedSince(named));

    Game again;
    const auto loaded = velmora::CHARGE(again, copy);
    QVERIFY(!loaded.index());
    QCOMPARE(std::get<velmora::LoadedGame>(loaded).dealCount, 2);
    QCOMPARE(again.JOUEUR[4].TOTAL, game.JOUEUR[4].TOTAL);
}

void TestRecovery::takenBackFromAnotherFolder_data()
{
    QTest::addColumn<bool>("namedRelative");
    QTest::addColumn<bool>("savedAtClosing");
    QTest::newRow("named relative to its folder, saved from the menu") << true << false;
    QTest::newRow("named by its full path, saved at closing") << false << true;
}

// A window opened jeudi.vms in one folder and died; the next one, started
// in another folder holding a jeudi.vms of its own, takes the game back and
// saves it into the file it came from, never into that other one.
void TestRecovery::takenBackFromAnotherFolder()
{
    QFETCH(bool, namedRelative);
    QFETCH(bool, savedAtClosing);
    QVERIFY(QDir().mkpath(path("mardi")));
    QVERIFY(QDir().mkpath(path("mercredi")));
    const QString home = path("mardi/jeudi.vms");
    const QString other = path("mercredi/jeudi.vms");
    QVERIFY(writeBytes(home, kJeudi));
    const QByteArray otherGame = QByteArray(kJeudi).replace("Anne", "Agnes");
    QVERIFY(writeBytes(other, otherGame));

    QVERIFY(QDir::setCurrent(path("mardi")));
    {
        ScriptedDialogs seam;
        Game game;
        ProgramWindows w(game, {namedRelative ? QStringLiteral("jeudi.vms") : home});
        addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Denis"));
        QVERIFY(seam.unexpected.isEmpty());
        // Left without a word, as a crash would leave it.
    }
    const QString copy = copyFor(copies(), home);
    QVERIFY(!copy.isEmpty());

    QVERIFY(QDir::setCurrent(path("mercredi")));
    ScriptedDialogs seam;
    seam.answers = {true};
    const QString asked = question(home, 3, copy);
    Game game;
    ProgramWindows w(game, {});
    QCOMPARE(seam.entries("ask"), QStringList{asked});
    QCOMPARE(w.Form1.NEWSAVE, home);

    // The save dialog proposes the file the game came from; nothing is asked
    // about it, as nobody changed it since.
    seam.log.clear();
    seam.savePaths = {home};
    if (savedAtClosing) {
        seam.answers = {true};
        w.Form1.show();
        QVERIFY(w.Form1.close());
    } else {
        w.Form1.gameFiles().saveAsAction()->trigger();
    }
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(seam.entries("save"), QStringList{home});
    QCOMPARE(seam.entries("ask").size(), savedAtClosing ? 1 : 0);
    QCOMPARE(readBytes(other), otherGame);
    Game saved;
    const auto loaded = velmora::CHARGE(saved, home);
    QVERIFY(!loaded.index());
    QCOMPARE(std::get<velmora::LoadedGame>(loaded).dealCount, 3);
    QCOMPARE(saved.JOUEUR[4].TOTAL, game.JOUEUR[4].TOTAL);
}

void TestRecovery::takenBackAfterTheFileChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<bool>>("answers");  // to "fichier modifié"
    QTest::addColumn<bool>("writtenOver");

    QTest::newRow("unchanged since: no question") << "" << QList<bool>{} << true;
    QTest::newRow("saved by another window since, written over on Oui") << "other window" << QList<bool>{true}
                                                                          << true;
    QTest::newRow("saved by another window since, kept on Non") << "other window" << QList<bool>{false} << false;
    QTest::newRow("changed with its time put back") << "time put back" << QList<bool>{false} << false;
    // A copy of an earlier version named the file as typed, without its
    // stamp: whatever file is found there counts as changed.
    QTest::newRow("an old copy naming it relative to the working directory") << "old copy" << QList<bool>{false}
                                                                              << false;
    QTest::newRow("named at start, not there then, made since") << "made since" << QList<bool>{false} << false;
}

// A copy taken back remembers the game file as it was: saving over a file
// changed since asks first.
void TestRecovery::takenBackAfterTheFileChanged()
{
    QFETCH(QString, change);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, writtenOver);

    QString gameFile = path("jeudi.vms");
    QString shown = gameFile;
    int deals = 3;
    if (change == QLatin1String("old copy")) {
        const QByteArray old = QByteArray(kJeudi).replace("parties=2", "fichier=jeudi.vms\nparties=2");
        QVERIFY(QDir().mkpath(copies()));
        QVERIFY(writeBytes(copies() + QStringLiteral("/reprise-20200101-000000-1-0000abcd.vms"), old));
        shown = QStringLiteral("jeudi.vms");
        deals = 2;
    } else if (change == QLatin1String("made since")) {
        gameFile = path("samedi.vms");
        shown = gameFile;
        deals = 1;
        QVERIFY(writeBytes(path("Velmora.ini"), "[general]\nsauvegarde=" + gameFile.toUtf8() + "\n"));
        ScriptedDialogs seam;
        Game game;
        ProgramWindows w(game, {});
        nameSeats(w.Form1, {"Anne", "Bruno", "Claire"});
        addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Anne"));
        QVERIFY(seam.unexpected.isEmpty());
    } else {
        ScriptedDialogs seam;
        Game game;
        ProgramWindows w(game, {gameFile});
        addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Denis"));
        if (change == QLatin1String("other window")) {
            // Saved by a window that runs beside it.
            Game game2;
            ProgramWindows beside(game2, {gameFile});
            addDeal(seam, beside.Form1, QStringLiteral("70"), QStringLiteral("Anne"));
            addDeal(seam, beside.Form1, QStringLiteral("40"), QStringLiteral("Bruno"));
            seam.savePaths = {gameFile};
            beside.Form1.MenuItem4->trigger();
        }
        QVERIFY(seam.unexpected.isEmpty());
    }
    if (change == QLatin1String("time put back")) {
        // Same size, same time of change: only the inode's own time tells.
        struct stat before;
        QVERIFY(::stat(QFile::encodeName(gameFile).constData(), &before) == 0);
        QFile f(gameFile);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.write("[general]\n1=Anna") > 0);
        f.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(gameFile).constData(), times, 0) == 0);
        struct stat after;
        QVERIFY(::stat(QFile::encodeName(gameFile).constData(), &after) == 0);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    } else if (change == QLatin1String("made since")) {
        QVERIFY(writeBytes(gameFile, kJeudi));
    }
    const QByteArray before = readBytes(gameFile);
    const QString copy = copiesIn(copies()).value(0);
    QCOMPARE(copiesIn(copies()).size(), 1);

    ScriptedDialogs seam;
    seam.answers = {true};
    const QString asked = question(shown, deals, copy);
    Game game;
    ProgramWindows w(game, {});
    QCOMPARE(seam.entries("ask"), QStringList{asked});
    QVERIFY(game.VMCHANGE);

    seam.log.clear();
    seam.answers.assign(answers.begin(), answers.end());
    // The name proposed, then, after Non, the dialog cancelled.
    seam.savePaths = {gameFile, QString()};
    w.Form1.gameFiles().saveAsAction()->trigger();
    const QString changed =
        QStringLiteral("fichier modifié | Le fichier %1 a été modifié par un autre programme. L'écraser ?")
            .arg(gameFile);
    QCOMPARE(seam.entries("ask"), answers.isEmpty() ? QStringList{} : QStringList{changed});
    QCOMPARE(seam.entries("save").size(), writtenOver ? 1 : 2);
    if (writtenOver) {
        Game saved;
        const auto loaded = velmora::CHARGE(saved, gameFile);
        QVERIFY(!loaded.index());
        QCOMPARE(std::get<velmora::LoadedGame>(loaded).dealCount, deals);
        QCOMPARE(saved.JOUEUR[4].TOTAL, game.JOUEUR[4].TOTAL);
        QVERIFY(!game.VMCHANGE);
    } else {
        QCOMPARE(readBytes(gameFile), before);
        QVERIFY(game.VMCHANGE);
    }
}

// The copy follows the game: written after each change with the game and
// the file to save to, gone once nothing is left unsaved.
void TestRecovery::writtenAfterEveryChangeAndRemovedWhenNotNeeded()
{
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("jeudi.vms")});
    TForm1 &f = w.Form1;
    QCOMPARE(copiesIn(copies()), QStringList{});

    addDeal(seam, f, QStringLiteral("60"), QStringLiteral("Denis"));
    QCOMPARE(copiesIn(copies()).size(), 1);
    const QString recovery = copiesIn(copies()).first();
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
    QVERIFY(readBytes(recovery).contains("5=Emma\r\n"));
    cancelRow(seam, f.StringGrid1, 2);
    QVERIFY(readBytes(recovery).contains("[2]\r\nvisible=0"));

    // Saved from the menu: gone.
    seam.savePaths = {path("vendredi.vms")};
    f.gameFiles().saveAsAction()->trigger();
    QVERIFY(!QFile::exists(recovery));
    // Five at the table now: the taker calls a partner.
    queueDeal(seam, deal(QStringLiteral("50")), {"Anne", "Emma"});
    QTest::mouseClick(f.BitBtn4, Qt::LeftButton);
    held = velmora::readRecoveryFile(recovery);
    QVERIFY(held);
    QCOMPARE(held->gameFile, path("vendredi.vms"));

    // A new game lets the changes go, once the user agrees.
    seam.answers = {false};
    f.MenuItem2->trigger();
    QCOMPARE(seam.entries("ask").last(), QStringLiteral("sauvegarde ? | Voulez-vous enregistrer la partie ?"));
    QVERIFY(!QFile::exists(recovery));
    QVERIFY(seam.unexpected.isEmpty());
    QVERIFY(!QFile::exists(path(velmora::kRecoveryFileName)));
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
    QCOMPARE(copiesIn(copies()).size(), 1);
    seam.answers = {save};
    if (save)
        seam.savePaths = {path("jeudi.vms")};
    w.Form1.show();
    QVERIFY(w.Form1.close());
    QVERIFY(seam.unexpected.isEmpty());
    QCOMPARE(copiesIn(copies()), QStringList{});
}

// A copy that cannot be written is said once in a box, and on the window's
// own line for as long as it lasts.
void TestRecovery::unprotectedGameIsShown()
{
    // A file stands where the folder of the copies should be.
    QVERIFY(QDir().mkpath(dir_->statePath()));
    QVERIFY(writeBytes(copies(), "pas un dossier"));
    ScriptedDialogs seam;
    Game game;
    ProgramWindows w(game, {path("jeudi.vms")});
    auto *line = w.Form1.findChild<QLabel *>(QStringLiteral("protectionProblem"));
    QVERIFY(line);
    const QString problem = QStringLiteral("Le dossier des copies de secours %1 n'a pas pu être préparé : ").arg(copies());
    QVERIFY2(line->text().startsWith(QStringLiteral("Partie non protégée contre un arrêt brutal : ") + problem),
             qPrintable(line->text()));
    QVERIFY(!w.Form1.statusBar()->isHidden());

    addDeal(seam, w.Form1, QStringLiteral("60"), QStringLiteral("Denis"));
    addDeal(seam, w.Form1, QStringLiteral("70"), QStringLiteral("Anne"));
    const QStringList told = seam.entries("tell");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("erreur | ") + problem), qPrintable(told.first()));
    QVERIFY(told.first().endsWith(
        QStringLiteral("\nLa partie n'est plus protégée contre un arrêt brutal tant que sa copie de secours ne peut "
                       "pas être écrite : enregistrez-la pour ne rien perdre.")));
    QVERIFY(!w.Form1.statusBar()->isHidden());

    // Mended: the next change is kept, and the line goes.
    QVERIFY(QFile::remove(copies()));
    addDeal(seam, w.Form1, QStringLiteral("45"), QStringLiteral("Bruno"));
    QCOMPARE(copiesIn(copies()).size(), 1);
    QVERIFY(w.Form1.statusBar()->isHidden());
    QCOMPARE(seam.entries("tell").size(), 1);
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

// A save in place cut by a crash at any moment: the next start, or the next
// load of the file, finds the old game or the new one, byte for byte, and
// every other name of the file still sees it.

#include "core/game.h"
#include "savedgamefixture.h"
#include "storage/datetimetext.h"
#include "storage/savedgame.h"
#include "storage/savefile.h"
#include "storage/savejournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <variant>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using velmora::SaveStage;

const char *const kStageVariable = "VELMORA_JOURNAL_KILL_STAGE";
const char *const kGameVariable = "VELMORA_JOURNAL_GAME";
const char *const kChangedVariable = "VELMORA_JOURNAL_CHANGED";

// The game in `path` as loaded, with one more deal when `changed`.
velmora::Game loadedGame(const QString &path, bool changed)
{
    velmora::Game game;
    velmora::CHARGE(game, path);
    if (changed) {
        velmora::TCALCUL deal = game.LESPARTIES[1];
        deal.POINTS = 60;
        game.storeDeal(static_cast<int>(game.LESPARTIES.size()), deal);
    }
    return game;
}

// The child: saves the game over its file and is killed at `stage`.
[[noreturn]] void saveThenDie(const QString &path, int stage, bool changed)
{
    const velmora::Game game = loadedGame(path, changed);
    velmora::setSavePause([stage](SaveStage at) {
        if (static_cast<int>(at) == stage)
            ::kill(::getpid(), SIGKILL);
    });
    velmora::SAUVE(game, path);
    ::_exit(0);
}

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestSaveJournal : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void killedAnywhere_data();
    void killedAnywhere();
    void loadingPlaysBackItsOwnFileOnly();
    void liveSaveIsLeftAlone();
    void journalOfAReplacedFileIsSetAside();
    void noJournalNoSaveInPlace();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString state_;
    QString path(const char *name) const { return dir_->filePath(QString::fromLatin1(name)); }
};

void TestSaveJournal::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    state_ = dir_->filePath(QStringLiteral("state"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(state_));
    state_ += QStringLiteral("/velmora");
}

void TestSaveJournal::cleanup()
{
    dir_.reset();
}

void TestSaveJournal::killedAnywhere_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("becomesNew");
    const struct {
        const char *name;
        int stage;
        bool becomesNew;
    } stages[] = {
        {"before the journal is complete", int(SaveStage::JournalHalfWritten), false},
        {"once the journal is on disk", int(SaveStage::JournalWritten), false},
        {"in the middle of the write", int(SaveStage::HalfWritten), false},
        {"before the flush", int(SaveStage::BeforeFlush), false},
        {"after the flush", int(SaveStage::Flushed), false},
        {"after the save", -1, true},
    };
    for (const auto &s : stages) {
        QTest::addRow("%s, unchanged game", s.name) << s.stage << false << s.becomesNew;
        QTest::addRow("%s, changed game", s.name) << s.stage << true << s.becomesNew;
    }
}

void TestSaveJournal::killedAnywhere()
{
    QFETCH(int, stage);
    QFETCH(bool, changed);
    QFETCH(bool, becomesNew);
    // A hard-linked game: always saved in place. Long enough that half of
    // it is a real piece of the text.
    velmora::Game seed;
    QVERIFY(writeBytes(path("jeudi.vms"), exampleGame()));
    seed = loadedGame(path("jeudi.vms"), false);
    for (int k = 3; k <= 60; ++k) {
        const velmora::TCALCUL deal = seed.LESPARTIES[1 + k % 2];
        seed.storeDeal(k, deal);
    }
    QCOMPARE(velmora::SAUVE(seed, path("jeudi.vms")), std::nullopt);
    // As an earlier version wrote it, without the check: saving the game
    // unchanged writes other bytes.
    QByteArray older = readBytes(path("jeudi.vms"));
    older.replace("controle=crc32\r\n", "");
    older.truncate(older.indexOf("\r\n[controle]"));
    QVERIFY(writeBytes(path("jeudi.vms"), older));
    QVERIFY(::link(QFile::encodeName(path("jeudi.vms")).constData(),
                   QFile::encodeName(path("jeudi-bis.vms")).constData()) == 0);
    const QByteArray old = readBytes(path("jeudi.vms"));
    const ino_t inode = inodeOf(path("jeudi.vms"));
    // What the save writes when it goes to the end.
    const QByteArray expectedNew = [&] {
        QTemporaryDir other;
        const QString copy = other.filePath(QStringLiteral("copie.vms"));
        writeBytes(copy, old);
        velmora::SAUVE(loadedGame(path("jeudi.vms"), changed), copy);
        return readBytes(copy);
    }();
    QVERIFY(expectedNew != old);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStageVariable), QString::number(stage));
    env.insert(QString::fromLatin1(kGameVariable), path("jeudi.vms"));
    env.insert(QString::fromLatin1(kChangedVariable), changed ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), stage < 0 ? QProcess::NormalExit : QProcess::CrashExit);

    // The next start plays back what the dead program left.
    const QStringList putBack = velmora::playBackInterruptedSaves();
    const bool journalLeft = stage >= int(SaveStage::JournalWritten);
    QCOMPARE(putBack, journalLeft ? QStringList{path("jeudi.vms")} : QStringList{});
    QCOMPARE(readBytes(path("jeudi.vms")), becomesNew ? expectedNew : old);
    QCOMPARE(inodeOf(path("jeudi.vms")), inode);
    QCOMPARE(inodeOf(path("jeudi-bis.vms")), inode);
    // Nothing left behind, in the games' folder or the state folder.
    QCOMPARE(entries(dir_->path()), (QStringList{"jeudi-bis.vms", "jeudi.vms"}));
    QCOMPARE(entries(state_), QStringList{});
    // Played back once: a second start finds nothing to do.
    QCOMPARE(velmora::playBackInterruptedSaves(), QStringList{});

    // The game reads whole.
    velmora::Game game;
    const auto loaded = velmora::CHARGE(game, path("jeudi.vms"));
    QVERIFY(std::holds_alternative<velmora::LoadedGame>(loaded));
    QCOMPARE(velmora::incompleteGame(std::get<velmora::LoadedGame>(loaded), path("jeudi.vms")), std::nullopt);
}

// Loading a file undoes its own cut save and says so; another file's
// journal waits for the next start.
void TestSaveJournal::loadingPlaysBackItsOwnFileOnly()
{
    for (const char *name : {"jeudi.vms", "vendredi.vms"}) {
        QVERIFY(writeBytes(path(name), exampleGame()));
        QVERIFY(::link(QFile::encodeName(path(name)).constData(),
                       QFile::encodeName(path(name) + QStringLiteral(".bis")).constData()) == 0);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kStageVariable), QString::number(int(SaveStage::HalfWritten)));
        env.insert(QString::fromLatin1(kGameVariable), path(name));
        env.insert(QString::fromLatin1(kChangedVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(readBytes(path(name)) != exampleGame());
    }
    velmora::Game game;
    auto loaded = velmora::CHARGE(game, path("jeudi.vms"));
    QVERIFY(std::holds_alternative<velmora::LoadedGame>(loaded));
    QVERIFY(std::get<velmora::LoadedGame>(loaded).interruptedSaveUndone);
    QCOMPARE(readBytes(path("jeudi.vms")), exampleGame());
    QCOMPARE(game.LESPARTIES.size(), std::size_t(3));
    QVERIFY(readBytes(path("vendredi.vms")) != exampleGame());
    QCOMPARE(velmora::interruptedSaveMessage(path("jeudi.vms")),
             QStringLiteral("La sauvegarde de %1 a été interrompue : la version précédente a été rétablie.")
                 .arg(path("jeudi.vms")));
    // Once: loading again says nothing more.
    loaded = velmora::CHARGE(game, path("jeudi.vms"));
    QVERIFY(!std::get<velmora::LoadedGame>(loaded).interruptedSaveUndone);
    QCOMPARE(velmora::playBackInterruptedSaves(), QStringList{path("vendredi.vms")});
    QCOMPARE(readBytes(path("vendredi.vms")), exampleGame());
}

// The journal of a save going on in this very program is never played back.
void TestSaveJournal::liveSaveIsLeftAlone()
{
    QVERIFY(writeBytes(path("jeudi.vms"), exampleGame()));
    QVERIFY(::link(QFile::encodeName(path("jeudi.vms")).constData(),
                   QFile::encodeName(path("jeudi-bis.vms")).constData()) == 0);
    QStringList duringSave;
    velmora::setSavePause([&](SaveStage at) {
        if (at == SaveStage::HalfWritten)
            duringSave = velmora::playBackInterruptedSaves();
    });
    const velmora::Game game = loadedGame(path("jeudi.vms"), true);
    QCOMPARE(velmora::SAUVE(game, path("jeudi.vms")), std::nullopt);
    velmora::setSavePause({});
    QCOMPARE(duringSave, QStringList{});
    velmora::Game reloaded;
    velmora::CHARGE(reloaded, path("jeudi-bis.vms"));
    QCOMPARE(reloaded.LESPARTIES.size(), std::size_t(4));
    QCOMPARE(entries(state_), QStringList{});
}

// A file replaced since its save was cut is not written over: its journal,
// which holds the old game, is kept aside.
void TestSaveJournal::journalOfAReplacedFileIsSetAside()
{
    QVERIFY(writeBytes(path("jeudi.vms"), exampleGame()));
    QVERIFY(::link(QFile::encodeName(path("jeudi.vms")).constData(),
                   QFile::encodeName(path("jeudi-bis.vms")).constData()) == 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStageVariable), QString::number(int(SaveStage::HalfWritten)));
    env.insert(QString::fromLatin1(kGameVariable), path("jeudi.vms"));
    env.insert(QString::fromLatin1(kChangedVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY(QFile::remove(path("jeudi.vms")));
    QVERIFY(writeBytes(path("jeudi.vms"), "un autre fichier\n"));
    QCOMPARE(velmora::playBackInterruptedSaves(), QStringList{});
    QCOMPARE(readBytes(path("jeudi.vms")), QByteArray("un autre fichier\n"));
    const QStringList aside = entries(state_ + QStringLiteral("/mises-de-cote"));
    QCOMPARE(aside.size(), 1);
    QVERIFY(aside.first().startsWith(QStringLiteral("journal-")));
}

// Where the old game cannot be kept first, it is not written over.
void TestSaveJournal::noJournalNoSaveInPlace()
{
    QVERIFY(writeBytes(path("jeudi.vms"), exampleGame()));
    QVERIFY(::link(QFile::encodeName(path("jeudi.vms")).constData(),
                   QFile::encodeName(path("jeudi-bis.vms")).constData()) == 0);
    // The state folder's place is taken by a file.
    QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("state"))));
    QVERIFY(writeBytes(state_, "pas un dossier"));
    const auto error = velmora::SAUVE(loadedGame(path("jeudi.vms"), true), path("jeudi.vms"));
    QVERIFY(error);
    QVERIFY2(error->message.contains(QStringLiteral("mise de côté")), qPrintable(error->message));
    QVERIFY2(error->message.endsWith(QStringLiteral("le fichier est resté tel qu'il était.")),
             qPrintable(error->message));
    QCOMPARE(readBytes(path("jeudi.vms")), exampleGame());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kStageVariable)) {
        QCoreApplication app(argc, argv);
        saveThenDie(qEnvironmentVariable(kGameVariable), qEnvironmentVariableIntValue(kStageVariable),
                    qEnvironmentVariable(kChangedVariable) == QLatin1String("1"));
    }
    QCoreApplication app(argc, argv);
    TestSaveJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savejournal.moc"

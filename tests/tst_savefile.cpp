// Saving wherever the user may write: a folder that takes no new file but
// whose files may be written, a file's permissions and owner, a link.

#include "core/game.h"
#include "savedgamefixture.h"
#include "storage/csvexport.h"
#include "storage/filestamp.h"
#include "storage/inidocument.h"
#include "storage/savedgame.h"
#include "storage/savefile.h"
#include "storage/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kChildVariable = "VELMORA_SAVE_CHILD_FOLDER";

velmora::Game gameOfThree()
{
    velmora::Game g;
    const char *names[] = {"", "Anne", "Bruno", "Claire"};
    for (std::size_t n = 1; n <= 3; ++n)
        g.JOUEUR[n].NOMS = names[n];
    g.NOMBRE = 3;
    for (int k = 1; k <= 2; ++k) {
        velmora::TCALCUL d;
        d.VISIBLE = true;
        d.PRENEUR = k;
        d.POINTS = 40 + k;
        d.POINTSPRENEUR = d.BOUTSPRENEUR = true;
        d.NBBOUTS = 2;
        d.CONTRAT = 2;
        g.storeDeal(k, d);
    }
    return g;
}

// The three saves of the program into `folder`: the game, the settings file
// and the export. Each message of failure is returned.
QStringList saveAllInto(const QString &folder)
{
    QStringList failures;
    const QString game = folder + QStringLiteral("/jeudi.vms");
    if (const auto e = velmora::SAUVE(gameOfThree(), game))
        failures << QStringLiteral("game: ") + e->message;
    if (const auto e = velmora::writeLastSavedGame(game, folder + QStringLiteral("/Velmora.ini")))
        failures << QStringLiteral("settings: ") + e->message;
    if (const auto e = velmora::EXPORTDONNEES(game, folder + QStringLiteral("/exportvelmora.csv")))
        failures << QStringLiteral("export: ") + e->message;
    return failures;
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void savesWhereOnlyTheFilesMayBeWritten();
    void keepsPermissions();
    void keepsTheOwner();
    void savesThroughALink();
    void settingsThroughALink_data();
    void settingsThroughALink();
    void fileWithOtherNamesIsWrittenInPlace();
    void fullFileSystemLeavesTheOldFile_data();
    void fullFileSystemLeavesTheOldFile();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void longNamesAreSaved_data();
    void longNamesAreSaved();
    void temporariesOfAKilledSaveGoAtTheNextSave();
    void sameSizeChangeWithItsTimePutBackIsSeen();

private:
    // The private state folder, where saves in place keep their journal.
    QTemporaryDir state_;
};

void TestSaveFile::initTestCase()
{
    QVERIFY(state_.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
}

// The folder takes no new file, so no temporary file can stand beside the
// game: each file is written in place, and holds the new content.
void TestSaveFile::savesWhereOnlyTheFilesMayBeWritten()
{
    QTemporaryDir top;
    QVERIFY(top.isValid());
    QVERIFY(QFile::setPermissions(top.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    const QString folder = top.filePath(QStringLiteral("partie"));
    QVERIFY(QDir().mkdir(folder));
    for (const char *name : {"jeudi.vms", "Velmora.ini", "exportvelmora.csv"}) {
        const QString file = folder + QLatin1Char('/') + QLatin1String(name);
        QVERIFY(writeBytes(file, "old\n"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    }

    QStringList failures;
    if (::geteuid() != 0) {
        // Taking the folder's write right away is enough for an ordinary user.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        failures = saveAllInto(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    } else {
        // The administrator writes everywhere: the saves run in a process
        // with the rights of the unprivileged user "nobody".
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("running as root and no user \"nobody\" to drop the rights to: the check cannot be made");
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), folder);
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        child.setProcessEnvironment(env);
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        child.setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(77);
        });
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        if (child.exitCode() == 77 || child.error() == QProcess::FailedToStart)
            QSKIP("running as root and the rights could not be dropped to \"nobody\" (or this program is out of "
                  "its reach): the check cannot be made");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        if (!out.isEmpty())
            failures = out.split(QLatin1Char('\n'));
        QCOMPARE(child.exitCode(), failures.isEmpty() ? 0 : 1);
    }
    QCOMPARE(failures, QStringList{});

    velmora::IniDocument game;
    QCOMPARE(game.readFile(folder + QStringLiteral("/jeudi.vms")), std::nullopt);
    QCOMPARE(game.readInteger("general", "parties", -1), 2);
    QCOMPARE(game.readInteger("2", "points", -1), 42);
    QCOMPARE(velmora::readLastSavedGame(folder + QStringLiteral("/Velmora.ini")),
             folder + QStringLiteral("/jeudi.vms"));
    QVERIFY(readBytes(folder + QStringLiteral("/exportvelmora.csv")).contains("\"Anne\",\"Bruno\",\"Claire\""));
    // Nothing was left beside them.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestSaveFile::keepsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jeudi.vms"));
    QVERIFY(writeBytes(path, "old\n"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QCOMPARE(velmora::replaceFile(path, "new\n"), std::nullopt);
    QCOMPARE(readBytes(path), QByteArray("new\n"));
    QCOMPARE(modeOf(path), mode_t(0640));
}

void TestSaveFile::keepsTheOwner()
{
    if (::geteuid() != 0)
        QSKIP("only the administrator may give a file to another user: nothing to check");
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        QSKIP("no user \"nobody\" to own the file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jeudi.vms"));
    QVERIFY(writeBytes(path, "old\n"));
    QVERIFY(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    QCOMPARE(velmora::replaceFile(path, "new\n"), std::nullopt);
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(st.st_uid, nobody->pw_uid);
    QCOMPARE(st.st_gid, nobody->pw_gid);
    QCOMPARE(readBytes(path), QByteArray("new\n"));
}

void TestSaveFile::savesThroughALink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("parties")));
    const QString target = dir.filePath(QStringLiteral("parties/jeudi.vms"));
    const QString link = dir.filePath(QStringLiteral("jeudi.vms"));
    QVERIFY(writeBytes(target, "old\n"));
    QVERIFY(QFile::link(target, link));
    QCOMPARE(velmora::SAUVE(gameOfThree(), link), std::nullopt);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QVERIFY(readBytes(target).contains("[2]"));

    // A link to a link: the game itself is written, both links stay links.
    const QString outer = dir.filePath(QStringLiteral("raccourci.vms"));
    QVERIFY(QFile::link(link, outer));
    QVERIFY(writeBytes(target, "old\n"));
    QCOMPARE(velmora::SAUVE(gameOfThree(), outer), std::nullopt);
    QVERIFY(QFileInfo(outer).isSymLink());
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(readBytes(target).contains("[2]"));
}

void TestSaveFile::settingsThroughALink_data()
{
    QTest::addColumn<bool>("othersLink");
    QTest::newRow("the user's own link") << false;
    QTest::newRow("a link planted by another user") << true;
}

// A settings file the user keeps elsewhere through a link is saved there; a
// link someone else planted is not followed.
void TestSaveFile::settingsThroughALink()
{
    QFETCH(bool, othersLink);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("config")));
    const QString target = dir.filePath(QStringLiteral("config/Velmora.ini"));
    const QString link = dir.filePath(QStringLiteral("Velmora.ini"));
    QVERIFY(writeBytes(target, "[general]\nsiteweb=https://exemple.fr/\n"));
    QVERIFY(QFile::link(target, link));
    if (othersLink) {
        const passwd *nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody)
            QSKIP("only the administrator can make a link of another user (\"nobody\"): nothing to check");
        QVERIFY(::lchown(QFile::encodeName(link).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }
    const QByteArray before = readBytes(target);
    const auto error = velmora::writeLastSavedGame(QStringLiteral("/parties/jeudi.vms"), link);
    QCOMPARE(bool(error), othersLink);
    QVERIFY(QFileInfo(link).isSymLink());
    if (othersLink) {
        QCOMPARE(error->message, QStringLiteral("Le fichier %1 n'a pas pu être enregistré : c'est un lien symbolique "
                                                "qui n'appartient pas à l'utilisateur.")
                                     .arg(link));
        QCOMPARE(readBytes(target), before);
    } else {
        QCOMPARE(velmora::readLastSavedGame(target), QStringLiteral("/parties/jeudi.vms"));
        QCOMPARE(velmora::readWebSiteAddress(target), QStringLiteral("https://exemple.fr/"));
    }
}

// All its names keep seeing one file, holding the new game.
void TestSaveFile::fileWithOtherNamesIsWrittenInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jeudi.vms"));
    const QString other = dir.filePath(QStringLiteral("soiree-du-jeudi.vms"));
    QVERIFY(writeBytes(path, exampleGame()));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);
    const ino_t before = inodeOf(path);
    // Shorter than the old text: the rest is cut.
    QCOMPARE(velmora::replaceFile(path, "new\n"), std::nullopt);
    QCOMPARE(readBytes(other), QByteArray("new\n"));
    QCOMPARE(inodeOf(path), before);
    QCOMPARE(modeOf(path), mode_t(0640));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestSaveFile::fullFileSystemLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("otherName");
    QTest::newRow("through a new file") << false;
    QTest::newRow("in place") << true;
}

// On a file system with no room left, a save fails before any byte of the
// old file changes, and leaves nothing beside it.
void TestSaveFile::fullFileSystemLeavesTheOldFile()
{
    QFETCH(bool, otherName);
    QTemporaryDir top;
    const QString mountPoint = top.filePath(QStringLiteral("petit"));
    QVERIFY(QDir().mkdir(mountPoint));
    // A small file system of its own, in a mount namespace of this process.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        QSKIP("a small file system cannot be mounted here (it takes the administrator's rights and a mount "
              "namespace): the full disk is not checked");
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};

    const QString path = mountPoint + QStringLiteral("/jeudi.vms");
    QVERIFY(writeBytes(path, exampleGame()));
    if (otherName)
        QVERIFY(::link(QFile::encodeName(path).constData(),
                       QFile::encodeName(mountPoint + QStringLiteral("/bis.vms")).constData()) == 0);
    // Fill what is left.
    {
        QFile filler(mountPoint + QStringLiteral("/plein"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    const QByteArray before = readBytes(path);
    const QStringList namesBefore = QDir(mountPoint).entryList(QDir::Files | QDir::Hidden);

    velmora::Game big = gameOfThree();
    const velmora::TCALCUL first = big.LESPARTIES[1];
    for (int k = 3; k <= 200; ++k)
        big.storeDeal(k, first);
    const auto error = velmora::SAUVE(big, path);
    QVERIFY(error);
    QVERIFY2(error->message.startsWith(QStringLiteral("Le fichier %1 n'a pas pu être enregistré : ").arg(path)),
             qPrintable(error->message));
    QVERIFY2(error->message.endsWith(QStringLiteral("le fichier est resté tel qu'il était.")),
             qPrintable(error->message));
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), namesBefore);
    // Written in place, the file got its old bytes back under new times: the
    // game knows it as it was, and asks nothing at the next save.
    QCOMPARE(error->rolledBack, otherName);
    velmora::KnownGameFile known{path, velmora::FileStamp::of(path)};
    if (otherName)
        known.stamp->changedNs -= 1;  // as taken before the save's writes
    known.rolledBack(path);
    QVERIFY(!known.changedSince(path));
}

void TestSaveFile::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a device") << "device";
}

// Read at once as a failure, never waited on: a FIFO with no writer would
// hold the program before its window appears.
void TestSaveFile::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("jeudi.vms"));
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else
        path = QStringLiteral("/dev/zero");

    velmora::Game game = gameOfThree();
    const auto loaded = velmora::CHARGE(game, path);
    QVERIFY(std::holds_alternative<velmora::StorageError>(loaded));
    QVERIFY(std::get<velmora::StorageError>(loaded).message.startsWith(
        QStringLiteral("Le fichier %1 n'a pas pu être lu : ").arg(path)));
    QCOMPARE(game.LESPARTIES.size(), std::size_t{1});
    // The settings and the export read nothing from it either.
    QCOMPARE(velmora::readLastSavedGame(path), QString());
    QVERIFY(velmora::EXPORTDONNEES(path, dir.filePath(QStringLiteral("export.csv"))));
}

void TestSaveFile::longNamesAreSaved_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("200 bytes") << QByteArray(196, 'j') + ".vms";
    QTest::newRow("248 bytes") << QByteArray(244, 'j') + ".vms";
    QTest::newRow("255 bytes, the most a name holds") << QByteArray(251, 'j') + ".vms";
    // Two-byte letters all along: the temporary name is never cut inside one.
    QTest::newRow("254 bytes of é") << QByteArray(125, 'x').replace("x", "\xc3\xa9") + "e.vms";
}

// The temporary file of a save fits the system's limit on names whatever the
// game's name, and nothing is left beside the game.
void TestSaveFile::longNamesAreSaved()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QFile::decodeName(name));
    for (int save = 0; save < 2; ++save)
        QCOMPARE(velmora::SAUVE(gameOfThree(), path), std::nullopt);
    velmora::Game game;
    velmora::CHARGE(game, path);
    QCOMPARE(game.JOUEUR[2].NOMS, std::string("Bruno"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFile::decodeName(name)});
    // The shortened temporary names are whole characters.
    const QByteArray temp = velmora::temporaryName(name, "XXXXXX", 255);
    QVERIFY(temp.size() <= 255);
    QVERIFY(QString::fromUtf8(temp).toUtf8() == temp);
}

// A save killed before its new file took the game's name left that file in
// the games' folder: the next save of the same game removes it, and only it.
void TestSaveFile::temporariesOfAKilledSaveGoAtTheNextSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jeudi.vms"));
    const QStringList left = {".jeudi.vms.Ab3xZ9", ".jeudi.vms.000000"};
    const QStringList kept = {".jeudi.vms.bak", ".vendredi.vms.Ab3xZ9", "jeudi.vms.Ab3xZ9", ".jeudi.vms.Ab3xZ9x"};
    for (const QString &name : left + kept)
        QVERIFY(writeBytes(dir.filePath(name), "moitié d'une partie"));
    QCOMPARE(velmora::SAUVE(gameOfThree(), path), std::nullopt);
    QStringList expected = kept;
    expected << QStringLiteral("jeudi.vms");
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// Another program wrote a text of the same size and put the time of the
// last change back: the file's status time still tells.
void TestSaveFile::sameSizeChangeWithItsTimePutBackIsSeen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jeudi.vms"));
    QVERIFY(writeBytes(path, exampleGame()));
    struct stat before;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);
    velmora::KnownGameFile known;
    known.take(path);
    QTest::qSleep(20);
    QByteArray text = exampleGame();
    text.replace("1=Anne", "1=Anna");
    QVERIFY(writeBytes(path, text));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    QCOMPARE(velmora::FileStamp::of(path)->changedNs, known.stamp->changedNs);
    QCOMPARE(velmora::FileStamp::of(path)->size, known.stamp->size);
    QVERIFY(known.changedSince(path));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = qEnvironmentVariable(kChildVariable);
    if (!folder.isEmpty()) {
        // A state folder of this user's own, for the journals of the saves
        // in place.
        QTemporaryDir state;
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const QStringList failures = saveAllInto(folder);
        for (const QString &f : failures)
            std::printf("%s\n", qPrintable(f));
        return failures.isEmpty() ? 0 : 1;
    }
    TestSaveFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefile.moc"

/*
 * Keeps one window's recovery copy in a private folder and finds the copies that dead windows left
 * there. A held lock beside a copy marks a living owner, so a copy's lock is tried before it is
 * offered or cleared away. The constructor makes the folder at once and takes a name on another
 * thread; settle() brings the result into copyPath_, lock_ and setUpProblem_, and must run before
 * these are used. nextLeftCopy offers a copy, then takeLeftCopy or setLeftCopyAside answers for
 * it.
 */
#include "recoverystore.h"

#include "core/messages.h"
#include "storage/privatefolder.h"
#include "storage/savefile.h"
#include "storage/savejournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// nextLeftCopy recognises copies, locks and half-written files by these parts of their names, so
// changing one hides the files already on the disk.
const QString kCopyPrefix = QStringLiteral("reprise-");
const QString kCopySuffix = QStringLiteral(".vms");
const QString kLockSuffix = QStringLiteral(".lock");

StorageError folderProblem(const QString &folder, const QString &reason)
{
    return fileError(Msg::rsdossiersecours, folder, reason);
}

struct stat lstatOf(const QString &path, bool &ok)
{
    // lstat looks at the link itself, so even a link that leads nowhere counts as a name in use.
    struct stat st {};
    ok = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    return st;
}

// When and by which program: the start of a copy's name.
QString copyStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
           QString::number(QCoreApplication::applicationPid());
}

QString newCopyName(const QString &stamp)
{
    // The random part is padded to eight hexadecimal digits: 48879 gives 0000beef. No dot comes
    // before the suffix, which nextLeftCopy relies on when it cuts names apart.
    return kCopyPrefix + QStringLiteral("%1-%2")
                             .arg(stamp)
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')) +
           kCopySuffix;
}

}  // namespace

QString RecoveryStore::defaultFolder() { return stateFolder(); }

RecoveryStore::RecoveryStore(const QString &folder) : folder_(QDir::cleanPath(QDir(folder).absolutePath()))
{
    setUp(true);
}

RecoveryStore::OwnName RecoveryStore::takeOwnName(const QString &folder, const QString &stamp)
{
    // A name of its own: the lock says whose it is.
    OwnName own;
    // When all eight attempts fail, path still holds the last name tried, so the lock and not the
    // path tells whether the name is this window's.
    for (int attempt = 0; attempt < 8 && !own.lock; ++attempt) {
        own.path = folder + QLatin1Char('/') + newCopyName(stamp);
        bool exists = false;
        lstatOf(own.path, exists);
        auto lock = ownerLock(own.path);
        if (!exists && lock->tryLock(0))
            own.lock = std::move(lock);
    }
    return own;
}

void RecoveryStore::adopt(OwnName own) const
{
    copyPath_ = own.path;
    lock_ = std::move(own.lock);
    if (!lock_)
        setUpProblem_ = folderProblem(folder_, msg(Msg::rsverrounonpose));
}

void RecoveryStore::settle() const
{
    // get() leaves the future invalid, so the result is adopted once and later calls do nothing.
    if (taking_.valid())
        adopt(taking_.get());
}

void RecoveryStore::setUp(bool onItsOwnThread)
{
    // Cleared first so that a second try from write() does not report the first one's failure.
    setUpProblem_.reset();
    if (const auto problem = makePrivateFolder(folder_)) {
        setUpProblem_ = folderProblem(folder_, *problem);
        return;
    }
    // The thread gets its own copies of the folder and the stamp and touches no member of the
    // store.
    if (onItsOwnThread)
        taking_ = std::async(std::launch::async, takeOwnName, folder_, copyStamp());
    else
        adopt(takeOwnName(folder_, copyStamp()));
}

// The name is never left to a thread that outlives the store.
RecoveryStore::~RecoveryStore() { settle(); }

std::optional<StorageError> RecoveryStore::write(const Game &game, const KnownGameFile &gameFile)
{
    settle();
    // A folder that could not be used may have been mended since.
    if (!lock_)
        setUp(false);
    if (setUpProblem_)
        return setUpProblem_;
    const auto error = writeRecoveryFile(game, gameFile, copyPath_);
    // The old file goes only after a write that succeeded; until then it still holds the game. Its
    // lock is released last, so no other window can find the file there and free.
    if (!error && !adoptedPath_.isEmpty()) {
        // The copy taken over is now held under this window's own name.
        QFile::remove(adoptedPath_);
        adoptedPath_.clear();
        leftLock_.reset();
    }
    return error;
}

void RecoveryStore::remove()
{
    settle();
    // Without the lock, copyPath_ may be empty or a name that another process holds.
    if (!lock_)
        return;
    QFile::remove(copyPath_);
    if (!adoptedPath_.isEmpty()) {
        QFile::remove(adoptedPath_);
        adoptedPath_.clear();
        leftLock_.reset();
    }
}

void RecoveryStore::moveOldCopyIn(const QString &oldCopy)
{
    if (oldCopy.isEmpty())
        return;
    bool exists = false;
    const struct stat st = lstatOf(oldCopy, exists);
    // A link or anything but a file is not a copy of the program's.
    if (!exists || !S_ISREG(st.st_mode) || !readRecoveryFile(oldCopy))
        return;
    // A fresh name, not copyPath_, because nextLeftCopy passes over this window's own copy and
    // must find this one in its list.
    const QString into = folder_ + QLatin1Char('/') + newCopyName(copyStamp());
    // Read before the move and put back after it: a move across file systems makes a new file, and
    // nextLeftCopy orders the copies by this date.
    const QDateTime changed = QFileInfo(oldCopy).lastModified();
    QFile moved(oldCopy);
    if (moved.rename(into)) {
        QFile copy(into);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(changed, QFileDevice::FileModificationTime);
    }
}

std::optional<RecoveryStore::LeftCopy> RecoveryStore::nextLeftCopy(const QString &oldCopy)
{
    // Lets go of a copy offered earlier and not answered, which can then be offered again.
    releaseLeftCopy();
    settle();
    if (setUpProblem_)
        return std::nullopt;
    moveOldCopyIn(oldCopy);

    const QDir dir(folder_);
    // Locks whose window died before it wrote a copy: nothing to offer.
    for (const QString &name : filesNamed(folder_, kCopyPrefix, kCopySuffix + kLockSuffix)) {
        // "reprise-a.vms.lock" gives "reprise-a.vms". Taking the lock shows that its owner is
        // gone, and unlock() then deletes the lock file.
        const QString copy = dir.filePath(name.chopped(kLockSuffix.size()));
        bool exists = false;
        lstatOf(copy, exists);
        auto lock = ownerLock(copy);
        if (!exists && copy != copyPath_ && lock->tryLock(0))
            lock->unlock();
    }

    // Half-written copies of windows killed while writing: only the copy
    // that was complete counts.
    const QString halfWritten = QLatin1Char('.') + kCopyPrefix;
    for (const QString &name : filesNamed(folder_, halfWritten)) {
        // ".reprise-NAME.vms.XXXXXX": the copy's name, then the writer's own.
        if (name.indexOf(kCopySuffix + QLatin1Char('.'), halfWritten.size()) < 0)
            continue;
        // ".reprise-a.vms.Xy12" loses its first dot and its last part and gives "reprise-a.vms",
        // the copy whose lock tells whether the writer still runs.
        const QString copy = dir.filePath(name.mid(1).section(QLatin1Char('.'), 0, -2));
        auto lock = ownerLock(copy);
        if (copy != copyPath_ && lock->tryLock(0))
            QFile::remove(dir.filePath(name));
    }

    std::vector<LeftCopy> copies;
    for (const QString &name : filesNamed(folder_, kCopyPrefix, kCopySuffix)) {
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink() || info.absoluteFilePath() == copyPath_)
            continue;
        // The info stays empty here; a copy is read only once its lock is held.
        copies.push_back({info.absoluteFilePath(), {}, info.lastModified()});
    }
    std::sort(copies.begin(), copies.end(),
              [](const LeftCopy &a, const LeftCopy &b) { return a.changed > b.changed; });
    for (LeftCopy &copy : copies) {
        auto lock = ownerLock(copy.path);
        // Its window still runs, or another window is offering it now.
        if (!lock->tryLock(0))
            continue;
        const auto info = readRecoveryFile(copy.path);
        // An unreadable copy stays on the disk, its lock is freed at the end of this turn, and the
        // next older one is tried.
        if (!info)
            continue;
        copy.info = *info;
        leftLock_ = std::move(lock);
        leftPath_ = copy.path;
        return copy;
    }
    return std::nullopt;
}

QString RecoveryStore::takeLeftCopy()
{
    settle();
    if (leftPath_.isEmpty())
        return QString();
    const QString taken = leftPath_;
    leftPath_.clear();
    bool exists = false;
    lstatOf(copyPath_, exists);
    // rename() would replace a copy this window has already written, so it is tried only when none
    // exists. Once it succeeds, the window's own lock covers the file and the old lock can go.
    if (!exists && ::rename(QFile::encodeName(taken).constData(), QFile::encodeName(copyPath_).constData()) == 0) {
        leftLock_.reset();
        return copyPath_;
    }
    // Kept under its old name, still locked, until this window writes its own.
    adoptedPath_ = taken;
    return taken;
}

void RecoveryStore::setLeftCopyAside()
{
    if (leftPath_.isEmpty())
        return;
    const QString aside = asideFolder(folder_);
    // makePrivateFolder gives a problem or nothing. On a problem the copy stays where it is and is
    // only released.
    if (!makePrivateFolder(aside)) {
        const QString into = aside + QLatin1Char('/') + QFileInfo(leftPath_).fileName();
        ::rename(QFile::encodeName(leftPath_).constData(), QFile::encodeName(into).constData());
        // The most recent are kept.
        const QFileInfoList kept =
            QDir(aside).entryInfoList({kCopyPrefix + QLatin1Char('*') + kCopySuffix}, QDir::Files | QDir::Hidden,
                                      QDir::Time);
        // The list runs from newest to oldest, so with 22 files those at 20 and 21 go. Age is the
        // copy's last change, which rename() leaves alone, not the moment it was set aside.
        for (qsizetype i = kKeptAside; i < kept.size(); ++i)
            QFile::remove(kept[i].absoluteFilePath());
    }
    releaseLeftCopy();
}

QStringList RecoveryStore::undoInterruptedSaves() { return playBackInterruptedSaves(QString(), folder_); }

void RecoveryStore::releaseLeftCopy()
{
    leftPath_.clear();
    // leftLock_ also guards an adopted copy, so it must outlast the offer while adoptedPath_ is
    // set.
    if (adoptedPath_.isEmpty())
        leftLock_.reset();
}

}  // namespace velmora

#pragma once

#include "core/game.h"
#include "storage/recoveryfile.h"
#include "storage/storageerror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

class QLockFile;

namespace velmora {

// The recovery copies of every window of the user, in a private folder:
// $XDG_STATE_HOME/velmora (by default ~/.local/state/velmora), made with
// mode 0700 so that no other user can plant anything in it.
//
// Each store is one window's: it picks a name no other window uses and holds
// a lock file beside it for as long as it lives, so another window can tell
// a copy whose window still runs (never touched) from one whose window died
// (offered back at start). A store only ever writes, moves or removes its
// own copy, and a copy it took over from a dead window.
//
// The lock is written to the disk before it counts, which takes a while on
// some disks: a new store takes its name on a thread of its own, and the
// store's first use waits for it, while the window is being built.
class RecoveryStore {
public:
    // The private folder of the copies, from the environment.
    static QString defaultFolder();
    // The copies answered No to are kept in asideFolder(folder()), the 20
    // most recent.
    static constexpr int kKeptAside = 20;

    explicit RecoveryStore(const QString &folder = defaultFolder());
    // The copy stays where it is, now free to be offered to the next window.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    QString folder() const { return folder_; }
    // This window's copy, whether written yet or not.
    QString copyPath() const
    {
        settle();
        return copyPath_;
    }
    // Why this window's game cannot be protected (the folder could not be
    // made or is not private, the name could not be locked); nothing when it
    // can be.
    const std::optional<StorageError> &setUpProblem() const
    {
        settle();
        return setUpProblem_;
    }

    // Writes the game into this window's copy, atomically, never through a
    // link that stands at its name. A folder that could not be used is tried
    // again first.
    std::optional<StorageError> write(const Game &game, const KnownGameFile &gameFile);
    // Removes this window's copy; nothing else.
    void remove();

    // A copy left by a window that is gone.
    struct LeftCopy {
        QString path;
        RecoveryInfo info;
        QDateTime changed;  // its last change
    };
    // The most recent copy whose window is gone, held for this window until
    // it is taken or set aside; nothing when there is none. A copy left in
    // `oldCopy` (where an earlier version of the program kept it) is first
    // moved into the folder, so that it is offered once.
    std::optional<LeftCopy> nextLeftCopy(const QString &oldCopy = kRecoveryFileName);
    // The copy offered last becomes this window's copy; gives the path to
    // load it from.
    QString takeLeftCopy();
    // The copy offered last is moved among those set aside.
    void setLeftCopyAside();

    // Puts back the old contents of every file whose save in place was cut
    // by a crash (their journals live in this folder); gives those files.
    QStringList undoInterruptedSaves();

private:
    // This window's name and its lock, when one of eight names could be
    // locked.
    struct OwnName {
        QString path;
        std::unique_ptr<QLockFile> lock;
    };
    static OwnName takeOwnName(const QString &folder, const QString &stamp);
    // Makes the folder, then takes a name: on a thread of its own, which
    // settle() waits for, or at once.
    void setUp(bool onItsOwnThread);
    void adopt(OwnName own) const;
    // The name taken on its thread, once it is.
    void settle() const;
    void moveOldCopyIn(const QString &oldCopy);
    void releaseLeftCopy();

    QString folder_;
    mutable std::future<OwnName> taking_;
    mutable QString copyPath_;
    mutable std::unique_ptr<QLockFile> lock_;
    mutable std::optional<StorageError> setUpProblem_;
    // The copy offered by nextLeftCopy, locked while it is offered, and kept
    // locked when its name could not be taken over.
    std::unique_ptr<QLockFile> leftLock_;
    QString leftPath_;
    QString adoptedPath_;
};

}  // namespace velmora

#pragma once

#include "storage/recoverystore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMainWindow;

namespace velmora {
class Game;
}

// Keeps this window's recovery copy in step with its game: written after
// every change while the game has changes not saved (with the names and the
// dead selector as they stand, and the current game file), removed once it
// has none. At start, a copy left by a window that died is offered back.
// While the copy cannot be written, the window says so on a line of its own.
class GameRecovery : public QObject {
    Q_OBJECT
public:
    // What the window shows of the game beyond its records (the names and
    // the dead selector as they stand), put into `shown`, and the current
    // game file with its stamp when the game was loaded from it or saved
    // into it.
    using ShownGame = std::function<void(velmora::Game &shown, velmora::KnownGameFile &gameFile)>;

    // `folder`: where the copies live; the user's private folder unless a
    // test names another.
    GameRecovery(velmora::Game &game, QMainWindow &window, ShownGame shownGame,
                 const QString &folder = velmora::RecoveryStore::defaultFolder());
    ~GameRecovery() override;

    // After a change of the game, done, undone or redone.
    void gameChanged();
    // The game was saved, or its changes let go: nothing left to recover.
    void discard();

    // Asks whether to take up the most recent copy left by a window that
    // died, naming the game file's full path: on Yes, the copy becomes this
    // window's and its path and contents are returned; on No it is set
    // aside. Nothing left asks nothing.
    struct Recovered {
        QString path;
        velmora::RecoveryInfo info;
    };
    std::optional<Recovered> offerAtStart();
    // Puts back the old contents of every file whose save in place was cut
    // by a crash, and says so once for each.
    void undoInterruptedSaves();

    // What the window shows while its game is not protected; empty when it is.
    QString protectionProblem() const { return problem_; }

private:
    void showProblem(const QString &problem);

    velmora::Game &game_;
    QMainWindow &window_;
    ShownGame shownGame_;
    std::unique_ptr<velmora::RecoveryStore> store_;
    QString problem_;
    QLabel *problemLine_ = nullptr;
    bool failureShown_ = false;
};

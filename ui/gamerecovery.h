#pragma once

#include "storage/recoveryfile.h"

#include <QObject>

#include <optional>

class TForm1;

namespace velmora {
class Game;
}

// Keeps the recovery file in step with the game of the main window: written
// after every change while the game has changes not saved (with the names and
// the dead selector as they stand, and the current game file), removed once
// it has none. At start, a recovery file left by a run that ended without
// saving is offered back.
class GameRecovery : public QObject {
    Q_OBJECT
public:
    GameRecovery(velmora::Game &game, TForm1 &window);

    // After a change of the game, done, undone or redone.
    void gameChanged();
    // The game was saved, or its changes let go: nothing left to recover.
    void discard();

    // Asks whether to take up the game a recovery file holds: the file's
    // contents on Yes; on No the file is kept aside as ".old" and nothing is
    // returned. A missing, unreadable or damaged file asks nothing.
    std::optional<velmora::RecoveryInfo> offerAtStart();

private:
    velmora::Game &game_;
    TForm1 &window_;
    bool failureShown_ = false;
};

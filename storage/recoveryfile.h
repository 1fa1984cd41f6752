#pragma once

#include "core/game.h"
#include "storage/storageerror.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// A recovery copy keeps a game whose changes are not saved yet, so that a
// crash, a killed program or a power cut loses nothing: it is written after
// every change of the game and removed once the game is saved or let go.
// It is a saved game whose section "general" also names, under "fichier",
// the game file the user was playing (empty when none). RecoveryStore says
// where each window keeps its own.

// Where earlier versions of the program kept the one copy, in the working
// directory: still offered once at start.
inline const QString kRecoveryFileName = QStringLiteral("velmora-reprise.vms");

// Writes the whole game, every deal record it holds, with `gameFile`, into a
// file of the program's own: atomically, and a link standing at `path` is
// replaced, never followed.
std::optional<StorageError> writeRecoveryFile(const Game &game, const QString &gameFile, const QString &path);

// What a recovery copy holds.
struct RecoveryInfo {
    std::int32_t deals = 0;
    QString gameFile;
};
// Nothing when there is no regular file at `path`, or it cannot be read, or
// it holds no game.
std::optional<RecoveryInfo> readRecoveryFile(const QString &path);

}  // namespace velmora

#pragma once

#include "core/game.h"
#include "storage/storageerror.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// The recovery file keeps a game whose changes are not saved yet, so that a
// crash, a killed program or a power cut loses nothing: it is written after
// every change of the game and removed once the game is saved or let go.
// It is a saved game whose section "general" also names, under "fichier",
// the game file the user was playing (empty when none).
inline const QString kRecoveryFileName = QStringLiteral("velmora-reprise.vms");

// Writes the whole game, every deal record it holds, with `gameFile`.
std::optional<StorageError> writeRecoveryFile(const Game &game, const QString &gameFile,
                                              const QString &path = kRecoveryFileName);

// What a recovery file left by an earlier run holds.
struct RecoveryInfo {
    std::int32_t deals = 0;
    QString gameFile;
};
// Nothing when there is no recovery file, or it cannot be read, or it holds
// no game.
std::optional<RecoveryInfo> readRecoveryFile(const QString &path = kRecoveryFileName);

// Takes the recovery file away; no file is no error.
void removeRecoveryFile(const QString &path = kRecoveryFileName);
// Keeps the recovery file aside as `path` + ".old", in place of an older one.
void setRecoveryFileAside(const QString &path = kRecoveryFileName);

}  // namespace velmora

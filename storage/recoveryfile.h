#pragma once

#include "core/game.h"
#include "storage/filestamp.h"
#include "storage/storageerror.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

// A recovery copy keeps a game whose changes are not saved yet, so that a
// crash, a killed program or a power cut loses nothing: it is written after
// every change of the game and removed once the game is saved or let go.
// It is a saved game whose section "general" also names the game file the
// user was playing: its absolute path under "chemin" (empty when none), and
// its stamp as it was when the game was loaded from it or last saved into it
// ("taille", "modifie", "inodemodifie", "peripherique", "inode"), so that a
// copy taken back writes into that very file, and asks first when another
// program changed it since. Copies of earlier versions name the file under
// "fichier" alone, as it was typed (perhaps relative to a working directory
// long gone). RecoveryStore says where each window keeps its own.

// Where earlier versions of the program kept the one copy, in the working
// directory: still offered once at start.
inline const QString kRecoveryFileName = QStringLiteral("velmora-reprise.vms");

// Writes the whole game, every deal record it holds, with `gameFile` (its
// path made absolute), into a file of the program's own: atomically, and a
// link standing at `path` is replaced, never followed.
std::optional<StorageError> writeRecoveryFile(const Game &game, const KnownGameFile &gameFile, const QString &path);

// What a recovery copy holds.
struct RecoveryInfo {
    std::int32_t deals = 0;
    // The game file as the copy names it; no stamp when it names none (the
    // file was not there, or the copy is of an earlier version).
    QString gameFile;
    std::optional<FileStamp> gameFileStamp;

    KnownGameFile knownGameFile() const { return {gameFile, gameFileStamp}; }
};
// Nothing when there is no regular file at `path`, or it cannot be read, or
// it holds no game.
std::optional<RecoveryInfo> readRecoveryFile(const QString &path);

}  // namespace velmora

#pragma once

#include "storage/storageerror.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

class DateTimeText;
class IniDocument;

// Writes the deals of the game saved at `gamePath` (the file on disk, not the
// game in memory) as comma-separated values into `outPath`, replacing that
// file: a header line, then one line per deal that is not cancelled. A
// missing game file gives the header alone. Returns the system's message when
// the game cannot be read or the output cannot be written; the output is
// replaced only once wholly written.
std::optional<StorageError> EXPORTDONNEES(const QString &gamePath,
                                          const QString &outPath = QStringLiteral("exportvelmora.csv"));

// The export's bytes for a saved game already read.
QByteArray csvOfGame(const IniDocument &doc, const DateTimeText &dates);

}  // namespace velmora

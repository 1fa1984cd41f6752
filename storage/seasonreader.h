#pragma once

#include "core/season.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QDate>
#include <QStringList>

#include <variant>
#include <vector>

namespace velmora {

class DateTimeText;

// A file of the season that could not be read, and why.
struct SeasonFileError {
    QString path;
    QString reason;
};

// The saved games of a season: every "*.vms" file of the given folders and
// of their sub-folders, in a stable order, and the files named directly.
// A game reached by several names (links, hard links, a folder named twice)
// is listed once. Hidden folders and files are not walked, nor is the
// program's private state folder; recovery copies ("velmora-reprise.vms" and
// the copies each window keeps) and anything ending in ".old" are no games.
// A path that does not exist, and a "*.vms" that is no regular file (a FIFO,
// a device, a link to nothing), is an error with its reason: never waited
// on, never passed over in silence.
struct SeasonFiles {
    QStringList games;
    std::vector<SeasonFileError> errors;
};
SeasonFiles seasonFiles(const QStringList &paths);

// One saved game read for the season: its share of the standings, or the
// reason it is no game (unreadable, not a game at all). `fingerprint`, when
// given, receives a digest of the file's bytes.
std::variant<SeasonGame, QString> readSeasonGame(const QString &path, const DateTimeText &dates,
                                                 QByteArray *fingerprint = nullptr);

// The season read from every file, and the files that could not be read.
// A file that holds the very bytes of one read before (a copy in a synced
// folder, say) counts once: it is listed among the duplicates, its reason
// naming the file that counted.
struct SeasonResult {
    explicit SeasonResult(SeasonFilter filter = {}, bool keepGames = false) : tally(filter, keepGames) {}
    SeasonTally tally;
    std::vector<SeasonFileError> errors;
    std::vector<SeasonFileError> duplicates;
    // The fingerprint of each game's bytes and the file it was read from.
    QHash<QByteArray, QString> readFiles;
};

// Reads the games on every core of the machine, each file streamed once and
// only its share of the standings kept. The future reports its progress one
// file at a time and may be cancelled; `keepGames` keeps each game's totals
// for the season's graph. Errors come in the order of `files`.
QFuture<SeasonResult> readSeason(const QStringList &files, const SeasonFilter &filter, bool keepGames);

// The season's standings as CSV, with the conventions of the game's CSV
// export: a header, then one line per player, comma-separated, names quoted.
QByteArray seasonCsv(const std::vector<SeasonRow> &rows);
// The standings' column titles, in the order of the window and its export.
QStringList seasonColumnTitles();

// A day "YYYY-MM-DD" as a day number since 30 December 1899; nothing for
// any other text.
std::optional<std::int64_t> seasonDayOf(const QString &isoDate);
// The day of a date, for the filter.
std::int64_t seasonDayOf(const QDate &date);

}  // namespace velmora

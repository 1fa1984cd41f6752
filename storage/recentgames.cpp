/*
 * Keeps the list of games last used, both in memory and in the settings. withRecentGame and
 * stillThere work on a list alone, while readRecentGames and writeRecentGames carry it from and to
 * the settings file. rememberRecentGame chains them: read, move the path to the front, write if
 * that changed anything.
 */
#include "recentgames.h"

#include "storage/inidocument.h"
#include "storage/savedgame.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

const QByteArray kRecentSection = QByteArrayLiteral("recents");

QByteArray keyOf(int rank)
{
    return QByteArrayLiteral("partie") + QByteArray::number(rank);
}

// One spelling per file: "./jeudi.vms", "jeudi.vms" and "/parties/../jeudi.vms"
// from the same folder are one game.
QString sameFileKey(const QString &path)
{
    // The cleaning works on the text of the path and follows no link, so a link and its target
    // count as two games. A relative path is resolved against the current working directory.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList withRecentGame(const QStringList &games, const QString &path)
{
    if (path.isEmpty() || holdsControlCharacter(path))
        return games;
    const QString added = sameFileKey(path);
    QStringList out{added};
    for (const QString &game : games) {
        // The added path already counts: a new game before ten others keeps nine of them and drops
        // the last.
        if (out.size() == kRecentGamesKept)
            break;
        // Comparing with what is already in the result skips the old entry of the added path and
        // also merges duplicates the list came with.
        if (!game.isEmpty() && !out.contains(sameFileKey(game)))
            out << sameFileKey(game);
    }
    return out;
}

QStringList stillThere(const QStringList &games, const std::function<bool(const QString &)> &exists)
{
    QStringList out;
    for (const QString &game : games) {
        if (exists(game))
            out << game;
    }
    return out;
}

bool isExistingFile(const QString &path)
{
    // QFileInfo follows links: a link to a file passes, one whose target is gone does not.
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

bool holdsAGame(const QString &path)
{
    const QFileInfo info(path);
    // The size is tested first, so that an empty or oversized file is turned down without being
    // read.
    if (!isExistingFile(path) || info.size() == 0 || info.size() > IniDocument::kMaxBytes)
        return false;
    IniDocument doc;
    // readFile gives an error or nothing, so "!" means the reading went well.
    return !doc.readFile(path) && doc.sectionHasKeys(kGeneralSection);
}

QStringList readRecentGames(const SettingsPlace &place)
{
    const SettingsReading settings(place);
    QStringList games;
    // An empty rank is skipped rather than ending the list, so a gap does not hide later games.
    // Duplicates are matched by exact text here, the lowest rank winning.
    for (int rank = 1; rank <= kRecentGamesKept; ++rank) {
        const QString game = settings.text(kRecentSection, keyOf(rank));
        if (!game.isEmpty() && !games.contains(game))
            games << game;
    }
    return games;
}

std::optional<StorageError> writeRecentGames(const QStringList &games, const SettingsPlace &place)
{
    // QStringList::value gives an empty string past the end: with three games, ranks 4 to 10 are
    // written empty, which the reading skips.
    return changeSettings(
        [&games](IniDocument &doc) {
            // Every rank is written, the ones left over empty: the document
            // keeps no key it is not given a value for.
            for (int rank = 1; rank <= kRecentGamesKept; ++rank)
                doc.writeText(kRecentSection, keyOf(rank), games.value(rank - 1));
        },
        place);
}

std::optional<StorageError> rememberRecentGame(const QString &path, const SettingsPlace &place)
{
    const QStringList before = readRecentGames(place);
    const QStringList after = withRecentGame(before, path);
    // Reopening the game already at the front normally leaves the settings file untouched, as does
    // a path withRecentGame turns down.
    if (after == before)
        return std::nullopt;
    return writeRecentGames(after, place);
}

} // namespace velmora

#pragma once

#include "storage/settings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

// The games opened or saved last, most recent first, kept in the settings
// file's section "recents" as "partie1" to "partie10".
constexpr int kRecentGamesKept = 10;

// `games` with `path` first: a game already listed (under any spelling of
// its path) moves up rather than appearing twice, and the oldest beyond the
// tenth go. A path the settings file could not keep (a line end in it) or an
// empty one leaves the list as it was.
QStringList withRecentGame(const QStringList &games, const QString &path);

// The games of the list that can still be opened: a file that was removed,
// renamed or replaced by a folder goes.
QStringList stillThere(const QStringList &games, const std::function<bool(const QString &)> &exists);
// Whether a saved game may still stand at `path`: a file, not a folder.
bool isExistingFile(const QString &path);

// Whether the file at `path` holds a game: a file the program can read
// whose "general" section has keys.
bool holdsAGame(const QString &path);

// The list kept in the settings file, in its order; empty where there is none.
QStringList readRecentGames(const SettingsPlace &place = settingsPlace());
// Keeps `games` (at most ten) as the list, everything else in the file as it was.
std::optional<StorageError> writeRecentGames(const QStringList &games, const SettingsPlace &place = settingsPlace());
// Puts `path` first in the list kept in the settings file.
std::optional<StorageError> rememberRecentGame(const QString &path, const SettingsPlace &place = settingsPlace());

} // namespace velmora

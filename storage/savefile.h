#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// Replaces the file at `path` by `bytes`, or creates it, so that whatever
// happens part-way (a full disk, a killed program, a power cut) the old
// version or the new one is there.
//
// The bytes go to a temporary file beside the old one, flushed to disk,
// which then takes its place (the folder is flushed too); the new file
// keeps the old one's permissions and, where the process may, its owner, and
// a symbolic link is saved through to its target. A file with other names
// (hard links) is written in place, so that all its names see the new game,
// as is a file in a folder that takes no new file: the room for the new
// length is reserved first, so that a full disk fails before a byte is
// overwritten, the old bytes are written back should a write fail later,
// and the file is flushed before the save counts as done.
//
// Only a regular file is replaced. Returns nothing on success, else what
// went wrong, in the user's language, and whether the old file was kept.
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes);

// Like replaceFile, for a file the program owns alone in a private folder:
// always through a temporary file, and a link found at `path` is replaced
// by the file, never followed.
std::optional<QString> replacePrivateFile(const QString &path, const QByteArray &bytes);

// Opens `file` for reading the regular file at `path` (or that a link
// names): a FIFO, a device or a folder gives an error at once rather than a
// wait or a read of something else. The system's message on failure.
std::optional<QString> openRegularFile(QFile &file, const QString &path);

// For tests: called once a file written in place holds half of its new
// bytes, so that a test can stop the program right there.
void setInPlaceWritePause(std::function<void()> pause);

// The refusal of a file in a folder that does not exist ("Le dossier ...
// n'existe pas."); nothing for any other path.
std::optional<QString> missingFolderMessage(const QString &path);

// The system's message for `error` (an errno value), in the user's language.
QString systemMessage(int error);

}  // namespace velmora

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "storage/posixfile.h"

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
// overwritten, the old contents are kept in a journal of the state folder
// until the new ones are flushed (a crash part-way is undone at the next
// start, SaveJournal), and they are written back at once should a write
// fail.
//
// Only a regular file is replaced. Returns nothing on success, else what
// went wrong, in the user's language, and whether the old file was kept.
// `rolledBack` tells a failure after which the file holds its old bytes
// again, written back over the new ones (its times then changed).
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes, bool *rolledBack = nullptr);

// Like replaceFile, for a file the program owns alone in a private folder:
// always through a temporary file, and a link found at `path` is replaced
// by the file, never followed.
std::optional<QString> replacePrivateFile(const QString &path, const QByteArray &bytes);

// Opens `file` for reading the regular file at `path` (or that a link
// names): a FIFO, a device or a folder gives an error at once rather than a
// wait or a read of something else. The system's message on failure.
std::optional<QString> openRegularFile(QFile &file, const QString &path);

// The refusal of a file in a folder that does not exist ("Le dossier ...
// n'existe pas."); nothing for any other path.
std::optional<QString> missingFolderMessage(const QString &path);

}  // namespace velmora

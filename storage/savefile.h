#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// Replaces the file at `path` by `bytes`, or creates it. The bytes go to a
// temporary file that takes the old one's place only once all of them are
// written, so a failure (disk full) leaves the old file as it was; the new
// file keeps the old one's permissions and, where the process may, its
// owner, and a symbolic link is saved through to its target. In a folder
// that takes no new file but whose file may be written, the file is written
// in place instead. Returns nothing on success, else the system's message.
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes);

}  // namespace velmora

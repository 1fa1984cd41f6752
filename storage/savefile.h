#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// Replaces the file at `path` by `bytes`, or creates it. The bytes go to a
// temporary file that takes the old one's place only once all of them are
// written, so a failure (disk full, folder not writable) leaves the old file
// as it was. Returns nothing on success, else the system's message.
std::optional<QString> replaceFile(const QString &path, const QByteArray &bytes);

}  // namespace velmora

#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

namespace velmora {

// The program's private state folder, $XDG_STATE_HOME/velmora (by default
// ~/.local/state/velmora): where each window keeps its recovery copy and a
// save in place keeps the old contents of the file it overwrites.
QString stateFolder();

// Makes `folder` a folder of the user's own that only the user may enter
// (mode 0700), made when missing with the folders above it; gives the reason
// it cannot be, else nothing. A link, or another user's folder, is refused.
std::optional<QString> makePrivateFolder(const QString &folder);

// The lock, beside `path` (its name + ".lock"), that a program holds for as
// long as the file at `path` is its own: stale only once that program is
// gone, however long ago. Not taken yet.
std::unique_ptr<QLockFile> ownerLock(const QString &path);

// The files of `folder`, hidden ones and links included, whose name begins
// with `prefix` and ends with `suffix`, in name order. The names are compared
// as they are: the state folder is read at every start, and a wildcard
// pattern would be built and compiled for each reading.
QStringList filesNamed(const QString &folder, QStringView prefix, QStringView suffix = {});

// Where a folder of the state folder keeps what it sets aside: copies and
// journals no longer offered nor played back, which a start never removes.
QString asideFolder(const QString &folder);

} // namespace velmora

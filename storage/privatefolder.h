#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The program's private state folder, $XDG_STATE_HOME/velmora (by default
// ~/.local/state/velmora): where each window keeps its recovery copy and a
// save in place keeps the old contents of the file it overwrites.
QString stateFolder();

// Makes `folder` a folder of the user's own that only the user may enter
// (mode 0700), made when missing with the folders above it; gives the reason
// it cannot be, else nothing. A link, or another user's folder, is refused.
std::optional<QString> makePrivateFolder(const QString &folder);

} // namespace velmora

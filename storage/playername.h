#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace velmora {

// A player's name as it is shown: every space at both ends dropped, the
// no-break space and the other Unicode spaces as well as the ASCII blanks.
QString shownPlayerName(const QString &name);

// A player's name as names are compared: the shown name folded to one case
// over the whole of Unicode, so "Ștefan" and "ștefan", or "NGUYỄN" and
// "Nguyễn", are one player. Accents stay: "Élodie" and "Elodie" are two.
QString playerKey(const QString &name);

// The same on the UTF-8 names the game records hold.
std::string shownPlayerName(std::string_view name);
std::string playerKey(std::string_view name);

} // namespace velmora

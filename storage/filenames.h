#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// File names as the system gives them, in bytes (the command line): the
// program names files in UTF-8, so a name whose bytes are not valid UTF-8
// cannot be opened through it; read as text, it would name another file,
// one that does not exist or, worse, one that does.

// True when `raw` names a file the program can open: its bytes come back
// whole through the program's own form of names.
bool isNameable(const QByteArray &raw);

// `raw` as the user may read it: its bytes that are not UTF-8 written as
// "\xE9".
QString shownName(const QByteArray &raw);

} // namespace velmora

#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The game files named on the program's command line: the arguments after
// its own name, in bytes as the system gives them, turned into the names
// the main window opens. An argument whose bytes the program cannot use as
// a name (they are not valid UTF-8) is said in an error box and counts as an
// empty name, so that it is never read as another file's.
QStringList gameFileArguments(const QList<QByteArray> &arguments);

#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// The function `symbol` of the module `fileName` that lies beside the running
// program: only there, never one found through a search path. Nothing when
// the module is missing or lacks it, the loader's reason in `error`. The
// module stays loaded until the program ends.
QFunctionPointer functionBesideProgram(const QString &fileName, const char *symbol, QString &error);

} // namespace velmora

#include "programmodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace velmora {

QFunctionPointer functionBesideProgram(const QString &fileName, const char *symbol, QString &error)
{
    // The program as the system started it, whatever its working folder.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QLibrary module(QFileInfo(program).absoluteDir().filePath(fileName));
    const QFunctionPointer function = module.resolve(symbol);
    if (!function)
        error = module.errorString();
    return function;
}

} // namespace velmora

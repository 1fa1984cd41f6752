#pragma once

// The benchmark games as saved-game files, written once in a scratch folder.
#include "benchgames.h"
#include "storage/savedgame.h"

#include <QFile>
#include <QTemporaryDir>

namespace velmora::bench {

// The file of gameOf(deals, nombre) in `dir`, written the first time asked.
inline QString savedGame(const QTemporaryDir &dir, int deals, int nombre)
{
    const QString path = dir.filePath(QStringLiteral("game%1-%2.vms").arg(deals).arg(nombre));
    if (!QFile::exists(path))
        SAUVE(gameOf(deals, nombre), path);
    return path;
}

}  // namespace velmora::bench

#include "recoveryfile.h"

#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/savedgame.h"
#include "storage/savefile.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {
namespace {

const QByteArray kGameFileKey = QByteArrayLiteral("fichier");

}  // namespace

std::optional<StorageError> writeRecoveryFile(const Game &game, const QString &gameFile, const QString &path)
{
    const QByteArray text = savedGameText(game, DateTimeText(), {{kGameFileKey, gameFile.toUtf8()}});
    if (const auto error = replaceFile(path, text))
        return StorageError{*error};
    return std::nullopt;
}

std::optional<RecoveryInfo> readRecoveryFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    IniDocument doc;
    if (doc.readFile(path) || !doc.sectionHasKeys(kGeneralSection))
        return std::nullopt;
    return RecoveryInfo{readDealCount(doc), doc.readText(kGeneralSection, kGameFileKey)};
}

void removeRecoveryFile(const QString &path) { QFile::remove(path); }

void setRecoveryFileAside(const QString &path)
{
    const QString old = path + QStringLiteral(".old");
    QFile::remove(old);
    QFile::rename(path, old);
}

}  // namespace velmora

#include "recoveryfile.h"

#include "core/messages.h"
#include "storage/datetimetext.h"
#include "storage/inidocument.h"
#include "storage/savedgame.h"
#include "storage/savefile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace velmora {
namespace {

const QByteArray kGameFileKey = QByteArrayLiteral("fichier");

}  // namespace

std::optional<StorageError> writeRecoveryFile(const Game &game, const QString &gameFile, const QString &path)
{
    const QByteArray text = savedGameText(game, DateTimeText(), {{kGameFileKey, gameFile.toUtf8()}});
    if (const auto error = replacePrivateFile(path, text))
        return fileError(Msg::rscopienonecrite, path, *error);
    return std::nullopt;
}

std::optional<RecoveryInfo> readRecoveryFile(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    IniDocument doc;
    if (doc.readFile(path) || !doc.sectionHasKeys(kGeneralSection))
        return std::nullopt;
    return RecoveryInfo{readDealCount(doc), doc.readText(kGeneralSection, kGameFileKey)};
}

}  // namespace velmora

#include "cli/gamefile.h"

#include <QFile>
#include <QFileInfo>

#include <variant>

namespace velmora::cli {
namespace {

void cannotRead(const char *command, const std::string &file, const QString &reason, std::ostream &err)
{
    err << "velmora-cli " << command << ": cannot read \"" << file << "\": " << reason.toStdString() << '\n';
}

}  // namespace

bool checkReadable(const char *command, const std::string &file, std::ostream &err)
{
    QFile f(QFile::decodeName(QByteArray::fromStdString(file)));
    if (!f.open(QIODevice::ReadOnly)) {
        cannotRead(command, file, f.errorString(), err);
        return false;
    }
    return true;
}

std::optional<LoadedGame> loadGameFile(const char *command, const std::string &file, Game &game, std::ostream &err)
{
    // The program itself passes over a missing game in silence; here the
    // user named it, so say why nothing can be read.
    if (!checkReadable(command, file, err))
        return std::nullopt;
    auto result = CHARGE(game, QFile::decodeName(QByteArray::fromStdString(file)));
    if (const auto *error = std::get_if<StorageError>(&result)) {
        cannotRead(command, file, error->message, err);
        return std::nullopt;
    }
    return std::get<LoadedGame>(std::move(result));
}

}  // namespace velmora::cli

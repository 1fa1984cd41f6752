/*
 * Takes a file name from the command line to a loaded game, with one-line messages and exit
 * statuses that the commands share. A command first has checkFileArguments settle help, usage
 * errors and unusable names, then calls loadGameFile, prints what it needs, and ends with
 * incompleteStatus. Failures are written to err here, so a caller only passes the status on.
 */
#include "cli/gamefile.h"

#include "storage/filenames.h"
#include "storage/savefile.h"

#include <QFile>
#include <QFileInfo>

#include <variant>

namespace velmora::cli {

QString fileName(const std::string &argument) { return QFile::decodeName(QByteArray::fromStdString(argument)); }

bool checkNames(const char *command, const std::vector<std::string> &args, std::ostream &err)
{
    for (const std::string &arg : args) {
        const QByteArray name = QByteArray::fromStdString(arg);
        if (!isNameable(name)) {
            err << "velmora-cli " << command << ": the file name \"" << shownName(name).toStdString()
                << "\" is not valid UTF-8; rename the file\n";
            return false;
        }
    }
    return true;
}

void cannotRead(const char *command, const std::string &file, const QString &reason, std::ostream &err)
{
    err << "velmora-cli " << command << ": cannot read \"" << file << "\": " << reason.toStdString() << '\n';
}

bool checkReadable(const char *command, const std::string &file, std::ostream &err)
{
    // A FIFO or a device is refused at once, never waited on.
    QFile f;
    // The file is opened only as a test: f closes when the function returns, and CHARGE gets the
    // name, not this handle.
    if (const auto error = openRegularFile(f, fileName(file))) {
        cannotRead(command, file, *error, err);
        return false;
    }
    return true;
}

std::optional<LoadedGame> loadGameFile(const char *command, const std::string &file, Game &game, std::ostream &err,
                                       Game::Rows rows)
{
    // The program itself passes over a missing game in silence; here the
    // user named it, so say why nothing can be read.
    if (!checkReadable(command, file, err))
        return std::nullopt;
    auto result = CHARGE(game, fileName(file), rows);
    if (const auto *error = std::get_if<StorageError>(&result)) {
        cannotRead(command, file, error->why(), err);
        return std::nullopt;
    }
    LoadedGame loaded = std::get<LoadedGame>(std::move(result));
    // Told to the user without changing the outcome: the game is returned as loaded.
    if (loaded.interruptedSaveUndone)
        err << interruptedSaveMessage(fileName(file)).toStdString() << '\n';
    return loaded;
}

int incompleteStatus(const std::string &file, const LoadedGame &loaded, std::ostream &err)
{
    // Meant to come after the command's output, so that status 3 marks output that is real but
    // partial.
    const auto damage = incompleteGame(loaded, fileName(file));
    if (!damage)
        return 0;
    err << damage->toStdString() << '\n';
    return kIncompleteGame;
}

std::optional<int> checkFileArguments(const char *command, const char *usage, const std::vector<std::string> &args,
                                      std::size_t optional, std::ostream &out, std::ostream &err)
{
    // Help counts only as the sole argument; beside another it is taken for a file name.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << usage;
        return 0;
    }
    // With optional at 1, one or two arguments pass and a third is too many.
    if (args.empty() || args.size() > 1 + optional) {
        err << "velmora-cli " << command << ": " << (args.empty() ? "missing FILE" : "too many arguments") << '\n'
            << usage;
        return 2;
    }
    if (!checkNames(command, args, err))
        return 1;
    return std::nullopt;
}

}  // namespace velmora::cli

#pragma once

#include "core/game.h"
#include "storage/savedgame.h"

#include <QString>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::cli {

// A file named on the command line, in the system's encoding of names.
QString fileName(const std::string &argument);

// Checks that every argument can be used as a file name: one whose bytes
// are not valid UTF-8 would be read as another name, so it gets a one-line
// message on err, and false is returned.
bool checkNames(const char *command, const std::vector<std::string> &args, std::ostream &err);

// The one-line message about a file that cannot be read, on err.
void cannotRead(const char *command, const std::string &file, const QString &reason, std::ostream &err);

// Checks the arguments of a command that takes FILE and up to `optional`
// more: "--help" prints the usage; a missing FILE or too many arguments is a
// usage error; a name that is not valid UTF-8 an error (checkNames).
// Returns the exit status to end with, or nothing to go on.
std::optional<int> checkFileArguments(const char *command, const char *usage, const std::vector<std::string> &args,
                                      std::size_t optional, std::ostream &out, std::ostream &err);

// Loads the saved game named on the command line into `game`, as the program
// does at start. A file that does not exist or cannot be read gets a one-line
// message naming it on err, and nothing is returned. A command that needs
// no running totals deal by deal drops the rows.
std::optional<LoadedGame> loadGameFile(const char *command, const std::string &file, Game &game, std::ostream &err,
                                       Game::Rows rows = Game::Rows::Kept);

// The exit status of a command that printed what it could read of a game
// that lost deals.
inline constexpr int kIncompleteGame = 3;
// Says on err that the game in `file` lost deals and gives kIncompleteGame;
// 0 for a whole game.
int incompleteStatus(const std::string &file, const LoadedGame &loaded, std::ostream &err);

// Checks that the file exists and can be opened for reading; otherwise
// writes the same one-line message and returns false.
bool checkReadable(const char *command, const std::string &file, std::ostream &err);

}  // namespace velmora::cli

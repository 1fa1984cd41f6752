#pragma once

#include "core/game.h"
#include "storage/savedgame.h"

#include <optional>
#include <ostream>
#include <string>

namespace velmora::cli {

// Loads the saved game named on the command line into `game`, as the program
// does at start. A file that does not exist or cannot be read gets a one-line
// message naming it on err, and nothing is returned.
std::optional<LoadedGame> loadGameFile(const char *command, const std::string &file, Game &game, std::ostream &err);

// Checks that the file exists and can be opened for reading; otherwise
// writes the same one-line message and returns false.
bool checkReadable(const char *command, const std::string &file, std::ostream &err);

}  // namespace velmora::cli

/*
 * Loads a saved game and prints seat, name and total for the seats in use, in seat order, with
 * lost deals reported after the output.
 */
#include "cli/commands.h"
#include "cli/gamefile.h"

namespace velmora::cli {
namespace {

const char kUsage[] = "usage: velmora-cli totals FILE\n"
                      "  one line per player of the saved game FILE: seat, name and running total,\n"
                      "  separated by tabs\n";

}  // namespace

int runTotals(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    if (const std::optional<int> status = checkFileArguments("totals", kUsage, args, 0, out, err))
        return *status;
    Game game;
    // Only the totals reached are printed.
    const std::optional<LoadedGame> loaded = loadGameFile("totals", args[0], game, err, Game::Rows::Dropped);
    if (!loaded)
        return 1;
    std::string text;
    // Seats count from 1, so the last one is seatsInUse() itself; with none in use the output is
    // empty.
    for (int seat = 1; seat <= game.seatsInUse(); ++seat) {
        const TJOUEUR &j = game.JOUEUR[static_cast<std::size_t>(seat)];
        text += std::to_string(seat) + '\t' + j.NOMS + '\t' + std::to_string(j.TOTAL) + '\n';
    }
    out << text;
    return incompleteStatus(args[0], *loaded, err);
}

}  // namespace velmora::cli

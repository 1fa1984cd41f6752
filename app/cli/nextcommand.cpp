/*
 * Loads a saved game, works out who deals next and then which seats sit out, and prints both as
 * tabbed lines; the dealer comes first because deadSeatsOf needs it.
 */
#include "cli/commands.h"
#include "cli/gamefile.h"

#include "core/dealerrotation.h"

namespace velmora::cli {
namespace {

const char kUsage[] = "usage: velmora-cli next FILE\n"
                      "  who deals the next deal of the saved game FILE and who sits it out, on two\n"
                      "  lines: donneur, a tab and the name; morts, a tab and the names separated by\n"
                      "  commas (nothing when nobody sits out)\n";

// Seats count from 1, and a number outside 1 to kMaxSeats gives an empty name instead of reading
// past JOUEUR.
std::string nameOf(const Game &game, int seat)
{
    return seat >= 1 && seat <= kMaxSeats ? game.JOUEUR[static_cast<std::size_t>(seat)].NOMS : std::string();
}

}  // namespace

int runNext(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    if (const std::optional<int> status = checkFileArguments("next", kUsage, args, 0, out, err))
        return *status;
    Game game;
    const std::optional<LoadedGame> loaded = loadGameFile("next", args[0], game, err, Game::Rows::Dropped);
    if (!loaded)
        return 1;
    if (namedSeatCount(game) == 0)
        return incompleteStatus(args[0], *loaded, err);  // the file holds no table
    const int dealer = nextDealer(game);
    const DeadSeats dead = deadSeatsOf(game, dealer, deadSeatCount(game));
    std::string text = "donneur\t" + nameOf(game, dealer) + "\nmorts\t";
    // Seat 0 stands for nobody, so a table where all play leaves the tab with nothing after it.
    if (dead.first != 0)
        text += nameOf(game, dead.first);
    if (dead.second != 0)
        text += ',' + nameOf(game, dead.second);
    text += '\n';
    out << text;
    return incompleteStatus(args[0], *loaded, err);
}

}  // namespace velmora::cli

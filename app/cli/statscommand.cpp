/*
 * Prints the table that STATISTIQUES makes of a saved game, turned on its side: the table is held
 * by player column, and the output goes label by label.
 */
#include "cli/commands.h"
#include "cli/gamefile.h"

#include "core/statistics.h"

namespace velmora::cli {
namespace {

const char kUsage[] = "usage: velmora-cli stats FILE\n"
                      "  the statistics table of the saved game FILE: one line per figure, its label\n"
                      "  then one cell per player, separated by tabs\n";

}  // namespace

int runStats(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    if (const std::optional<int> status = checkFileArguments("stats", kUsage, args, 0, out, err))
        return *status;
    Game game;
    // The rows are kept, as the test for an empty game below looks at them.
    const std::optional<LoadedGame> loaded = loadGameFile("stats", args[0], game, err);
    if (!loaded)
        return 1;
    if (loaded->rows.empty())
        return 0;  // the file holds no game
    const StatisticsTable table = STATISTIQUES(game);
    std::string text;
    // Each column must hold a cell for every label, since column[row] relies on it.
    for (std::size_t row = 0; row < table.labels.size(); ++row) {
        text += table.labels[row];
        for (const auto &column : table.columns)
            text += '\t' + column[row];
        text += '\n';
    }
    out << text;
    return incompleteStatus(args[0], *loaded, err);
}

}  // namespace velmora::cli

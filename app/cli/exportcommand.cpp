#include "cli/commands.h"
#include "cli/gamefile.h"

#include "storage/csvexport.h"

#include <QFile>

namespace velmora::cli {
namespace {

const char kUsage[] = "usage: velmora-cli export FILE [OUT]\n"
                      "  write the deals of the saved game FILE as comma-separated values into OUT\n"
                      "  (default exportvelmora.csv in the working directory)\n";


}  // namespace

int runExport(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    if (const std::optional<int> status = checkFileArguments("export", kUsage, args, 1, out, err))
        return *status;
    // Read once as a game first, to say whether deals were lost.
    Game game;
    const std::optional<LoadedGame> loaded = loadGameFile("export", args[0], game, err, Game::Rows::Dropped);
    if (!loaded)
        return 1;
    const std::string output = args.size() == 2 ? args[1] : std::string("exportvelmora.csv");
    if (const auto error = EXPORTDONNEES(fileName(args[0]), fileName(output))) {
        // An error about reading names the game read, not the export.
        const bool reading = error->file == fileName(args[0]);
        err << "velmora-cli export: " << (reading ? "cannot read \"" : "cannot write \"")
            << (reading ? args[0] : output) << "\": "
            << error->why().toStdString() << '\n';
        return 1;
    }
    return incompleteStatus(args[0], *loaded, err);
}

}  // namespace velmora::cli

/*
 * Picks a command by its first argument and hands it the rest with the standard streams; what the
 * command returns becomes the exit status. The name is looked up in kCommands, and help is tried
 * only when no entry matches. A missing or unknown command prints the usage on the error stream
 * and ends with 2.
 */
#include "cli/commands.h"
#include "i18n/translate.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: velmora-cli COMMAND [ARGUMENTS]\n"
    "commands:\n"
    "  explain [options]   explain a deal's score in words (velmora-cli explain --help)\n"
    "  totals FILE         each player's running total in a saved game\n"
    "  stats FILE          the statistics table of a saved game\n"
    "  export FILE [OUT]   the deals of a saved game as CSV (default OUT: exportvelmora.csv)\n"
    "  next FILE           who deals next in a saved game, and who sits that deal out\n"
    "  pdf FILE OUT.pdf    the score sheet of a saved game as PDF ([--paper a4|letter])\n"

    "  season PATH...      the standings of every saved game in the folders or files\n";

struct Command {
    const char *name;
    int (*run)(const std::vector<std::string> &, std::ostream &, std::ostream &);
};

// A new command needs an entry here and a line in kUsage, which is written by hand.
const Command kCommands[] = {
    {"explain", velmora::cli::runExplain},
    {"totals", velmora::cli::runTotals},
    {"stats", velmora::cli::runStats},
    {"export", velmora::cli::runExport},
    {"next", velmora::cli::runNext},
    {"pdf", velmora::cli::runPdfFromModule},
    {"season", velmora::cli::runSeason},
};

}  // namespace

int main(int argc, char **argv)
{
    // The explanation speaks the user's language when a catalogue is present.
    TRANSLATE();
    if (argc < 2) {
        std::cerr << "velmora-cli: missing command\n" << kUsage;
        return 2;
    }
    // The check on argc above keeps argv + 2 within the array; with a command alone the range is
    // empty.
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command &c : kCommands) {
        if (std::strcmp(argv[1], c.name) == 0)
            return c.run(args, std::cout, std::cerr);
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::cout << kUsage;
        return 0;
    }
    std::cerr << "velmora-cli: unknown command \"" << argv[1] << "\"\n" << kUsage;
    return 2;
}

#pragma once

#include <ostream>
#include <string>
#include <vector>

// The commands of velmora-cli. Each takes the arguments after its own name,
// writes to out and err, and returns the process exit status.
namespace velmora::cli {

int runExplain(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// Saved games: a player's running totals, the statistics table, the CSV export.
int runTotals(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runStats(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runExport(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// Who deals next in a saved game, and who sits that deal out.
int runNext(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// The score sheet of a saved game as a PDF file.
int runPdf(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// runPdf from its module beside the program, which alone brings in the
// toolkit's drawing: the other commands start without it.
int runPdfFromModule(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// The standings of many saved games.
int runSeason(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

}  // namespace velmora::cli

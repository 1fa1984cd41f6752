/*
 * Adds up many saved games into one table of standings. The arguments become a filter and a list
 * of paths, seasonFiles turns the paths into game files, and readSeason tallies them into a result
 * that is printed row by row. Files that cannot be read and duplicates are named on err without
 * stopping the rest. Status 2 means bad usage, and 1 an unusable name or no game counted.
 */
#include "cli/commands.h"
#include "cli/gamefile.h"

#include "core/messages.h"
#include "storage/seasonreader.h"

#include <QFile>

namespace velmora::cli {
namespace {

const char kUsage[] =
    "usage: velmora-cli season [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--seats N] PATH...\n"
    "  the standings of the saved games found at each PATH (a game file, or a folder\n"
    "  read with its sub-folders): a title line, then one line per player, separated\n"
    "  by tabs, ending with the rating (cote: mu - 3 sigma) and its sigma. --from\n"
    "  and --to keep the games whose first deal falls in those days, --seats N the\n"
    "  games of N named players (3 to 7)\n";

int usageError(const std::string &why, std::ostream &err)
{
    err << "velmora-cli season: " << why << '\n' << kUsage;
    return 2;
}

}  // namespace

int runSeason(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    SeasonFilter filter;
    QStringList paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--from" || a == "--to" || a == "--seats") {
            if (i + 1 >= args.size())
                return usageError("missing value after " + a, err);
            const std::string &value = args[++i];
            if (a == "--seats") {
                // One character from 3 to 7 is all that is accepted, so taking '0' from it gives
                // the number: '5' becomes 5.
                if (value.size() != 1 || value[0] < '3' || value[0] > '7')
                    return usageError("--seats takes a number from 3 to 7, not \"" + value + "\"", err);
                filter.seats = value[0] - '0';
                continue;
            }
            const std::optional<std::int64_t> day = seasonDayOf(QString::fromStdString(value));
            if (!day)
                return usageError(a + " takes a date YYYY-MM-DD, not \"" + value + "\"", err);
            (a == "--from" ? filter.fromDay : filter.toDay) = day;
            continue;
        }
        // A lone "-" is taken as a path, and "--" goes on to the next test.
        if (a.size() > 1 && a[0] == '-' && a != "--")
            return usageError("unknown option \"" + a + "\"", err);
        // Everything after "--" is a path, even a name that starts with a dash; --help is no
        // longer looked for.
        if (a == "--") {
            for (++i; i < args.size(); ++i)
                paths << fileName(args[i]);
            break;
        }
        paths << fileName(a);
    }
    if (paths.isEmpty())
        return usageError("missing PATH", err);
    // Checks args rather than paths, because the raw bytes are needed and fileName has already
    // decoded the paths.
    if (!checkNames("season", args, err))
        return 1;
    if (filter.fromDay && filter.toDay && *filter.fromDay > *filter.toDay)
        return usageError("--from comes after --to", err);

    const SeasonFiles files = seasonFiles(paths);
    QFuture<SeasonResult> future = readSeason(files.games, filter, false);
    // Blocks until the reading has finished.
    const SeasonResult result = future.result();

    for (const auto *errors : {&files.errors, &result.errors}) {
        for (const SeasonFileError &e : *errors)
            cannotRead("season", QFile::encodeName(e.path).toStdString(), e.reason, err);
    }
    for (const SeasonFileError &e : result.duplicates)
        err << "velmora-cli season: \"" << QFile::encodeName(e.path).toStdString() << "\": " << e.reason.toStdString()
            << '\n';
    // The title and the rows are two lists of twelve columns in the same order; a change to one
    // needs the same change to the other.
    std::string lines =
        "rang\tnom\tparties\tdonnes\ttotal\tvictoires\tmoyenne\tprises\tprises gagnées\tappels\tcote\tσ\n";
    for (const SeasonRow &r : result.tally.rows()) {
        lines += std::to_string(r.rank) + '\t' + r.name + '\t' + std::to_string(r.games) + '\t' +
                 std::to_string(r.deals) + '\t' + std::to_string(r.total) + '\t' + std::to_string(r.wins) + '\t' +
                 meanPerDealText(r.total, r.deals) + '\t' + std::to_string(r.taken) + '\t' +
                 std::to_string(r.takenWon) + '\t' + std::to_string(r.called) + '\t' +
                 ratingText(r.rating.conservative()) + '\t' + ratingText(r.rating.sigma) + '\n';
    }
    out << lines;
    // Puts the table out before the message below, which goes to another stream.
    out.flush();
    if (result.tally.gameCount() == 0)
        err << "velmora-cli season: " << tr(Msg::rssaisonaucune) << '\n';
    // One counted game is enough for 0, even if other files failed.
    return result.tally.gameCount() > 0 ? 0 : 1;
}

}  // namespace velmora::cli

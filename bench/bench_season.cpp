// A season of many saved games read by `velmora-cli season`, whole process,
// files in the page cache. 2,000 games of 100 deals may take at most twice
// the wall time of `wc -l` over the same files, and its peak memory may grow
// by at most 16 MiB over the same command on a folder of one game; 2,000
// games may cost at most twelve times 200 games.
#include "childprocess.h"
#include "ratioreport.h"
#include "seasonbenchgames.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDeals = 100;
constexpr int kSeasons[] = {1, 200, 2000};

std::unique_ptr<QTemporaryDir> workDir;
std::string folderOf(int games) { return workDir->filePath(QStringLiteral("season%1").arg(games)).toStdString(); }
std::map<int, std::vector<std::string>> filesOf;

void writeSeasons()
{
    for (const int games : kSeasons) {
        for (const QString &path : velmora::bench::writeSeasonFolder(QString::fromStdString(folderOf(games)), games,
                                                                      kDeals))
            filesOf[games].push_back(path.toStdString());
    }
}

const std::vector<std::string> kEnv = {"LC_ALL=fr_FR.UTF-8", "PATH=/usr/bin:/bin"};

struct WallCost {
    double wallMs = 0;
    velmora::bench::ProcessCost cost;
};

std::optional<WallCost> timed(const std::vector<std::string> &args)
{
    const auto start = std::chrono::steady_clock::now();
    const auto cost = velmora::bench::runMeasured(args, kEnv);
    const auto end = std::chrono::steady_clock::now();
    if (!cost)
        return std::nullopt;
    return WallCost{std::chrono::duration<double, std::milli>(end - start).count(), *cost};
}

std::vector<std::string> seasonCommand(int games)
{
    return {VELMORA_CLI_PATH, "season", folderOf(games)};
}

std::vector<std::string> wcCommand(int games)
{
    std::vector<std::string> args = {"/usr/bin/wc", "-l"};
    args.insert(args.end(), filesOf[games].begin(), filesOf[games].end());
    return args;
}

// Wall time and peak memory of a command, median of the runs; the first
// run puts the files into the page cache and is not counted.
void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    if (!timed(args)) {
        state.SkipWithError("the command did not end cleanly");
        return;
    }
    std::vector<double> wall, peak;
    for (auto _ : state) {
        const auto run = timed(args);
        if (!run) {
            state.SkipWithError("the command did not end cleanly");
            return;
        }
        wall.push_back(run->wallMs);
        peak.push_back(run->cost.peakKiB / 1024.0);
    }
    state.counters["wall_ms"] = velmora::bench::median(wall);
    state.counters["peak_MiB"] = velmora::bench::median(peak);
    // The memory bound's unit, so that a growth in MiB reads as a ratio.
    state.counters["one_MiB"] = 1;
}

void BM_WcLines(benchmark::State &state) { measure(state, wcCommand(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_WcLines)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

void BM_CliSeason(benchmark::State &state) { measure(state, seasonCommand(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_CliSeason)->Arg(1)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// The growth of the peak memory from one game to 2,000, in MiB.
void BM_CliSeasonMemoryGrowth(benchmark::State &state)
{
    std::vector<double> growth;
    for (auto _ : state) {
        const auto one = timed(seasonCommand(1));
        const auto all = timed(seasonCommand(2000));
        if (!one || !all) {
            state.SkipWithError("velmora-cli season did not end cleanly");
            return;
        }
        growth.push_back((all->cost.peakKiB - one->cost.peakKiB) / 1024.0);
    }
    state.counters["growth_MiB"] = velmora::bench::median(growth);
    state.counters["one_MiB"] = 1;
}
BENCHMARK(BM_CliSeasonMemoryGrowth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    velmora::bench::startLauncher();
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    QCoreApplication app(argc, argv);
    workDir = std::make_unique<QTemporaryDir>();
    writeSeasons();
    const std::string growth = "BM_CliSeasonMemoryGrowth";
    const int status = velmora::bench::runWithRatios(
        argc, argv,
        {{"season, 2,000 games: velmora-cli / wc -l, wall time", "BM_CliSeason/2000", "BM_WcLines/2000", 2,
          "wall_ms"},
         {"season: 2,000 games / 200 games, wall time", "BM_CliSeason/2000", "BM_CliSeason/200", 12, "wall_ms"},
         {"season: peak memory growth 2,000 games / 1 game, MiB", growth, growth, 16, "growth_MiB", "one_MiB"}});
    workDir.reset();
    return status;
}

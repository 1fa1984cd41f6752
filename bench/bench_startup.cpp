// Start-up of the program to an idle event loop with a game named on the
// command line, against an empty Qt main window started the same way: the
// time with 1,000 and with 50 deals may be at most 1.6 times the empty
// window's, and with 50 deals the processor time and peak memory at most
// 1.4 and 1.3 times.
#include "benchgames.h"
#include "childprocess.h"
#include "core/game.h"
#include "ratioreport.h"
#include "storage/savedgame.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<QTemporaryDir> workDir;
QString gamePath;
QString shortGamePath;

QString writeGame(const QString &name, int deals)
{
    const QString path = workDir->filePath(name);
    velmora::SAUVE(velmora::bench::gameOf(deals, 5), path);
    return path;
}

std::optional<velmora::bench::ProcessCost> runToIdle(const std::vector<std::string> &args)
{
    return velmora::bench::runMeasured(args, {"QT_QPA_PLATFORM=offscreen", "VELMORA_EXIT_WHEN_IDLE=1", "LANG=C.UTF-8",
                                              "HOME=" + workDir->path().toStdString()});
}

// The program with a game and the empty window, one after the other in
// each round, so that what else the machine does weighs on both alike: the
// time from the start to the end, the processor time and the peak memory.
void sideBySide(benchmark::State &state, const QString &game)
{
    std::vector<double> wallEmpty, wallVelmora, cpuEmpty, cpuVelmora, peakEmpty, peakVelmora;
    for (auto _ : state) {
        const auto empty = runToIdle({VELMORA_EMPTY_WINDOW_PATH});
        const auto velmora = runToIdle({VELMORA_PATH, game.toStdString()});
        if (!empty || !velmora) {
            state.SkipWithError("a program did not start and end cleanly");
            return;
        }
        wallEmpty.push_back(empty->wallMs);
        wallVelmora.push_back(velmora->wallMs);
        cpuEmpty.push_back(empty->cpuMs);
        cpuVelmora.push_back(velmora->cpuMs);
        peakEmpty.push_back(empty->peakKiB / 1024.0);
        peakVelmora.push_back(velmora->peakKiB / 1024.0);
    }
    using velmora::bench::median;
    state.counters["ms_empty"] = median(wallEmpty);
    state.counters["ms_velmora"] = median(wallVelmora);
    state.counters["cpu_empty_ms"] = median(cpuEmpty);
    state.counters["cpu_velmora_ms"] = median(cpuVelmora);
    state.counters["peak_empty_MiB"] = median(peakEmpty);
    state.counters["peak_velmora_MiB"] = median(peakVelmora);
}

// A game of a long season: 1,000 deals.
void BM_StartUpWith1000DealsSideBySide(benchmark::State &state) { sideBySide(state, gamePath); }
BENCHMARK(BM_StartUpWith1000DealsSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// A game of an evening: 50 deals.
void BM_StartUpWith50DealsSideBySide(benchmark::State &state) { sideBySide(state, shortGamePath); }
BENCHMARK(BM_StartUpWith50DealsSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    velmora::bench::startLauncher();
    QCoreApplication app(argc, argv);
    workDir = std::make_unique<QTemporaryDir>();
    if (chdir(workDir->path().toLocal8Bit().constData()) != 0)
        return 1;
    gamePath = writeGame(QStringLiteral("mille.vms"), 1000);
    shortGamePath = writeGame(QStringLiteral("soiree.vms"), 50);
    const std::string season = "BM_StartUpWith1000DealsSideBySide";
    const std::string evening = "BM_StartUpWith50DealsSideBySide";
    return velmora::bench::runWithRatios(
        argc, argv,
        {{"start-up with 1,000 deals / empty Qt main window", season, season, 1.6, "ms_velmora", "ms_empty"},
         {"peak memory of that start-up / empty Qt main window", season, season, 0, "peak_velmora_MiB",
          "peak_empty_MiB"},
         {"start-up with 50 deals / empty Qt main window", evening, evening, 1.6, "ms_velmora", "ms_empty"},
         {"start-up with 50 deals / empty Qt main window, processor time", evening, evening, 1.4, "cpu_velmora_ms",
          "cpu_empty_ms"},
         {"start-up with 50 deals / empty Qt main window, peak memory", evening, evening, 1.3, "peak_velmora_MiB",
          "peak_empty_MiB"}});
}

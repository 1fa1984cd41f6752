// Start-up of the program to an idle event loop with a game named on the
// command line, against an empty Qt main window started the same way: the
// time and peak memory with 1,000 deals, and the processor time and peak
// memory with 50 deals, which may be at most 1.4 and 1.3 times the empty
// window's.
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

void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    long peak = 0;
    for (auto _ : state) {
        const auto cost = runToIdle(args);
        if (!cost) {
            state.SkipWithError("the program did not start and end cleanly");
            return;
        }
        peak = std::max(peak, static_cast<long>(cost->peakKiB));
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_EmptyQtWindowStart(benchmark::State &state)
{
    measure(state, {VELMORA_EMPTY_WINDOW_PATH});
}
BENCHMARK(BM_EmptyQtWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_VelmoraStartWith1000Deals(benchmark::State &state)
{
    measure(state, {VELMORA_PATH, gamePath.toStdString()});
}
BENCHMARK(BM_VelmoraStartWith1000Deals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The program with a game of an evening (50 deals) and the empty window,
// one after the other in each round: processor time and peak memory.
void BM_StartUpWith50DealsSideBySide(benchmark::State &state)
{
    std::vector<double> cpuEmpty, cpuVelmora, peakEmpty, peakVelmora;
    for (auto _ : state) {
        const auto empty = runToIdle({VELMORA_EMPTY_WINDOW_PATH});
        const auto velmora = runToIdle({VELMORA_PATH, shortGamePath.toStdString()});
        if (!empty || !velmora) {
            state.SkipWithError("a program did not start and end cleanly");
            return;
        }
        cpuEmpty.push_back(empty->cpuMs);
        cpuVelmora.push_back(velmora->cpuMs);
        peakEmpty.push_back(empty->peakKiB / 1024.0);
        peakVelmora.push_back(velmora->peakKiB / 1024.0);
    }
    using velmora::bench::median;
    state.counters["cpu_empty_ms"] = median(cpuEmpty);
    state.counters["cpu_velmora_ms"] = median(cpuVelmora);
    state.counters["peak_empty_MiB"] = median(peakEmpty);
    state.counters["peak_velmora_MiB"] = median(peakVelmora);
}
BENCHMARK(BM_StartUpWith50DealsSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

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
    const std::string sideBySide = "BM_StartUpWith50DealsSideBySide";
    return velmora::bench::runWithRatios(
        argc, argv,
        {{"start-up with 1,000 deals / empty Qt main window", "BM_VelmoraStartWith1000Deals", "BM_EmptyQtWindowStart"},
         {"peak memory of that start-up / empty Qt main window", "BM_VelmoraStartWith1000Deals",
          "BM_EmptyQtWindowStart", 0, "peak_MiB"},
         {"start-up with 50 deals / empty Qt main window, processor time", sideBySide, sideBySide, 1.4,
          "cpu_velmora_ms", "cpu_empty_ms"},
         {"start-up with 50 deals / empty Qt main window, peak memory", sideBySide, sideBySide, 1.3, "peak_velmora_MiB",
          "peak_empty_MiB"}});
}

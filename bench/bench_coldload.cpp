// A saved game read by a process that starts cold: `velmora-cli totals` on a
// 10,000-deal game against the same command on a 1-deal game, run side by
// side, whole process. The long game may cost at most twice the processor
// time of the short one, and its peak memory may grow by at most the size
// of its file.
#include "benchgames.h"
#include "childprocess.h"
#include "core/game.h"
#include "ratioreport.h"
#include "storage/savedgame.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLongGame = 10000;

std::unique_ptr<QTemporaryDir> workDir;
std::string shortGame;
std::string longGame;
double longGameBytes = 0;

std::string writeGame(int deals)
{
    const QString path = workDir->filePath(QStringLiteral("game%1.vms").arg(deals));
    velmora::SAUVE(velmora::bench::gameOf(deals, 5), path);
    return path.toStdString();
}

std::optional<velmora::bench::ProcessCost> totals(const std::string &game)
{
    return velmora::bench::runMeasured({VELMORA_CLI_PATH, "totals", game},
                                       {"LC_ALL=fr_FR.UTF-8", "HOME=" + workDir->path().toStdString()});
}

void BM_CliTotalsColdLoad(benchmark::State &state)
{
    std::vector<double> cpuShort, cpuLong, peakShort, peakLong, growth;
    for (auto _ : state) {
        const auto s = totals(shortGame);
        const auto l = totals(longGame);
        if (!s || !l) {
            state.SkipWithError("velmora-cli totals did not end cleanly");
            return;
        }
        cpuShort.push_back(s->cpuMs);
        cpuLong.push_back(l->cpuMs);
        peakShort.push_back(s->peakKiB / 1024.0);
        peakLong.push_back(l->peakKiB / 1024.0);
        growth.push_back((l->peakKiB - s->peakKiB) / 1024.0);
    }
    using velmora::bench::median;
    state.counters["cpu_1_ms"] = median(cpuShort);
    state.counters["cpu_10000_ms"] = median(cpuLong);
    state.counters["peak_1_MiB"] = median(peakShort);
    state.counters["peak_10000_MiB"] = median(peakLong);
    state.counters["growth_MiB"] = median(growth);
    state.counters["file_MiB"] = longGameBytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_CliTotalsColdLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    velmora::bench::startLauncher();
    // Dates are written in the regional form: the same one on every machine.
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    QCoreApplication app(argc, argv);
    workDir = std::make_unique<QTemporaryDir>();
    shortGame = writeGame(1);
    longGame = writeGame(kLongGame);
    longGameBytes = static_cast<double>(QFileInfo(QString::fromStdString(longGame)).size());
    const std::string bm = "BM_CliTotalsColdLoad";
    const int status = velmora::bench::runWithRatios(
        argc, argv,
        {{"totals, cold: 10,000 deals / 1 deal, processor time", bm, bm, 2, "cpu_10000_ms", "cpu_1_ms"},
         {"totals, cold: peak memory growth / size of the file", bm, bm, 1, "growth_MiB", "file_MiB"}});
    workDir.reset();
    return status;
}

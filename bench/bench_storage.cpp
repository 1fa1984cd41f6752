// Loading, saving and exporting long games. Each must grow in step with the
// file: 10,000 deals may cost at most twelve times 1,000 deals, and each
// stays within a few times the cost of merely reading the file's lines
// (BM_ReadLines, the baseline).
#include "core/game.h"
#include "storage/csvexport.h"
#include "storage/datetimetext.h"
#include "storage/recoveryfile.h"
#include "storage/savedgame.h"

#include <QFile>
#include <QTemporaryDir>

#include "benchgames.h"
#include "savedbenchgames.h"
#include "ratioreport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> workDir;

// The saved game of `deals` deals, written once.
QString gameFile(int deals) { return velmora::bench::savedGame(*workDir, deals, 5); }

void setBytes(benchmark::State &state, const QString &path)
{
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_ReadLines(benchmark::State &state)
{
    const QString &path = gameFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        std::size_t lines = 0;
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            benchmark::DoNotOptimize(line.constData());
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    setBytes(state, path);
}
BENCHMARK(BM_ReadLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadAndReplay(benchmark::State &state)
{
    const QString &path = gameFile(static_cast<int>(state.range(0)));
    velmora::Game g;
    for (auto _ : state) {
        auto loaded = velmora::CHARGE(g, path);
        benchmark::DoNotOptimize(loaded);
    }
    setBytes(state, path);
}
BENCHMARK(BM_LoadAndReplay)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveOverExisting(benchmark::State &state)
{
    const int deals = static_cast<int>(state.range(0));
    const velmora::Game g = velmora::bench::gameOf(deals, 5);
    const QString path = workDir->filePath(QStringLiteral("save%1.vms").arg(deals));
    velmora::SAUVE(g, path);
    for (auto _ : state) {
        auto error = velmora::SAUVE(g, path);
        benchmark::DoNotOptimize(error);
    }
    setBytes(state, path);
}
BENCHMARK(BM_SaveOverExisting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State &state)
{
    const QString &path = gameFile(static_cast<int>(state.range(0)));
    const QString out = workDir->filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        auto error = velmora::EXPORTDONNEES(path, out);
        benchmark::DoNotOptimize(error);
    }
    setBytes(state, path);
}
BENCHMARK(BM_Export)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The recovery file is written after every deal stored: at 1,000 deals it
// must cost less than 5 ms, so that adding a deal stays instant.
void BM_WriteRecoveryFile(benchmark::State &state)
{
    const velmora::Game g = velmora::bench::gameOf(static_cast<int>(state.range(0)), 5);
    const QString path = workDir->filePath(QStringLiteral("velmora-reprise.vms"));
    for (auto _ : state) {
        auto error = velmora::writeRecoveryFile(g, {QStringLiteral("/home/joueur/jeudi.vms"), {}}, path);
        benchmark::DoNotOptimize(error);
    }
    setBytes(state, path);
}
BENCHMARK(BM_WriteRecoveryFile)->Arg(1000)->Unit(benchmark::kMillisecond);

// Its text alone, without the writing to disk.
void BM_RecoveryText(benchmark::State &state)
{
    const velmora::Game g = velmora::bench::gameOf(static_cast<int>(state.range(0)), 5);
    const velmora::DateTimeText dates;
    for (auto _ : state) {
        QByteArray text = velmora::savedGameText(g, dates);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_RecoveryText)->Arg(1000)->Unit(benchmark::kMillisecond);

// The budget of one recovery write, as a figure of the run to divide by.
void BM_RecoveryBudget(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(0.005);
}
BENCHMARK(BM_RecoveryBudget)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Dates are written in the regional form: the same one on every machine.
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    workDir = std::make_unique<QTemporaryDir>();
    using velmora::bench::Ratio;
    std::vector<Ratio> ratios;
    for (const char *op : {"BM_LoadAndReplay", "BM_SaveOverExisting", "BM_Export"}) {
        for (const char *deals : {"1000", "10000"})
            ratios.push_back({std::string(op) + "/" + deals + " / reading the file's lines", std::string(op) + "/" + deals,
                              std::string("BM_ReadLines/") + deals});
    }
    for (const char *op : {"BM_ReadLines", "BM_LoadAndReplay", "BM_SaveOverExisting", "BM_Export"})
        ratios.push_back({std::string(op) + ": 10,000 deals / 1,000 deals", std::string(op) + "/10000",
                          std::string(op) + "/1000", 12});
    ratios.push_back({"BM_WriteRecoveryFile/1000 / 5 ms", "BM_WriteRecoveryFile/1000", "BM_RecoveryBudget", 1});
    const int status = velmora::bench::runWithRatios(argc, argv, ratios);
    workDir.reset();
    return status;
}

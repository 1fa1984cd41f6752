// Loading, saving and exporting long games. Each must grow in step with the
// file: 10,000 deals may cost at most twelve times 1,000 deals, and each
// stays within a few times the cost of merely reading the file's lines
// (BM_ReadLines, the baseline).
#include "core/game.h"
#include "storage/csvexport.h"
#include "storage/savedgame.h"

#include <QFile>
#include <QTemporaryDir>

#include "ratioreport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> workDir;
std::map<int, QString> gameFiles;

velmora::TCALCUL dealNumber(int k, int nombre)
{
    velmora::TCALCUL d;
    d.NUMERO = k;
    d.VISIBLE = k % 50 != 0;
    d.PRENEUR = 1 + k % nombre;
    d.APPELE = nombre == 5 ? 1 + (k * 3) % nombre : 0;
    d.QUAND = 40607.0 + k / 20 + (k % 20) * 0.03125;
    d.POINTS = 30 + k % 40;
    d.POINTSPRENEUR = k % 3 != 0;
    d.NBBOUTS = k % 4;
    d.BOUTSPRENEUR = true;
    static const int contracts[] = {1, 2, 4, 6};
    d.CONTRAT = contracts[k % 4];
    d.PETITAUBOUT = k % 7 == 0;
    d.PETITAUBOUTPRENEUR = k % 2 == 0;
    d.SIMPLE = k % 11 == 0;
    d.CHELEMOK = k % 97 == 0;
    return d;
}

velmora::Game gameOf(int deals)
{
    velmora::Game g;
    g.NOMBRE = 5;
    for (int n = 1; n <= 5; ++n)
        g.JOUEUR[static_cast<std::size_t>(n)].NOMS = "Joueur " + std::to_string(n);
    for (int k = 1; k <= deals; ++k)
        g.storeDeal(k, dealNumber(k, 5));
    g.replayDeals();
    return g;
}

// The saved game of `deals` deals, written once.
const QString &gameFile(int deals)
{
    auto it = gameFiles.find(deals);
    if (it == gameFiles.end()) {
        const QString path = workDir->filePath(QStringLiteral("game%1.vms").arg(deals));
        velmora::SAUVE(gameOf(deals), path, QString::number(deals));
        it = gameFiles.emplace(deals, path).first;
    }
    return it->second;
}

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
    const velmora::Game g = gameOf(deals);
    const QString path = workDir->filePath(QStringLiteral("save%1.vms").arg(deals));
    velmora::SAUVE(g, path, QString::number(deals));
    for (auto _ : state) {
        auto error = velmora::SAUVE(g, path, QString::number(deals));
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
    const int status = velmora::bench::runWithRatios(argc, argv, ratios);
    workDir.reset();
    return status;
}

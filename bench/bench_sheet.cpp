// The score sheet of a saved game as a PDF file, read and written as the
// command line does, against the CSV export of the same game.
#include "ratioreport.h"
#include "savedbenchgames.h"

#include "storage/csvexport.h"
#include "storage/savedgame.h"
#include "ui/scoresheetlayout.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> workDir;

void BM_SheetPdf(benchmark::State &state)
{
    const int deals = static_cast<int>(state.range(0));
    const QString path = velmora::bench::savedGame(*workDir, deals, 5);
    const QString out = workDir->filePath(QStringLiteral("sheet%1.pdf").arg(deals));
    for (auto _ : state) {
        velmora::Game game;
        const auto loaded = velmora::CHARGE(game, path, velmora::Game::Rows::Dropped);
        const auto error = velmora::writeScoreSheetPdf(
            out, velmora::sheetSource(game, path));
        if (error)
            state.SkipWithError("the sheet was not written");
    }
}
BENCHMARK(BM_SheetPdf)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State &state)
{
    const int deals = static_cast<int>(state.range(0));
    const QString path = velmora::bench::savedGame(*workDir, deals, 5);
    const QString out = workDir->filePath(QStringLiteral("export%1.csv").arg(deals));
    for (auto _ : state) {
        auto error = velmora::EXPORTDONNEES(path, out);
        benchmark::DoNotOptimize(error);
    }
}
BENCHMARK(BM_CsvExport)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // The fonts the sheet is laid out with come with a GUI application; this
    // one opens no window.
    int guiArgc = 3;
    char name[] = "bench_sheet", option[] = "-platform", platform[] = "offscreen";
    char *guiArgv[] = {name, option, platform, nullptr};
    QGuiApplication app(guiArgc, guiArgv);
    workDir = std::make_unique<QTemporaryDir>();
    using velmora::bench::Ratio;
    const std::vector<Ratio> ratios = {
        {"BM_SheetPdf: 1,000 deals / 100 deals", "BM_SheetPdf/1000", "BM_SheetPdf/100", 12},
        {"BM_SheetPdf/1000 / the CSV export of the same game", "BM_SheetPdf/1000", "BM_CsvExport/1000", 25},
    };
    const int status = velmora::bench::runWithRatios(argc, argv, ratios);
    workDir.reset();
    return status;
}

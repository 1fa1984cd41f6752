// The season window on 2,000 saved games of 100 deals: from the menu entry
// "Stats" > "Saison..." to the standings in the table, within one second
// on this machine, the files in the page cache.
#include "ratioreport.h"
#include "seasonbenchgames.h"

#include "core/game.h"
#include "ui/programwindows.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> workDir;

QAction *seasonEntry(TForm1 &form)
{
    for (QAction *menu : form.menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction *a : menu->menu()->actions()) {
            if (a->text() == QStringLiteral("Saison..."))
                return a;
        }
    }
    return nullptr;
}

// Each run starts the program's windows afresh, so the season window is
// made by the menu entry as the first time a user asks for it.
void BM_SeasonWindowFromMenu(benchmark::State &state)
{
    for (auto _ : state) {
        velmora::Game game;
        ProgramWindows windows(game, {});
        QAction *entry = seasonEntry(windows.Form1);
        if (!entry) {
            state.SkipWithError("no menu entry \"Saison...\"");
            return;
        }
        QEventLoop loop;
        bool shown = false;
        const auto start = std::chrono::steady_clock::now();
        entry->trigger();
        QObject::connect(&windows.season(), &TFormSaison::seasonShown, &loop, [&] {
            shown = true;
            loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        // The table painted with its rows.
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        if (!shown || windows.season().table()->rowCount() == 0) {
            state.SkipWithError("the season was not shown");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_SeasonWindowFromMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char **argv)
{
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    workDir = std::make_unique<QTemporaryDir>();
    // The working directory is the games folder, as the desktop launcher
    // sets it; the games are read once to be in the page cache.
    const QString folder = workDir->filePath(QStringLiteral("saison"));
    for (const QString &path : velmora::bench::writeSeasonFolder(folder, 2000, 100)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            f.readAll();
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    const int status = velmora::bench::runWithRatios(
        argc, argv,
        {velmora::bench::Ratio::againstDuration("season window, 2,000 games: menu entry to table / 1 s",
                                                "BM_SeasonWindowFromMenu", 1.0, 1)});
    QDir::setCurrent(previous);
    workDir.reset();
    return status;
}

// What the user feels at the table: the real windows, offscreen, the dialog
// seam playing the user's part, on games of 100 and 1,000 deals. Each figure
// runs from the user's last gesture (the last "Ok", the double click, the
// menu entry, the button) to the windows being up to date, every pending
// event processed and painted. Each must fit in one frame (16 ms) at 1,000
// deals and grow no faster than the number of deals.
#include "benchgames.h"
#include "savedbenchgames.h"
#include "core/game.h"
#include "ratioreport.h"
#include "scripteddialogs.h"
#include "storage/savedgame.h"
#include "ui/programwindows.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSeats = 5;
constexpr double kFrameSeconds = 0.016;

std::unique_ptr<QTemporaryDir> workDir;

QString gameFile(int deals) { return velmora::bench::savedGame(*workDir, deals, kSeats); }

QString seatName(int seat)
{
    return QStringLiteral("Joueur %1").arg(seat);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The windows as the program opens them, on a game of `deals` deals.
struct Table {
    velmora::Game game;
    ScriptedDialogs seam;
    ProgramWindows w;
    QElapsedTimer clock;

    explicit Table(int deals) : w(game, {gameFile(deals)})
    {
        w.Form1.show();
        if (!QTest::qWaitForWindowExposed(&w.Form1))
            qFatal("the main window was not shown");
        settle();
    }
    TForm1 &f() { return w.Form1; }

    double stop()
    {
        settle();
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    // The score entry dialog filled with `points` and "CALCULER" pressed, then
    // "Ok"; the roles follow, the clock starting as the last one is confirmed.
    void queueDeal(int points, bool chooseRoles)
    {
        seam.modalSteps.push_back([points](QDialog &d) {
            auto &dialog = static_cast<Tformcalc &>(d);
            dialog.Edit1->setText(QString::number(points));
            QTest::mouseClick(dialog.BitBtn4, Qt::LeftButton);
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
        const QStringList roles = {seatName(1), seatName(2)};
        for (int i = 0; i < roles.size(); ++i) {
            const bool last = i + 1 == roles.size();
            const QString name = roles[i];
            seam.modalSteps.push_back([this, name, last, chooseRoles](QDialog &d) {
                TFormQui &p = pickerSteps::picker(d);
                if (chooseRoles)
                    p.ListBox1->setCurrentItem(p.ListBox1->findItems(name, Qt::MatchExactly).value(0));
                if (last)
                    clock.start();
                QTest::mouseClick(p.OKBtn, Qt::LeftButton);
            });
        }
    }

    void undo()
    {
        f().MenuItemAnnuler->trigger();
        settle();
    }

    void doubleClickRow(int row)
    {
        TStringGrid *grid = f().StringGrid1;
        grid->showRow(row);
        settle();
        seam.answers.push_back(true);
        const QPoint at = grid->visualItemRect(grid->item(row, 1)).center();
        clock.start();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
};

// A deal in the middle of the game that is not cancelled.
int middleDeal(int deals)
{
    return deals / 2 + 1;
}

void BM_AddDeal(benchmark::State &state)
{
    Table t(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        t.queueDeal(45, true);
        QTest::mouseClick(t.f().BitBtn4, Qt::LeftButton);
        state.SetIterationTime(t.stop());
        t.undo();
    }
}

void BM_CancelDeal(benchmark::State &state)
{
    const int deals = static_cast<int>(state.range(0));
    Table t(deals);
    for (auto _ : state) {
        t.doubleClickRow(middleDeal(deals));
        state.SetIterationTime(t.stop());
        t.undo();
    }
}

void BM_EditDeal(benchmark::State &state)
{
    const int deals = static_cast<int>(state.range(0));
    Table t(deals);
    for (auto _ : state) {
        t.f().StringGrid1->setCurrentCell(middleDeal(deals), 1);
        t.queueDeal(60, false);
        t.f().MenuItemModifier->trigger();
        state.SetIterationTime(t.stop());
        t.undo();
    }
}

void BM_UndoCancel(benchmark::State &state)
{
    const int deals = static_cast<int>(state.range(0));
    Table t(deals);
    for (auto _ : state) {
        t.doubleClickRow(middleDeal(deals));
        settle();
        t.clock.start();
        t.f().MenuItemAnnuler->trigger();
        state.SetIterationTime(t.stop());
    }
}

void BM_OpenStatistics(benchmark::State &state)
{
    Table t(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        t.clock.start();
        QTest::mouseClick(t.f().BitBtn2, Qt::LeftButton);
        state.SetIterationTime(t.stop());
        t.w.FormStat().hide();
        settle();
    }
}

void BM_OpenGraph(benchmark::State &state)
{
    Table t(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        t.clock.start();
        QTest::mouseClick(t.f().BitBtn5, Qt::LeftButton);
        state.SetIterationTime(t.stop());
        t.w.FormGraph.hide();
        settle();
    }
}

const char *const kActions[] = {"BM_AddDeal",    "BM_CancelDeal",     "BM_EditDeal",
                                "BM_UndoCancel", "BM_OpenStatistics", "BM_OpenGraph"};

} // namespace

BENCHMARK(BM_AddDeal)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CancelDeal)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EditDeal)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_UndoCancel)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenStatistics)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OpenGraph)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The offscreen platform says at every window shown that it cannot raise
// it: only what would end the run is worth printing among the figures.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Dates are written in the regional form: the same one on every machine.
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QApplication app(argc, argv);
    workDir = std::make_unique<QTemporaryDir>();
    // The program keeps its settings file in its working directory, and its
    // recovery copies in a state folder of the run's own.
    if (chdir(workDir->path().toLocal8Bit().constData()) != 0)
        return 1;
    qputenv("XDG_STATE_HOME", QFile::encodeName(workDir->filePath(QStringLiteral("state"))));
    using velmora::bench::Ratio;
    std::vector<Ratio> ratios;
    for (const char *action : kActions)
        ratios.push_back(Ratio::againstDuration(std::string(action) + "/1000 / one frame (16 ms)",
                                                std::string(action) + "/1000", kFrameSeconds, 1));
    for (const char *action : kActions)
        ratios.push_back({std::string(action) + ": 1,000 deals / 100 deals", std::string(action) + "/1000",
                          std::string(action) + "/100", 10});
    const int status = velmora::bench::runWithRatios(argc, argv, ratios);
    workDir.reset();
    return status;
}

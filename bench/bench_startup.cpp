// Start-up of the program to an idle event loop with a 1,000-deal game named
// on the command line, against an empty Qt main window started the same way,
// and the peak memory of each start-up.
#include "core/game.h"
#include "benchgames.h"
#include "ratioreport.h"
#include "storage/savedgame.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::unique_ptr<QTemporaryDir> workDir;
QString gamePath;

void writeGame(int deals)
{
    gamePath = workDir->filePath(QStringLiteral("mille.vms"));
    velmora::SAUVE(velmora::bench::gameOf(deals, 5), gamePath);
}

// Runs a program to its end in the scratch folder; returns its peak
// resident memory in kilobytes, or -1 when it failed.
long runToIdle(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "VELMORA_EXIT_WHEN_IDLE=1", "LANG=C.UTF-8",
                                    "HOME=" + workDir->path().toStdString()};
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    long peak = 0;
    for (auto _ : state) {
        const long kb = runToIdle(args);
        if (kb < 0) {
            state.SkipWithError("the program did not start and end cleanly");
            return;
        }
        peak = std::max(peak, kb);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_EmptyQtWindowStart(benchmark::State &state) { measure(state, {VELMORA_EMPTY_WINDOW_PATH}); }
BENCHMARK(BM_EmptyQtWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_VelmoraStartWith1000Deals(benchmark::State &state)
{
    measure(state, {VELMORA_PATH, gamePath.toStdString()});
}
BENCHMARK(BM_VelmoraStartWith1000Deals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    workDir = std::make_unique<QTemporaryDir>();
    if (chdir(workDir->path().toLocal8Bit().constData()) != 0)
        return 1;
    writeGame(1000);
    return velmora::bench::runWithRatios(
        argc, argv,
        {{"start-up with 1,000 deals / empty Qt main window", "BM_VelmoraStartWith1000Deals",
          "BM_EmptyQtWindowStart"},
         {"peak memory of that start-up / empty Qt main window", "BM_VelmoraStartWith1000Deals",
          "BM_EmptyQtWindowStart", 0, "peak_MiB"}});
}

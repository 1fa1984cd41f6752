#pragma once

// Runs a program to its end, its output thrown away, and tells what it cost
// the machine: the processor time (user and system) and the peak resident
// memory. Whole-process figures, as a user starting it would see them.
//
// Linux carries the peak memory of the process that starts a program into
// the program's own figure: a benchmark that built a long game would lend
// its peak to every program it starts. The programs are therefore started by
// a launcher forked at the very beginning, while the benchmark is still
// small (startLauncher, then runMeasured).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace velmora::bench {

struct ProcessCost {
    double cpuMs = 0;   // user + system time
    double peakKiB = 0; // largest resident set
    double wallMs = 0;  // from the spawn to the end
};

// `env` replaces the environment; nothing when the program could not start
// or did not end with status 0.
inline std::optional<ProcessCost> runProcess(const std::vector<std::string> &args, std::vector<std::string> env)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto started = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - started;
    return ProcessCost{ms(usage.ru_utime) + ms(usage.ru_stime), static_cast<double>(usage.ru_maxrss), wall.count()};
}

namespace launcher {

inline int &requests()
{
    static int fd = -1;
    return fd;
}
inline int &answers()
{
    static int fd = -1;
    return fd;
}

inline bool writeAll(int fd, const void *data, std::size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

inline bool readAll(int fd, void *data, std::size_t size)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

inline bool writeStrings(int fd, const std::vector<std::string> &strings)
{
    const std::size_t count = strings.size();
    if (!writeAll(fd, &count, sizeof count))
        return false;
    for (const std::string &s : strings) {
        const std::size_t size = s.size();
        if (!writeAll(fd, &size, sizeof size) || !writeAll(fd, s.data(), size))
            return false;
    }
    return true;
}

inline bool readStrings(int fd, std::vector<std::string> &strings)
{
    std::size_t count = 0;
    if (!readAll(fd, &count, sizeof count))
        return false;
    strings.assign(count, {});
    for (std::string &s : strings) {
        std::size_t size = 0;
        if (!readAll(fd, &size, sizeof size))
            return false;
        s.resize(size);
        if (!readAll(fd, s.data(), size))
            return false;
    }
    return true;
}

} // namespace launcher

// Forks the launcher; call it first thing in main(). It serves until the
// benchmark ends.
inline void startLauncher()
{
    int toLauncher[2];
    int fromLauncher[2];
    if (pipe(toLauncher) != 0 || pipe(fromLauncher) != 0)
        return;
    const pid_t pid = fork();
    if (pid < 0)
        return;
    if (pid == 0) {
        close(toLauncher[1]);
        close(fromLauncher[0]);
        std::vector<std::string> args, env;
        while (launcher::readStrings(toLauncher[0], args) && launcher::readStrings(toLauncher[0], env)) {
            const std::optional<ProcessCost> cost = runProcess(args, env);
            const char ok = cost ? 1 : 0;
            const ProcessCost figures = cost.value_or(ProcessCost{});
            if (!launcher::writeAll(fromLauncher[1], &ok, 1) ||
                !launcher::writeAll(fromLauncher[1], &figures, sizeof figures))
                break;
        }
        _exit(0);
    }
    close(toLauncher[0]);
    close(fromLauncher[1]);
    launcher::requests() = toLauncher[1];
    launcher::answers() = fromLauncher[0];
}

// runProcess through the launcher (directly when there is none).
inline std::optional<ProcessCost> runMeasured(const std::vector<std::string> &args, std::vector<std::string> env)
{
    if (launcher::requests() < 0)
        return runProcess(args, std::move(env));
    char ok = 0;
    ProcessCost figures;
    if (!launcher::writeStrings(launcher::requests(), args) || !launcher::writeStrings(launcher::requests(), env) ||
        !launcher::readAll(launcher::answers(), &ok, 1) ||
        !launcher::readAll(launcher::answers(), &figures, sizeof figures))
        return std::nullopt;
    if (!ok)
        return std::nullopt;
    return figures;
}

// The middle value; the machine is shared, and a median shrugs off the run
// that another program slowed down.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

} // namespace velmora::bench

#pragma once

// Benchmark figures as ratios against a floor measured in the same run, so
// they mean the same on any machine: "loading costs 3.1 times reading the
// file's lines", "10,000 deals cost 10.2 times 1,000 deals". A floor may also
// be a fixed duration, such as the 16 ms of one frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velmora::bench {

struct Ratio {
    Ratio(std::string label_, std::string measured_, std::string floor_, double bound_ = 0, std::string counter_ = {},
          std::string floorCounter_ = {})
        : label(std::move(label_)), measured(std::move(measured_)), floor(std::move(floor_)), bound(bound_),
          counter(std::move(counter_)), floorCounter(floorCounter_.empty() ? counter : std::move(floorCounter_))
    {
    }
    // A time against a fixed duration, in seconds.
    static Ratio againstDuration(std::string label, std::string measured, double seconds, double bound)
    {
        Ratio r(std::move(label), std::move(measured), {}, bound);
        r.floorSeconds = seconds;
        return r;
    }
    std::string label;
    std::string measured;     // benchmark name, e.g. "BM_LoadAndReplay/10000"
    std::string floor;        // benchmark name it is divided by
    double bound = 0;         // when above 0, the ratio must stay at or below it
    std::string counter;      // a user counter to compare instead of the time
    std::string floorCounter; // the floor's counter, when it is another one
    double floorSeconds = 0;  // a fixed floor instead of a benchmark
};

// A benchmark's name without the run options Google Benchmark appends
// ("/iterations:20", "/min_time:2.000", "/real_time", "_mean").
inline std::string plainName(std::string name)
{
    const std::string mean = "_mean";
    if (name.size() > mean.size() && name.compare(name.size() - mean.size(), mean.size(), mean) == 0)
        name.erase(name.size() - mean.size());
    for (const char *option : {"/iterations:", "/min_time:", "/repeats:", "/real_time", "/manual_time"}) {
        const std::size_t at = name.find(option);
        if (at != std::string::npos) {
            const std::size_t end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
    }
    return name;
}

// Keeps every run's time and counters while the console shows them as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times; // real (or manual) time per iteration, in seconds
    std::map<std::string, std::map<std::string, double>> counters;

    bool value(const std::string &name, const std::string &counter, double &out) const
    {
        if (counter.empty()) {
            const auto t = times.find(name);
            if (t == times.end())
                return false;
            out = t->second;
            return true;
        }
        const auto c = counters.find(name);
        if (c == counters.end() || !c->second.count(counter))
            return false;
        out = c->second.at(counter);
        return true;
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean")
                continue;
            const std::string name = plainName(run.benchmark_name());
            times[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto &[key, counter] : run.counters)
                counters[name][key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs the registered benchmarks, then prints each ratio; returns 1 when a
// bounded ratio went over its bound.
inline int runWithRatios(int argc, char **argv, const std::vector<Ratio> &ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int status = 0;
    std::printf("\n%-58s %10s\n", "ratio", "value");
    for (const Ratio &r : ratios) {
        double measured = 0, floor = r.floorSeconds;
        if (!reporter.value(r.measured, r.counter, measured) ||
            (r.floorSeconds <= 0 && !reporter.value(r.floor, r.floorCounter, floor)) || floor <= 0)
            continue; // filtered out of this run
        const double value = measured / floor;
        const bool over = r.bound > 0 && value > r.bound;
        if (over)
            status = 1;
        std::printf("%-58s %10.2f", r.label.c_str(), value);
        if (r.bound > 0)
            std::printf("   (at most %g: %s)", r.bound, over ? "OVER" : "ok");
        std::printf("\n");
    }
    return status;
}

} // namespace velmora::bench

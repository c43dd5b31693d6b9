// Small helpers every benchmark program shares: timing one call, the median and mean of a run of
// samples, and the benchmark library's usual start and finish.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

/// Milliseconds of wall-clock time since t0.
inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// Wall-clock cost of one call of f, in microseconds.
template <class F>
double timeUs(F&& f) {
    const Clock::time_point t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

/// Processor time the calling thread spends in one call of f, in microseconds. Unlike the
/// wall clock it leaves out the time other programs hold the core, so figures stay steady on a
/// busy machine; only for work that stays on this one thread.
template <class F>
double threadCpuUs(F&& f) {
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    return static_cast<double>(t1.tv_sec - t0.tv_sec) * 1e6 +
           static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e3;
}

/// The middle sample (the upper one of the two for an even count); 0 for no samples.
inline double median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/// The median of ours[i] / theirs[i] over pairs measured back to back: both of a pair see the
/// same state of a busy machine, so the ratio stays steady where either series drifts. 0 when
/// there is no pair with a positive second sample.
inline double pairedRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
        if (theirs[i] > 0)
            ratios.push_back(ours[i] / theirs[i]);
    }
    return median(std::move(ratios));
}

/// The mean of the samples; 0 for no samples.
inline double mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

/// Runs the benchmarks the command line selects; false (after a message) when it holds an
/// argument the library does not know, in which case nothing ran.
inline bool runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

}  // namespace bench

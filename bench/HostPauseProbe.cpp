// How often, and for how long, the machine's host stops our virtual CPUs while charging the
// time to the thread that was running. On a VM that reports no steal time (the steal column
// of /proc/stat stays 0), such a pause counts as the thread's own CPU time, so a GUI tick
// that held the CPU for 8 ms can read 17 ms "of own CPU". One thread per CPU of the
// process's affinity spins on the clocks; a gap in the wall clock that the thread's CPU
// clock also spans is a pause that no code ran in.
//
//   taskset -c 4-7 build/ci/bench/HostPauseProbe --seconds 60 [--list]
#include "Clocks.h"
#include "MachineLine.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Pause {
    double at;  // CLOCK_MONOTONIC, ms
    double ms;
};

struct CpuResult {
    int cpu = 0;
    std::vector<Pause> pauses;
    double idleGapsMs = 0;  // gaps the thread was not charged for: the guest ran something else
};

void Spin(CpuResult& result, double seconds)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(result.cpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    const double end = Bench::ClockMs(CLOCK_MONOTONIC) + seconds * 1000.0;
    double wall = Bench::ClockMs(CLOCK_MONOTONIC);
    double cpu = Bench::ClockMs(CLOCK_THREAD_CPUTIME_ID);
    while (wall < end) {
        const double w = Bench::ClockMs(CLOCK_MONOTONIC);
        const double c = Bench::ClockMs(CLOCK_THREAD_CPUTIME_ID);
        const double gap = w - wall;
        if (gap >= 1.0) {
            if (c - cpu >= 0.9 * gap)
                result.pauses.push_back({wall, gap});
            else
                result.idleGapsMs += gap - (c - cpu);
        }
        wall = w;
        cpu = c;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = 30;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--list"))
            list = true;
    }
    Bench::PrintMachineLine();
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof(set), &set);
    std::vector<CpuResult> results;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            results.push_back({cpu, {}, 0});
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back(Spin, std::ref(r), seconds);
    for (auto& t : threads)
        t.join();

    std::printf("%.0f s on each CPU; pauses charged as the spinning thread's CPU time:\n", seconds);
    std::printf("  cpu  >= 1 ms  >= 2 ms  >= 5 ms  >= 8 ms  dearest (ms)  charged in all (ms)  not charged (ms)\n");
    for (const auto& r : results) {
        const auto over = [&](double ms) {
            return static_cast<long>(
                std::count_if(r.pauses.begin(), r.pauses.end(), [ms](const Pause& p) { return p.ms >= ms; }));
        };
        double dearest = 0, all = 0;
        for (const auto& p : r.pauses) {
            dearest = std::max(dearest, p.ms);
            all += p.ms;
        }
        std::printf("  %3d  %7ld  %7ld  %7ld  %7ld  %12.2f  %19.1f  %16.1f\n", r.cpu, over(1), over(2), over(5), over(8),
                    dearest, all, r.idleGapsMs);
    }
    if (list)
        for (const auto& r : results)
            for (const auto& p : r.pauses)
                if (p.ms >= 2)
                    std::printf("  cpu %d: %.2f ms from %.6f on CLOCK_MONOTONIC\n", r.cpu, p.ms, p.at / 1000.0);
    Bench::PrintMachineLine();
    return 0;
}

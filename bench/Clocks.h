#pragma once

// A clock of clock_gettime in milliseconds, for the benchmarks' own timing (thread CPU time,
// CLOCK_MONOTONIC to match perf record -k CLOCK_MONOTONIC).

#include <time.h>

namespace Bench {

inline double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace Bench

#pragma once

// The line every benchmark prints first, so a figure can be read against the machine and its load.

#include <sched.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace Bench {

inline std::string CpuModelName()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    return "unknown CPU";
}

inline int UsableCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return CPU_COUNT(&set);
}

inline std::string LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    loadavg >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

// "machine: <model>; <n> CPUs usable; load average <1> <5> <15>"
inline void PrintMachineLine(std::FILE* out = stdout)
{
    std::fprintf(out, "machine: %s; %d CPUs usable; load average %s\n", CpuModelName().c_str(),
                 UsableCpuCount(), LoadAverage().c_str());
    std::fflush(out);
}

} // namespace Bench

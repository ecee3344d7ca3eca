#pragma once

// Runs a benchmark's case in a child process and reads the system's own accounting of it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Bench {

struct ChildSample {
    std::chrono::steady_clock::time_point started, ended;
    double seconds = 0;
    double cpuSeconds = 0;  // user + system
    long peakKb = 0;
    int peakThreads = 0;  // only when sampled
    bool ok = false;
};

inline int ThreadsOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return 0;
}

// The child's exit code says whether it succeeded. With sampleThreads the thread count is read
// every few milliseconds, to show both sides of a comparison ran as many.
inline ChildSample InChild(const std::function<int()>& body, bool sampleThreads = false)
{
    ChildSample s;
    s.started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    rusage usage{};
    if (sampleThreads) {
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            s.peakThreads = std::max(s.peakThreads, ThreadsOf(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    } else {
        wait4(pid, &status, 0, &usage);
    }
    s.ended = std::chrono::steady_clock::now();
    s.seconds = std::chrono::duration<double>(s.ended - s.started).count();
    s.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    s.peakKb = usage.ru_maxrss;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

// Replaces the calling (child) process with the ffmpeg program, quiet and overwriting.
inline int ExecFfmpeg(std::vector<std::string> args)
{
    args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("ffmpeg", argv.data());
    return 127;
}

}  // namespace Bench

// An H.265 encode runs on the CPUs the process may use, like every other encoder.
#include "Engine/JobBuilder.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// "0-3,8" -> {0, 1, 2, 3, 8}
std::set<int> CpuList(const std::string& text)
{
    std::set<int> cpus;
    std::stringstream in(text);
    std::string range;
    while (std::getline(in, range, ',')) {
        const auto dash = range.find('-');
        const int first = std::stoi(range.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.insert(cpu);
    }
    return cpus;
}

// Every thread of this process but the caller, with the CPUs it may run on.
std::map<int, std::set<int>> ThreadCpus(int except)
{
    std::map<int, std::set<int>> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return threads;
    while (dirent* entry = readdir(tasks)) {
        const int tid = std::atoi(entry->d_name);
        if (tid <= 0 || tid == except)
            continue;
        std::ifstream status("/proc/self/task/" + std::string(entry->d_name) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Cpus_allowed_list:", 0) == 0)
                threads[tid] = CpuList(line.substr(line.find_first_not_of(" \t", 18)));
    }
    closedir(tasks);
    return threads;
}

std::vector<int> ThreadIds()
{
    std::vector<int> tids;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (const int tid = std::atoi(entry->d_name); tid > 0)
                tids.push_back(tid);
        closedir(tasks);
    }
    return tids;
}

// Narrows every thread of the process, as `taskset` does before the program starts: threads
// that earlier tests left running would otherwise start new ones on every CPU.
class ScopedAffinity {
public:
    explicit ScopedAffinity(const cpu_set_t& narrow)
    {
        for (const int tid : ThreadIds()) {
            cpu_set_t saved;
            if (sched_getaffinity(tid, sizeof saved, &saved) == 0 && sched_setaffinity(tid, sizeof narrow, &narrow) == 0)
                m_saved.emplace_back(tid, saved);
        }
    }
    ~ScopedAffinity()
    {
        for (const auto& [tid, saved] : m_saved)
            sched_setaffinity(tid, sizeof saved, &saved);
    }

private:
    std::vector<std::pair<int, cpu_set_t>> m_saved;
};

TEST(EncoderAffinity, HevcThreadsStayOnTheProcessCpus)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one CPU: no narrower affinity to keep";
    // Two CPUs where the machine has more, else one: always fewer than the machine's.
    const int wanted = CPU_COUNT(&all) > 2 ? 2 : 1;
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    std::set<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(allowed.size()) < wanted; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &narrow);
            allowed.insert(cpu);
        }

    QTemporaryDir dir;
    const QString source = MediaFixture::Path(Media::Mp4);
    ASSERT_FALSE(source.isEmpty());
    auto job = JobOf(source, QDir(dir.path()).filePath("out.mp4"), "mp4", "libx265", "");
    job.video.threads = 0;  // as the presets leave it: the encoder picks its own

    std::map<int, std::set<int>> wider;
    std::atomic<bool> done{false};
    std::atomic<int> watcherTid{0};
    TranscodeResult result;
    {
        ScopedAffinity narrowed(narrow);
        // The watcher starts before the narrowing is lifted and never encodes.
        std::thread watcher([&] {
            watcherTid = static_cast<int>(syscall(SYS_gettid));
            while (!done) {
                for (const auto& [tid, cpus] : ThreadCpus(watcherTid))
                    if (cpus != allowed)
                        wider[tid] = cpus;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        TranscodePipeline pipeline;
        result = pipeline.Run(job, {});
        done = true;
        watcher.join();
    }
    ASSERT_TRUE(result.Succeeded()) << result.description;
    for (const auto& [tid, cpus] : wider) {
        std::string list;
        for (int cpu : cpus)
            list += std::to_string(cpu) + " ";
        ADD_FAILURE() << "thread " << tid << " may run on CPUs " << list;
    }
}

}  // namespace

#include "Engine/Details/EncoderAffinity.h"
#include "Engine/Details/EncoderTuning.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <sched.h>

namespace Tavrin::Engine::Details {

int AllowedCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

namespace {

// x265's own choice of frame threads for a pool of that many CPUs (with wavefront on), but two
// from two CPUs on: with one, 1080p at "medium" kept two CPUs 30 % idle (42.5 s against 29.9 s).
int X265FrameThreads(int cpus, int height)
{
    if (cpus >= 32)
        return height > 2000 ? 6 : 5;
    if (cpus >= 16)
        return 4;
    if (cpus >= 8)
        return 3;
    if (cpus >= 2)
        return 2;
    return 1;
}

}  // namespace

void FitX265ThreadsToAffinity(AVCodecContext* enc, const AVCodec* codec)
{
    if (std::strcmp(codec->name, "libx265") != 0)
        return;
    int cpus = AllowedCpuCount();
    if (enc->thread_count > 0)
        cpus = std::min(cpus, enc->thread_count);
    SetX265ParamUnlessSet(enc, "pools", std::to_string(cpus), {"numa-pools"});
    SetX265ParamUnlessSet(enc, "frame-threads", std::to_string(X265FrameThreads(cpus, enc->height)));
}

}  // namespace Tavrin::Engine::Details

// libnuma's call that libx265's workers make first: it sets the thread's CPUs to every CPU of
// the nodes asked for, widening the process's affinity. libx265 asks for every node (its pool
// is sized for the process, on all nodes), so the thread keeps the CPUs it started with, which
// are the process's. Found before libnuma's, this one is what libx265 calls.
struct bitmask;
extern "C" __attribute__((visibility("default"))) int numa_run_on_node_mask(struct bitmask* /*nodes*/) { return 0; }

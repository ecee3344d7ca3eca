#pragma once
// libx265 sizes its thread pool from every CPU of the machine and moves its workers onto the
// whole NUMA node, whatever CPUs the process may use. These keep it on the process's CPUs.
extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Tavrin::Engine::Details {

// How many CPUs the calling thread may run on (at least 1).
int AllowedCpuCount();

// Sets libx265's pool size and frame threads from the CPUs the process may use, unless the job
// set them itself; the encoder's thread count, where set, caps the pool.
void FitX265ThreadsToAffinity(AVCodecContext* enc, const AVCodec* codec);

}  // namespace Tavrin::Engine::Details

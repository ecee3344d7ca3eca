/*
 * Counts the live ConversionMemory objects under a mutex and changes glibc's trim threshold when
 * the first appears and the last goes; with another C library these functions do nothing.
 */
#include "Util/ConversionMemory.h"

#include <atomic>
#include <climits>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Tavrin::Util {

namespace {

// Frames and encoder buffers are megabytes each: a heap's free top beyond this goes back.
constexpr int kTrimWhileConverting = 1 << 20;

std::atomic<bool> g_keepWhileIdle{false};
std::mutex g_mutex;
int g_running = 0;

}  // namespace

void KeepFreedMemoryWhileIdle()
{
#if defined(__GLIBC__)
    g_keepWhileIdle = true;
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

ConversionMemory::ConversionMemory()
{
#if defined(__GLIBC__)
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_running++ == 0 && g_keepWhileIdle)
        mallopt(M_TRIM_THRESHOLD, kTrimWhileConverting);
#endif
}

ConversionMemory::~ConversionMemory()
{
#if defined(__GLIBC__)
    std::lock_guard<std::mutex> lock(g_mutex);
    // With two alive, the first to go takes the count from 2 to 1 and leaves the threshold low for
    // the other.
    if (--g_running > 0)
        return;
    malloc_trim(0);
    if (g_keepWhileIdle)
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

}  // namespace Tavrin::Util

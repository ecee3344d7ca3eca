/*
 * Keeps one shared pointer behind a mutex. The getter returns an owning copy, so a reset destroys
 * the tracker only when nobody else still holds it.
 */
#include "App/Tracking/RunledgerInstance.h"

#include <mutex>

namespace Tracking {

namespace {
std::mutex g_mutex;
std::shared_ptr<IRunledger> g_instance;
}  // namespace

void setRunledgerInstance(const std::shared_ptr<IRunledger>& tracker)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_instance = tracker;
}

std::shared_ptr<IRunledger> getRunledgerInstance()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_instance;
}

void resetRunledgerInstance() noexcept
{
    std::shared_ptr<IRunledger> last;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The holder is empty from here on, so a getter called during the destruction below
        // returns null.
        last.swap(g_instance);
    }
    // Destroyed outside the lock: the tracker's destructor may log.
    last.reset();
}

}  // namespace Tracking

/*
 * Holds the tracker and its wrapper in two process-wide pointers behind one mutex. They are set
 * separately, and setting one leaves the other as it was. The getters return owning copies, so an
 * object a caller still holds outlives a reset.
 */
#include "App/Tracking/ApplicationTrackerFactory.h"

#include <mutex>

namespace Tavrin::Tracking {

namespace {
std::mutex g_mutex;
std::shared_ptr<IApplicationTracker> g_tracker;
GeneralTavrinTrackerPtr g_wrapper;
}  // namespace

std::shared_ptr<IApplicationTracker> ApplicationTrackerFactory::getApplicationTracker()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_tracker;
}

void ApplicationTrackerFactory::setApplicationTracker(std::shared_ptr<IApplicationTracker> tracker)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_tracker = std::move(tracker);
}

void ApplicationTrackerFactory::createApplicationTrackerWrapper(const GeneralTavrinTrackerPtr& wrapper)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_wrapper = wrapper;
}

GeneralTavrinTrackerPtr ApplicationTrackerFactory::getApplicationTrackerWrapper()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_wrapper;
}

void ApplicationTrackerFactory::reset()
{
    // Swapping with empty locals clears both globals in one locked step. A destructor that calls a
    // getter here then finds null instead of blocking on a mutex its own thread holds.
    GeneralTavrinTrackerPtr wrapper;
    std::shared_ptr<IApplicationTracker> tracker;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        wrapper.swap(g_wrapper);
        tracker.swap(g_tracker);
    }
    // Released outside the lock, the wrapper first: it holds the tracker.
    wrapper.reset();
    tracker.reset();
}

}  // namespace Tavrin::Tracking

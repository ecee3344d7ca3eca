#pragma once
// The process-wide usage tracker and the wrapper installed over it. GUI thread.
#include "App/Tracking/GeneralTavrinTracker.h"
#include "App/Tracking/IApplicationTracker.h"

#include <memory>

namespace Tavrin::Tracking {

class ApplicationTrackerFactory {
public:
    // Null when the process does no tracking (none was set).
    static std::shared_ptr<IApplicationTracker> getApplicationTracker();
    static void setApplicationTracker(std::shared_ptr<IApplicationTracker> tracker);
    static void createApplicationTrackerWrapper(const GeneralTavrinTrackerPtr& wrapper);
    static GeneralTavrinTrackerPtr getApplicationTrackerWrapper();
    // Drops the wrapper, then the tracker.
    static void reset();
};

}  // namespace Tavrin::Tracking

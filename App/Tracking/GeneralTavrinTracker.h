#pragma once
// The tracker every statistics component sends through: it adds the parameters of the
// fillers registered for an event and hands the event to the process-wide tracker.
// Calls from another thread than the one that made it are reposted there, in order, so
// fillers are only ever changed and run on that (the GUI) thread.
#include "App/Tracking/IApplicationTracker.h"
#include "App/Tracking/IDataFiller.h"
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Tracking {

enum FillerKeyMatchingMethod { ExactMatch = 0, AnyEvent = 1 };

class GeneralTavrinTracker : public RefCountImpl<IRefCountable> {
public:
    static const std::string APP_FIRST_START;
    static const std::string APP_EVERY_START;
    static const std::string APP_EXIT;
    static const std::string APP_FAILED;
    static const std::string SID;

    // The tracker that gets the filled events; null records nothing.
    explicit GeneralTavrinTracker(std::shared_ptr<IApplicationTracker> target);
    ~GeneralTavrinTracker() override;

    // Method AnyEvent applies the filler to every event (the name should be "*").
    void RegisterFiller(const std::string& eventName, const DataFillerPtr& filler,
                        FillerKeyMatchingMethod method = ExactMatch);
    void ClearEvent(const std::string& eventName);

    virtual void Initialize(const IApplicationTracker::Initializer& initializer);
    // The caller's parameters win over nothing: fillers may overwrite them, as they add last.
    // A filler that throws is logged and skipped; the event is still recorded.
    virtual void SendEvent(const std::string& name, std::map<std::string, std::string> params);
    virtual void Uninitialize();

    std::shared_ptr<IApplicationTracker> Target() const;

private:
    class Impl;
    std::shared_ptr<Impl> m_impl;
};

using GeneralTavrinTrackerPtr = boost::intrusive_ptr<GeneralTavrinTracker>;

// The application-core wrapper the statistics hub installs. It uses none of its managers:
// the fillers it would add are registered by the hub itself.
class AppcoreTrackerWrapper : public GeneralTavrinTracker {
public:
    enum ExcludeFillers { NoExclusion = 0, AppcoreTrackerWrapperExcludeFillers = 1 };
    AppcoreTrackerWrapper(std::shared_ptr<IApplicationTracker> target, ExcludeFillers exclude);
};

}  // namespace Tavrin::Tracking

/*
 * Fills events with parameters and passes them to a target tracker. Fillers are stored either
 * under an exact event name or for any event; sending runs the exact ones first, then the general
 * ones, over one parameter map that goes to the target. Registering, clearing, sending and
 * uninitializing move themselves to the application's thread, which is why the stores need no
 * lock. Initialize is not moved and reaches the target on the caller's thread.
 */
#include "App/Tracking/GeneralTavrinTracker.h"

#include <QCoreApplication>
#include <QThread>

#include <glog/logging.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>

namespace Tavrin::Tracking {

const std::string GeneralTavrinTracker::APP_FIRST_START = "APP_FIRST_START";
const std::string GeneralTavrinTracker::APP_EVERY_START = "APP_EVERY_START";
const std::string GeneralTavrinTracker::APP_EXIT = "APP_EXIT";
const std::string GeneralTavrinTracker::APP_FAILED = "APP_FAILED";
const std::string GeneralTavrinTracker::SID = "SID";
const std::string IApplicationTracker::USER_ID = "USER_ID";

class GeneralTavrinTracker::Impl {
public:
    explicit Impl(std::shared_ptr<IApplicationTracker> target) : target(std::move(target)) {}

    std::shared_ptr<IApplicationTracker> target;
    // Keyed by event name; the fillers of one event run in the order they were registered.
    std::map<std::string, std::vector<DataFillerPtr>> exact;
    std::vector<DataFillerPtr> any;
};

namespace {

// True when the call ran or was queued for the GUI thread; the caller then returns.
bool RepostedToGuiThread(const boost::intrusive_ptr<const IRefCountable>& keepAlive, std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to post to, so the call goes on where it
    // is.
    if (!app || QThread::currentThread() == app->thread())
        return false;
    // The captured pointer holds a reference until the queued call is done, so the tracker
    // outlives a caller that drops its own. For the same reason callers must capture their
    // arguments by value: their stack frame is gone when the call runs.
    QMetaObject::invokeMethod(
        app, [keepAlive, call = std::move(call)] { call(); }, Qt::QueuedConnection);
    return true;
}

}  // namespace

GeneralTavrinTracker::GeneralTavrinTracker(std::shared_ptr<IApplicationTracker> target)
    : m_impl(std::make_shared<Impl>(std::move(target)))
{
}

GeneralTavrinTracker::~GeneralTavrinTracker() = default;

std::shared_ptr<IApplicationTracker> GeneralTavrinTracker::Target() const { return m_impl->target; }

void GeneralTavrinTracker::RegisterFiller(const std::string& eventName, const DataFillerPtr& filler,
                                          FillerKeyMatchingMethod method)
{
    if (!filler)
        return;
    if (RepostedToGuiThread(this, [this, eventName, filler, method] { RegisterFiller(eventName, filler, method); }))
        return;
    // The same filler registered again is kept once.
    std::vector<DataFillerPtr>& fillers = method == AnyEvent ? m_impl->any : m_impl->exact[eventName];
    // Pointers are compared, not contents: two separate fillers of the same type both stay and
    // both run.
    if (std::find(fillers.begin(), fillers.end(), filler) == fillers.end())
        fillers.push_back(filler);
}

void GeneralTavrinTracker::ClearEvent(const std::string& eventName)
{
    if (RepostedToGuiThread(this, [this, eventName] { ClearEvent(eventName); }))
        return;
    // Only the fillers under this exact name go; those registered for any event still apply to it.
    m_impl->exact.erase(eventName);
}

void GeneralTavrinTracker::Initialize(const IApplicationTracker::Initializer& initializer)
{
    if (m_impl->target)
        m_impl->target->Initialize(initializer);
}

void GeneralTavrinTracker::SendEvent(const std::string& name, std::map<std::string, std::string> params)
{
    // The queued call enters this method again, now on the application's thread, where the test
    // gives false and the work below is done.
    if (RepostedToGuiThread(this, [this, name, params] { SendEvent(name, params); }))
        return;
    // All fillers share one map, so a later one sees and may replace what an earlier one wrote: if
    // an exact filler sets "TAG" to "a" and a general one to "b", the target gets "b". What a
    // filler added before it threw stays in the event.
    const auto run = [&name, &params](const DataFillerPtr& filler) {
        try {
            filler->appendParams(params);
        } catch (const std::exception& e) {
            LOG(ERROR) << "A parameter filler of " << name << " failed: " << e.what();
        } catch (...) {
            LOG(ERROR) << "A parameter filler of " << name << " failed";
        }
    };
    // Copies: a filler may not change the registrations, but a copy keeps that harmless.
    const auto exact = m_impl->exact.find(name);
    if (exact != m_impl->exact.end())
        for (const DataFillerPtr& filler : std::vector<DataFillerPtr>(exact->second))
            run(filler);
    for (const DataFillerPtr& filler : std::vector<DataFillerPtr>(m_impl->any))
        run(filler);
    if (m_impl->target)
        m_impl->target->SendEvent(name, params);
}

void GeneralTavrinTracker::Uninitialize()
{
    if (RepostedToGuiThread(this, [this] { Uninitialize(); }))
        return;
    if (m_impl->target)
        m_impl->target->Uninitialize();
}

AppcoreTrackerWrapper::AppcoreTrackerWrapper(std::shared_ptr<IApplicationTracker> target, ExcludeFillers)
    : GeneralTavrinTracker(std::move(target))
{
}

}  // namespace Tavrin::Tracking

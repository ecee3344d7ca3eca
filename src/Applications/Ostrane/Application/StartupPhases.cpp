/*
 * Runs the parts of start-up inside try blocks and turns the exceptions they catch into a false
 * result with a log entry. The three runners differ in what they catch and do besides:
 * configuration only logs, start-up alerts the user, and main cleans up. The last two also send a
 * usage event through the shared helper.
 */
#include "src/Applications/Ostrane/Application/StartupPhases.h"

#include "App/Tracking/ApplicationTrackerFactory.h"
#include "App/Tracking/IApplicationTracker.h"
#include "Core/Exception.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

namespace Tavrin::Converter::Startup {

namespace {
// The usage record keeps what ended a run, where a tracker is set up.
void ReportPhaseError(const std::string& event, const std::string& message, const std::string& details)
{
    // Without a tracker the event is dropped silently; the callers' log entries do not depend on
    // it.
    if (const auto tracker = Tracking::ApplicationTrackerFactory::getApplicationTracker())
        tracker->SendEvent(event, {{"ERROR_MESSAGE", message}, {"ERROR_DETAILS", details}});
}
}  // namespace

bool RunConfigurationPhase(const std::function<void()>& steps)
{
    try {
        steps();
        return true;
    } catch (const Tavrin::Exception& e) {
        LOG(ERROR) << "Initialization configs error, details: " << boost::diagnostic_information(e, true);
    } catch (const std::exception& e) {
        // The steps also throw standard errors (missing managers); they end start-up the same way.
        LOG(ERROR) << "Initialization configs error, details: " << boost::diagnostic_information(e, true);
    }
    return false;
}

bool RunStartupPhase(const std::function<void()>& steps, const std::function<void()>& alert)
{
    // Only Tavrin::Exception is handled, so a std::runtime_error from steps leaves this function
    // without an alert, an event or a log entry made here.
    try {
        steps();
        return true;
    } catch (const Tavrin::Exception& e) {
        LOG(ERROR) << "Configuration error, details: " << boost::diagnostic_information(e, true);
        // An empty alert is allowed. The usage event waits until alert returns.
        if (alert)
            alert();
        ReportPhaseError("CONFIGURATION_ERROR", e.what(), boost::diagnostic_information(e, true));
    }
    return false;
}

bool RunMainPhase(const std::function<void()>& steps, const std::function<void()>& cleanup)
{
    try {
        steps();
        return true;
    } catch (const Tavrin::Exception& e) {
        if (cleanup)
            cleanup();
        ReportPhaseError("MAIN_TAVRIN_EXCEPTION", e.what(), boost::diagnostic_information(e, true));
        LOG(ERROR) << "A Tavrin::Exception-based exception has been caught: " << boost::diagnostic_information(e, true);
    } catch (const std::exception& e) {
        if (cleanup)
            cleanup();
        ReportPhaseError("MAIN_STD_EXCEPTION", e.what(), boost::diagnostic_information(e, true));
        LOG(ERROR) << "An std::exception-based exception has been caught: " << boost::diagnostic_information(e, true);
    } catch (...) {
        if (cleanup)
            cleanup();
        // This Boost call inspects the exception being handled, so it must stay inside the catch
        // block. No object is available to ask for what(), hence the fixed message.
        ReportPhaseError("MAIN_UNKNOWN_EXCEPTION", "Unknown exception", boost::current_exception_diagnostic_information(true));
        LOG(ERROR) << "An unknown exception has been caught";
    }
    return false;
}

void Step(const char* name)
{
    VLOG(1) << "Start-up step: " << name;
}

}  // namespace Tavrin::Converter::Startup

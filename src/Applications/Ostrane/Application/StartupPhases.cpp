#include "src/Applications/Ostrane/Application/StartupPhases.h"

#include "Core/Exception.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

namespace Tavrin::Converter::Startup {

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
    try {
        steps();
        return true;
    } catch (const Tavrin::Exception& e) {
        LOG(ERROR) << "Configuration error, details: " << boost::diagnostic_information(e, true);
        if (alert)
            alert();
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
        LOG(ERROR) << "A Tavrin::Exception-based exception has been caught: " << boost::diagnostic_information(e, true);
    } catch (const std::exception& e) {
        if (cleanup)
            cleanup();
        LOG(ERROR) << "An std::exception-based exception has been caught: " << boost::diagnostic_information(e, true);
    } catch (...) {
        if (cleanup)
            cleanup();
        LOG(ERROR) << "An unknown exception has been caught";
    }
    return false;
}

void Step(const char* name)
{
    VLOG(1) << "Start-up step: " << name;
}

}  // namespace Tavrin::Converter::Startup

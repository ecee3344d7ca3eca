/*
 * Reports how long this filler has existed as the session length, together with an optional build
 * version.
 */
#pragma once
// The session's length in whole seconds ("DURATION") and the build version when known.
#include "App/Tracking/IDataFiller.h"

#include <chrono>

namespace Tavrin::Tracking::Fillers {

class SessionInfoFiller : public IDataFiller {
public:
    explicit SessionInfoFiller(std::string buildVersion) : m_buildVersion(std::move(buildVersion)) {}
    void appendParams(std::map<std::string, std::string>& params) override
    {
        const auto elapsed = std::chrono::steady_clock::now() - m_start;
        // duration_cast drops the fraction, so 59.9 seconds are sent as "59".
        params["DURATION"] = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
        if (!m_buildVersion.empty())
            params["BUILD_VERSION"] = m_buildVersion;
    }

private:
    // Timing starts at construction, so create the object when the session begins. The steady
    // clock ignores changes to the system time.
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::string m_buildVersion;
};

}  // namespace Tavrin::Tracking::Fillers

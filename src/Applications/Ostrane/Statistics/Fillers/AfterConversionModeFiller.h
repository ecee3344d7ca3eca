#pragma once
// "AFTER_CONVERSION_MODE" of a run: what the machine does when the batch ends.
#include "App/Tracking/IDataFiller.h"

#include <cstdint>

namespace Tavrin::Tracking::Fillers {

class AfterConversionModeFiller : public IDataFiller {
public:
    explicit AfterConversionModeFiller(std::int32_t mode) : m_mode(mode) {}
    void appendParams(std::map<std::string, std::string>& params) override
    {
        static const char* const names[] = {"NONE", "SHUTDOWN", "HYBERNATE"};
        params["AFTER_CONVERSION_MODE"] = m_mode >= 0 && m_mode <= 2 ? names[m_mode] : "";
    }

private:
    std::int32_t m_mode;
};

}  // namespace Tavrin::Tracking::Fillers

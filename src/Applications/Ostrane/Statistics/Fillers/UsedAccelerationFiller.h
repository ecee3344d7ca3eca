/*
 * Translates a numeric acceleration code into the name sent with the event.
 */
#pragma once
// "ACCELERATION_FLAG": which acceleration converted the item.
#include "App/Tracking/IDataFiller.h"

#include <cstdint>

namespace Tavrin::Tracking::Fillers {

class UsedAccelerationFiller : public IDataFiller {
public:
    explicit UsedAccelerationFiller(std::uint32_t code) : m_code(code) {}
    void appendParams(std::map<std::string, std::string>& params) override
    {
        static const char* const names[] = {"NONE", "QUICKPASS", "IM_HW", "IM_SW", "NVENC"};
        // The code indexes the table directly, so keep the order of the names: 4 gives "NVENC",
        // while 5 and above fall back to "NONE".
        params["ACCELERATION_FLAG"] = m_code <= 4 ? names[m_code] : "NONE";
    }

private:
    std::uint32_t m_code;
};

}  // namespace Tavrin::Tracking::Fillers

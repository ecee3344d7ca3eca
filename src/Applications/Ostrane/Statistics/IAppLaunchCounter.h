#pragma once
// Read access to the number of program starts.
#include <cstdint>

namespace Tavrin::Converter {

class IAppLaunchCounter {
public:
    virtual ~IAppLaunchCounter() = default;
    virtual std::uint64_t GetTotalLaunchCount() const = 0;
};

}  // namespace Tavrin::Converter

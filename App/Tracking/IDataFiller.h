#pragma once
// Adds parameters to an event just before it is recorded. A filler adds or overwrites keys.
#include <map>
#include <memory>
#include <string>

namespace Tavrin::Tracking {

class IDataFiller {
public:
    virtual ~IDataFiller() = default;
    virtual void appendParams(std::map<std::string, std::string>& params) = 0;
};

using DataFillerPtr = std::shared_ptr<IDataFiller>;

}  // namespace Tavrin::Tracking

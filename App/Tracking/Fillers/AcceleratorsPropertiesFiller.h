#pragma once
// Adds what the machine offers for speed: processor architecture and thread count.
#include "App/Tracking/IDataFiller.h"

namespace Tavrin::Tracking::Fillers {

class AcceleratorsPropertiesFiller : public IDataFiller {
public:

    void appendParams(std::map<std::string, std::string>& params) override;

};

}  // namespace Tavrin::Tracking::Fillers

#pragma once
// Adds the operating system and kernel of this machine.
#include "App/Tracking/IDataFiller.h"

namespace Tavrin::Tracking::Fillers {

class WorkStationFeaturesFiller : public IDataFiller {
public:

    void appendParams(std::map<std::string, std::string>& params) override;

};

}  // namespace Tavrin::Tracking::Fillers

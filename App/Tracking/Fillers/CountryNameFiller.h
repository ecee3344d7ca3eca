#pragma once
// Adds "COUNTRY_NAME", the English name of the country of the system locale.
#include "App/Tracking/IDataFiller.h"

namespace Tavrin::Tracking::Fillers {

class CountryNameFiller : public IDataFiller {
public:

    void appendParams(std::map<std::string, std::string>& params) override;

};

}  // namespace Tavrin::Tracking::Fillers

#pragma once
// Adds the session id ("SID") and, when set, the tag to every event.
#include "App/Tracking/IDataFiller.h"

namespace Tavrin::Tracking::Fillers {

class CommonFiller : public IDataFiller {
public:
    CommonFiller(std::string sessionId, std::string tag);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::string m_sessionId;
    std::string m_tag;
};

}  // namespace Tavrin::Tracking::Fillers

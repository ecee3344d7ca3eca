#include "App/Tracking/Fillers/CommonFiller.h"

#include "App/Tracking/GeneralTavrinTracker.h"

namespace Tavrin::Tracking::Fillers {

CommonFiller::CommonFiller(std::string sessionId, std::string tag) : m_sessionId(std::move(sessionId)), m_tag(std::move(tag)) {}

void CommonFiller::appendParams(std::map<std::string, std::string>& params)
{
    // A crashed session's own id, set by the caller, stays.
    params.emplace(GeneralTavrinTracker::SID, m_sessionId);
    if (!m_tag.empty())
        params["TAG"] = m_tag;
}

}  // namespace Tavrin::Tracking::Fillers

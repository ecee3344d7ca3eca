/*
 * Calls the stored function anew for each event, so a language changed while the program runs
 * shows in later events.
 */
#include "App/Tracking/Fillers/AppLanguageFiller.h"

namespace Tavrin::Tracking::Fillers {

AppLanguageFiller::AppLanguageFiller(std::function<std::string()> language) : m_language(std::move(language)) {}

void AppLanguageFiller::appendParams(std::map<std::string, std::string>& params)
{
    if (m_language)
        params["APP_LANGUAGE"] = m_language();
}

}  // namespace Tavrin::Tracking::Fillers

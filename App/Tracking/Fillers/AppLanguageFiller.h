#pragma once
// Adds "APP_LANGUAGE" = what the function returns at each event; an empty function adds nothing.
#include "App/Tracking/IDataFiller.h"
#include <functional>
namespace Tavrin::Tracking::Fillers {

class AppLanguageFiller : public IDataFiller {
public:
    explicit AppLanguageFiller(std::function<std::string()> language);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    std::function<std::string()> m_language;
};

}  // namespace Tavrin::Tracking::Fillers

#pragma once
// The localisation manager bound to one message domain; cheap to copy.
#include <string>

namespace Tavrin::Core {

class DomainLocalizationManager {
public:
    explicit DomainLocalizationManager(std::string domain);

    const std::string& GetDomain() const { return m_domain; }
    // The display text (UTF-8) of a key of the domain; the key itself when it has none.
    std::string Translate(const std::string& key) const;

private:
    std::string m_domain;
};

DomainLocalizationManager GetLocalizationManagerForDomain(const std::string& domain);

}  // namespace Tavrin::Core

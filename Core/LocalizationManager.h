#pragma once
// Texts of the engine by message domain. Each domain has its English texts built in; a
// translator installed for a domain (Qt's translation, for the program) overrides them.
// Safe to call from any thread.
#include "Core/PropagateConstPtr.h"

#include <functional>
#include <string>
#include <vector>

namespace Tavrin::Core {

class LocalizationManager {
public:
    // Translates an English text in a domain; returns the text itself when it has no translation.
    using Translator = std::function<std::string(const std::string& text, const std::string& domain)>;

    // The domain of language codes ("eng", "ger", "fr" -> "English", "German", "French").
    static inline const std::string LANGUAGES_DOMAIN = "languages";

    static LocalizationManager& Instance();

    // Installs the translator for these domains (replacing an earlier one); an empty
    // translator removes it.
    void SetTranslator(Translator translator, const std::vector<std::string>& domains);

    // The display text of a key of a domain: the built-in English text (the key itself when
    // the domain has none), then the domain's translator.
    std::string Translate(const std::string& key, const std::string& domain) const;

private:
    LocalizationManager();
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Core

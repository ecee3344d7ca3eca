#pragma once
// The interface language and the theme. ApplyLocaleAndTheme settles on a listed locale
// (an unknown one becomes the system's language when listed, else English) and loads the
// theme's style sheet and the modules' translations. GUI thread only.
#include <list>
#include <string>

namespace Tavrin::App {

class ILookAndFeelObserver;

class ILookAndFeelManager {
public:
    static const std::string locale;
    static const std::string localeUnknown;
    static const std::string themeDark;
    static const std::string theme;

    virtual ~ILookAndFeelManager() = default;
    virtual void ApplyLocaleAndTheme(const std::string& localeName, const std::string& themeName) = 0;
    virtual const std::string& GetCurrentLocale() const = 0;
    virtual std::string GetStyleSheet() const = 0;
    virtual std::list<std::string> GetLocaleList() const = 0;
    virtual const std::string& GetCurrentTheme() const = 0;
    virtual void RegisterEventHandler(ILookAndFeelObserver* observer) = 0;
    virtual void UnregisterEventHandler(ILookAndFeelObserver* observer) = 0;
};

}  // namespace Tavrin::App

#pragma once
// Told on the GUI thread after the locale or the theme changed.
#include <string>

namespace Tavrin::App {

class ILookAndFeelObserver {
public:
    virtual ~ILookAndFeelObserver() = default;
    virtual void OnLocaleChanged(const std::string& locale) = 0;
    virtual void OnThemeChanged(const std::string& theme) = 0;
};

}  // namespace Tavrin::App

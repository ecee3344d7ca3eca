/*
 * Declares the manager that turns a locale and a theme name into installed translators and one
 * joined style sheet. ApplyLocaleAndTheme is the one call that changes them; until its first run
 * the current names and the style sheet are empty.
 */
#pragma once
// Style sheets are resources/themes/<theme>/<module>.qss under the folder, joined in
// module order; translations are resources/translations/<module>_<locale>.qm.
#include "App/LookAndFeel/ILookAndFeelManager.h"
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"

namespace Tavrin::App {

class LookAndFeelManager : public ILookAndFeelManager {
public:
    LookAndFeelManager(const ioPath& folder, const std::string& name, std::list<std::string> modules,
                       std::list<std::string> extraModules);
    // Defined in the source file, where Impl is a complete type; it also takes the translators out
    // of the application.
    ~LookAndFeelManager() override;

    void ApplyLocaleAndTheme(const std::string& localeName, const std::string& themeName) override;
    const std::string& GetCurrentLocale() const override;
    std::string GetStyleSheet() const override;
    std::list<std::string> GetLocaleList() const override;
    const std::string& GetCurrentTheme() const override;
    void RegisterEventHandler(ILookAndFeelObserver* observer) override;
    void UnregisterEventHandler(ILookAndFeelObserver* observer) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App

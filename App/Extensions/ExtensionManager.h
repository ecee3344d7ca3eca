#pragma once
// Creates each framework extension as soon as the application context holds every
// manager it needs, creates it anew when one of them is replaced by another, keeps it
// when one is emptied, and starts them all when the lifetime starts. Registers with the
// context and the lifetime manager for its whole life.
#include "App/Context/ApplicationContext.h"
#include "App/Lifetime/ILifetimeObserver.h"
#include "Core/PropagateConstPtr.h"

#include <memory>

namespace Tavrin::App {

class AutoUpdateRequester;

class ExtensionManager : public ApplicationContextObservers, public ILifetimeObserver {
public:
    explicit ExtensionManager(ITopManager& context);
    ~ExtensionManager() override;

    std::shared_ptr<AutoUpdateRequester> GetAutoUpdateRequester() const;
    // How many extensions exist now, and how many were created in all (re-creations included).
    int ExtensionCount() const;
    int CreationCount() const;

    void objectChanged(const std::shared_ptr<ICustomizationManager>& n, const std::shared_ptr<ICustomizationManager>& o) override;
    void objectChanged(const std::shared_ptr<ILookAndFeelManager>& n, const std::shared_ptr<ILookAndFeelManager>& o) override;
    void objectChanged(const std::shared_ptr<IApplicationSettingsManager>& n,
                       const std::shared_ptr<IApplicationSettingsManager>& o) override;
    void objectChanged(const std::shared_ptr<IProductSettingsManager>& n,
                       const std::shared_ptr<IProductSettingsManager>& o) override;
    void objectChanged(const std::shared_ptr<IMailSettingsManager>& n, const std::shared_ptr<IMailSettingsManager>& o) override;
    void objectChanged(const std::shared_ptr<IInstallerSettingsManager>& n,
                       const std::shared_ptr<IInstallerSettingsManager>& o) override;
    void objectChanged(const std::shared_ptr<ILaunchTypeProcessor>& n, const std::shared_ptr<ILaunchTypeProcessor>& o) override;
    void objectChanged(const std::shared_ptr<ILinksManager>& n, const std::shared_ptr<ILinksManager>& o) override;
    void objectChanged(const std::shared_ptr<ExternalStimulus::IGateway>& n,
                       const std::shared_ptr<ExternalStimulus::IGateway>& o) override;
    using ApplicationContextObservers::objectChanged;

    void onStart() override;
    void onQuit() override {}
    void onRestart() override {}

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App

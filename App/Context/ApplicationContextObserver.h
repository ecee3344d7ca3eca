#pragma once
// Observers of the application context: one objectChanged per manager type, called
// synchronously on the storing thread with the new manager first and the previous second.
// Bodies are empty by default so an observer overrides only the types it watches.
#include <memory>

namespace Tavrin::ExternalStimulus {
class IGateway;
}

namespace Tavrin::App {

class ICustomizationManager;
class ILookAndFeelManager;
class IApplicationSettingsManager;
class IProductSettingsManager;
class IMailSettingsManager;
class IInstallerSettingsManager;
class ILaunchTypeProcessor;
class ILinksManager;
class ILifetimeManager;
class IInternetConnectionChecker;
class IUserSettingsManager;
namespace NagScreen {
class IManager;
}

template <class I>
class TApplicationContextObserver {
public:
    virtual ~TApplicationContextObserver() = default;
    virtual void objectChanged(const std::shared_ptr<I>& newValue, const std::shared_ptr<I>& previousValue)
    {
        (void)newValue;
        (void)previousValue;
    }
};

template <class... Is>
class TApplicationContextObservers : public TApplicationContextObserver<Is>... {
public:
    using TApplicationContextObserver<Is>::objectChanged...;
};

// The aggregate observer of the context, one base per accepted type, in declaration order.
using ApplicationContextObservers =
    TApplicationContextObservers<ICustomizationManager, ILookAndFeelManager, IApplicationSettingsManager,
                                 IProductSettingsManager, IMailSettingsManager, IInstallerSettingsManager,
                                 NagScreen::IManager, ILaunchTypeProcessor, ILinksManager, ExternalStimulus::IGateway,
                                 ILifetimeManager, IInternetConnectionChecker, IUserSettingsManager>;

}  // namespace Tavrin::App

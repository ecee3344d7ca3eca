/*
 * Builds the services that the main phase needs, all inside one configuration phase, with a named
 * step after each stage. The connection checker goes both into the returned struct and into the
 * application context, while the usage tracker is installed globally through its factory. The
 * links manager and the product settings are taken from the context, so they must have been put
 * there before.
 */
#include "src/Applications/Ostrane/Application/DeferredServices.h"

#include "App/Links/ILinksManager.h"
#include "App/Network/InternetConnectionChecker.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "App/Settings/ISettingsManager.h"
#include "App/Tracking/ApplicationTrackerFactory.h"
#include "App/Tracking/LocalEventRecorder.h"
#include "Core/ScopedFunctionCall.h"
#include "QA/QASupport/QASupport.h"
#include "src/Applications/Ostrane/Application/CoreSetup.h"
#include "src/Applications/Ostrane/Application/StartupPhases.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Nags/NagActionStrategy.h"

namespace Tavrin::Converter::Startup {

std::optional<DeferredServices> MakeDeferredServices(App::ITopManager& context, const QA::QASupport& qaSupport,
                                                     const std::shared_ptr<NagController>& survey,
                                                     const Proc::IPatentActivator::Ptr& patentActivator)
{
    // Filled by reference inside the phase. If the phase fails, the caller gets nothing and
    // whatever was made so far is released with this local.
    DeferredServices made;
    const bool done = RunConfigurationPhase([&] {
        made.opengl = std::make_shared<Core::ScopedFunctionCall>(&InitializeOpengl, &DeinitializeOpengl, false);
        // The lambda refers to the caller's pointer instead of copying it. A value assigned before
        // the core starts is therefore the one used, and that variable must live until then.
        made.core = std::make_shared<Core::ScopedFunctionCall>(
            [&patentActivator] { InitializeCoreManager(patentActivator); }, &UninitializeCoreManager, false);
        Step("OpenGL and core set-ups");
        // The possibly replaced checker is the one stored and published, so both users share a
        // single object.
        made.internetChecker = qaSupport.replaceIfNeeded(App::createInternetConnectionChecker(5000000));
        context.set<App::IInternetConnectionChecker>(made.internetChecker);
        Step("internet-connection checker");
        made.nagActions = MakeNagActionStrategy(context.get<App::ILinksManager>(), survey);
        Step("message-screen action strategy");
        // Usage events stay on this machine, in a file the user can read, while the user lets
        // them; from here on, so that a start-up that fails is in it too.
        const std::weak_ptr<App::IProductSettingsManager> product = context.get<App::IProductSettingsManager>();
        // The recorder holds the settings weakly, so it does not keep the store alive. The choice
        // is looked up on each call of the lambda: it counts as yes when the key is not set, and
        // as no once the store is gone.
        Tracking::ApplicationTrackerFactory::setApplicationTracker(std::make_shared<Tracking::LocalEventRecorder>(
            Tracking::LocalEventRecorder::DefaultPath(), 1024 * 1024, [product] {
                const auto settings = product.lock();
                return settings && settings->GetBool(Tracking::Settings::KEY_STATISTICS, true);
            }));
        Step("usage tracker");
    });
    if (!done)
        return std::nullopt;
    return made;
}

}  // namespace Tavrin::Converter::Startup

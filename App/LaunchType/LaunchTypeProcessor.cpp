/*
 * Decides once, at construction, what kind of launch this is: a stored time means an earlier
 * launch, and a missing one is written straight away so the next start finds it.
 */
#include "App/LaunchType/LaunchTypeProcessor.h"

#include "App/Settings/SettingsStoreInterfaces.h"

namespace Tavrin::App {

LaunchTypeProcessor::LaunchTypeProcessor(const std::shared_ptr<IProductSettingsManager>& product,
                                         const std::shared_ptr<IApplicationSettingsManager>&,
                                         const std::shared_ptr<ICustomizationManager>&, Time::Clock clock)
{
    // With no product store the launch stays Regular.
    if (!product || product->Contains(KEY_FIRST_LAUNCH))
        return;
    m_type = FirstLaunch;
    // Calling an empty std::function would throw, so an empty clock falls back to system time.
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    product->SetInt64(KEY_FIRST_LAUNCH,
                      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

}  // namespace Tavrin::App

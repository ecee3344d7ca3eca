#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"

#include "App/Settings/ISettingsManager.h"
#include "Core/StackDebugInfo.h"

#include <mutex>
#include <stdexcept>

namespace Tavrin::Converter {

AppLaunchCounter& AppLaunchCounter::Initialize(const std::shared_ptr<App::ISettingsManager>& settingsManager)
{
    static std::mutex mutex;
    static std::unique_ptr<AppLaunchCounter> counter;
    std::lock_guard<std::mutex> lock(mutex);
    if (counter)
        return *counter;
    if (!settingsManager)
        throw std::invalid_argument("Invalid settingsManager\n" + Core::StackDebugInfo::Descr());
    const long long count = settingsManager->GetInt64(KEY, 0) + 1;
    settingsManager->SetInt64(KEY, count);
    counter.reset(new AppLaunchCounter(count));
    return *counter;
}

}  // namespace Tavrin::Converter

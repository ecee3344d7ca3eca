#pragma once
// First launch when the product settings hold no first-launch time yet; that time is
// recorded on construction.
#include "App/LaunchType/ILaunchTypeProcessor.h"

#include <chrono>
#include <functional>
#include <memory>

namespace Tavrin::App {

class IProductSettingsManager;
class IApplicationSettingsManager;
class ICustomizationManager;

namespace Time {
using Clock = std::function<std::chrono::system_clock::time_point()>;
struct ClockFactory {
    static Clock CreateSystemClock() { return [] { return std::chrono::system_clock::now(); }; }
};
}  // namespace Time

class LaunchTypeProcessor : public ILaunchTypeProcessor {
public:
    static constexpr const char* KEY_FIRST_LAUNCH = "FirstLaunchTime";

    LaunchTypeProcessor(const std::shared_ptr<IProductSettingsManager>& product,
                        const std::shared_ptr<IApplicationSettingsManager>& application,
                        const std::shared_ptr<ICustomizationManager>& customization, Time::Clock clock);
    LaunchType GetLaunchType() const override { return m_type; }

private:
    LaunchType m_type = Regular;
};

}  // namespace Tavrin::App

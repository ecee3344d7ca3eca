#pragma once
// The process-wide count of program starts, kept in the application settings.
#include "src/Applications/Ostrane/Statistics/IAppLaunchCounter.h"

#include <memory>

namespace Tavrin::App {
class ISettingsManager;
}

namespace Tavrin::Converter {

class AppLaunchCounter : public IAppLaunchCounter {
public:
    static constexpr const char* KEY_TOTAL_PROGRAM_EXECUTIONS_COUNT = "TotalProgramExecutionsCount";
    static constexpr const char* KEY = KEY_TOTAL_PROGRAM_EXECUTIONS_COUNT;

    // The first call counts this start; later calls return the same counter and count nothing.
    // A null manager throws std::invalid_argument "Invalid settingsManager" and a later call tries again.
    static AppLaunchCounter& Initialize(const std::shared_ptr<App::ISettingsManager>& settingsManager);
    // Throws std::logic_error before a successful Initialize.
    static AppLaunchCounter& GetInstance();

    // Read from the setting at each call, so a change made elsewhere shows at once.
    std::uint64_t GetTotalLaunchCount() const override;
    void SetTotalLaunchCount(std::uint64_t count);
    bool IsInitialized() const { return static_cast<bool>(m_settings); }

private:
    explicit AppLaunchCounter(std::shared_ptr<App::ISettingsManager> settingsManager);
    std::shared_ptr<App::ISettingsManager> m_settings;
};

}  // namespace Tavrin::Converter

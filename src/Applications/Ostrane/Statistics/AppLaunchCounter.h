#pragma once
// The process-wide count of program starts, kept in the application settings.
#include <memory>

namespace Tavrin::App {
class ISettingsManager;
}

namespace Tavrin::Converter {

class AppLaunchCounter {
public:
    static constexpr const char* KEY = "TotalProgramExecutionsCount";

    // The first call stores the stored count plus one; a null manager throws
    // std::invalid_argument "Invalid settingsManager" and a later call tries again.
    static AppLaunchCounter& Initialize(const std::shared_ptr<App::ISettingsManager>& settingsManager);
    long long GetCount() const { return m_count; }

private:
    explicit AppLaunchCounter(long long count) : m_count(count) {}
    long long m_count;
};

}  // namespace Tavrin::Converter

/*
 * Counts a program start by constructing a single object: the constructor raises the stored number
 * by one, and Initialize constructs it only once. The settings hold the number; the object keeps
 * no copy.
 */
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"

#include "App/Settings/ISettingsManager.h"

#include <mutex>
#include <stdexcept>

namespace Tavrin::Converter {

namespace {
// Guards the pointer below in both Initialize and GetInstance, so simultaneous first calls count
// one start.
std::mutex g_launchCounterGuard;
std::unique_ptr<AppLaunchCounter> g_launchCounter;
}  // namespace

AppLaunchCounter::AppLaunchCounter(std::shared_ptr<App::ISettingsManager> settingsManager)
    : m_settings(std::move(settingsManager))
{
    if (!m_settings)
        throw std::invalid_argument("Invalid settingsManager");
    SetTotalLaunchCount(GetTotalLaunchCount() + 1);
}

AppLaunchCounter& AppLaunchCounter::Initialize(const std::shared_ptr<App::ISettingsManager>& settingsManager)
{
    std::lock_guard<std::mutex> lock(g_launchCounterGuard);
    // The pointer is set only after the constructor returns, so a throw leaves it empty.
    if (!g_launchCounter)
        g_launchCounter.reset(new AppLaunchCounter(settingsManager));
    return *g_launchCounter;
}

AppLaunchCounter& AppLaunchCounter::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_launchCounterGuard);
    if (!g_launchCounter)
        throw std::logic_error("Usage of uninitialized AppLaunchCounter! Call Initialize() first!");
    return *g_launchCounter;
}

std::uint64_t AppLaunchCounter::GetTotalLaunchCount() const
{
    // A missing setting reads as 0, so the first start stores 1.
    return m_settings ? static_cast<std::uint64_t>(m_settings->GetInt64(KEY_TOTAL_PROGRAM_EXECUTIONS_COUNT, 0)) : 0;
}

void AppLaunchCounter::SetTotalLaunchCount(std::uint64_t count)
{
    if (m_settings)
        m_settings->SetInt64(KEY_TOTAL_PROGRAM_EXECUTIONS_COUNT, static_cast<long long>(count));
}

}  // namespace Tavrin::Converter

/*
 * Keeps one folder path in the application settings and tests that it exists both on saving and on
 * reading.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingSettingsManager.h"

#include "App/Settings/SettingsStoreInterfaces.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

// A null store is accepted: reading then gives an empty path and saving does nothing.
AIUpscalingSettingsManager::AIUpscalingSettingsManager(std::shared_ptr<App::IApplicationSettingsManager> settings)
    : m_settings(std::move(settings))
{
}

ioPath AIUpscalingSettingsManager::GetAddFilePath() const
{
    if (!m_settings)
        return {};
    // The folder may have been removed since it was saved, in which case callers get an empty
    // path.
    const ioPath stored = ioPath::from(m_settings->GetString(ADD_FILE_TO_AI_UPSCALING_PATH_KEY, ""));
    return stored.empty() || !stored.exists() ? ioPath() : stored;
}

void AIUpscalingSettingsManager::SetAddFilePath(const ioPath& folder)
{
    if (!m_settings || folder.empty() || !folder.exists())
        return;
    m_settings->SetString(ADD_FILE_TO_AI_UPSCALING_PATH_KEY, folder.utf8string());
}

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

/*
 * Declares a small wrapper that reads and writes one folder path through a shared settings store.
 */
#pragma once
// The folder of the last loaded file, under "addFileToAIUpscalingPath" (UTF-8).
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingSettingsManager.h"

#include <memory>

namespace Tavrin::App {
// A forward declaration is enough, as only a shared pointer to it is held here.
class IApplicationSettingsManager;
}

namespace Tavrin::Converter::AIUpscaling::Adapters {

class AIUpscalingSettingsManager : public UseCases::IAIUpscalingSettingsManager {
public:
    // Changing this text would lose the folder already saved under it.
    static constexpr const char* ADD_FILE_TO_AI_UPSCALING_PATH_KEY = "addFileToAIUpscalingPath";

    explicit AIUpscalingSettingsManager(std::shared_ptr<App::IApplicationSettingsManager> settings);
    ioPath GetAddFilePath() const override;
    void SetAddFilePath(const ioPath& folder) override;

private:
    std::shared_ptr<App::IApplicationSettingsManager> m_settings;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

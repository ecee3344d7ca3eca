#pragma once
// The workflow of the upscaling window: one loaded item, the chosen factor, the preview
// time and the output folder; it decides what the window shows. GUI thread.
#include "App/Context/ApplicationContext.h"
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Entities/ViewState.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingInteractor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <memory>


namespace Tavrin::Converter {
class IFileStorage;
namespace UseCases {
class IFrameViewerController;
}
}  // namespace Tavrin::Converter

namespace Tavrin::Converter::AIUpscaling::UseCases {

class IAIUpscalingButtonPresenter;
class IAIUpscalingController;
class IAIUpscalingMediaInfoController;
class IAIUpscalingMessagePresenter;
class IAIUpscalingSettingsManager;
class IAIUpscalingWindowPresenter;

// Output limits of the preview and the upscaling, and the size that gets a warning.
constexpr std::uint32_t kMaxOutputWidth = 8192;
constexpr std::uint32_t kMaxOutputHeight = 5120;
bool IsTooBig(std::uint32_t width, std::uint32_t height);
bool NeedsResolutionWarning(std::uint32_t width, std::uint32_t height);

class AIUpscalingInteractor : public IAIUpscalingInteractor {
public:
    // What the interactor asks of the machine: the models (empty: none), the bitness and
    // revealing a file; the defaults are Utils' own.
    struct Environment {
        std::function<std::string(Entity::ScaleFactor)> loadModel;
        std::function<int()> appBitDepth;
        std::function<bool(const ioPath&)> reveal;  // false: the file manager did not show it
        std::function<void()> quit;  // upscaling-only mode, after the window closed
    };

    AIUpscalingInteractor(const App::ITopManager& topManager, std::shared_ptr<Converter::UseCases::IFrameViewerController> frameViewer,
                          std::shared_ptr<IAIUpscalingMediaInfoController> mediaInfo, std::shared_ptr<IAIUpscalingController> controller,
                          std::shared_ptr<IAIUpscalingWindowPresenter> window, std::shared_ptr<IAIUpscalingButtonPresenter> button,
                          std::shared_ptr<IAIUpscalingMessagePresenter> messages, std::shared_ptr<IAIUpscalingSettingsManager> settings,
                          std::shared_ptr<IFileStorage> fileStorage, bool onlyUpscaling, Environment environment = {});
    ~AIUpscalingInteractor() override;

    void RegisterEventHandler(IAIUpscalingInteractorObserver* observer) override;
    void UnregisterEventHandler(IAIUpscalingInteractorObserver* observer) override;
    void InitByDefault() override;
    void ShowMainWindow() override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases

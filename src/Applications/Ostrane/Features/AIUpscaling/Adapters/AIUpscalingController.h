#pragma once
// Converts the loaded item through a one-item runner with a resizer on every video stream:
// the neural-network one with the model of the factor, or FFmpeg's scaler with the factor
// as its scale. The runner's callbacks arrive on its thread; they set only the processing
// flag and post the rest to the GUI thread, where the observers are told.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingController.h"

#include <memory>

namespace Tavrin {
class ITranscoder;
}

namespace Tavrin::Converter::AIUpscaling::Adapters {

class AIUpscalingController : public UseCases::IAIUpscalingController {
public:
    // A runner of its own over a model of its own.
    AIUpscalingController();
    // The given runner (tests hand in a fake).
    explicit AIUpscalingController(std::shared_ptr<ITranscoder> runner);
    ~AIUpscalingController() override;

    void RegisterEventHandler(UseCases::IAIUpscalingControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IAIUpscalingControllerObserver* observer) override;
    void SetCurrentItem(const std::shared_ptr<Entities::IItem>& item) override;
    void Reset() override;
    void UpscalingStart() override;
    void UpscalingAbort() override;
    bool IsProcessing() const override;
    void ApplyEffect() override;
    void RemoveEffect() override;
    bool IsEffectFinded() const override;
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

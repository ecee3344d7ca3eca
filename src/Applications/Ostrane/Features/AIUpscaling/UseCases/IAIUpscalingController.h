#pragma once
// Converts the loaded item with a resize filter on every video stream. Observers are
// told on the GUI thread.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Entities/ViewState.h"

#include <memory>

namespace Tavrin::Converter::Entities {
class IItem;
}

namespace Tavrin::Converter::AIUpscaling::UseCases {

class IAIUpscalingControllerObserver {
public:
    virtual void OnUpscalingSuccessCompleted() = 0;
    virtual void OnUpscalingAbortedCompleted() = 0;
    virtual void OnUpscalingError() = 0;
    virtual void OnTotalProgressChanged(const Entity::Progress& progress) = 0;
    virtual void OnUpscalingStarted() = 0;
    virtual ~IAIUpscalingControllerObserver() = default;
};

class IAIUpscalingController : public Core::EventPublisher<IAIUpscalingControllerObserver> {
public:
    ~IAIUpscalingController() override = default;
    virtual void SetCurrentItem(const std::shared_ptr<Entities::IItem>& item) = 0;
    // Drops the item and the settings.
    virtual void Reset() = 0;
    virtual void UpscalingStart() = 0;
    virtual void UpscalingAbort() = 0;
    virtual bool IsProcessing() const = 0;
    // Adds one resizer to every video edit stream (item and settings needed).
    virtual void ApplyEffect() = 0;
    virtual void RemoveEffect() = 0;
    virtual bool IsEffectFinded() const = 0;
    virtual void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases

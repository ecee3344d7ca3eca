#pragma once
// The action panel under the preview: "Delete file".
#include "Core/EventHandlerList.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

class IAIUpscalingEffectPanelPresenterObserver {
public:
    virtual void OnDeleteClicked() = 0;
    virtual ~IAIUpscalingEffectPanelPresenterObserver() = default;
};

class IAIUpscalingEffectPanelPresenter : public Core::EventPublisher<IAIUpscalingEffectPanelPresenterObserver> {
public:
    virtual void SetDeleteEnabled(bool enabled) = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

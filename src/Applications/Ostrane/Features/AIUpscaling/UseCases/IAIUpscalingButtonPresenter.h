#pragma once
// The main window's upscaling button.
#include "Core/EventHandlerList.h"

namespace Tavrin::Converter::AIUpscaling::UseCases {

class IAIUpscalingButtonPresenterObserver {
public:
    virtual void OnClicked() = 0;
    virtual ~IAIUpscalingButtonPresenterObserver() = default;
};

class IAIUpscalingButtonPresenter : public Core::EventPublisher<IAIUpscalingButtonPresenterObserver> {
public:
    ~IAIUpscalingButtonPresenter() override = default;
    virtual void Apply() = 0;  // marker on
    virtual void Reset() = 0;  // marker off
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases

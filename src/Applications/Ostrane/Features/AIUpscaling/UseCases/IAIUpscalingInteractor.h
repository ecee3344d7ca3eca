#pragma once
// The workflow of the upscaling window; the start-up code holds it until shutdown.
#include "Core/EventHandlerList.h"

namespace Tavrin::Converter::AIUpscaling::UseCases {

// Nothing is sent to it.
class IAIUpscalingInteractorObserver {
public:
    virtual ~IAIUpscalingInteractorObserver() = default;
};

class IAIUpscalingInteractor : public Core::EventPublisher<IAIUpscalingInteractorObserver> {
public:
    ~IAIUpscalingInteractor() override = default;
    // Empties the window, x2 chosen.
    virtual void InitByDefault() = 0;
    virtual void ShowMainWindow() = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases

/*
 * Passes upscaling progress one way, from the presenter to the panel, as a whole Entity::Progress
 * value at a time.
 */
#pragma once
// The progress panel. It reports nothing.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Entities/ViewState.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

// Without calls of its own; it fills EventPublisher's type parameter.
class IAIUpscalingProgressPresenterObserver {
public:
    virtual ~IAIUpscalingProgressPresenterObserver() = default;
};

class IAIUpscalingProgressPresenter : public Core::EventPublisher<IAIUpscalingProgressPresenterObserver> {
public:
    virtual void SetProgress(const Entity::Progress& progress) = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

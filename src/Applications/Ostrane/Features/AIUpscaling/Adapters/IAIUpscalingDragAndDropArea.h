#pragma once
// The drop area of the empty window: dropped files and clicks.
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {

class IAIUpscalingDragAndDropAreaObserver {
public:
    virtual void OnAddFile(const ioPath& path) = 0;
    virtual void OnClickedAddFile() = 0;
    virtual ~IAIUpscalingDragAndDropAreaObserver() = default;
};

class IAIUpscalingDragAndDropArea : public Core::EventPublisher<IAIUpscalingDragAndDropAreaObserver> {};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

#pragma once
// Which part of the item the timeline shows, and the zoom controls' state.
#include "Core/EventHandlerList.h"

#include <cstdint>

namespace Tavrin::Converter::Adapters {

class ITimelineMarker;

class IZoomPresenterEventObserver {
public:
    // The user moved or resized the window.
    virtual void OnZoomWindowChanged() = 0;
    virtual ~IZoomPresenterEventObserver() = default;
};

class IZoomPresenter : public Core::EventPublisher<IZoomPresenterEventObserver> {
public:
    virtual void SetZoomVisible(bool visible) = 0;
    virtual void SetZoomEnabled(bool enabled) = 0;
    virtual void SetTimeBounds(std::int64_t min, std::int64_t max) = 0;
    virtual void SetPlaybackMarkerPosition(std::int64_t position) = 0;
    virtual void UpdateMarkerVisibility(ITimelineMarker* marker) = 0;
    virtual void ResetZoom() = 0;
};

}  // namespace Tavrin::Converter::Adapters

#pragma once
// The cut timeline widget as its presenters drive it: bounds, zoom window, markers (owned by
// the timeline) and the fragments drawn as ranges. Times in µs. GUI thread.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimelineMarker.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/PresenterCutInterval.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Converter::Adapters {

class ITimelineObserver {
public:
    // relativeX: 0 at the track's left end, 1 at its right end.
    virtual void OnMousePositionChanged(double relativeX, bool leftButtonDown) = 0;
    virtual void OnMouseEntered() = 0;
    virtual void OnMouseLeft() = 0;
    virtual void OnPlaybackMarkerUnderMouse(bool under) = 0;
    virtual ~ITimelineObserver() = default;
};

class IZoomLevelControlObserver {
public:
    virtual void OnZoomIn() = 0;
    virtual void OnZoomOut() = 0;
    virtual void OnZoomLevelChanged(int level) = 0;
    virtual ~IZoomLevelControlObserver() = default;
};

class IZoomWindowControlObserver {
public:
    virtual void OnMoveLeft() = 0;
    virtual void OnMoveRight() = 0;
    virtual void OnZoomWindowChanged(std::int64_t start, std::int64_t end) = 0;
    virtual ~IZoomWindowControlObserver() = default;
};

class ITimeline : public Core::EventPublisher<ITimelineObserver>,
                  public Core::EventPublisher<IZoomLevelControlObserver>,
                  public Core::EventPublisher<IZoomWindowControlObserver> {
public:
    using Core::EventPublisher<ITimelineObserver>::RegisterEventHandler;
    using Core::EventPublisher<ITimelineObserver>::UnregisterEventHandler;
    using Core::EventPublisher<IZoomLevelControlObserver>::RegisterEventHandler;
    using Core::EventPublisher<IZoomLevelControlObserver>::UnregisterEventHandler;
    using Core::EventPublisher<IZoomWindowControlObserver>::RegisterEventHandler;
    using Core::EventPublisher<IZoomWindowControlObserver>::UnregisterEventHandler;

    virtual void SetTimeBounds(std::int64_t min, std::int64_t max) = 0;
    virtual void SetZoomWindow(std::int64_t start, std::int64_t end) = 0;
    virtual std::int64_t GetMinTime() const = 0;
    virtual std::int64_t GetMaxTime() const = 0;
    virtual std::int64_t GetZoomStart() const = 0;
    virtual std::int64_t GetZoomEnd() const = 0;
    virtual ITimelineMarker* AddMarker(ITimelineMarker::Type type, std::int64_t position) = 0;
    virtual void RemoveMarker(ITimelineMarker* marker) = 0;
    virtual std::vector<ITimelineMarker*> GetMarkers() const = 0;
    virtual ITimelineMarker* GetCutMarker(std::uint16_t id) const = 0;
    virtual ITimelineMarker* GetPlaybackMarker() const = 0;
    virtual void SetCutIntervals(const std::vector<PresenterCutInterval>& intervals) = 0;
    virtual void ResetCutIntervals() = 0;
    virtual std::int64_t GetPlaybackPosition() const = 0;
    virtual void SetPlaybackPosition(std::int64_t position) = 0;
    virtual void OnPlaybackProgressed(std::int64_t position) = 0;
};

}  // namespace Tavrin::Converter::Adapters

#pragma once
// The timeline's playback marker: its place in time and the time field floating under it.
#include "Core/EventHandlerList.h"

#include <QString>

#include <cstdint>

namespace Tavrin::Converter::AIUpscaling::Adapters {

class ITimelineMarkerEventObserver {
public:
    virtual ~ITimelineMarkerEventObserver() = default;
    virtual void OnPositionChanged(std::int64_t oldTime, std::int64_t newTime) = 0;
    virtual void OnDragStarted() = 0;
    virtual void OnDragFinished() = 0;
    // A time typed into the marker's field, already within the timeline's end.
    virtual void OnTimeEditingFinished(std::int64_t time) = 0;
};

class IAIUpscalingTimelineMarker : public Core::EventPublisher<ITimelineMarkerEventObserver> {
public:
    virtual std::int64_t GetPosition() const = 0;
    virtual void SetPosition(std::int64_t time) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool IsDragged() const = 0;
    virtual void SetTimeFormat(const QString& format) = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

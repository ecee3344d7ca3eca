#pragma once
// The preview timeline: times in microseconds outside, a marker moved by the user reported
// as a fraction of the track.
#include "Core/EventHandlerList.h"

#include <cstdint>

namespace Tavrin::Converter::AIUpscaling::Adapters {

class IAIUpscalingTimelinePresenterObserver {
public:
    virtual void OnPositionChanged(double fraction) = 0;
    virtual ~IAIUpscalingTimelinePresenterObserver() = default;
};

class IAIUpscalingTimelinePresenter : public Core::EventPublisher<IAIUpscalingTimelinePresenterObserver> {
public:
    virtual void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) = 0;
    virtual void SetPlaybackPosition(std::int64_t timeUs) = 0;
    virtual std::int64_t GetPlaybackPosition() const = 0;
    virtual std::int64_t GetMinTime() const = 0;
    virtual std::int64_t GetMaxTime() const = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

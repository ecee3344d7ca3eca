#pragma once
// The logic behind the cut timeline as the cut presenter drives it. GUI thread.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IPlayer.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/PresenterCutInterval.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Converter::Adapters {

class ITimelinePresenterEventObserver;

class ITimelinePresenter : public Core::EventPublisher<ITimelinePresenterEventObserver> {
public:
    enum class ViewMode : std::int32_t { Player = 0, Cut = 1 };
    // 1: the cut button; anything else: the add-marker button.
    enum class Control : std::int32_t { AddMarker = 0, Cut = 1 };

    virtual void SetTimeBounds(std::int64_t min, std::int64_t max) = 0;
    virtual void SetMinCutInterval(std::int64_t duration) = 0;
    virtual void SetMaxCutInterval(std::int64_t duration) = 0;
    virtual void SetViewMode(ViewMode mode) = 0;
    virtual bool IsControlEnabled(Control control) const = 0;
    virtual void SetControlEnabled(Control control, bool enabled) = 0;
    virtual void SetCutIntervals(const std::vector<PresenterCutInterval>& intervals) = 0;
    virtual void ResetCutIntervals() = 0;
    virtual void SetMarkerControlsEnabled(bool enabled) = 0;
    virtual void SetPlaybackState(Entities::IPlayer::State state) = 0;
    virtual void SetPlaybackMarkerPosition(std::int64_t position) = 0;
    virtual bool CanEraseInterval() const = 0;
    virtual void UpdateCutControlsState() = 0;
};

class ITimelinePresenterEventObserver {
public:
    virtual ~ITimelinePresenterEventObserver() = default;
    virtual void OnCutIntervalsChanged(const std::vector<PresenterCutInterval>& intervals) = 0;
    virtual void OnCutRequested(const std::vector<PresenterCutInterval>& deleted) = 0;
    virtual void OnDragCutMarkerStarted() = 0;
    virtual void OnDragCutMarkerFinished() = 0;
    virtual void OnCutMarkerRemoved() = 0;
    virtual void OnStopPlay() = 0;
};

}  // namespace Tavrin::Converter::Adapters

#pragma once
// The logic behind the cut timeline: cut markers become fragments; markers dragged over
// others collapse them; deleted fragments are skipped while playing; the cut buttons and
// the markers' buttons follow the playback marker. Owns no widget. GUI thread.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimelinePresenter.h"

#include <memory>

namespace Tavrin::Converter::Adapters {

class IZoomPresenter;
class ITimeline;
class IPlayerCutControls;

class TimelinePresenter : public ITimelinePresenter {
public:
    TimelinePresenter(std::shared_ptr<IZoomPresenter> zoom, std::shared_ptr<ITimeline> timeline,
                      std::shared_ptr<IPlayerCutControls> cutControls);
    ~TimelinePresenter() override;

    void RegisterEventHandler(ITimelinePresenterEventObserver* observer) override;
    void UnregisterEventHandler(ITimelinePresenterEventObserver* observer) override;
    void SetTimeBounds(std::int64_t min, std::int64_t max) override;
    void SetMinCutInterval(std::int64_t duration) override;
    void SetMaxCutInterval(std::int64_t duration) override;
    void SetViewMode(ViewMode mode) override;
    bool IsControlEnabled(Control control) const override;
    void SetControlEnabled(Control control, bool enabled) override;
    void SetCutIntervals(const std::vector<PresenterCutInterval>& intervals) override;
    void ResetCutIntervals() override;
    void SetMarkerControlsEnabled(bool enabled) override;
    void SetPlaybackState(Entities::IPlayer::State state) override;
    void SetPlaybackMarkerPosition(std::int64_t position) override;
    bool CanEraseInterval() const override;
    void UpdateCutControlsState() override;

    std::vector<PresenterCutInterval> GetCutIntervals() const;
    std::int64_t GetDeletedDuration() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters

#pragma once
// The cut editor's presentation hub: keeps the fragment list as shown and the timeline and
// the segment list in step with it, and turns their events into notifications for the use
// cases. While a marker is dragged, list changes are reported once, when the drag ends.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"

#include <memory>

namespace Tavrin::Converter::Adapters {

class ITimelinePresenter;
class ICutItemPanelPresenter;

class CutPresenter : public UseCases::ICutPresenter {
public:
    CutPresenter(std::shared_ptr<ITimelinePresenter> timeline, std::shared_ptr<ICutItemPanelPresenter> panel);
    ~CutPresenter() override;

    void RegisterEventHandler(UseCases::ICutPresenterEventObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICutPresenterEventObserver* observer) override;
    void SetTimeBounds(std::int64_t min, std::int64_t max) override;
    std::int64_t GetMinTime() const override;
    std::int64_t GetMaxTime() const override;
    std::int64_t GetMinCutInterval() const override;
    void SetMinCutInterval(std::int64_t duration) override;
    std::int64_t GetMaxCutInterval() const override;
    void SetMaxCutInterval(std::int64_t duration) override;
    UseCases::CutIntervalsSaveMode GetIntervalsSaveMode() const override;
    void SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode mode) override;
    void SetCutIntervals(const std::vector<Entities::CutInterval>& intervals) override;
    void SetCutItemSaveProgress(int percent) override;
    void SaveIntervalCompleted() override;
    void AbortIntervalsSaving() override;
    void SetPlaybackState(Entities::IPlayer::State state) override;
    void Reset() override;
    void UpdateEraseIntervalEnabled() override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters

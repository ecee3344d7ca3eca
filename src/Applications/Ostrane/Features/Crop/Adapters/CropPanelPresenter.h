/*
 * Declares the presenter that stands between the crop panel and the observers interested in its
 * choices, along with the little state it needs to interpret them.
 */
#pragma once
// Keeps the crop panel's orientation and proportions and passes its events on, aspect types
// outside 1..8 as 0. GUI thread.
#include "src/Applications/Ostrane/Features/Crop/Adapters/ICropPanelPresenter.h"

#include <memory>

namespace Tavrin::Converter::Adapters {

// The panel's observer interface is inherited privately: only this class can hand itself to the
// panel as an observer.
class CropPanelPresenter : public ICropPanelPresenter, private ICropPanelObserver {
public:
    explicit CropPanelPresenter(std::shared_ptr<ICropPanel> panel);
    ~CropPanelPresenter() override;

    void RegisterEventHandler(ICropPanelPresenterObserver* observer) override;
    void UnregisterEventHandler(ICropPanelPresenterObserver* observer) override;
    void KeepProportionsAspectRatio(bool keep) override;
    void SetResolutionSize(const std::pair<unsigned, unsigned>& size) override;
    void SetOriginalAspectType(ICropPanelPresenter::AspectType type) override;
    void SetFrameAspect(ICropPanelPresenter::AspectType type) override;
    void UpdateFrameOrientation(const std::pair<unsigned, unsigned>& size) override;
    void ResetSelectedAspect() override;

private:
    void OnAspectChanged(const ICropPanelObserver::AspectType& type) override;
    void OnFrameOrientationChanged() override;
    void OnKeepProportionsAspectRatioChanged(bool keep) override;

    Core::EventHandlerList<ICropPanelPresenterObserver> m_observers;
    std::shared_ptr<ICropPanel> m_panel;
    // Holds until the first size that is not square arrives or the user flips it.
    ICropPanelPresenterObserver::FrameOrientation m_frameOrientation = ICropPanelPresenterObserver::Landscape;
    // Starts as true, so ResetSelectedAspect does nothing until proportions are released.
    bool m_keepProportions = true;
};

}  // namespace Tavrin::Converter::Adapters

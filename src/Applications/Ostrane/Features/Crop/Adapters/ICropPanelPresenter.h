#pragma once
// The crop panel as the crop presenter sees it: aspect types in, orientation and proportions
// kept. GUI thread.
#include "src/Applications/Ostrane/Features/Crop/Adapters/ICropPanel.h"

namespace Tavrin::Converter::Adapters {

class ICropPanelPresenterObserver : public CropAspectTypes {
public:
    enum FrameOrientation : int32_t { Landscape = 0, Portrait = 1 };

    virtual ~ICropPanelPresenterObserver() = default;
    virtual void OnAspectRatioChanged(AspectType type) = 0;
    virtual void OnKeepProportionsAspectRatioChanged(bool keep) = 0;
    virtual void OnFrameOrientationChanged(FrameOrientation orientation) = 0;
};

class ICropPanelPresenter : public Core::EventPublisher<ICropPanelPresenterObserver>, public CropAspectTypes {
public:
    ~ICropPanelPresenter() override = default;
    virtual void KeepProportionsAspectRatio(bool keep) = 0;
    virtual void SetResolutionSize(const std::pair<unsigned, unsigned>& size) = 0;
    virtual void SetOriginalAspectType(AspectType type) = 0;
    virtual void SetFrameAspect(AspectType type) = 0;
    // Shows the page of the crop's shape (width, height); a square changes nothing.
    virtual void UpdateFrameOrientation(const std::pair<unsigned, unsigned>& size) = 0;
    // Clears the preset unless proportions are kept.
    virtual void ResetSelectedAspect() = 0;
};

}  // namespace Tavrin::Converter::Adapters

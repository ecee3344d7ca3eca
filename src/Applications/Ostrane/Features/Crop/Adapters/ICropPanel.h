#pragma once
// The crop side panel: nine ratio presets on a landscape and a portrait page, the frame's
// orientation, "Maintain aspect ratio" and the output resolution. GUI thread.
#include "Core/EventHandlerList.h"

#include <cstdint>
#include <utility>

namespace Tavrin::Converter::Adapters {

struct CropAspectTypes {
    // 0 none, 1 16:9, 2 4:3, 3 3:2, 4 9:16, 5 3:4, 6 2:3, 7 1:1, 8 the source's own.
    enum AspectType : int32_t {
        None = 0,
        SixteenToNine = 1,
        FourToThree = 2,
        ThreeToTwo = 3,
        NineToSixteen = 4,
        ThreeToFour = 5,
        TwoToThree = 6,
        OneToOne = 7,
        AsOriginal = 8,
    };
};

class ICropPanelObserver : public CropAspectTypes {
public:
    virtual void OnAspectChanged(const AspectType& type) = 0;
    virtual void OnFrameOrientationChanged() = 0;
    virtual void OnKeepProportionsAspectRatioChanged(bool keep) = 0;
    virtual ~ICropPanelObserver() = default;
};

class ICropPanel : public Core::EventPublisher<ICropPanelObserver>, public CropAspectTypes {
public:
    // The page shown: 0 portrait presets, 1 landscape presets.
    enum FrameOrientation : int32_t { Portrait = 0, Landscape = 1 };

    ~ICropPanel() override = default;
    // Checks or unchecks the box; a change is reported like the user's.
    virtual void KeepProportionsAspectRatio(bool keep) = 0;
    virtual void SetResolutionSize(const std::pair<unsigned, unsigned>& size) = 0;
    virtual void SetOriginalAspectType(AspectType type) = 0;
    // Checks the preset's button without reporting it; 0 unchecks all.
    virtual void SetFrameAspect(AspectType type) = 0;
    virtual void SetFrameOrientation(FrameOrientation orientation) = 0;
    virtual void ResetSelectedAspect() = 0;
};

}  // namespace Tavrin::Converter::Adapters

#pragma once
// The zoom slider with its two buttons, the window control and the zoom scroll bar.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"

namespace Tavrin::Converter::Adapters {

class IZoomLevelControl : public Core::EventPublisher<IZoomLevelControlObserver> {
public:
    enum class Control : std::int32_t { ZoomIn = 0, ZoomOut = 1, Level = 2 };
    virtual void SetVisible(bool visible) = 0;
    virtual void SetControlEnabled(Control control, bool enabled) = 0;
    virtual void SetTotalZoomLevels(int levels) = 0;
    virtual void SetZoomLevel(int level) = 0;
};

class IZoomWindowControl : public Core::EventPublisher<IZoomWindowControlObserver> {
public:
    virtual void SetTimeBounds(std::int64_t min, std::int64_t max) = 0;
    virtual void SetZoomWindow(std::int64_t start, std::int64_t end) = 0;
};

class IPlayerZoomScrollbar : public IZoomWindowControl {
public:
    virtual void SetPlaybackPosition(std::int64_t position) = 0;
};

}  // namespace Tavrin::Converter::Adapters

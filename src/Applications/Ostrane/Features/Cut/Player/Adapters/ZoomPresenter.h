#pragma once
// The zoom of the cut timeline: a number of levels from the item's duration (level 0 the
// whole item, the last two seconds), a window kept inside the bounds and following the
// playback marker, moved by buttons, keys, wheel, scroll bar and drags past the track's ends.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IZoomPresenter.h"

#include <memory>

namespace Tavrin::Gui::Adapters {
class ITimeScale;
}

namespace Tavrin::Converter::Adapters {

class ITimeline;
class IPlayerCutControls;
class IZoomLevelControl;
class IPlayerZoomScrollbar;
class IZoomWindowControl;

class ZoomPresenter : public IZoomPresenter {
public:
    static constexpr std::int64_t MIN_WINDOW = 2000000;

    ZoomPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IPlayerCutControls> cutControls,
                  std::shared_ptr<IZoomLevelControl> levelControl, std::shared_ptr<IPlayerZoomScrollbar> scrollbar,
                  std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> timeScale, std::shared_ptr<IZoomWindowControl> windowControl);
    ~ZoomPresenter() override;

    // Levels for an item of that length.
    static int LevelCount(std::int64_t duration);

    void RegisterEventHandler(IZoomPresenterEventObserver* observer) override;
    void UnregisterEventHandler(IZoomPresenterEventObserver* observer) override;
    void SetZoomVisible(bool visible) override;
    void SetZoomEnabled(bool enabled) override;
    void SetTimeBounds(std::int64_t min, std::int64_t max) override;
    void SetPlaybackMarkerPosition(std::int64_t position) override;
    void UpdateMarkerVisibility(ITimelineMarker* marker) override;
    void ResetZoom() override;

    int GetZoomLevel() const;
    std::int64_t GetZoomStart() const;
    std::int64_t GetZoomEnd() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters

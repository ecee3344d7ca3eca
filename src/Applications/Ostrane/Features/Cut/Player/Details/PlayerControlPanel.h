#pragma once
// The strip under the player's picture, built inside the widget it is given: the toolbar,
// the time ruler over the timeline, the zoom window's scroll bar and the zoom row. It hands
// the widgets out through the interfaces their presenters drive, sharing their ownership.
// Its owner destroys it before the widget it was given (the widgets are detached first).
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IGUIControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/GUIControlsImpl.h"

#include <cstdint>
#include <memory>

namespace Tavrin::Gui::Adapters {
class ITimeScale;
}

namespace Tavrin::Converter::Adapters {
class IPlayerToolbar;
class ITimeline;
class IZoomLevelControl;
class IZoomWindowControl;
class IPlayerZoomScrollbar;
}  // namespace Tavrin::Converter::Adapters

namespace Tavrin::Converter::Details {

class PlayerToolbar;
class Timeline;
class ZoomSlider;
class PlayerZoomScrollbar;

enum class PlayerControl : std::int32_t {
    Toolbar = 0,
    Timeline = 1,
    TimeScale = 2,
    ZoomSlider = 3,
    ZoomScrollbar = 4,
};

class PlayerControlPanel : public GUIControlsImpl<Adapters::IGUIControls<PlayerControl>, PlayerControl> {
public:
    explicit PlayerControlPanel(QWidget* parent);
    ~PlayerControlPanel() override;

    std::shared_ptr<Adapters::IPlayerToolbar> GetPlayerToolbar() const;
    std::shared_ptr<Adapters::ITimeline> GetTimeline() const;
    std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> GetTimeScale() const;
    std::shared_ptr<Adapters::IZoomLevelControl> GetZoomLevelControl() const;
    std::shared_ptr<Adapters::IZoomWindowControl> GetZoomWindowControl() const;
    std::shared_ptr<Adapters::IPlayerZoomScrollbar> GetZoomScrollbar() const;

    // The widgets themselves, for their own signals and looks.
    PlayerToolbar* Toolbar() const;
    Details::Timeline* TimelineWidget() const;
    Details::ZoomSlider* ZoomSliderWidget() const;
    PlayerZoomScrollbar* ZoomScrollbarWidget() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Details

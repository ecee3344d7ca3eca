/*
 * Builds the player strip inside a given widget and shares its parts with the presenters. The
 * constructor creates the widgets, lays them out in rows and registers them in the control map of
 * GUIControlsImpl. Each widget then has a typed owner in Impl and an untyped one in the map, and
 * the getters give out either a further shared owner or a plain pointer to the same object.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"

#include "Gui/Details/TimeScale.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/ZoomControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {

// Typed owners of the widgets that the base's map also holds. Impl is released before the base's
// destructor runs, so the map's share keeps the widgets alive until they are detached from their
// Qt parent.
struct PlayerControlPanel::Impl {
    QWidget* parent = nullptr;
    std::shared_ptr<PlayerToolbar> toolbar;
    std::shared_ptr<Timeline> timeline;
    std::shared_ptr<::Tavrin::Gui::Details::TimeScale> timeScale;
    std::shared_ptr<PlayerZoomScrollbar> zoomScrollbar;
    std::shared_ptr<ZoomSlider> zoomSlider;
};

// The given widget must not have a layout yet, because the rows are installed as its own.
PlayerControlPanel::PlayerControlPanel(QWidget* parent) : GUIControlsImpl(parent), m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.parent = parent;
    d.toolbar = Owned(new PlayerToolbar(parent));
    d.timeline = Owned(new Timeline(parent));
    d.timeline->setObjectName("timeline");
    d.timeScale = Owned(new ::Tavrin::Gui::Details::TimeScale(parent));
    d.timeScale->setObjectName("timeScale");
    // The ruler takes over the timeline's margin so that both scales are inset alike; the timeline
    // has to exist by now, and the value is read just once.
    d.timeScale->SetMargin(d.timeline->pixelMargin());
    d.zoomScrollbar = Owned(new PlayerZoomScrollbar(parent));
    d.zoomScrollbar->setObjectName("zoomScrollbar");
    // Seen on the dark theme until the style sheet names its own look.
    d.zoomScrollbar->setIndicatorColor(QStringLiteral("#E8EAF2"));
    d.zoomSlider = Owned(new ZoomSlider(parent));
    d.zoomSlider->setObjectName("zoomSlider");

    // The frame and the layouts are owned by Qt through the parent and are not in the control map.
    // Adding the timeline to the frame's layout makes the frame its Qt parent, from which the base
    // detaches it as well.
    auto* timelineFrame = new GUI::MFrame(parent, QStringLiteral("timelineFrame"));
    auto* frameRow = new QHBoxLayout(timelineFrame);
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->setSpacing(0);
    frameRow->addWidget(d.timeline.get());
    frameRow->setSizeConstraint(QLayout::SetMaximumSize);
    timelineFrame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    d.timeline->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    // The toolbar, the ruler above the track, the timeline, room for the playback marker's
    // time field under its thumb, the zoom window's scroll bar and the zoom row.
    auto* rows = new QVBoxLayout(parent);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(4);
    rows->addWidget(d.toolbar.get());
    rows->addWidget(d.timeScale.get());
    rows->addWidget(timelineFrame);
    rows->addSpacing(28);
    rows->addWidget(d.zoomScrollbar.get());
    rows->addWidget(d.zoomSlider.get());
    // Takes up spare height at the bottom, so the rows above stay together.
    rows->addStretch();
    rows->setSizeConstraint(QLayout::SetMinAndMaxSize);
    d.zoomScrollbar->setOrientation(Qt::Horizontal);

    // These are copies of the shared pointers in Impl, with one common count. Wrapping the raw
    // pointers again would give each widget a second count and delete it twice.
    SetControls({
        {PlayerControl::Toolbar, d.toolbar},
        {PlayerControl::Timeline, d.timeline},
        {PlayerControl::TimeScale, d.timeScale},
        {PlayerControl::ZoomSlider, d.zoomSlider},
        {PlayerControl::ZoomScrollbar, d.zoomScrollbar},
    });
    ConnectControls();
}

PlayerControlPanel::~PlayerControlPanel() = default;

std::shared_ptr<Adapters::IPlayerToolbar> PlayerControlPanel::GetPlayerToolbar() const { return m_impl->toolbar; }
std::shared_ptr<Adapters::ITimeline> PlayerControlPanel::GetTimeline() const { return m_impl->timeline; }
std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> PlayerControlPanel::GetTimeScale() const { return m_impl->timeScale; }
// The zoom slider serves both this interface and the zoom window's, so both getters return the
// same object.
std::shared_ptr<Adapters::IZoomLevelControl> PlayerControlPanel::GetZoomLevelControl() const { return m_impl->zoomSlider; }
std::shared_ptr<Adapters::IZoomWindowControl> PlayerControlPanel::GetZoomWindowControl() const { return m_impl->zoomSlider; }
std::shared_ptr<Adapters::IPlayerZoomScrollbar> PlayerControlPanel::GetZoomScrollbar() const { return m_impl->zoomScrollbar; }

// Plain pointers that own nothing: they are good only while the panel or another shared holder
// keeps the widget.
PlayerToolbar* PlayerControlPanel::Toolbar() const { return m_impl->toolbar.get(); }
Timeline* PlayerControlPanel::TimelineWidget() const { return m_impl->timeline.get(); }
ZoomSlider* PlayerControlPanel::ZoomSliderWidget() const { return m_impl->zoomSlider.get(); }
PlayerZoomScrollbar* PlayerControlPanel::ZoomScrollbarWidget() const { return m_impl->zoomScrollbar.get(); }

}  // namespace Tavrin::Converter::Details

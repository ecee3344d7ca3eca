/*
 * Keeps one visible window (start to end) over the item's bounds (min to max), all in
 * microseconds, and pushes each change to the timeline, the time scale and the scroll bar. Input
 * reaches Impl through three observer interfaces that the constructor registers on the timeline
 * and the controls. Level changes go through ZoomStep, shifts through Move and playback through
 * Follow; they end in Apply, the one place where the window is stored. SetTimeBounds has to come
 * first, since until then there are no levels and CanZoom refuses.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ZoomPresenter.h"

#include "Gui/Adapters/ITimeScale.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IZoomControls.h"

#include <algorithm>
#include <cmath>

namespace Tavrin::Converter::Adapters {

namespace {

constexpr std::int64_t kMinute = 60000000LL;
constexpr std::int64_t kHour = 3600000000LL;

std::int64_t Nearest(double v) { return static_cast<std::int64_t>(std::llround(v)); }

}  // namespace

struct ZoomPresenter::Impl : IZoomLevelControlObserver, IZoomWindowControlObserver, ITimelineObserver {
    std::shared_ptr<ITimeline> timeline;
    std::shared_ptr<IPlayerCutControls> cutControls;
    std::shared_ptr<IZoomLevelControl> levelControl;
    std::shared_ptr<IPlayerZoomScrollbar> scrollbar;
    std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> timeScale;
    std::shared_ptr<IZoomWindowControl> windowControl;
    std::int64_t playback = 0;
    std::int64_t min = 0, max = 0;
    std::int64_t start = 0, end = 0;
    int level = 0, levels = 0;
    bool enabled = true;
    Core::EventHandlerList<IZoomPresenterEventObserver> observers;

    // levels is 0 until bounds are set and 1 for an item of two seconds or less; neither leaves
    // anything to zoom.
    bool CanZoom() const { return levels >= 2 && enabled; }

    // Reads level, levels and enabled, so callers change those first. With 11 levels, level 10
    // turns ZoomIn off and level 0 turns ZoomOut off.
    void RefreshControls()
    {
        if (!levelControl)
            return;
        levelControl->SetControlEnabled(IZoomLevelControl::Control::ZoomIn, level < levels - 1 && CanZoom());
        levelControl->SetControlEnabled(IZoomLevelControl::Control::ZoomOut, level > 0 && CanZoom());
        levelControl->SetControlEnabled(IZoomLevelControl::Control::Level, CanZoom());
    }

    bool AnyDragged() const
    {
        for (auto* m : timeline->GetMarkers())
            if (m && m->IsDragged())
                return true;
        return false;
    }

    // Takes the window as given, without limiting it; callers that may overshoot the bounds go
    // through LimitAndApply.
    void Apply(std::int64_t s, std::int64_t e)
    {
        start = s;
        end = e;
        RefreshControls();
        // Milliseconds depend on the window, hours on the whole item: a 30 s window in a two-hour
        // item gives "hh:mm:ss.zzz", and a 5 min window in a 10 min item gives "mm:ss".
        QString format = e - s <= kMinute ? "mm:ss.zzz" : "mm:ss";
        if (max - min >= kHour)
            format.prepend("hh:");
        if (timeScale) {
            timeScale->SetMajorLabelFormat(format);
            timeScale->SetMinorLabelFormat(format);
        }
        // A marker being dragged keeps its visibility, so it does not vanish under the mouse when
        // the window moves.
        for (auto* m : timeline->GetMarkers())
            if (m && !m->IsDragged())
                m->SetVisible(s <= m->GetPosition() && m->GetPosition() <= e);
        timeline->SetZoomWindow(s, e);
        if (timeScale)
            timeScale->SetZoomWindow(s, e);
        if (scrollbar)
            scrollbar->SetZoomWindow(s, e);
    }

    // A window that runs over one end is slid back with its length kept, not cut: in an item of 0
    // to 60 s, -3..7 s becomes 0..10 s and 55..65 s becomes 50..60 s.
    void LimitAndApply(std::int64_t s, std::int64_t e)
    {
        const std::int64_t length = std::min(max - min, e - s);
        const std::int64_t limited = length < MIN_WINDOW + 1 ? MIN_WINDOW : length;
        if (s < min)
            Apply(min, min + limited);
        else if (e > max)
            Apply(max - limited, max);
        else
            Apply(s, e);
    }

    // Each level multiplies the zoom by the same factor, the levels-th root of maxZoom, and the
    // last level jumps to maxZoom itself. For 60 s there are 11 levels and maxZoom is 30: level 0
    // shows all 60 s, level 5 about 12.8 s, level 10 exactly 2 s.
    void ZoomStep()
    {
        const std::int64_t d = max - min;
        const double maxZoom = static_cast<double>(d) / static_cast<double>(MIN_WINDOW);
        double zoom = 1.0;
        if (level > 0 && level == levels - 1)
            zoom = maxZoom;
        else if (level > 0)
            zoom = std::min(std::pow(std::pow(maxZoom, 1.0 / levels), level), maxZoom);
        if (zoom <= 0)
            return;
        const auto w = static_cast<std::int64_t>(static_cast<double>(d) / zoom);
        // The anchor keeps its relative place in the window. With 0..60 s shown, playback at 15 s
        // and a new length of 2 s, r is 0.25 and the window becomes 14.5..16.5 s. If playback is
        // out of sight, the left edge stays put instead.
        const std::int64_t anchor = start <= playback && playback <= end ? playback : start;
        // A window of zero length has no relative place; anchor at its start.
        const double r = end > start ? static_cast<double>(anchor - start) / static_cast<double>(end - start) : 0.0;
        LimitAndApply(Nearest(static_cast<double>(anchor) - r * static_cast<double>(w)),
                      Nearest(static_cast<double>(anchor) + (1 - r) * static_cast<double>(w)));
    }

    void Move(double factor, int direction)
    {
        if (!CanZoom())
            return;
        // A factor of 1 shifts by a tenth of the window, so 2 s for a window of 20 s. At an end of
        // the item LimitAndApply stops the shift and keeps the length.
        const auto shift = static_cast<std::int64_t>(static_cast<double>(end - start) * 0.1 * (direction * factor));
        LimitAndApply(start + shift, end + shift);
    }

    // Scrolls just far enough to show p and keeps the length. With 10..20 s shown, p at 20.5 s
    // gives 10.5..20.5 s, and p at 5 s gives 5..15 s.
    void Follow(std::int64_t p)
    {
        if (start <= p && p <= end)
            return;
        const std::int64_t len = end - start;
        if (p > end) {
            Apply(std::max(p - len, min), p);
        } else {
            const std::int64_t s = std::min(max - len, p);
            Apply(s, s + len);
        }
    }

    void OnZoomIn() override
    {
        if (!CanZoom())
            return;
        level = std::min(level + 1, levels - 1);
        levelControl->SetZoomLevel(level);
        ZoomStep();
    }
    void OnZoomOut() override
    {
        if (!CanZoom())
            return;
        // Raising the level to at least 1 before the subtraction keeps it from going below 0.
        level = std::max(level, 1) - 1;
        levelControl->SetZoomLevel(level);
        ZoomStep();
    }
    // Unlike a step in or out, this does not write the level back to levelControl.
    void OnZoomLevelChanged(int l) override
    {
        if (!CanZoom())
            return;
        level = std::clamp(l, 0, levels - 1);
        ZoomStep();
    }
    void OnMoveLeft() override
    {
        if (!AnyDragged())
            Move(1.0, -1);
    }
    void OnMoveRight() override
    {
        if (!AnyDragged())
            Move(1.0, 1);
    }
    void OnZoomWindowChanged(std::int64_t s, std::int64_t e) override
    {
        if (AnyDragged())
            return;
        // Observers are called before the window changes, so one that reads GetZoomStart here
        // still gets the old value.
        observers.Execute(&IZoomPresenterEventObserver::OnZoomWindowChanged);
        LimitAndApply(s, e);
    }
    // Scrolls while the button is held at or past an end of the track, where x runs from 0 to 1.
    // The factor grows from 0 at the edge to 0.3 at a tenth of the track beyond it: x of -0.05 or
    // 1.05 gives 0.15, which is 1.5 % of the window per event. A dragged marker does not stop
    // this, unlike the move buttons.
    void OnMousePositionChanged(double x, bool leftButtonDown) override
    {
        if (!leftButtonDown || (0 < x && x < 1))
            return;
        if (x <= 0)
            Move(std::clamp(0.3 - (x + 0.1) * 0.3 / 0.1, 0.0, 0.3), -1);
        else
            Move(std::clamp((x - 1) * 0.3 / (1.1 - 1.0), 0.0, 0.3), 1);
    }
    void OnMouseEntered() override {}
    void OnMouseLeft() override {}
    void OnPlaybackMarkerUnderMouse(bool) override {}
};

ZoomPresenter::ZoomPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IPlayerCutControls> cutControls,
                             std::shared_ptr<IZoomLevelControl> levelControl, std::shared_ptr<IPlayerZoomScrollbar> scrollbar,
                             std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> timeScale,
                             std::shared_ptr<IZoomWindowControl> windowControl)
    : m_impl(MakePropagateConst<Impl>())
{
    auto& d = *m_impl;
    d.timeline = std::move(timeline);
    d.cutControls = std::move(cutControls);
    d.levelControl = std::move(levelControl);
    d.scrollbar = std::move(scrollbar);
    d.timeScale = std::move(timeScale);
    d.windowControl = std::move(windowControl);
    Impl* self = m_impl.get();
    if (d.scrollbar)
        d.scrollbar->RegisterEventHandler(static_cast<IZoomWindowControlObserver*>(self));
    if (d.levelControl)
        d.levelControl->RegisterEventHandler(static_cast<IZoomLevelControlObserver*>(self));
    if (d.windowControl)
        d.windowControl->RegisterEventHandler(static_cast<IZoomWindowControlObserver*>(self));
    d.timeline->RegisterEventHandler(static_cast<ITimelineObserver*>(self));
    d.timeline->RegisterEventHandler(static_cast<IZoomLevelControlObserver*>(self));
    d.timeline->RegisterEventHandler(static_cast<IZoomWindowControlObserver*>(self));
}

// The controls hold plain pointers to Impl and are shared, so they may outlive it; each
// registration made in the constructor is taken back here.
ZoomPresenter::~ZoomPresenter()
{
    auto& d = *m_impl;
    Impl* self = m_impl.get();
    if (d.scrollbar)
        d.scrollbar->UnregisterEventHandler(static_cast<IZoomWindowControlObserver*>(self));
    if (d.levelControl)
        d.levelControl->UnregisterEventHandler(static_cast<IZoomLevelControlObserver*>(self));
    if (d.windowControl)
        d.windowControl->UnregisterEventHandler(static_cast<IZoomWindowControlObserver*>(self));
    d.timeline->UnregisterEventHandler(static_cast<ITimelineObserver*>(self));
    d.timeline->UnregisterEventHandler(static_cast<IZoomLevelControlObserver*>(self));
    d.timeline->UnregisterEventHandler(static_cast<IZoomWindowControlObserver*>(self));
}

int ZoomPresenter::LevelCount(std::int64_t duration)
{
    if (duration < MIN_WINDOW + 1)
        return 1;
    const std::int64_t sec = duration / 1000000;
    // The count grows with the logarithm of the length: 60 s gives 11 and one hour gives 22. Just
    // over 2 s gives 2, which the clamp raises to 3. sec is at least 2 here, so the logarithm is
    // positive.
    const auto n = static_cast<int>(std::llround(2.67624 * std::log(1.05566 * static_cast<double>(sec))));
    return std::clamp(n, 3, 25);
}

void ZoomPresenter::RegisterEventHandler(IZoomPresenterEventObserver* o) { m_impl->observers.Add(o); }
void ZoomPresenter::UnregisterEventHandler(IZoomPresenterEventObserver* o) { m_impl->observers.Remove(o); }

void ZoomPresenter::SetZoomVisible(bool visible)
{
    if (m_impl->levelControl)
        m_impl->levelControl->SetVisible(visible);
}

// Only the controls and the zoom steps and moves are blocked; the current window stays.
void ZoomPresenter::SetZoomEnabled(bool enabled)
{
    m_impl->enabled = enabled;
    m_impl->RefreshControls();
}

void ZoomPresenter::SetTimeBounds(std::int64_t min, std::int64_t max)
{
    auto& d = *m_impl;
    // Repeating the same bounds must not throw away the user's zoom, since everything below starts
    // again at level 0.
    if (min == d.min && max == d.max)
        return;
    d.min = min;
    d.max = max;
    d.levels = LevelCount(max - min);
    d.level = 0;
    if (d.levelControl) {
        d.levelControl->SetTotalZoomLevels(d.levels);
        d.levelControl->SetZoomLevel(0);
    }
    d.timeline->SetTimeBounds(min, max);
    if (d.timeScale)
        d.timeScale->SetTimeBounds(min, max);
    if (d.scrollbar)
        d.scrollbar->SetTimeBounds(min, max);
    // The widgets have the new bounds by now, so the window they get next fits the range they
    // know.
    d.Apply(min, max);
}

void ZoomPresenter::SetPlaybackMarkerPosition(std::int64_t position)
{
    // Kept as the anchor for the next ZoomStep, even when Follow finds nothing to move.
    m_impl->playback = position;
    if (m_impl->scrollbar)
        m_impl->scrollbar->SetPlaybackPosition(position);
    m_impl->Follow(position);
}

void ZoomPresenter::UpdateMarkerVisibility(ITimelineMarker* marker)
{
    if (!marker || marker->IsDragged())
        return;
    marker->SetVisible(m_impl->start <= marker->GetPosition() && marker->GetPosition() <= m_impl->end);
}

void ZoomPresenter::ResetZoom()
{
    // The level goes first because Apply refreshes the buttons from it. This works while zooming
    // is disabled too.
    m_impl->level = 0;
    m_impl->Apply(m_impl->min, m_impl->max);
    if (m_impl->levelControl)
        m_impl->levelControl->SetZoomLevel(0);
}

int ZoomPresenter::GetZoomLevel() const { return m_impl->level; }
std::int64_t ZoomPresenter::GetZoomStart() const { return m_impl->start; }
std::int64_t ZoomPresenter::GetZoomEnd() const { return m_impl->end; }

}  // namespace Tavrin::Converter::Adapters

/*
 * Maps times to slider values over the current zoom window and keeps the slider, the markers and
 * the fragment ranges in step. Times arrive in microseconds, ToMs rounds them, and ValueOfTime and
 * TimeOfValue convert between milliseconds and slider values. A click on the track runs through
 * OnValueChanged to the playback marker, whose report comes back through Impl; m_updatingValue
 * marks the slider changes made by the code itself, so that they are not taken for clicks. Wheel
 * and mouse input is passed on to observers and does not change the zoom window here.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"

#include "Gui/AdvancedSliderThumb.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/TimelineMarker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tavrin::Converter::Details {

using Adapters::ITimelineMarker;

// Follows every marker so the playback position and the played range stay in step.
struct Timeline::Impl : Adapters::ITimelineMarkerEventObserver {
    Timeline& owner;
    // True while a drag is being reported; a nested report then returns at once, should the
    // observers' reaction move markers again.
    bool following = false;
    explicit Impl(Timeline& t) : owner(t) {}

    void OnPositionChanged(std::int64_t, std::int64_t now, Type type, std::uint16_t id) override
    {
        if (type == Type::Cut)
            FollowDraggedCutMarker(id);
        if (type == Type::Playback) {
            const std::int64_t ms = ToMs(now);
            const int v = owner.ValueOfTime(ms);
            if (owner.value() != v) {
                owner.m_updatingValue = true;
                owner.setValue(v);
                owner.m_updatingValue = false;
            }
            if (ms != owner.m_playback) {
                owner.m_playback = ms;
                emit owner.PlaybackTimeChanged();
            }
        }
        owner.RebuildRanges();
    }
    // The dragged thumb holds the mouse and keeps the moves that change its value, so these
    // reach the timeline as this report: where the pointer is goes to the zoom, which scrolls
    // the window while the pointer is held past an edge.
    void FollowDraggedCutMarker(std::uint16_t id)
    {
        if (following)
            return;
        const ITimelineMarker* marker = owner.GetCutMarker(id);
        if (!marker || !marker->IsDragged())
            return;
        const int width = owner.UsableTrackWidth();
        if (width <= 0)
            return;
        following = true;
        const QPoint at = owner.mapFromGlobal(QCursor::pos());
        // Relative to the track: with trackLeft 10 and a width of 800, a pointer at 410 gives 0.5.
        // Past the edges the result goes below 0 or above 1 and is not clamped.
        const double x = static_cast<double>(at.x() - owner.trackLeft()) / width;
        owner.m_timelineObservers.Execute(&Adapters::ITimelineObserver::OnMousePositionChanged, x,
                                          static_cast<bool>(QGuiApplication::mouseButtons() & Qt::LeftButton));
        following = false;
    }

    void OnDragStarted(Type, std::uint16_t) override {}
    void OnDragFinished(Type, std::uint16_t) override {}
    void OnAddCutMarker() override {}
    void OnEraseCutMarker(std::uint16_t) override {}
    void OnTimeEditingFinished(std::int64_t) override {}
};

Timeline::Timeline(QWidget* parent) : ::Tavrin::Gui::AdvancedSlider(parent), m_impl(std::make_unique<Impl>(*this))
{
    setObjectName("cutTimeline");
    // The whole int range keeps milliseconds apart: over a window of one hour, 3,600,000 ms, each
    // millisecond has about 596 slider values.
    setRange(0, std::numeric_limits<int>::max());
    setMouseTracking(true);
    setMinimumHeight(52);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QSlider::valueChanged, this, &Timeline::OnValueChanged);
    // m_impl already exists here, which AddMarker needs to register it as an observer.
    AddMarker(ITimelineMarker::Type::Playback, 0);
}

// The markers go while the timeline is still whole, as their destructors remove their thumbs and
// event filters through it.
Timeline::~Timeline()
{
    for (auto* m : m_markers)
        if (auto* marker = dynamic_cast<TimelineMarker*>(m)) {
            marker->UnregisterEventHandler(m_impl.get());
            delete marker;
        }
}

// Rounds to the nearest millisecond, halves away from zero: 1499 gives 1, 1500 gives 2. The
// smallest int64 is mapped to 0.
std::int64_t Timeline::ToMs(std::int64_t us)
{
    if (us == std::numeric_limits<std::int64_t>::min())
        return 0;
    return static_cast<std::int64_t>(std::llround(static_cast<double>(us) / 1000.0));
}

// The time is clamped to the window, so one outside it sits at the nearer end. With a window of 0
// to 10000 ms and the full int range, 2500 ms gives a ratio of 0.25 and the value 536870912, which
// TimeOfValue turns back into 2500.
int Timeline::ValueOfTime(std::int64_t ms) const
{
    const double span = static_cast<double>(m_zoomEnd - m_zoomStart);
    if (span <= 0)  // no window yet: everything sits at the start
        return minimum();
    const double r = std::clamp((static_cast<double>(ms) - m_zoomStart) / span, 0.0, 1.0);
    return minimum() + static_cast<int>(std::llround(r * (static_cast<double>(maximum()) - minimum())));
}

std::int64_t Timeline::TimeOfValue(int value) const
{
    const double range = static_cast<double>(maximum()) - minimum();
    if (range <= 0)
        return m_zoomStart;
    const double r = (static_cast<double>(value) - minimum()) / range;
    return m_zoomStart + static_cast<std::int64_t>(std::llround(r * static_cast<double>(m_zoomEnd - m_zoomStart)));
}

void Timeline::SetTimeBounds(std::int64_t min, std::int64_t max)
{
    m_min = ToMs(min);
    m_max = ToMs(max);
}

void Timeline::SetZoomWindow(std::int64_t start, std::int64_t end)
{
    // The window must be stored first: the markers and the slider value below are computed from
    // it.
    m_zoomStart = ToMs(start);
    m_zoomEnd = ToMs(end);
    for (auto* m : m_markers)
        if (auto* marker = dynamic_cast<TimelineMarker*>(m))
            marker->Replace();
    {
        // The guard matters when playback lies outside the new window. With playback at 8000 ms
        // and a window of 0 to 5000, the value is clamped to the maximum; taken as a click, it
        // would move playback to 5000.
        m_updatingValue = true;
        setValue(ValueOfTime(m_playback));
        m_updatingValue = false;
    }
    RebuildRanges();
}

ITimelineMarker* Timeline::AddMarker(ITimelineMarker::Type type, std::int64_t position)
{
    auto* marker = new TimelineMarker(type, position, this);
    m_markers.push_back(marker);
    if (type == ITimelineMarker::Type::Playback && marker->Thumb())
        marker->Thumb()->installEventFilter(this);
    marker->RegisterEventHandler(m_impl.get());
    return marker;
}

void Timeline::RemoveMarker(ITimelineMarker* marker)
{
    // A marker this timeline does not hold is left alone; one it holds is given up for deletion,
    // and the caller must drop its pointer.
    auto it = std::find(m_markers.begin(), m_markers.end(), marker);
    if (it == m_markers.end())
        return;
    m_markers.erase(it);
    if (auto* own = dynamic_cast<TimelineMarker*>(marker)) {
        own->UnregisterEventHandler(m_impl.get());
        own->DisconnectFromTimeline();
        // Deleted later, so that a removal made inside one of the marker's own signals does not
        // destroy it in the middle of the call.
        own->deleteLater();
    } else {
        delete marker;
    }
    setRanges({});
}

ITimelineMarker* Timeline::GetCutMarker(std::uint16_t id) const
{
    for (auto* m : m_markers)
        if (m->GetID() == id)
            return m;
    return nullptr;
}

ITimelineMarker* Timeline::GetPlaybackMarker() const
{
    for (auto* m : m_markers)
        if (m->GetType() == ITimelineMarker::Type::Playback)
            return m;
    return nullptr;
}

void Timeline::SetCutIntervals(const std::vector<Adapters::PresenterCutInterval>& intervals)
{
    m_intervals = intervals;
    RebuildRanges();
}

void Timeline::ResetCutIntervals()
{
    m_intervals.clear();
    update();
}

// Ranges are in pixels, so they are built anew after a resize as well as after a change of window,
// intervals or marker position. A fragment partly outside is cut at the edge by the clamp in
// ValueOfTime: with a window of 2000 to 6000 ms, one from 1000 to 4000 covers the left half.
void Timeline::RebuildRanges()
{
    QList<Range> ranges;
    for (const auto& f : m_intervals) {
        const std::int64_t from = ToMs(f.interval.start);
        const std::int64_t to = ToMs(f.interval.end);
        if (to < m_zoomStart || from > m_zoomEnd)
            continue;
        ranges.push_back({valueToPixel(ValueOfTime(from)), valueToPixel(ValueOfTime(to)), f.selected,
                          f.interval.deleted ? "deleted" : "kept"});
    }
    setRanges(ranges);
}

void Timeline::SetPlaybackPosition(std::int64_t position)
{
    const std::int64_t ms = ToMs(position);
    const int v = ValueOfTime(ms);
    if (value() != v) {
        m_updatingValue = true;
        setValue(v);
        m_updatingValue = false;
    }
    if (ms != m_playback) {
        m_playback = ms;
        emit PlaybackTimeChanged();
    }
}

void Timeline::OnPlaybackProgressed(std::int64_t position) { m_playback = ToMs(position); }

void Timeline::OnValueChanged(int v)
{
    if (m_updatingValue)
        return;
    // The value finer than a millisecond: the release of a click on the track gives the
    // pressed pixel's value again after the marker went to its millisecond, and is no move.
    const std::int64_t ms = TimeOfValue(v);
    if (ms == m_playback)
        return;
    // Stored before SetPosition: the marker's report returns through Impl, finds the time
    // unchanged, and PlaybackTimeChanged goes out once, below.
    m_playback = ms;
    // A click on the track moves the playback marker there, which tells the presenter.
    if (auto* marker = GetPlaybackMarker())
        marker->SetPosition(m_playback * 1000);
    emit PlaybackTimeChanged();
}

void Timeline::wheelEvent(QWheelEvent* event)
{
    // A purely horizontal turn counts too. The base class is not called, so the wheel does not
    // step the slider value.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0)
        return;
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (delta > 0)
            m_windowObservers.Execute(&Adapters::IZoomWindowControlObserver::OnMoveLeft);
        else
            m_windowObservers.Execute(&Adapters::IZoomWindowControlObserver::OnMoveRight);
    } else if (delta > 0) {
        m_levelObservers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomIn);
    } else {
        m_levelObservers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomOut);
    }
    event->accept();
}

void Timeline::mouseMoveEvent(QMouseEvent* event)
{
    ::Tavrin::Gui::AdvancedSlider::mouseMoveEvent(event);
    const int width = UsableTrackWidth();
    if (width <= 0)  // hidden: nothing to relate to
        return;
    const double x = static_cast<double>(event->pos().x() - trackLeft()) / width;
    m_timelineObservers.Execute(&Adapters::ITimelineObserver::OnMousePositionChanged, x,
                                static_cast<bool>(event->buttons() & Qt::LeftButton));
    // After every move: whether the playback marker is under the pointer.
    const auto* playback = dynamic_cast<TimelineMarker*>(GetPlaybackMarker());
    const bool under = playback && playback->Thumb() && playback->Thumb()->isVisible()
                       && playback->Thumb()->geometry().contains(event->pos());
    m_timelineObservers.Execute(&Adapters::ITimelineObserver::OnPlaybackMarkerUnderMouse, under);
}

void Timeline::enterEvent(QEvent* event)
{
    ::Tavrin::Gui::AdvancedSlider::enterEvent(event);
    m_timelineObservers.Execute(&Adapters::ITimelineObserver::OnMouseEntered);
}

void Timeline::leaveEvent(QEvent* event)
{
    ::Tavrin::Gui::AdvancedSlider::leaveEvent(event);
    m_timelineObservers.Execute(&Adapters::ITimelineObserver::OnMouseLeft);
}

// Enter and Leave of the playback thumb give the same report as mouseMoveEvent, for when the
// pointer's events go to the thumb and not to the track.
bool Timeline::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        if (auto* playback = dynamic_cast<TimelineMarker*>(GetPlaybackMarker()); playback && watched == playback->Thumb())
            m_timelineObservers.Execute(&Adapters::ITimelineObserver::OnPlaybackMarkerUnderMouse, event->type() == QEvent::Enter);
    return ::Tavrin::Gui::AdvancedSlider::eventFilter(watched, event);
}

// Slider values do not depend on the width, but pixels do; Replace and RebuildRanges place
// everything again at unchanged times.
void Timeline::resizeEvent(QResizeEvent* event)
{
    ::Tavrin::Gui::AdvancedSlider::resizeEvent(event);
    for (auto* m : m_markers)
        if (auto* marker = dynamic_cast<TimelineMarker*>(m))
            marker->Replace();
    RebuildRanges();
}

}  // namespace Tavrin::Converter::Details

/*
 * Maps a file's time span onto a slider and tells observers where the playback position went. A
 * user's move arrives through valueChanged in OnValueChanged, which derives the time from the
 * slider and reports a fraction. A move from code goes through MoveTo, which derives the slider
 * position from the time and silences that report with fromCode. A time typed into the marker's
 * field takes the MoveTo path too, but is then reported by Impl. The bounds have to be set before
 * a position, since both conversions depend on them.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingTimeline.h"

#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/FrameHelpers.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <climits>
#include <cmath>

namespace Tavrin::Converter::AIUpscaling::Details {

// 1499 gives 1, 1500 gives 2 and -1500 gives -2.
std::int64_t ToMilliseconds(std::int64_t us)
{
    return static_cast<std::int64_t>(std::llround(static_cast<double>(us) / 1000.0));
}

struct AIUpscalingTimeline::Impl : Adapters::ITimelineMarkerEventObserver {
    explicit Impl(AIUpscalingTimeline& t) : owner(t) {}

    // The marker's moves come through the slider's value and are reported there; a typed
    // time moves the slider from code, so it is reported here.
    void OnPositionChanged(std::int64_t, std::int64_t) override {}
    void OnDragStarted() override {}
    void OnDragFinished() override {}
    void OnTimeEditingFinished(std::int64_t time) override
    {
        // MoveTo returns true when it has already reported the start, so this avoids a second
        // report. With bounds of 0 to 10000 ms, a typed 2.5 s is reported as 0.25; with equal
        // bounds there is no track to take a fraction of.
        if (!owner.MoveTo(time) && t1 != t0) {
            const double fraction = (static_cast<double>(positionMs) - t0) / (t1 - t0);
            observers.ForEach([&](Adapters::IAIUpscalingTimelinePresenterObserver* o) { o->OnPositionChanged(fraction); });
        }
    }

    AIUpscalingTimeline& owner;
    Core::EventHandlerList<Adapters::IAIUpscalingTimelinePresenterObserver> observers;
    std::int64_t minMs = 0, maxMs = 0, positionMs = 0;
    bool fromCode = false;
    double t0 = 0, t1 = 0, p0 = 0, p1 = 0;
    // Declared last, so it is destroyed first, while the other fields still exist.
    std::unique_ptr<AIUpscalingTimelineMarker> marker;
};

AIUpscalingTimeline::AIUpscalingTimeline(QWidget* parent) : QSlider(Qt::Horizontal, parent), m_impl(MakePropagateConst<Impl>(*this))
{
    setObjectName("timeline");
    UseFusion(this);
    connect(this, &QSlider::valueChanged, this, &AIUpscalingTimeline::OnValueChanged);
    setRange(0, INT_MAX);
    setMouseTracking(true);
    setTracking(false);  // one preview when the marker is let go, not one per pixel of a drag
    m_impl->p0 = minimum();
    m_impl->p1 = maximum();
    // The marker's constructor calls back into this timeline for its end time, so Impl must
    // already be in place. Its valueChanged connection comes after the timeline's own, so
    // OnValueChanged here runs before the marker's slot.
    m_impl->marker = std::make_unique<AIUpscalingTimelineMarker>(0, this);
    m_impl->marker->RegisterEventHandler(m_impl.get());
}

AIUpscalingTimeline::~AIUpscalingTimeline() { m_impl->marker->UnregisterEventHandler(m_impl.get()); }

AIUpscalingTimelineMarker* AIUpscalingTimeline::PlaybackMarker() const { return m_impl->marker.get(); }

QRect AIUpscalingTimeline::HandleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int AIUpscalingTimeline::TrackInset() const { return HandleRect().width() / 2; }

void AIUpscalingTimeline::RegisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* o) { m_impl->observers.Add(o); }
void AIUpscalingTimeline::UnregisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* o) { m_impl->observers.Remove(o); }

void AIUpscalingTimeline::SetTimeBounds(std::int64_t minUs, std::int64_t maxUs)
{
    Impl& d = *m_impl;
    d.minMs = ToMilliseconds(minUs);
    d.maxMs = ToMilliseconds(maxUs);
    d.t0 = static_cast<double>(d.minMs);
    d.t1 = static_cast<double>(d.maxMs);
    d.p0 = minimum();
    d.p1 = maximum();
    emit TimeBoundsChanged();
}

int AIUpscalingTimeline::TimeToPosition(std::int64_t ms) const
{
    const Impl& d = *m_impl;
    if (d.t1 == d.t0)
        return minimum();  // a still image: no position but the start
    // Linear mapping: with 0 to 10000 ms over positions 0 to 2147483647, 2500 ms gives
    // 536870911.75, rounded to 536870912. The clamp puts times outside the bounds at the nearer
    // end.
    const double p = (static_cast<double>(ms) - d.t0) * (d.p1 - d.p0) / (d.t1 - d.t0) + d.p0;
    return static_cast<int>(std::clamp(std::round(p), d.p0, d.p1));
}

std::int64_t AIUpscalingTimeline::PositionToTime(int position) const
{
    const Impl& d = *m_impl;
    // Guards the division, and gives a still image its only time.
    if (d.p1 == d.p0 || d.t1 == d.t0)
        return d.minMs;
    return static_cast<std::int64_t>(std::llround((position - d.p0) * (d.t1 - d.t0) / (d.p1 - d.p0) + d.t0));
}

void AIUpscalingTimeline::SetPlaybackPosition(std::int64_t timeUs) { MoveTo(timeUs); }

bool AIUpscalingTimeline::MoveTo(std::int64_t timeUs)
{
    Impl& d = *m_impl;
    const std::int64_t ms = ToMilliseconds(timeUs);
    const int newPosition = TimeToPosition(ms);
    const int oldPosition = value();
    if (newPosition != oldPosition) {
        // setValue emits valueChanged before it returns, so the flag covers just this call. The
        // marker's slot does not look at the flag and still updates its field.
        d.fromCode = true;
        setValue(newPosition);
        d.fromCode = false;
    }
    // Keeps the time as asked for, not the one read back from the slider, so a time beyond the
    // bounds is stored unclamped.
    if (ms != d.positionMs) {
        d.positionMs = ms;
        emit PlaybackTimeChanged();
    }
    // The slider was at the start and stays there, so valueChanged did not fire; observers are
    // told 0.0 all the same.
    if (newPosition == minimum() && oldPosition == minimum() && d.t1 != d.t0) {
        d.observers.ForEach([](Adapters::IAIUpscalingTimelinePresenterObserver* o) { o->OnPositionChanged(0.0); });
        return true;
    }
    return false;
}

// Times come back in whole milliseconds: 1234567 us set is 1235000 us read.
std::int64_t AIUpscalingTimeline::GetPlaybackPosition() const { return m_impl->positionMs * 1000; }
std::int64_t AIUpscalingTimeline::GetMinTime() const { return m_impl->minMs * 1000; }
std::int64_t AIUpscalingTimeline::GetMaxTime() const { return m_impl->maxMs * 1000; }

void AIUpscalingTimeline::OnValueChanged(int position)
{
    Impl& d = *m_impl;
    if (d.fromCode)
        return;
    d.positionMs = PositionToTime(position);
    emit PlaybackTimeChanged();
    // The user moved the marker: where along the track it now is.
    const double span = static_cast<double>(maximum()) - minimum();
    const double fraction = span > 0 ? (position - minimum()) / span : 0.0;
    d.observers.ForEach([&](Adapters::IAIUpscalingTimelinePresenterObserver* o) { o->OnPositionChanged(fraction); });
}

}  // namespace Tavrin::Converter::AIUpscaling::Details

/*
 * Turns the timeline's slider handle into a playback marker and keeps an editable time field
 * floating below it. Slider signals update the marker's time and the field, and observers hear of
 * moves, drags and finished edits. A typed time does not move the marker here: it goes to the
 * observers, and the slider's valueChanged brings the new position back. The field is a child of
 * the window, not of the timeline, so an event filter watches both and PlaceTimeEdit works out its
 * place again. Positions are held in milliseconds and passed on in microseconds.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingTimelineMarker.h"

#include "Gui/StyleHelpers.h"
#include "Gui/CustomStepTimeEdit.h"
#include "Util/TimeConversion.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingTimeline.h"

#include <QEvent>
#include <QTime>

#include <algorithm>
#include <limits>

namespace Tavrin::Converter::AIUpscaling::Details {

namespace {

// Stands for "no time given"; the constructor turns it into 0 instead of converting it.
constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();

}  // namespace

struct AIUpscalingTimelineMarker::Impl {
    Core::EventHandlerList<Adapters::ITimelineMarkerEventObserver> observers;
    QPointer<AIUpscalingTimeline> timeline;
    QPointer<QWidget> window;  // the one the time field floats in
    std::int64_t positionMs = 0;
    // True between the slider's press and release signals.
    bool dragged = false;
    bool visible = true;
    QString timeFormat = "hh:mm:ss";
    QPointer<::Tavrin::GUI::CustomStepTimeEdit> timeEdit;
};

// The timeline must not be null: it is used at once for the cursor, the signals and the window.
AIUpscalingTimelineMarker::AIUpscalingTimelineMarker(std::int64_t time, AIUpscalingTimeline* timeline)
    : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.timeline = timeline;
    d.positionMs = time == kNoTime ? 0 : ToMilliseconds(time);
    timeline->setCursor(Qt::SizeHorCursor);

    // The slider is the thumb: its handle is the marker.
    connect(timeline, &QSlider::valueChanged, this, &AIUpscalingTimelineMarker::OnValueChanged);
    // The timeline has tracking off, so during a drag only sliderMoved fires; valueChanged follows
    // on release.
    connect(timeline, &QSlider::sliderMoved, this, &AIUpscalingTimelineMarker::OnStepped);
    connect(timeline, &QSlider::sliderPressed, this, [this] {
        m_impl->dragged = true;
        m_impl->observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnDragStarted);
    });
    // Qt emits sliderReleased before the valueChanged of the same release, so observers get
    // OnDragFinished first and the new position after it.
    connect(timeline, &QSlider::sliderReleased, this, [this] {
        if (!m_impl->dragged)
            return;
        m_impl->dragged = false;
        m_impl->observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnDragFinished);
    });

    d.window = timeline->window();
    d.timeEdit = new ::Tavrin::GUI::CustomStepTimeEdit(d.window);
    d.timeEdit->SetSectionSteps(QDateTimeEdit::MSecSection, 10);
    d.timeEdit->setObjectName("cutMarkerTimeEdit");
    d.timeEdit->setAlignment(Qt::AlignCenter);
    d.timeEdit->setDisplayFormat("hh:mm:ss.zzz");
    d.timeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ::Tavrin::GUI::RepolishStyle(d.timeEdit, false);
    connect(d.timeEdit, &QAbstractSpinBox::editingFinished, this, &AIUpscalingTimelineMarker::OnEditingFinished);
    ShowTime(d.positionMs);

    timeline->installEventFilter(this);
    WatchWindow();
    PlaceTimeEdit();
}

// If the window went first it has already deleted the field; the QPointer is then null and the
// delete does nothing.
AIUpscalingTimelineMarker::~AIUpscalingTimelineMarker()
{
    // The field lives in the window, not in the timeline: it goes with its marker.
    delete m_impl->timeEdit.data();
}

void AIUpscalingTimelineMarker::RegisterEventHandler(Adapters::ITimelineMarkerEventObserver* o) { m_impl->observers.Add(o); }
void AIUpscalingTimelineMarker::UnregisterEventHandler(Adapters::ITimelineMarkerEventObserver* o) { m_impl->observers.Remove(o); }

std::int64_t AIUpscalingTimelineMarker::GetPosition() const { return m_impl->positionMs * 1000; }
bool AIUpscalingTimelineMarker::IsDragged() const { return m_impl->dragged; }
::Tavrin::GUI::CustomStepTimeEdit* AIUpscalingTimelineMarker::TimeEdit() const { return m_impl->timeEdit; }

void AIUpscalingTimelineMarker::SetPosition(std::int64_t time)
{
    Impl& d = *m_impl;
    const std::int64_t old = d.positionMs;
    d.positionMs = ToMilliseconds(time);
    if (!d.timeline)
        return;
    {
        // With the slider's signals blocked, neither this marker's nor the timeline's valueChanged
        // slot runs, so the move is announced once, by the call below. That call is made even when
        // the time is unchanged.
        const QSignalBlocker block(d.timeline.data());
        d.timeline->setValue(d.timeline->TimeToPosition(d.positionMs));
        ShowTime(d.positionMs);
    }
    d.observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnPositionChanged, old * 1000, d.positionMs * 1000);
}

void AIUpscalingTimelineMarker::SetVisible(bool visible)
{
    // Only records the wish; PlaceTimeEdit also asks whether the timeline and its window are
    // showing.
    m_impl->visible = visible;
    PlaceTimeEdit();
}

void AIUpscalingTimelineMarker::SetReadOnly(bool readOnly)
{
    if (m_impl->timeline)
        m_impl->timeline->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
}

void AIUpscalingTimelineMarker::SetTimeFormat(const QString& format)
{
    // Kept for the owner; the field itself always shows milliseconds.
    m_impl->timeFormat = format;
    ShowTime(m_impl->positionMs);
}

void AIUpscalingTimelineMarker::OnValueChanged(int value)
{
    Impl& d = *m_impl;
    const std::int64_t now = d.timeline ? d.timeline->PositionToTime(value) : 0;
    // Many slider positions share one millisecond: on a 10000 ms track each covers about 214748 of
    // them. Such a small move shifts the field with the handle but is not reported.
    if (now == d.positionMs) {
        PlaceTimeEdit();
        return;
    }
    const std::int64_t old = d.positionMs;
    d.positionMs = now;
    ShowTime(now);
    d.observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnPositionChanged, old * 1000, now * 1000);
}

void AIUpscalingTimelineMarker::OnStepped(int value)
{
    // While dragging the handle the field shows the time under it; the marker moves on release.
    if (m_impl->timeline)
        ShowTime(m_impl->timeline->PositionToTime(value));
}

void AIUpscalingTimelineMarker::OnEditingFinished()
{
    Impl& d = *m_impl;
    if (!d.timeEdit)
        return;
    std::int64_t t = Util::QTimeToAvTime(d.timeEdit->time());
    // Both times are in microseconds. An entry past the end is cut to the end, in the field as
    // well: 9 s in a 5 s file is sent as 5000000. Setting the time from code does not emit
    // editingFinished, so this does not call itself again.
    if (d.timeline && t > d.timeline->GetMaxTime()) {
        t = d.timeline->GetMaxTime();
        d.timeEdit->setTime(Util::AvTimeToQTime(t));
    }
    d.observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnTimeEditingFinished, t);
}

// Changes the field only, not positionMs, which is why a drag can use it for times that are not
// final.
void AIUpscalingTimelineMarker::ShowTime(std::int64_t ms)
{
    if (m_impl->timeEdit) {
        // The end first: a field still bounded by a shorter file would cut the time.
        if (m_impl->timeline)
            m_impl->timeEdit->setMaximumTime(Util::AvTimeToQTime(m_impl->timeline->GetMaxTime()));
        m_impl->timeEdit->setTime(Util::AvTimeToQTime(ms * 1000));
        // The field's width goes into its placement, so it is resized before PlaceTimeEdit runs.
        m_impl->timeEdit->adjustSize();
    }
    PlaceTimeEdit();
}

void AIUpscalingTimelineMarker::PlaceTimeEdit()
{
    Impl& d = *m_impl;
    if (!d.timeEdit || !d.timeline || !d.window)
        return;
    // Over the handle only while the timeline shows: not over the drop area or the progress.
    if (!d.visible || !d.timeline->isVisibleTo(d.window) || !d.window->isVisible()) {
        d.timeEdit->hide();
        return;
    }
    // The bounds may have changed since the time was last shown.
    d.timeEdit->setMaximumTime(Util::AvTimeToQTime(d.timeline->GetMaxTime()));
    const QPoint thumb = d.timeline->mapTo(d.window, d.timeline->HandleRect().topLeft());
    const QPoint origin = d.timeline->mapTo(d.window, QPoint(0, 0));
    const int width = d.timeline->width();
    const int field = d.timeEdit->width();
    const int inset = d.timeline->TrackInset();
    // Centres the field near the handle and keeps it within the track. With the timeline at x 20
    // and 600 wide, a field of 90 and an inset of 8, the limits are 20 and 528: a handle at 300
    // gives 264, one at 604 gives 568 and is held at 528. The outer max lets the left limit win
    // when the timeline is narrower than the field.
    const int x = std::max(origin.x() + inset - 8, std::min(origin.x() + width - field - 2, thumb.x() - field / 2 + 9));
    d.timeEdit->move(x, thumb.y() + 55);
    d.timeEdit->show();
    // The field overlaps other children of the window, so it has to be brought to the front.
    d.timeEdit->raise();
}

void AIUpscalingTimelineMarker::WatchWindow()
{
    Impl& d = *m_impl;
    QWidget* window = d.timeline ? d.timeline->window() : nullptr;
    if (d.window && d.window != window)
        d.window->removeEventFilter(this);
    d.window = window;
    if (!window)
        return;
    if (window != d.timeline)
        window->installEventFilter(this);
    // setParent hides a widget; the PlaceTimeEdit that follows a parent change shows the field
    // again if it should be visible.
    if (d.timeEdit && d.timeEdit->parentWidget() != window)
        d.timeEdit->setParent(window);
}

bool AIUpscalingTimelineMarker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (watched == m_impl->timeline)
            WatchWindow();
        PlaceTimeEdit();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_impl->timeline)
            PlaceTimeEdit();
        else  // the window's layout moves the timeline only after this event
            QMetaObject::invokeMethod(this, &AIUpscalingTimelineMarker::PlaceTimeEdit, Qt::QueuedConnection);
        break;
    default: break;
    }
    // The filter only observes: the base returns false, so the event still reaches its widget.
    return QObject::eventFilter(watched, event);
}

}  // namespace Tavrin::Converter::AIUpscaling::Details

#pragma once
// The cut timeline: a slider with the playback marker, the cut markers and the fragments as
// ranges, over the zoom window. Times in µs at the interface, whole milliseconds inside.
// The wheel zooms (with Shift it moves the window).
#include "Gui/AdvancedSlider.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"

#include <memory>

namespace Tavrin::Converter::Details {

class TimelineMarker;

class Timeline : public ::Tavrin::Gui::AdvancedSlider, public Adapters::ITimeline {
    Q_OBJECT
public:
    explicit Timeline(QWidget* parent = nullptr);
    ~Timeline() override;

    void RegisterEventHandler(Adapters::ITimelineObserver* o) override { m_timelineObservers.Add(o); }
    void UnregisterEventHandler(Adapters::ITimelineObserver* o) override { m_timelineObservers.Remove(o); }
    void RegisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { m_levelObservers.Add(o); }
    void UnregisterEventHandler(Adapters::IZoomLevelControlObserver* o) override { m_levelObservers.Remove(o); }
    void RegisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_windowObservers.Add(o); }
    void UnregisterEventHandler(Adapters::IZoomWindowControlObserver* o) override { m_windowObservers.Remove(o); }

    void SetTimeBounds(std::int64_t min, std::int64_t max) override;
    void SetZoomWindow(std::int64_t start, std::int64_t end) override;
    std::int64_t GetMinTime() const override { return m_min * 1000; }
    std::int64_t GetMaxTime() const override { return m_max * 1000; }
    std::int64_t GetZoomStart() const override { return m_zoomStart * 1000; }
    std::int64_t GetZoomEnd() const override { return m_zoomEnd * 1000; }
    Adapters::ITimelineMarker* AddMarker(Adapters::ITimelineMarker::Type type, std::int64_t position) override;
    void RemoveMarker(Adapters::ITimelineMarker* marker) override;
    std::vector<Adapters::ITimelineMarker*> GetMarkers() const override { return m_markers; }
    Adapters::ITimelineMarker* GetCutMarker(std::uint16_t id) const override;
    Adapters::ITimelineMarker* GetPlaybackMarker() const override;
    void SetCutIntervals(const std::vector<Adapters::PresenterCutInterval>& intervals) override;
    void ResetCutIntervals() override;
    std::int64_t GetPlaybackPosition() const override { return m_playback * 1000; }
    void SetPlaybackPosition(std::int64_t position) override;
    void OnPlaybackProgressed(std::int64_t position) override;

    // Time (ms) <-> slider value over the zoom window; a window of no length maps to its start.
    int ValueOfTime(std::int64_t ms) const;
    std::int64_t TimeOfValue(int value) const;
    static std::int64_t ToMs(std::int64_t us);
    // The width the pointer's relative position is measured over.
    int UsableTrackWidth() const { return trackRight() - trackLeft(); }

signals:
    void TimeBoundsChanged();
    void PlaybackTimeChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The playback marker's thumb under the pointer: the hover picture gives way to it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnValueChanged(int value);
    void RebuildRanges();

    Core::EventHandlerList<Adapters::ITimelineObserver> m_timelineObservers;
    Core::EventHandlerList<Adapters::IZoomLevelControlObserver> m_levelObservers;
    Core::EventHandlerList<Adapters::IZoomWindowControlObserver> m_windowObservers;
    std::int64_t m_min = 0, m_max = 0, m_zoomStart = 0, m_zoomEnd = 0, m_playback = 0;
    std::vector<Adapters::ITimelineMarker*> m_markers;
    std::vector<Adapters::PresenterCutInterval> m_intervals;
    bool m_updatingValue = false;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Details

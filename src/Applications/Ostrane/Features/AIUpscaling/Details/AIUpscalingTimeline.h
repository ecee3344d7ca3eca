#pragma once
// The preview timeline under the frame viewer: a slider over the file's length whose
// handle is the playback marker, with the marker's time field under it. Times are
// microseconds outside and whole milliseconds inside; a move by the user, or a time typed
// into the field, is reported as the fraction of the track.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingTimelinePresenter.h"

#include <QSlider>

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingTimelineMarker;

class AIUpscalingTimeline : public QSlider, public Adapters::IAIUpscalingTimelinePresenter {
    Q_OBJECT
    Q_PROPERTY(QString styleTag MEMBER m_styleTag)
public:
    explicit AIUpscalingTimeline(QWidget* parent = nullptr);
    ~AIUpscalingTimeline() override;

    void RegisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingTimelinePresenterObserver* observer) override;
    void SetTimeBounds(std::int64_t minUs, std::int64_t maxUs) override;
    void SetPlaybackPosition(std::int64_t timeUs) override;
    std::int64_t GetPlaybackPosition() const override;
    std::int64_t GetMinTime() const override;
    std::int64_t GetMaxTime() const override;

    // Milliseconds <-> slider positions over the current bounds.
    int TimeToPosition(std::int64_t ms) const;
    std::int64_t PositionToTime(int position) const;
    // The handle where it is drawn now (during a drag too), and half its length: how far
    // from each end of the widget the handle's centre stops.
    QRect HandleRect() const;
    int TrackInset() const;
    AIUpscalingTimelineMarker* PlaybackMarker() const;

signals:
    void PlaybackTimeChanged();
    void TimeBoundsChanged();

private slots:
    void OnValueChanged(int value);

private:
    // Sets the position; true when it reported the start (the slider could not move).
    bool MoveTo(std::int64_t timeUs);

    QString m_styleTag;
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

// Microseconds to whole milliseconds, rounded half away from zero.
std::int64_t ToMilliseconds(std::int64_t us);

}  // namespace Tavrin::Converter::AIUpscaling::Details

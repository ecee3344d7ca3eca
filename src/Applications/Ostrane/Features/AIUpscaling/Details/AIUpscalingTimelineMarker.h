#pragma once
// The playback marker of the upscaling timeline: the slider's handle, with a time field
// floating under it in the timeline's window. The time field shows the marker's time and
// takes a typed one, never past the timeline's end.
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingTimelineMarker.h"

#include <QObject>
#include <QPointer>

namespace Tavrin::GUI {
class CustomStepTimeEdit;
}

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingTimeline;

class AIUpscalingTimelineMarker : public QObject, public Adapters::IAIUpscalingTimelineMarker {
    Q_OBJECT
public:
    static constexpr const char* MARKER_ID = "default";
    static constexpr const char* MARKER_NAME = "playback";

    AIUpscalingTimelineMarker(std::int64_t time, AIUpscalingTimeline* timeline);
    ~AIUpscalingTimelineMarker() override;

    void RegisterEventHandler(Adapters::ITimelineMarkerEventObserver* observer) override;
    void UnregisterEventHandler(Adapters::ITimelineMarkerEventObserver* observer) override;
    std::int64_t GetPosition() const override;
    void SetPosition(std::int64_t time) override;
    void SetVisible(bool visible) override;
    void SetReadOnly(bool readOnly) override;
    bool IsDragged() const override;
    void SetTimeFormat(const QString& format) override;

    ::Tavrin::GUI::CustomStepTimeEdit* TimeEdit() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnValueChanged(int value);
    void OnStepped(int value);
    void OnEditingFinished();
    void ShowTime(std::int64_t ms);
    void PlaceTimeEdit();
    void WatchWindow();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details

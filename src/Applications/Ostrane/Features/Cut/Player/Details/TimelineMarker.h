#pragma once
// One marker of the cut timeline over a thumb of the slider, with its small button: "Cut here"
// on the playback marker, "Delete mark" on a cut marker. The playback marker also has a time
// field under its thumb where a time can be typed or stepped. Times in whole milliseconds.
#include "Gui/AdvancedSliderThumb.h"
#include "Gui/CustomStepTimeEdit.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimelineMarker.h"

#include <QObject>
#include <QPointer>

#include <map>

class QPushButton;

namespace Tavrin::Converter::Details {

class Timeline;

class TimelineMarker : public QObject, public Adapters::ITimelineMarker {
    Q_OBJECT
public:
    TimelineMarker(Type type, std::int64_t position, Timeline* timeline);
    ~TimelineMarker() override;

    void RegisterEventHandler(Adapters::ITimelineMarkerEventObserver* o) override { m_observers.Add(o); }
    void UnregisterEventHandler(Adapters::ITimelineMarkerEventObserver* o) override { m_observers.Remove(o); }
    Type GetType() const override { return m_type; }
    std::uint16_t GetID() const override { return m_id; }
    std::int64_t GetPosition() const override { return m_ms * 1000; }
    void SetPosition(std::int64_t position) override;
    void SetVisible(bool visible) override;
    void SetReadOnly(bool readOnly) override;
    void SetControlState(Control control, State state, bool on) override;
    bool IsDragged() const override;
    void SetTimeFormat(const QString& format) override;

    // Follows the zoom window: puts the thumb where the time now is, reporting nothing.
    void Replace();
    void DisconnectFromTimeline();
    ::Tavrin::Gui::AdvancedSliderThumb* Thumb() const { return m_thumb; }
    QPushButton* Button(Control control) const;
    // The playback marker's time field under its thumb; null for a cut marker.
    ::Tavrin::GUI::CustomStepTimeEdit* TimeEdit() const { return m_timeEdit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchTimelinePlace();
    void Retranslate();
    void OnThumbStepped(int value);
    void PlaceButtons();
    void ShowTime();
    void PlaceTimeEdit();
    void OnTimeEdited();

    Core::EventHandlerList<Adapters::ITimelineMarkerEventObserver> m_observers;
    Type m_type;
    std::uint16_t m_id;
    std::int64_t m_ms = 0;
    QString m_format = "hh:mm:ss";
    QPointer<Timeline> m_timeline;
    QPointer<::Tavrin::Gui::AdvancedSliderThumb> m_thumb;
    QPointer<::Tavrin::GUI::CustomStepTimeEdit> m_timeEdit;
    std::map<Control, QPointer<QPushButton>> m_buttons;
    std::map<Control, bool> m_buttonVisible;
    std::map<Control, bool> m_buttonEnabled;
    bool m_visible = true;
};

}  // namespace Tavrin::Converter::Details

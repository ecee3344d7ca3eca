#pragma once
// Keeps the player's control panel in step with playback: which buttons are enabled,
// the position, duration, volume and full screen, and turns the panel's clicks, timeline
// moves and volume changes into events of the controller. Its signals are the thread
// hop: emitted on the engine's threads, they reach the slots on the GUI thread queued.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Player/IControlPanelEventObserver.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

namespace Tavrin {

class ControlPanelLogic : public QObject,
                          public Converter::Adapters::IGUIControlsObserver<Converter::Adapters::PlaybackControl>,
                          public Converter::Adapters::IGUIControlsObserver<Converter::Adapters::PlayerToolbarControl> {
    Q_OBJECT
public:
    explicit ControlPanelLogic(QObject* parent = nullptr);
    ~ControlPanelLogic() override;

    void SetWidget(PlayerControlPanel* panel);
    void SetObserver(IControlPanelEventObserver* observer);

    int64_t GetPosition() const { return m_position; }
    int64_t GetDuration() const { return m_duration; }
    bool IsPaused() const { return m_paused; }
    // The window went to or left full screen by other means (Esc, the mediator).
    void SetFullScreenState(bool on);

signals:
    void SetAudioVolumeSignal(int volume);
    void SetPositionSignal(int64_t position);
    void SetSourceSignal(const std::string& fileName, int64_t duration);
    void SetDurationSignal(int64_t duration);
    void SetVolumeSignal(int volume);

public slots:
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnFileChanged(bool hasVideo, bool hasAudio);
    void OnFileCleared();

private slots:
    void OnSetAudioVolume(int volume);
    void OnSetPosition(int64_t position);
    void OnSetSource(const std::string& fileName, int64_t duration);
    void OnSetDuration(int64_t duration);
    void OnPositionChanged();
    void OnStartDragProgress();
    void OnStopDragProgress();
    void OnVolumeControlValueChanged(int value);

private:
    // The playback buttons' and the toolbar's clicks.
    void OnControlActivated(Converter::Adapters::PlaybackControl id) override;
    void OnControlActivated(Converter::Adapters::PlayerToolbarControl id) override;
    void Detach();
    void UpdatePositionState();
    void ApplyStepFlags();
    void ApplyPlaying();

    bool m_fullScreen = false;
    bool m_paused = true;
    int64_t m_position = 0;
    int m_volume = 0;
    bool m_dragging = false;
    int64_t m_duration = 0;
    std::string m_sourceName;
    IControlPanelEventObserver* m_observer = nullptr;
    QPointer<PlayerControlPanel> m_widget;
    std::shared_ptr<Converter::Adapters::IPlayerToolbar> m_toolbar;
    std::shared_ptr<Converter::Adapters::IPlaybackControls> m_playback;
    bool m_playEnabled = false, m_nextEnabled = false, m_prevEnabled = false, m_startEnabled = false,
         m_endEnabled = false, m_volumeEnabled = false;
};

}  // namespace Tavrin

#pragma once
// Plays one item of the list in the player window: builds the engine's streams for the
// item (its source in the input view, the item as it will be converted in the output
// view), owns the video window and keeps the control panel in step with what the engine
// reports. Lives on the GUI thread; the engine's reports arrive on its notification
// thread and reach the GUI queued. No GUI call waits for decoding.
#include "Engine/ViewStreams.h"
#include "Player/IAudioRenderer.h"
#include "Player/IAudioRendererControl.h"
#include "Player/IPlayerEventObserver.h"
#include "Proc/PlayMode.h"
#include "src/Applications/Ostrane/Player/IControlPanelEventObserver.h"
#include "src/Applications/Ostrane/Player/PlayerViewMode.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class QStackedWidget;

namespace Tavrin {

class ControlPanelLogic;
class DataItem;
class PlayerEffectCoordinator;
class IDataItemSource;
class PlayerControlPanel;
namespace App {
class ISettingsManager;
}
namespace Player {
class PlayerCoreImpl;
class VideoPlaybackOpenglWindow;
}

class PlayerController : public QObject, public IControlPanelEventObserver, public Player::IPlayerEventObserver {
    Q_OBJECT
public:
    enum PlaybackState : int32_t {
        Initial = 1,
        Preparing = 2,
        PreparingToPlay = 3,
        Playing = 4,
        Paused = 5,
        Stopped = 6,
        Failed = 7,
    };
    // The streams of an item in a play mode, without the effects of the given tags.
    // Throws Core::IOException when the source cannot be read.
    using ViewStreamsFactory =
        std::function<Engine::ViewStreams(const DataItem&, Proc::PlayMode, const std::set<std::string>&)>;

    struct Services {
        std::shared_ptr<App::ISettingsManager> settings;  // the volume is kept here
        ViewStreamsFactory viewStreams;                   // empty: the converter's own
        std::shared_ptr<Player::IAudioRenderer> audioRenderer;  // both empty: the system's output
        std::shared_ptr<Player::IAudioRendererControl> audioControl;
    };

    PlayerController(IDataItemSource& source, Services services);
    ~PlayerController() override;

    void Initialize();
    void SetPlayerStackedWidget(QStackedWidget* widget);
    void SetPlaybackControlPanel(PlayerControlPanel* panel);

    void SetFileForPlayback(uint32_t uid);
    void UpdateFileForPlayback(uint32_t uid, bool rebuild);
    void Clear();

    PlaybackState GetStatus() const;
    uint32_t GetCurrentUid() const { return m_uid; }
    int64_t GetPosition() const { return m_position; }
    PlayerViewMode GetPlayerViewMode() const { return m_viewMode; }
    void SetPlayerViewMode(PlayerViewMode mode);
    void SetIgnoredEffectList(const std::string& effectId, const PlayerViewMode& mode);
    void ToggleFullScreen(bool on);
    int64_t GetDuration(const std::shared_ptr<DataItem>& item) const;
    void AudioVolumeSet(int volume);
    bool IsVideoShown() const;
    Player::VideoPlaybackOpenglWindow* GetVideoWindow() const;
    // An editor page's drawing over the picture (premultiplied ARGB32, device pixels);
    // a null image removes it.
    void UpdateOverlayImage(const QImage& image);
    // The overlay of the pages placed on the picture (captions, watermark, crop).
    PlayerEffectCoordinator* GetEffectCoordinator() const;

    // Set by the mediator when it first shows the player; until then nothing plays.
    bool m_playerShown = false;

    // IControlPanelEventObserver
    void OnMouseEnteredPanel() override {}
    void OnMouseLeftPanel() override {}
    void OnStartPositionChange() override {}
    void OnStopPositionChange() override {}
    void OnPositionChanged(int64_t position) override;
    void OnButtonClicked(BtnCode code) override;
    void OnCheckboxSwitched(BtnCode code, bool on) override;
    void OnAudioVolumeChanged(int volume) override;

    // Player::IPlayerEventObserver, on the engine's thread.
    void HandlePosChange(int64_t position) override;
    void HandleStatusChange(Player::IPlayerControl::Statuses status) override;
    void HandleStreamError(const std::string& description) override;
    void HandleNoSoundOutput() override;

signals:
    void EffectPanelUpdate();
    void PlayPlbck();
    void PausePlbck();
    void StopPlbck();
    void PlayingFileChanged(const std::string& fileName, bool hasVideo);
    void FullscreenStateChanged(bool on);
    void InputFileIOError();
    void PlaybackError();
    // Once for the player's life: a file with sound plays without it, for want of an output.
    void NoSoundOutput();
    // The active overlay page is to send its state again.
    void RequestEffectSettings();

public slots:
    void StartPlayback();
    void StopPlayback();
    void PausePlayback();
    void OnNeedRebuildNet();
    void OnPresetChangedForItem(uint32_t itemUid);
    void OnVisibleEffectChange(uint32_t itemUid);
    void OnEffectPageActivated(const std::string& effectId);
    void OnEffectPanelDeactivated();

private slots:
    void OnGoWindowed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class NetResult { Built, IOError, Failed };
    NetResult InitializePlaybackNet();
    void SetPlayerStreamsSynchronized(std::shared_ptr<const Engine::ViewStream> video,
                                      std::shared_ptr<const Engine::ViewStream> audio);
    void ResetPlayerStreams();
    void PrepareFile(uint32_t uid, bool resetPosition, bool rebuild);
    void UpdatePanelDuration();
    bool IsAudioPlayed() const;
    void ShowPage();
    bool PauseForStep(bool still, Player::IPlayerControl::Statuses last);

    IDataItemSource& m_source;
    Services m_services;
    mutable std::mutex m_statusMutex;
    Player::IPlayerControl::Statuses m_lastStatus = Player::IPlayerControl::psPlaybackStopped;
    std::atomic<int64_t> m_position{0};
    PlaybackState m_state = Initial;
    uint32_t m_uid = 0;
    std::set<std::string> m_ignoredEffects;
    std::shared_ptr<Player::PlayerCoreImpl> m_engine;
    QPointer<Player::VideoPlaybackOpenglWindow> m_window;
    QPointer<QStackedWidget> m_stacked;
    ControlPanelLogic* m_logic;
    QPointer<PlayerControlPanel> m_panel;
    QPointer<PlayerEffectCoordinator> m_coordinator;
    QPointer<QWidget> m_clickPage;
    PlayerViewMode m_viewMode = PlayerViewModeNone;
    bool m_inputAudio = false, m_outputAudio = false, m_inputVideo = false, m_outputVideo = false;
    Qt::MouseButtons m_pressedButtons;
    bool m_audioAck = false, m_videoAck = false;
    std::mutex m_streamsMutex;
    std::condition_variable m_streamsChanged;
    std::recursive_mutex m_netMutex;
    QTimer m_clickTimer;
    bool m_registered = false;
    bool m_noSoundTold = false;  // GUI thread
};

}  // namespace Tavrin

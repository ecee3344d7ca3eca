/*
 * Turns an item's uid into running playback and keeps engine, panel and page stack agreed on it.
 * File, effect and preset changes pass through PrepareFile, which detaches the old streams, builds
 * new ones for the view mode and ignored effects, waits for the engine to take them, then seeks
 * and resumes if it was playing. User actions come back through ControlPanelLogic, engine reports
 * through the Handle methods. m_statusMutex guards the state, m_streamsMutex the hand-over and
 * m_netMutex the building. SetPlayerStackedWidget must come before Initialize, and a view mode
 * must be set before a picture counts as shown.
 */
#include "src/Applications/Ostrane/Player/PlayerController.h"

#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"

#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"

#include "App/Settings/ISettingsManager.h"
#include "Conf/FormatSupport.h"
#include "Core/IOException.h"
#include "Player/AudioOutputDevice.h"
#include "Player/PlayerCoreImpl.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/Runner/ViewStreams.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Player/ControlPanelLogic.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyleHints>
#include <QVBoxLayout>

#include <limits>

namespace Tavrin {
namespace {

// In µs: 30 × 86,400 s × 1,000,000. UpdatePanelDuration uses it for a stream that sets no length,
// so it must stay above real lengths for std::min to pick the other stream.
constexpr int64_t kNoDuration = 2592000000000;  // 30 days
// The engine acknowledges a hand-over from its notification thread at once; a missing
// acknowledgement after this long means the engine is stuck and the net counts as failed.
constexpr auto kAckBound = std::chrono::seconds(3);

std::string FileNameOf(const DataItem& item) { return item.GetSourcePath().filename().utf8string(); }

}  // namespace

PlayerController::PlayerController(IDataItemSource& source, Services services)
    : m_source(source), m_services(std::move(services)), m_logic(new ControlPanelLogic(this))
{
    if (!m_services.viewStreams)
        m_services.viewStreams = &Runner::GetViewStreams;
    // One device serves both roles when neither is given, so the volume set through audioControl
    // acts on the renderer that plays. If just one of the two is supplied, no default is created
    // for the other.
    if (!m_services.audioRenderer && !m_services.audioControl) {
        auto device = Player::CreateAudioOutputDevice();
        m_services.audioRenderer = device;
        m_services.audioControl = device;
    }
    m_engine = std::make_shared<Player::PlayerCoreImpl>();
    m_engine->GetEventSender().Register(this);
    m_registered = true;
    m_engine->SetAudioRenderer(m_services.audioRenderer);
    m_coordinator = new PlayerEffectCoordinator(this);
    connect(m_coordinator, &PlayerEffectCoordinator::RequestEffectSettings, this, &PlayerController::RequestEffectSettings);
    m_clickTimer.setSingleShot(true);
    // Runs when a click on the video window was not followed by a double click in time;
    // eventFilter starts and stops the timer. The click goes through the panel, so it takes the
    // same path as the play/pause button.
    connect(&m_clickTimer, &QTimer::timeout, this, [this] {
        if (m_panel)
            m_panel->ClickPlayPause();
    });
}

PlayerController::~PlayerController()
{
    // No report may reach this object once its members start to go.
    if (m_registered)
        m_engine->GetEventSender().Unregister(this);
    // Released here and not with the other members: the mutexes and the condition variable are
    // declared after m_engine, so they would be destroyed before it.
    m_engine.reset();
}

// May be called again: the window is built once and Qt::UniqueConnection keeps the panel signals
// from being connected twice, so a later call in effect applies the stored volume again. The
// stacked widget needs two pages, 0 without a picture and 1 for the video window.
void PlayerController::Initialize()
{
    if (!m_window) {
        if (!m_stacked)
            throw std::logic_error("Parent frame has not been created");
        QWidget* page = m_stacked->widget(1);
        auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        m_window = new Player::VideoPlaybackOpenglWindow(page);
        m_window->installEventFilter(this);
        layout->addWidget(m_window);
        m_window->SetResizeMode(0);
        m_window->SetBackgroundColor(18, 19, 22);
        m_engine->SetVideoRenderer(m_window->GetRenderer());
        m_coordinator->SetLinkToPlayer(m_window, m_window, m_window->GetRenderer());
        m_stacked->hide();
    }
    const int volume =
        m_services.settings ? m_services.settings->GetInt(Settings::audioVolume, Settings::audioVolumeDefault) : Settings::audioVolumeDefault;
    if (m_services.audioControl)
        m_services.audioControl->SetVolume(volume);
    m_logic->SetObserver(this);
    connect(this, &PlayerController::PlayPlbck, m_logic, &ControlPanelLogic::OnPlay, Qt::UniqueConnection);
    connect(this, &PlayerController::PausePlbck, m_logic, &ControlPanelLogic::OnPause, Qt::UniqueConnection);
    connect(this, &PlayerController::StopPlbck, m_logic, &ControlPanelLogic::OnStop, Qt::UniqueConnection);
    emit m_logic->SetAudioVolumeSignal(volume);
}

void PlayerController::SetPlayerStackedWidget(QStackedWidget* widget)
{
    // Page 0 is the one shown for items without a picture. The filter on it lets a left press
    // there toggle playback, as a click on the video window does.
    m_stacked = widget;
    m_clickPage = widget ? widget->widget(0) : nullptr;
    if (m_clickPage)
        m_clickPage->installEventFilter(this);
}

void PlayerController::SetPlaybackControlPanel(PlayerControlPanel* panel)
{
    m_panel = panel;
    m_logic->SetWidget(panel);
    emit m_logic->SetSourceSignal(std::string(), 0);
}

PlayerController::PlaybackState PlayerController::GetStatus() const
{
    std::lock_guard lock(m_statusMutex);
    return m_state;
}

Player::VideoPlaybackOpenglWindow* PlayerController::GetVideoWindow() const { return m_window; }

PlayerEffectCoordinator* PlayerController::GetEffectCoordinator() const { return m_coordinator; }

void PlayerController::UpdateOverlayImage(const QImage& image)
{
    if (!m_window)
        return;
    // Copied into a frame of pixel format 28 (BGRA) before this returns: the caller's
    // pixels may go at once.
    m_window->GetRenderer()->DisplayOverlayImage(Player::VideoFrame::FromImage(image), Qt::AlignCenter);
}

bool PlayerController::IsVideoShown() const
{
    // A stream counts only in the input or output view, so in PlayerViewModeNone, the initial
    // mode, this is false even with streams attached. IsAudioPlayed follows the same rule.
    return m_inputVideo && (m_viewMode == PlayerViewModeInput || (m_viewMode == PlayerViewModeOutput && m_outputVideo));
}

bool PlayerController::IsAudioPlayed() const
{
    return m_inputAudio && (m_viewMode == PlayerViewModeInput || (m_viewMode == PlayerViewModeOutput && m_outputAudio));
}

// Hands both streams over and blocks until HandleStatusChange has recorded an acknowledgement for
// each. Null streams are waited for in the same way. It must not run on the engine's notification
// thread: the reports it waits for arrive there, so the wait could only end in the timeout.
void PlayerController::SetPlayerStreamsSynchronized(std::shared_ptr<const Engine::ViewStream> video,
                                                    std::shared_ptr<const Engine::ViewStream> audio)
{
    // Held from clearing the flags until wait_for releases it. The reports take the same mutex, so
    // an acknowledgement of these streams cannot be wiped by the clearing.
    std::unique_lock lock(m_streamsMutex);
    m_audioAck = m_videoAck = false;
    m_engine->SetStreams(std::move(video), std::move(audio));
    if (!m_streamsChanged.wait_for(lock, kAckBound, [this] { return m_audioAck && m_videoAck; }))
        throw std::runtime_error("the player engine did not take the streams");
}

// Callers hold m_netMutex. The stream flags go first, so IsVideoShown and IsAudioPlayed are
// already false when PausePlbck is emitted. Throws if the engine does not acknowledge in time.
void PlayerController::ResetPlayerStreams()
{
    m_inputAudio = m_outputAudio = m_inputVideo = m_outputVideo = false;
    if (m_playerShown && GetStatus() != Paused) {
        m_engine->Pause();
        // Emitted before m_statusMutex is taken: the mutex is not recursive, and a directly
        // connected slot that calls GetStatus would otherwise lock up.
        emit PausePlbck();
        std::lock_guard lock(m_statusMutex);
        m_state = Paused;
    }
    SetPlayerStreamsSynchronized(nullptr, nullptr);
}

// Failures inside the try become a NetResult, so PrepareFile can tell an unreadable file from
// another failure. An item that is gone throws before it and ends in PrepareFile's own catch. A
// missing acknowledgement from the engine comes out as Failed.
PlayerController::NetResult PlayerController::InitializePlaybackNet()
{
    if (m_uid == 0)
        return NetResult::Built;
    auto item = m_source.GetItemByUid(m_uid);
    if (!item)
        throw std::invalid_argument("item is empty");
    std::lock_guard net(m_netMutex);
    try {
        ResetPlayerStreams();
        // Any mode but the input view builds the output streams, PlayerViewModeNone included.
        const Proc::PlayMode mode = m_viewMode == PlayerViewModeInput ? Proc::PLAY_MODE_INPUT_VIEW : Proc::PLAY_MODE_OUTPUT_VIEW;
        Engine::ViewStreams streams = m_services.viewStreams(*item, mode, m_ignoredEffects);
        auto video = streams.video;
        // Only the first audio stream is played, however many the factory returns.
        auto audio = streams.audio.empty() ? nullptr : streams.audio.front();
        // Both views' flags are set together whichever view was built; m_viewMode then decides in
        // IsVideoShown and IsAudioPlayed which of them counts.
        if (video)
            m_inputVideo = m_outputVideo = true;
        if (audio)
            m_inputAudio = m_outputAudio = true;
        if (video || audio) {
            emit m_logic->SetSourceSignal(FileNameOf(*item), GetDuration(item));
            SetPlayerStreamsSynchronized(video, audio);
            emit EffectPanelUpdate();
        }
        return NetResult::Built;
    } catch (const Core::IOException& e) {
        LOG(ERROR) << "Failed to  initialize playback net, reason: " << boost::diagnostic_information(e);
        return NetResult::IOError;
    } catch (const std::exception& e) {
        LOG(ERROR) << "Failed to  initialize playback net, reason: " << boost::diagnostic_information(e);
        return NetResult::Failed;
    }
}

// The common path for a new file, a changed effect and a changed preset. It runs on the GUI thread
// and may block there twice for up to kAckBound, once to detach the old streams and once to attach
// the new ones.
void PlayerController::PrepareFile(uint32_t uid, bool resetPosition, bool rebuild)
{
    if (uid == 0)
        return;
    PlaybackState old;
    {
        std::lock_guard lock(m_statusMutex);
        old = m_state;
        // The previous state is kept in old because ResetPlayerStreams sets m_state to Paused
        // during the rebuild once the player is shown; old alone still tells whether to resume.
        // Playing becomes PreparingToPlay, while Paused or Stopped becomes Preparing.
        m_state = old == PreparingToPlay || old == Playing ? PreparingToPlay : Preparing;
    }
    auto item = m_source.GetItemByUid(uid);
    if (!item)
        return;
    try {
        m_uid = uid;
        const NetResult result = InitializePlaybackNet();
        if (result != NetResult::Built) {
            {
                std::lock_guard lock(m_statusMutex);
                m_state = Failed;
            }
            // Emitted and cleared after the status lock is released: a slot may ask for the status.
            if (result == NetResult::IOError)
                emit InputFileIOError();
            else
                emit PlaybackError();
            Clear();
            return;
        }
        (void)rebuild;
        // A new file starts at 0; an effect or preset change carries on from the last known
        // position, so 12 s stays 12 s. HandlePosChange is called directly to show it on the panel
        // without waiting for the engine's report.
        const int64_t position = resetPosition ? 0 : m_position.load();
        m_position = position;
        m_engine->Seek(position);
        HandlePosChange(position);
        if (old == PreparingToPlay || old == Playing) {
            m_engine->Play();
            std::lock_guard lock(m_statusMutex);
            m_state = Playing;
        }
        ShowPage();
        if (m_stacked)
            m_stacked->show();
        UpdatePanelDuration();
        emit PlayingFileChanged(FileNameOf(*item), IsVideoShown());
    } catch (const std::exception& e) {
        LOG(ERROR) << boost::diagnostic_information(e);
    }
}

void PlayerController::ShowPage()
{
    if (m_stacked)
        m_stacked->setCurrentIndex(IsVideoShown() ? 1 : 0);
}

void PlayerController::SetFileForPlayback(uint32_t uid)
{
    PrepareFile(uid, true, true);
    // After a failed build Clear has set the uid to 0 and already told the panel logic that there
    // is neither picture nor sound, so nothing remains to be done.
    if (m_uid == 0)
        return;
    if (IsVideoShown() && m_window)
        m_window->SetResizeMode(0);
    ShowPage();
    m_logic->OnFileChanged(IsVideoShown(), IsAudioPlayed());
}

void PlayerController::UpdateFileForPlayback(uint32_t uid, bool rebuild) { PrepareFile(uid, false, rebuild); }

void PlayerController::OnVisibleEffectChange(uint32_t itemUid)
{
    if (itemUid == m_uid)
        PrepareFile(itemUid, false, false);
}

void PlayerController::OnNeedRebuildNet() { PrepareFile(m_uid, false, true); }

void PlayerController::OnPresetChangedForItem(uint32_t itemUid)
{
    if (itemUid != m_uid || itemUid == 0)
        return;
    PrepareFile(itemUid, false, true);
}

// Unloads the item. A failed or timed-out reset is logged and the remaining steps still run, so
// uid and position end at 0 in either case. Not to be called with m_statusMutex held, which is
// taken again below.
void PlayerController::Clear()
{
    m_logic->OnFileChanged(false, false);
    emit m_logic->SetSourceSignal(std::string(), 0);
    try {
        std::lock_guard net(m_netMutex);
        ResetPlayerStreams();
    } catch (const std::exception& e) {
        LOG(ERROR) << boost::diagnostic_information(e);
    }
    m_engine->ShowVideoFrame(nullptr);
    m_uid = 0;
    m_engine->Seek(0);
    m_position = 0;
    bool failed;
    {
        std::lock_guard lock(m_statusMutex);
        failed = m_state == Failed;
    }
    if (m_stacked) {
        if (failed) {  // the area stays, on the page without a picture
            m_stacked->setCurrentIndex(0);
            m_stacked->show();
        } else {
            m_stacked->hide();
        }
    }
    emit PlayingFileChanged(std::string(), false);
}

// Length in µs for the current view, never negative and 0 without an item. The input view takes
// the source's length, the other modes and the crop page take the destination length.
int64_t PlayerController::GetDuration(const std::shared_ptr<DataItem>& item) const
{
    if (!item)
        return 0;
    // The crop page's input view plays the edited item before its crop: its kept length.
    const bool cropPage = m_coordinator && m_coordinator->GetCurrentEffect() == GUI_EFFECT_CROP;
    if (m_viewMode == PlayerViewModeInput && !cropPage)
        return std::max<int64_t>(0, item->GetMediaInfo().durationUs);
    return std::max<int64_t>(0, item->GetDestinationDuration(false));
}

void PlayerController::UpdatePanelDuration()
{
    auto item = m_source.GetItemByUid(m_uid);
    if (!item)
        return;
    // The shorter of the running streams counts. A still image with 60 s of sound leaves video at
    // kNoDuration, so the result is 60 s; a still image without sound leaves both there and gives
    // 0.
    int64_t video = kNoDuration, audio = kNoDuration;
    if (IsVideoShown()) {
        const bool still = m_viewMode == PlayerViewModeInput
            ? item->GetMediaInfo().isStillImage
            : Conf::IsImageContainer(item->GetOutputContainerId());
        if (!still)
            video = GetDuration(item);
    }
    if (IsAudioPlayed())
        audio = GetDuration(item);
    const int64_t duration = video != kNoDuration || audio != kNoDuration ? std::min(video, audio) : 0;
    if (m_position >= duration)
        emit StopPlbck();
    emit m_logic->SetDurationSignal(duration);
}

// Rebuilds no streams itself: the mode is read at the next InitializePlaybackNet, though
// IsVideoShown and GetDuration follow it at once.
void PlayerController::SetPlayerViewMode(PlayerViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    if (m_coordinator) {
        m_coordinator->SetPlayerMode(mode == PlayerViewModeOutput);
        if (mode == PlayerViewModeOutput)
            m_coordinator->UpdateCurrentEffect();
    }
}

// Edit mode is set on each call, even for the page already current, because
// OnEffectPanelDeactivated may have switched it off in between. Only crop, captions and watermark
// turn it on.
void PlayerController::OnEffectPageActivated(const std::string& effectId)
{
    if (!m_coordinator)
        return;
    if (m_coordinator->GetCurrentEffect() != effectId)
        m_coordinator->SetCurrentEffect(effectId);
    m_coordinator->EnableEffectEditMode(effectId == GUI_EFFECT_CROP || effectId == GUI_EFFECT_CAPTIONS
                                        || effectId == GUI_EFFECT_WATERMARK);
}

void PlayerController::OnEffectPanelDeactivated()
{
    if (m_coordinator)
        m_coordinator->EnableEffectEditMode(false);
}

// Chooses the effects left out at the next build; the running streams do not change. The captions
// page in the output view leaves out both watermark and captions, the crop page in the input view
// leaves out rotation and crop, and other pairs leave out nothing.
void PlayerController::SetIgnoredEffectList(const std::string& effectId, const PlayerViewMode& mode)
{
    m_ignoredEffects.clear();
    if (effectId == GUI_EFFECT_NONE)
        return;
    if (mode == PlayerViewModeOutput && (effectId == GUI_EFFECT_WATERMARK || effectId == GUI_EFFECT_CAPTIONS))
        m_ignoredEffects = {GUI_EFFECT_WATERMARK, GUI_EFFECT_CAPTIONS};
    else if (mode == PlayerViewModeInput && effectId == GUI_EFFECT_CROP)
        m_ignoredEffects = {GUI_EFFECT_ROTATE, GUI_EFFECT_CROP};
}

void PlayerController::ToggleFullScreen(bool on)
{
    m_logic->SetFullScreenState(on);
    if (m_panel)
        m_panel->SetPlayerViewMode(m_viewMode);
}

void PlayerController::AudioVolumeSet(int volume)
{
    if (m_uid == 0)
        return;
    if (m_services.settings) {
        // A volume equal to the stored one ends here, so a repeated report neither writes the
        // setting nor signals the panel again. Without a settings service each value is applied.
        if (m_services.settings->GetInt(Settings::audioVolume, Settings::audioVolumeDefault) == volume)
            return;
        m_services.settings->SetInt(Settings::audioVolume, volume);
    }
    if (m_services.audioControl)
        m_services.audioControl->SetVolume(volume);
    emit m_logic->SetAudioVolumeSignal(volume);
}

void PlayerController::StartPlayback()
{
    if (!m_playerShown || m_uid == 0)
        return;
    {
        // The check and the change happen under one lock, which is released before the engine and
        // the slots are called, since those may ask for the status. PausePlayback works the same
        // way.
        std::lock_guard lock(m_statusMutex);
        if (m_state == Failed || m_state == Playing)
            return;
        m_state = Playing;
    }
    m_engine->Play();
    emit PlayPlbck();
    Converter::PlayerStatisticsHandler::GetInstance().OnPlayVideo();
}

void PlayerController::PausePlayback()
{
    if (!m_playerShown)
        return;
    {
        std::lock_guard lock(m_statusMutex);
        if (m_state == Paused)
            return;
        m_state = Paused;
    }
    m_engine->Pause();
    emit PausePlbck();
}

// Pauses and detaches the streams but keeps the uid and position, unlike Clear. The stop button
// does not come here: it keeps the streams and returns to 0.
void PlayerController::StopPlayback()
{
    PausePlayback();
    try {
        std::lock_guard net(m_netMutex);
        ResetPlayerStreams();
    } catch (const std::exception& e) {
        LOG(ERROR) << boost::diagnostic_information(e);
    }
}

void PlayerController::OnGoWindowed() { emit FullscreenStateChanged(false); }

// The position is in µs and logged in ms: 2,500,000 is written as 2500.
void PlayerController::OnPositionChanged(int64_t position)
{
    LOG(INFO) << "Setting the playback position to " << position / 1000 << " ms";
    m_position = position;
    m_engine->Seek(position);
}

void PlayerController::OnButtonClicked(BtnCode code)
{
    LOG(INFO) << "Handling the click for button " << code << ".";
    Player::IPlayerControl::Statuses last;
    {
        std::lock_guard lock(m_statusMutex);
        last = m_lastStatus;
    }
    // Built from the engine's last report, not from m_state. The two stream reports count as
    // standing still because they can be the latest ones after a build, before anything has
    // played.
    const bool still = last == Player::IPlayerControl::psPlaybackStopped || last == Player::IPlayerControl::psStreamVideoHasBeenSet
        || last == Player::IPlayerControl::psStreamAudioHasBeenSet || last == Player::IPlayerControl::psPlaybackStoppedOnEOS;
    switch (code) {
    case BtnPlayPause:
        if (last == Player::IPlayerControl::psPlaybackStarted)
            PausePlayback();
        else
            StartPlayback();
        break;
    case BtnStop:
        m_engine->Pause();
        m_engine->Seek(0);
        emit StopPlbck();
        {
            std::lock_guard lock(m_statusMutex);
            m_state = Stopped;
        }
        break;
    case BtnNextFrame:
        if (PauseForStep(still, last)) {
            m_engine->StepForward();
            Converter::PlayerStatisticsHandler::GetInstance().OnGotoNextFrame();
        }
        break;
    case BtnPrevFrame:
        if (PauseForStep(still, last)) {
            m_engine->StepBack();
            Converter::PlayerStatisticsHandler::GetInstance().OnGotoPrevFrame();
        }
        break;
    case BtnFirstFrame:
        if (PauseForStep(still, last)) {
            m_engine->GoToFirstFrame();
            Converter::PlayerStatisticsHandler::GetInstance().OnGotoFileStart();
        }
        break;
    case BtnLastFrame:
        if (PauseForStep(still, last)) {
            m_engine->GoToLastFrame();
            Converter::PlayerStatisticsHandler::GetInstance().OnGotoFileEnd();
        }
        break;
    default: break;
    }
}

bool PlayerController::PauseForStep(bool still, Player::IPlayerControl::Statuses last)
{
    // A step or a jump pressed while playing pauses first, then goes.
    if (last == Player::IPlayerControl::psPlaybackStarted) {
        PausePlayback();
        return true;
    }
    return still;
}

void PlayerController::OnCheckboxSwitched(BtnCode code, bool on)
{
    LOG(INFO) << "Checkbox " << code << " is now " << (on ? "ON." : "OFF.");
    if (code == BtnFullscreen) {
        emit FullscreenStateChanged(on);
        Converter::PlayerStatisticsHandler::GetInstance().OnSetFullscreen(on);
    }
}

void PlayerController::OnAudioVolumeChanged(int volume) { AudioVolumeSet(volume); }

// Called on the engine's thread for its reports and on the GUI thread by PrepareFile, which is why
// m_position is atomic. The lowest int64_t value is shown as 0.
void PlayerController::HandlePosChange(int64_t position)
{
    if (position == std::numeric_limits<int64_t>::min())
        position = 0;
    emit m_logic->SetPositionSignal(position);
    m_position = position;
}

void PlayerController::HandleStatusChange(Player::IPlayerControl::Statuses status)
{
    using S = Player::IPlayerControl;
    switch (status) {
    case S::psPlaybackStopped: {
        {
            std::lock_guard lock(m_statusMutex);
            m_state = m_state == PreparingToPlay ? Playing : Paused;
        }
        // Emitted on the engine's thread, so Qt queues it to receivers living on the GUI thread.
        // The inner block has already released m_statusMutex.
        emit StopPlbck();
        break;
    }
    case S::psPlaybackStarted:
        {
            std::lock_guard lock(m_statusMutex);
            m_state = Playing;
        }
        emit PlayPlbck();
        break;
    case S::psStreamVideoHasBeenSet: {
        // Comes before the acknowledgement, while the GUI thread may still be blocked in
        // SetPlayerStreamsSynchronized. Waiting for the GUI thread in this call would therefore
        // hold both up until kAckBound runs out.
        if (m_coordinator)
            m_coordinator->OnPlayerVideoStreamChanged();
        std::lock_guard lock(m_streamsMutex);
        m_videoAck = true;
        m_streamsChanged.notify_all();
        break;
    }
    case S::psStreamAudioHasBeenSet: {
        std::lock_guard lock(m_streamsMutex);
        m_audioAck = true;
        m_streamsChanged.notify_all();
        break;
    }
    case S::psPlaybackStoppedOnEOS:
        {
            std::lock_guard lock(m_statusMutex);
            m_state = Stopped;
        }
        emit StopPlbck();
        // Rewinds after the end, so the next start plays from the beginning.
        m_engine->Seek(0);
        break;
    default: break;
    }
    // Reached after every case, with that case's own lock already released. OnButtonClicked reads
    // this value to choose between play and pause and to allow frame steps.
    std::lock_guard lock(m_statusMutex);
    m_lastStatus = status;
}

void PlayerController::HandleNoSoundOutput()
{
    // Moves the work to the GUI thread, so m_noSoundTold is touched there alone and needs no lock.
    // std::exchange returns the old value: false the first time, true on later reports, which then
    // end silently.
    QMetaObject::invokeMethod(this, [this] {
        if (std::exchange(m_noSoundTold, true))
            return;
        LOG(WARNING) << "No sound output: the player plays without sound on the system clock";
        emit NoSoundOutput();
    });
}

void PlayerController::HandleStreamError(const std::string& description)
{
    // The engine could not open what the item named: the same as an unreadable file,
    // handled on the GUI thread.
    QMetaObject::invokeMethod(this, [this, description] {
        LOG(ERROR) << "The player cannot play the item: " << description;
        {
            std::lock_guard lock(m_statusMutex);
            m_state = Failed;
        }
        emit InputFileIOError();
        Clear();
    }, Qt::QueuedConnection);
}

bool PlayerController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_clickPage && m_clickPage && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (m_panel)
            m_panel->ClickPlayPause();
        return true;
    }
    if (watched != m_window || !m_window)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Resize && m_coordinator) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        m_coordinator->OnPlayerWidgetResized(resize->oldSize(), resize->size());
    }
    // The cast is made before the event type is known; the pointer may be used only in the mouse
    // cases below.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: m_pressedButtons = mouse->buttons(); break;
    case QEvent::MouseButtonRelease:
        if (m_pressedButtons & Qt::LeftButton) {
            m_pressedButtons = {};
            // Waits half the system's double-click interval, 200 ms for one of 400 ms, so that a
            // double click can still cancel the toggle.
            m_clickTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 2);
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (mouse->buttons() == Qt::LeftButton) {
            // A double click arrives as press, release, double click, release. Stopping the timer
            // drops the toggle of the first release, and clearing m_pressedButtons keeps the
            // second release from starting it again.
            m_clickTimer.stop();
            m_pressedButtons = {};
            return true;
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Tavrin

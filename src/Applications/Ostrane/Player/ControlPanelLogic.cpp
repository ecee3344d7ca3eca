/*
 * Holds the playback state in plain members first and pushes it to the panel second, so the state
 * outlives a missing panel and SetWidget can replay it onto a new one. Values from the engine come
 * in through the Set...Signal signals, land in the OnSet... slots and go out through
 * UpdatePositionState, ApplyStepFlags and ApplyPlaying. User actions run the other way, from the
 * panel's signals and the two OnControlActivated handlers to the observer, when one is set.
 */
#include "src/Applications/Ostrane/Player/ControlPanelLogic.h"

#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"

#include <glog/logging.h>

namespace Tavrin {

using Converter::Adapters::PlaybackControl;
using Converter::Adapters::PlayerToolbarControl;
using Converter::Details::PlayerControl;

ControlPanelLogic::ControlPanelLogic(QObject* parent) : QObject(parent)
{
    // A queued connection copies its arguments by registered type name, so the names here have to
    // match the spelling in the signal declarations. Without them an emission from another thread
    // would not reach its slot.
    qRegisterMetaType<int64_t>("int64_t");
    qRegisterMetaType<int64_t>("Tavrin::avTime");
    qRegisterMetaType<std::string>("std::string");
    connect(this, &ControlPanelLogic::SetAudioVolumeSignal, this, &ControlPanelLogic::OnSetAudioVolume);
    connect(this, &ControlPanelLogic::SetPositionSignal, this, &ControlPanelLogic::OnSetPosition);
    connect(this, &ControlPanelLogic::SetSourceSignal, this, &ControlPanelLogic::OnSetSource);
    connect(this, &ControlPanelLogic::SetDurationSignal, this, &ControlPanelLogic::OnSetDuration);
}

ControlPanelLogic::~ControlPanelLogic() { Detach(); }

// Both controls hold this object as a raw handler pointer and are shared with the panel, so the
// handler comes off before the references are dropped. The resets make a second call do nothing,
// which lets SetWidget and the destructor both call it.
void ControlPanelLogic::Detach()
{
    if (m_playback)
        m_playback->UnregisterEventHandler(this);
    if (m_toolbar)
        m_toolbar->UnregisterEventHandler(this);
    m_playback.reset();
    m_toolbar.reset();
}

void ControlPanelLogic::SetObserver(IControlPanelEventObserver* observer) { m_observer = observer; }

// Moves the logic to another panel and replays the remembered state on it. A null panel still
// detaches the old one before the exception is thrown, so the object is then left without a panel.
void ControlPanelLogic::SetWidget(PlayerControlPanel* panel)
{
    if (m_widget)
        disconnect(m_widget, nullptr, this, nullptr);
    Detach();
    m_widget = panel;
    if (!panel)
        throw std::logic_error("Player controls are missing!");
    m_toolbar = panel->GetPlayerToolbar();
    m_playback = panel->GetPlaybackControls();
    // The state is written before the handlers are registered and the panel's signals connected,
    // so the replay is not taken for user input.
    ApplyPlaying();
    panel->GetUI()->SetControlEnabled(PlayerControl::Timeline, m_duration != 0);
    // The bounds go in before the position, because the panel clamps the position to its current
    // bounds and would pull it to 0 while they are still 0 to 0.
    if (m_duration != 0)
        panel->SetTimeBounds(0, m_duration);
    UpdatePositionState();
    m_toolbar->SetControlEnabled(PlayerToolbarControl::Volume, m_volumeEnabled);
    panel->SetVolume(m_volume);
    // UpdatePositionState returns early when no source is named, so the step flags are sent here
    // for that case too.
    ApplyStepFlags();
    m_playback->SetControlEnabled(PlaybackControl::PlayPause, m_playEnabled);
    m_playback->RegisterEventHandler(this);
    m_toolbar->RegisterEventHandler(this);
    connect(panel, &PlayerControlPanel::PlaybackTimeChanged, this, &ControlPanelLogic::OnPositionChanged);
    connect(panel, &PlayerControlPanel::TimelinePressed, this, &ControlPanelLogic::OnStartDragProgress);
    connect(panel, &PlayerControlPanel::TimelineReleased, this, &ControlPanelLogic::OnStopDragProgress);
    connect(panel, &PlayerControlPanel::VolumeValueChanged, this, &ControlPanelLogic::OnVolumeControlValueChanged);
    connect(this, &ControlPanelLogic::SetVolumeSignal, panel, &PlayerControlPanel::SetVolume, Qt::UniqueConnection);
}

void ControlPanelLogic::ApplyPlaying()
{
    if (m_widget)
        m_widget->UpdatePausePlaybackState(!m_paused);
    if (m_playback)
        m_playback->SetPlaybackInProgress(!m_paused);
}

void ControlPanelLogic::ApplyStepFlags()
{
    if (!m_playback)
        return;
    m_playback->SetControlEnabled(PlaybackControl::PrevFrame, m_prevEnabled);
    m_playback->SetControlEnabled(PlaybackControl::NextFrame, m_nextEnabled);
    m_playback->SetControlEnabled(PlaybackControl::GotoStart, m_startEnabled);
    m_playback->SetControlEnabled(PlaybackControl::GotoEnd, m_endEnabled);
}

// Shows the position and derives the step buttons from it: back is possible above 0, forward below
// the duration. With a duration of 5000000, position 0 enables only the forward pair, 5000000 only
// the backward pair, and 2000000 both. Without a source nothing is touched.
void ControlPanelLogic::UpdatePositionState()
{
    if (m_sourceName.empty())
        return;
    if (m_widget)
        m_widget->SetPlaybackPosition(m_position);
    m_prevEnabled = m_startEnabled = m_duration != 0 && m_position > 0;
    m_nextEnabled = m_endEnabled = m_duration != 0 && m_position < m_duration;
    ApplyStepFlags();
}

void ControlPanelLogic::OnSetPosition(int64_t position)
{
    // While the user drags the timeline, the engine's reports are ignored so that they do not pull
    // the handle away.
    if (m_dragging || position == m_position)
        return;
    // Positions are in microseconds, so this is a report one millisecond before the end. With the
    // position at a duration of 5000000, a report of 4999000 is dropped; accepting it would enable
    // the forward buttons again.
    if (m_position == m_duration && position == m_duration - 1000)
        return;  // the engine's last report after the end
    m_position = position;
    UpdatePositionState();
}

// Runs when the panel's position was changed by a seek. The new position is read back from the
// panel, and it is stored and reported only when a source is set and it lies within 0 and the
// duration, both included. Otherwise the flags are recomputed from the old position.
void ControlPanelLogic::OnPositionChanged()
{
    if (!m_observer || !m_widget)
        return;
    const int64_t position = m_widget->GetCurrentPlaybackTime();
    if (!m_sourceName.empty() && position >= 0 && position <= m_duration) {
        m_position = position;
        m_observer->OnPositionChanged(position);
    }
    m_prevEnabled = m_startEnabled = m_duration != 0 && m_position > 0;
    m_nextEnabled = m_endEnabled = m_duration != 0 && m_position < m_duration;
    ApplyStepFlags();
}

void ControlPanelLogic::OnStartDragProgress()
{
    if (m_observer)
        m_dragging = true;
}

void ControlPanelLogic::OnStopDragProgress()
{
    if (m_observer)
        m_dragging = false;
}

void ControlPanelLogic::OnSetSource(const std::string& fileName, int64_t duration)
{
    m_sourceName = fileName;
    if (fileName.empty()) {
        // This slot already runs on the object's own thread, so the signal calls OnSetPosition
        // directly, before the next line. The name is empty by then, so the position is reset here
        // without being sent to the panel.
        emit SetPositionSignal(0);
        OnSetDuration(0);
        OnFileCleared();
    } else {
        OnSetDuration(duration);
    }
}

// Zero means there is nothing to play and disables playback and the timeline. The flags are stored
// before the check for a panel, so a panel attached later gets them from SetWidget.
void ControlPanelLogic::OnSetDuration(int64_t duration)
{
    m_duration = duration;
    const bool d = duration != 0;
    m_playEnabled = m_nextEnabled = m_prevEnabled = m_startEnabled = m_endEnabled = d;
    if (!m_widget || !m_playback)
        return;
    for (auto c : {PlaybackControl::PlayPause, PlaybackControl::PrevFrame, PlaybackControl::NextFrame, PlaybackControl::GotoStart,
                   PlaybackControl::GotoEnd})
        m_playback->SetControlEnabled(c, d);
    m_widget->GetUI()->SetControlEnabled(PlayerControl::Timeline, d);
    if (d)
        m_widget->SetTimeBounds(0, duration);
    // The loop above gave all step buttons the same state; this narrows them to what the current
    // position allows.
    UpdatePositionState();
}

void ControlPanelLogic::OnFileChanged(bool hasVideo, bool hasAudio)
{
    ApplyPlaying();
    // A newly opened file is treated as standing at its start, so only the forward buttons can be
    // enabled, and only when the duration is known.
    m_prevEnabled = m_startEnabled = false;
    m_nextEnabled = m_endEnabled = m_duration != 0;
    ApplyStepFlags();
    m_volumeEnabled = hasAudio;
    if (!m_widget || !m_toolbar)
        return;
    m_widget->GetUI()->SetControlEnabled(PlayerControl::Timeline, m_duration != 0);
    m_toolbar->SetControlEnabled(PlayerToolbarControl::Fullscreen, true);
    m_toolbar->SetControlEnabled(PlayerToolbarControl::Snapshot, hasVideo);
    m_toolbar->SetControlEnabled(PlayerToolbarControl::Volume, hasAudio);
}

void ControlPanelLogic::OnFileCleared()
{
    m_sourceName.clear();
    m_duration = 0;
    m_paused = true;
    m_prevEnabled = m_startEnabled = m_nextEnabled = m_endEnabled = false;
    ApplyPlaying();
    ApplyStepFlags();
    if (!m_widget || !m_toolbar)
        return;
    m_widget->GetUI()->SetControlEnabled(PlayerControl::Timeline, false);
    m_toolbar->SetControlEnabled(PlayerToolbarControl::Volume, false);
    m_toolbar->SetControlEnabled(PlayerToolbarControl::Fullscreen, false);
}

// Only records and shows the state. The observer is not told, so a change that came from the
// window does not return to it as a new request.
void ControlPanelLogic::SetFullScreenState(bool on)
{
    m_fullScreen = on;
    if (m_widget)
        m_widget->SetFullscreenChecked(on);
}

void ControlPanelLogic::OnPlay()
{
    m_paused = false;
    ApplyPlaying();
}

void ControlPanelLogic::OnPause()
{
    m_paused = true;
    ApplyPlaying();
}

void ControlPanelLogic::OnStop()
{
    m_paused = true;
    ApplyPlaying();
}

// The panel sets this volume with its control's signals blocked, so it does not come back through
// OnVolumeControlValueChanged as a user change.
void ControlPanelLogic::OnSetAudioVolume(int volume)
{
    m_volume = volume;
    emit SetVolumeSignal(volume);
}

void ControlPanelLogic::OnVolumeControlValueChanged(int value)
{
    m_volume = value;
    if (m_observer)
        m_observer->OnAudioVolumeChanged(value);
}

void ControlPanelLogic::OnControlActivated(PlaybackControl id)
{
    if (!m_observer)
        return;
    switch (id) {
    case PlaybackControl::PlayPause: m_observer->OnButtonClicked(BtnPlayPause); break;
    case PlaybackControl::PrevFrame: m_observer->OnButtonClicked(BtnPrevFrame); break;
    case PlaybackControl::NextFrame: m_observer->OnButtonClicked(BtnNextFrame); break;
    case PlaybackControl::GotoStart: m_observer->OnButtonClicked(BtnFirstFrame); break;
    case PlaybackControl::GotoEnd: m_observer->OnButtonClicked(BtnLastFrame); break;
    }
}

// Full screen is the one toolbar control handled here. The state is flipped from the remembered
// value, not read from the button, so SetFullScreenState has to keep that value current.
void ControlPanelLogic::OnControlActivated(PlayerToolbarControl id)
{
    if (id != PlayerToolbarControl::Fullscreen || !m_observer)
        return;
    m_fullScreen = !m_fullScreen;
    if (m_widget)
        m_widget->SetFullscreenChecked(m_fullScreen);
    m_observer->OnCheckboxSwitched(BtnFullscreen, m_fullScreen);
}

}  // namespace Tavrin

/*
 * Builds the player's control strip and stands between its widgets, the logic that drives playback
 * and an optional trim editor. Impl owns the strip, keeps typed pointers to its native controls
 * and holds the played span and position in microseconds. User seeks go through SeekTo and
 * announce PlaybackTimeChanged, while positions from playback go through SetPlaybackPosition and
 * announce PlaybackPositionShown, which keeps the two directions apart. Calls for the trim editor
 * pass through Impl::Cut, which gives null once that editor is gone, so the panel works without
 * one.
 */
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include "Gui/MSliderButton.h"

#include "Editor/Details/SubtitleEditorPanelProxy.h"
#include "Subtitles/Details/TrackEditorPanel.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlaybackControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Player/ITrimEditor.h"
#include "src/Applications/Ostrane/MediaListResources.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QToolTip>

#include <algorithm>

namespace Tavrin {
namespace {

using Converter::Adapters::IGUIControlsObserver;
using Converter::Adapters::PlaybackControl;
using Converter::Adapters::PlayerToolbarControl;

// Formats microseconds as hours, minutes and seconds, cutting off the fraction and showing
// negative input as zero. For example, 3725900000 gives 3725900 ms, which is 1 hour, 2 minutes and
// 5 seconds, shown as 01:02:05.
QString PanelTimeText(int64_t us)
{
    const qint64 ms = std::max<int64_t>(0, us) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// The panel's private state, which is also the toolbar's event handler. The toolbar gets its raw
// pointer, so it has to be unregistered before this struct is destroyed.
struct PlayerControlPanel::Impl : IGUIControlsObserver<PlayerToolbarControl> {
    PlayerControlPanel* panel = nullptr;
    std::unique_ptr<Converter::Details::PlayerControlPanel> ui;
    std::shared_ptr<Converter::Details::PlayerToolbar> toolbar;
    std::shared_ptr<Converter::Adapters::IPlaybackControls> playback;
    Converter::PlayerViewModeWidget* viewMode = nullptr;
    GUI::MSliderButton* volume = nullptr;
    // 0 shows the cut controls and 1 the view mode switch; see SwitchControlIndex.
    int controlIndex = 1;
    // The trim editor's interface is not a QObject and cannot be tracked itself, so its owner is
    // tracked instead. The QPointer turns null when the owner is deleted.
    QPointer<QObject> cutOwner;
    ITrimEditor* trim = nullptr;  // cutOwner's; valid while it lives

    // The way to reach the trim editor. The plain pointer may be stale once the owner is gone, so
    // callers go through here and check for null.
    ITrimEditor* Cut() const { return cutOwner ? trim : nullptr; }
    // Microseconds, with start <= position <= end kept by each method that writes them.
    int64_t start = 0, end = 0, position = 0;
    bool playing = false;

    // "Edit" opens the editor on the output ("After") view.
    void OnControlActivated(PlayerToolbarControl id) override
    {
        if (id == PlayerToolbarControl::OpenEditor)
            emit panel->PlayerViewModeChanged(PlayerViewModeOutput);
    }

    void SetVolumeTooltip(int value)
    {
        const QString tip = QCoreApplication::translate("PlayerControlPanel", "%1%").arg(value);
        volume->setToolTip(tip);
        volume->Slider()->setToolTip(tip);
    }

    // Both times are relative to the start of the span. With start 2000000, end 5000000 and
    // position 3000000 the label reads 00:00:01 / 00:00:03.
    void ShowTime()
    {
        toolbar->TimeLabel()->setText(PanelTimeText(position - start) + QStringLiteral(" / ") + PanelTimeText(end - start));
    }
};

PlayerControlPanel::PlayerControlPanel(QWidget* parent)
    : Converter::AbstractItemEditor(parent), m_impl(std::make_unique<Impl>())
{
    InitMediaListResources();
    qRegisterMetaType<PlayerViewMode>();
    setObjectName("playerPlaybackControlPanel");
    setAttribute(Qt::WA_StyledBackground);
    Impl& d = *m_impl;
    d.panel = this;
    d.ui = std::make_unique<Converter::Details::PlayerControlPanel>(this);
    // The controls are looked up in order: the strip creates the toolbar, and the toolbar hands
    // out the playback, view mode and volume controls. Later methods use these pointers mostly
    // without a check, so the casts are expected to succeed.
    d.toolbar = std::dynamic_pointer_cast<Converter::Details::PlayerToolbar>(d.ui->GetPlayerToolbar());
    d.playback = std::dynamic_pointer_cast<Converter::Adapters::IPlaybackControls>(
        d.toolbar->GetNativeControl(PlayerToolbarControl::Playback));
    d.viewMode = dynamic_cast<Converter::PlayerViewModeWidget*>(d.toolbar->GetNativeControl(PlayerToolbarControl::ViewMode).get());
    d.volume = dynamic_cast<GUI::MSliderButton*>(d.toolbar->GetNativeControl(PlayerToolbarControl::Volume).get());
    d.toolbar->RegisterEventHandler(&d);

    Converter::Details::Timeline* timeline = d.ui->TimelineWidget();
    connect(timeline, &QSlider::sliderPressed, this, &PlayerControlPanel::TimelinePressed);
    connect(timeline, &QSlider::sliderReleased, this, &PlayerControlPanel::TimelineReleased);
    connect(d.volume, &GUI::MSliderButton::valueChanged, this, &PlayerControlPanel::VolumeValueChanged);
    connect(d.volume, &GUI::MSliderButton::valueChanged, this, &PlayerControlPanel::ShowVolumeTooltip);
    // No value change has been signalled yet, so the first tooltip is set by hand.
    d.SetVolumeTooltip(d.volume->value());
    connect(d.viewMode, &Converter::PlayerViewModeWidget::ViewModeChanged, this, &PlayerControlPanel::PlayerViewModeChanged);
    SwitchControlIndex(d.controlIndex);
    d.ShowTime();
    SetEffectClassIds({Proc::SettingsFilterCutController::CLASS_ID});
}

PlayerControlPanel::~PlayerControlPanel()
{
    // The trim editor talks to this panel and holds the strip's widgets while it goes: it
    // goes first, then the strip, while the panel is whole.
    delete m_impl->cutOwner.data();
    // The shared controls may still be held elsewhere, as ControlPanelLogic does, and the resets
    // below drop only this panel's references. The handler therefore has to come off explicitly
    // before Impl goes.
    m_impl->toolbar->UnregisterEventHandler(m_impl.get());
    m_impl->playback.reset();
    m_impl->toolbar.reset();
    m_impl->ui.reset();
}

// Takes ownership of the trim editor by making its owner a child of the panel. If either pointer
// is null, Cut gives null from then on and the panel runs without an editor. The visible controls
// are set again and the new editor receives the current working item at once.
void PlayerControlPanel::AttachCutPanel(QObject* owner, ITrimEditor* editor)
{
    m_impl->cutOwner = owner;
    m_impl->trim = editor;
    if (!owner || !editor)
        return;
    owner->setParent(this);
    SwitchControlIndex(m_impl->controlIndex);
    editor->SetActiveItem(WorkingItem());
}

QObject* PlayerControlPanel::GetCutPanel() const { return m_impl->cutOwner; }

Converter::Details::PlayerControlPanel* PlayerControlPanel::GetUI() const { return m_impl->ui.get(); }

std::shared_ptr<Converter::Adapters::IPlayerToolbar> PlayerControlPanel::GetPlayerToolbar() const { return m_impl->toolbar; }

std::shared_ptr<Converter::Adapters::IPlaybackControls> PlayerControlPanel::GetPlaybackControls() const
{
    return m_impl->playback;
}

void PlayerControlPanel::OnActiveItemChanged(unsigned int uid)
{
    // The new uid is compared before the base class handles the change. A repeated notice for the
    // item already shown keeps its fragments on the timeline.
    if (uid != ShownUid() && m_impl->Cut())
        m_impl->Cut()->ClearTimelineIntervals();
    AbstractItemEditor::OnActiveItemChanged(uid);
}

// Hands the working item and the remembered play state to the trim editor, then works out whether
// a cut counts as applied: the item must have cut settings and they must be enabled. It may be
// called again while the editor is already active.
void PlayerControlPanel::SetEditorActive()
{
    // Read before the base class call, which activates the editor. The fragments are restored only
    // on the change from inactive to active; a repeated call just refreshes the item and the play
    // state.
    const bool hadItem = IsEditorActive();
    AbstractItemEditor::SetEditorActive();
    if (m_impl->Cut()) {
        m_impl->Cut()->SetActiveItem(WorkingItem());
        m_impl->Cut()->SetPlaying(m_impl->playing);
        if (!hadItem)
            m_impl->Cut()->RestoreTimelineIntervals();
    }
    // No cut filter on the item means no cut applied.
    const auto item = WorkingItem();
    const auto cut = item ? std::dynamic_pointer_cast<const Proc::SettingsFilterCutController>(
                                item->GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID))
                          : nullptr;
    SetAppliedEffect(cut && cut->IsEnabled());
    // The subtitle panel's dialogs hold the player's controls while they are open. The panel
    // outlives this one, so the handler checks that the controls still exist.
    if (auto* proxy = Converter::Editor::Details::SubtitleEditorPanelProxy::GetInstance())
        if (const auto panel = proxy->GetEditingPanel())
            panel->SetDisablePlayerControlPanelHandler([self = QPointer<PlayerControlPanel>(this)](bool enabled) {
                if (self)
                    self->setEnabled(enabled);
            });
}

// Only the trim editor is told that playback stopped. The panel's own playing flag stays as it
// was, so SetEditorActive can pass on the real state later.
void PlayerControlPanel::SetEditorInactive()
{
    if (m_impl->Cut())
        m_impl->Cut()->SetPlaying(false);
    AbstractItemEditor::SetEditorInactive();
}

// Clears the applied state and announces it, then lets the trim editor tell its observers and
// remove every fragment and the cut from the item. The argument is ignored, as the panel registers
// a single effect class.
void PlayerControlPanel::ResetEffects(const std::string&)
{
    SetApplied(false);
    emit ChangeResetState(false);
    emit ChangeAppliedState(false);
    if (m_impl->Cut()) {
        m_impl->Cut()->Reset();
        m_impl->Cut()->ResetAllIntervals();
    }
}

void PlayerControlPanel::ApplyEffect() { SetAppliedEffect(true); }

// Erasing a fragment changes the cut, so the editor writes the fragments left as deleted into the
// item and asks to apply them.
void PlayerControlPanel::IntervalErased()
{
    if (m_impl->Cut())
        m_impl->Cut()->ApplyCut();
}

// The toolbar switches to the cut controls even when no trim editor is attached; HideCutMarkers
// switches back in the same way.
void PlayerControlPanel::ShowCutMarkers()
{
    SwitchControlIndex(0);
    if (m_impl->Cut())
        m_impl->Cut()->ShowCutMarkers();
}

void PlayerControlPanel::HideCutMarkers()
{
    SwitchControlIndex(1);
    if (m_impl->Cut())
        m_impl->Cut()->HideCutMarkers();
}

// The cut controls and the view mode switch share one place, and at most one of them is visible.
// An index other than 0 or 1 hides both.
void PlayerControlPanel::SwitchControlIndex(int index)
{
    Impl& d = *m_impl;
    d.controlIndex = index;
    d.toolbar->SetControlVisible(PlayerToolbarControl::Cut, index == 0);
    d.toolbar->SetControlVisible(PlayerToolbarControl::ViewMode, index == 1);
}

int PlayerControlPanel::GetControlIndex() const { return m_impl->controlIndex; }

void PlayerControlPanel::OnClosePlayer()
{
    if (m_impl->Cut())
        m_impl->Cut()->ClosePlayer();
}

std::shared_ptr<Converter::UseCases::ICutPresenter> PlayerControlPanel::GetCutPresenter() const
{
    return m_impl->Cut() ? m_impl->Cut()->GetCutPresenter() : nullptr;
}

// An end before the start gives an empty span at the start. The position is pulled into the new
// span, so with bounds 0 to 5000000 a position of 7000000 becomes 5000000. PlaybackTimeChanged is
// not emitted, so this correction is not reported as a seek.
void PlayerControlPanel::SetTimeBounds(int64_t start, int64_t end)
{
    m_impl->start = start;
    m_impl->end = std::max(start, end);
    m_impl->position = std::clamp(m_impl->position, m_impl->start, m_impl->end);
    m_impl->ShowTime();
    emit TimeBoundsChanged(m_impl->start, m_impl->end);
}

int64_t PlayerControlPanel::GetDuration() const { return m_impl->end - m_impl->start; }

// The argument is counted from the start of the span, while the stored position is absolute. With
// start 2000000 and end 5000000, 1234567 becomes 1234 ms and is stored as 3234000.
// PlaybackTimeChanged then makes ControlPanelLogic read the position back and pass it to its
// observer.
void PlayerControlPanel::SeekTo(int64_t position)
{
    // Whole milliseconds within the played span, as the timeline shows them.
    const int64_t ms = std::clamp<int64_t>(position / 1000, 0, (m_impl->end - m_impl->start) / 1000);
    m_impl->position = m_impl->start + ms * 1000;
    m_impl->ShowTime();
    emit PlaybackTimeChanged();
}

// The state is remembered even while the editor is inactive, and SetEditorActive delivers it to
// the trim editor later.
void PlayerControlPanel::UpdatePausePlaybackState(bool playing)
{
    m_impl->playing = playing;
    if (m_impl->Cut() && IsEditorActive())
        m_impl->Cut()->SetPlaying(playing);
}

bool PlayerControlPanel::IsPlaying() const { return m_impl->playing; }

// Play and pause are one control, so it is activated only while playing; otherwise the call would
// start playback. The flag itself changes when UpdatePausePlaybackState is called.
void PlayerControlPanel::PausePlayback()
{
    if (m_impl->playing)
        m_impl->playback->ActivateControl(PlaybackControl::PlayPause);
}

// Takes an absolute position, unlike SeekTo, and clamps it to the span. It emits
// PlaybackPositionShown and not PlaybackTimeChanged, since the latter would send the engine's own
// position back to it as a seek.
void PlayerControlPanel::SetPlaybackPosition(int64_t position)
{
    m_impl->position = std::clamp(position, m_impl->start, m_impl->end);
    m_impl->ShowTime();
    emit PlaybackPositionShown(m_impl->position);
}

int64_t PlayerControlPanel::GetCurrentPlaybackTime() const { return m_impl->position; }

void PlayerControlPanel::SetVolume(int volume)
{
    {
        // With signals blocked, a volume set from code is not reported as a user change and no
        // tooltip pops up. The tooltip text then has to be updated by hand, and it uses the value
        // the control really holds after the call.
        const QSignalBlocker block(m_impl->volume);
        m_impl->volume->setValue(volume);
    }
    m_impl->SetVolumeTooltip(m_impl->volume->value());
}

void PlayerControlPanel::ShowVolumeTooltip(int value)
{
    GUI::MSliderButton* volume = m_impl->volume;
    if (!volume)
        return;
    m_impl->SetVolumeTooltip(value);
    // The text is kept current in any case, but the tip pops up at the cursor only while the panel
    // is visible.
    if (isVisible())
        QToolTip::showText(QCursor::pos(), volume->toolTip(), volume, volume->rect());
}

int PlayerControlPanel::GetVolume() const { return m_impl->volume->value(); }

void PlayerControlPanel::SetFullscreenChecked(bool on) { m_impl->toolbar->SetFullscreenChecked(on); }

void PlayerControlPanel::ClickPlayPause() { m_impl->playback->ActivateControl(PlaybackControl::PlayPause); }

Converter::PlayerViewModeWidget* PlayerControlPanel::GetViewModeWidget() const { return m_impl->viewMode; }

void PlayerControlPanel::SetPlayerViewMode(PlayerViewMode mode) { m_impl->viewMode->SetViewModeChecked(mode); }
void PlayerControlPanel::SwitchToInputMode() { SetPlayerViewMode(PlayerViewModeInput); }
void PlayerControlPanel::SwitchToOutputMode() { SetPlayerViewMode(PlayerViewModeOutput); }

Converter::Details::Timeline* PlayerControlPanel::Timeline() const { return m_impl->ui->TimelineWidget(); }
QSlider* PlayerControlPanel::VolumeSlider() const { return m_impl->volume->Slider(); }
GUI::MSliderButton* PlayerControlPanel::VolumeButton() const { return m_impl->volume; }

void PlayerControlPanel::enterEvent(QEvent* event) { AbstractItemEditor::enterEvent(event); }
void PlayerControlPanel::leaveEvent(QEvent* event) { AbstractItemEditor::leaveEvent(event); }

}  // namespace Tavrin

#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "GuiUtil/Hotkeys.h"
#include "Gui/MSliderButton.h"
#include "Gui/StyleHelpers.h"

#include "Editor/Details/SubtitleEditorPanelProxy.h"
#include "Subtitles/Details/TrackEditorPanel.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Player/ITrimEditor.h"
#include "src/Applications/Ostrane/MediaListResources.h"
#include "src/Applications/Ostrane/Player/PlayerViewModeWidget.h"

#include <QHBoxLayout>
#include <QProxyStyle>
#include <QIcon>
#include <QVariant>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTime>
#include <QToolButton>
#include <QToolTip>
#include <QCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace Tavrin {
namespace {

class AbsoluteClickStyle : public QProxyStyle {
public:
    explicit AbsoluteClickStyle(QObject* owner) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};


QString TimeText(int64_t us)
{
    const qint64 ms = std::max<int64_t>(0, us) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

QToolButton* MakeButton(QWidget* parent, const char* name, const char* icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(QIcon(QString(":/icons/Player/%1.svg").arg(icon)));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

struct PlayerControlPanel::Impl {
    QSlider* timeline = nullptr;
    QLabel* time = nullptr;
    GUI::MSliderButton* volume = nullptr;
    QHBoxLayout* row = nullptr;
    QPointer<QWidget> cutControls;
    int controlIndex = 1;
    Converter::PlayerViewModeWidget* viewMode = nullptr;
    std::map<PlayerPanelControl, QToolButton*> buttons;
    QVBoxLayout* rows = nullptr;
    QPointer<QWidget> cutWidget;
    ITrimEditor* trim = nullptr;  // the widget's; valid while cutWidget lives

    ITrimEditor* Cut() const { return cutWidget ? trim : nullptr; }
    int64_t start = 0, end = 0, position = 0;
    bool playing = false, fullscreen = false;

    void ShowTime()
    {
        time->setText(TimeText(position - start) + QStringLiteral(" / ") + TimeText(end - start));
    }
};

PlayerControlPanel::PlayerControlPanel(QWidget* parent)
    : Converter::AbstractItemEditor(parent), m_impl(std::make_unique<Impl>())
{
    InitMediaListResources();
    qRegisterMetaType<PlayerPanelControl>();
    qRegisterMetaType<PlayerViewMode>();
    setObjectName("playerPlaybackControlPanel");
    setAttribute(Qt::WA_StyledBackground);
    Impl& d = *m_impl;
    d.timeline = new QSlider(Qt::Horizontal, this);
    d.timeline->setObjectName("playerTimeline");
    d.timeline->setRange(0, 0);
    d.timeline->setFocusPolicy(Qt::NoFocus);
    d.timeline->setCursor(Qt::PointingHandCursor);
    // A click on the timeline goes where it is clicked, not a page toward it.
    d.timeline->setStyle(new AbsoluteClickStyle(d.timeline));
    d.time = new QLabel(this);
    d.time->setObjectName("playerTimeLabel");
    d.time->setMinimumWidth(140);
    // Four levels of sound, each with its icon, silence first.
    d.volume = new GUI::MSliderButton(this);
    d.volume->setObjectName("volumeControl");
    d.volume->Slider()->setObjectName("playerVolumeSlider");
    d.volume->Icon()->setObjectName("playerVolumeIcon");
    d.volume->setVolumeLevels(4);
    d.volume->setLevelIcons({QIcon(":/icons/Player/volume0.svg"), QIcon(":/icons/Player/volume1.svg"),
                             QIcon(":/icons/Player/volume2.svg"), QIcon(":/icons/Player/volume3.svg")});
    d.volume->setValue(100);
    d.viewMode = new Converter::PlayerViewModeWidget(this);

    d.buttons[PlayerPanelControl::GotoStart] = MakeButton(this, "playerGotoStartButton", "first", tr("Jump to beginning"));
    d.buttons[PlayerPanelControl::PrevFrame] = MakeButton(this, "playerPrevFrameButton", "prev", tr("Previous frame"));
    d.buttons[PlayerPanelControl::PlayPause] = MakeButton(this, "playerPlayPauseButton", "play", tr("Play/Pause"));
    d.buttons[PlayerPanelControl::NextFrame] = MakeButton(this, "playerNextFrameButton", "next", tr("Next frame"));
    d.buttons[PlayerPanelControl::GotoEnd] = MakeButton(this, "playerGotoEndButton", "last", tr("Jump to end"));
    d.buttons[PlayerPanelControl::Snapshot] = MakeButton(this, "playerSnapshotButton", "snapshot", tr("Take a Snapshot"));
    d.buttons[PlayerPanelControl::Fullscreen] = MakeButton(this, "playerFullscreenButton", "fullscreen", tr("Fullscreen"));
    auto* edit = new QToolButton(this);
    edit->setObjectName("openEditorButton");
    //: открыть редактор из плеера
    edit->setText(tr("Edit"));
    edit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setCursor(Qt::PointingHandCursor);
    GUI::ApplyStyleHint(edit, QStringLiteral("rejectButton"));
    d.buttons[PlayerPanelControl::OpenEditor] = edit;
    // The keyboard drives the player as the buttons do; a tooltip names its key.
    const std::pair<PlayerPanelControl, Hotkeys::HotkeyData> keys[] = {
        {PlayerPanelControl::PlayPause, {QKeySequence(Qt::Key_Space), QStringLiteral("Space"), QStringLiteral("Play/Pause")}},
        {PlayerPanelControl::PrevFrame, {QKeySequence(Qt::Key_Left), QStringLiteral("Left"), QStringLiteral("PrevFrame")}},
        {PlayerPanelControl::NextFrame, {QKeySequence(Qt::Key_Right), QStringLiteral("Right"), QStringLiteral("NextFrame")}},
        {PlayerPanelControl::GotoStart, {QKeySequence(Qt::SHIFT | Qt::Key_Left), QStringLiteral("Shift+Left"), QStringLiteral("GotoStart")}},
        {PlayerPanelControl::GotoEnd, {QKeySequence(Qt::SHIFT | Qt::Key_Right), QStringLiteral("Shift+Right"), QStringLiteral("GotoEnd")}},
        {PlayerPanelControl::Fullscreen, {QKeySequence(Qt::ALT | Qt::Key_Enter), QStringLiteral("Alt+Enter"), QStringLiteral("GoFullscreen")}},
    };
    for (const auto& [control, key] : keys) {
        QToolButton* b = d.buttons[control];
        Hotkeys::SetButtonHotkey(b, key);
        b->setToolTip(Hotkeys::ToolTipWithHotkey(b, b->toolTip()));
    }
    d.buttons[PlayerPanelControl::PlayPause]->setIconSize(QSize(32, 32));
    d.buttons[PlayerPanelControl::PlayPause]->setProperty("isPlay", true);

    auto* rows = d.rows = new QVBoxLayout(this);
    rows->setContentsMargins(16, 8, 16, 8);
    rows->setSpacing(4);
    rows->addWidget(d.timeline);
    // The toolbar: full screen, snapshot and volume on the left, the playback buttons in the
    // middle, the cut buttons or the Input/Output switch and "Edit" on the right.
    auto* row = d.row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(d.buttons[PlayerPanelControl::Fullscreen]);
    row->addWidget(d.buttons[PlayerPanelControl::Snapshot]);
    row->addSpacing(8);
    row->addWidget(d.volume);
    row->addSpacing(12);
    row->addWidget(d.time);
    row->addStretch(1);
    for (auto c : {PlayerPanelControl::GotoStart, PlayerPanelControl::PrevFrame, PlayerPanelControl::PlayPause,
                   PlayerPanelControl::NextFrame, PlayerPanelControl::GotoEnd})
        row->addWidget(d.buttons[c]);
    row->addStretch(1);
    row->addWidget(d.viewMode);
    row->addSpacing(16);
    row->addWidget(d.buttons[PlayerPanelControl::OpenEditor]);
    rows->addLayout(row);

    for (auto& [control, button] : d.buttons)
        connect(button, &QToolButton::clicked, this, [this, c = control] { emit ControlActivated(c); });
    // The editor opens on the output ("After") view.
    connect(edit, &QToolButton::clicked, this, [this] { emit PlayerViewModeChanged(PlayerViewModeOutput); });
    connect(d.timeline, &QSlider::valueChanged, this, [this](int ms) {
        m_impl->position = m_impl->start + static_cast<int64_t>(ms) * 1000;
        m_impl->ShowTime();
        emit PlaybackTimeChanged();
    });
    connect(d.timeline, &QSlider::sliderPressed, this, &PlayerControlPanel::TimelinePressed);
    connect(d.timeline, &QSlider::sliderReleased, this, &PlayerControlPanel::TimelineReleased);
    connect(d.volume, &GUI::MSliderButton::valueChanged, this, &PlayerControlPanel::VolumeValueChanged);
    connect(d.viewMode, &Converter::PlayerViewModeWidget::ViewModeChanged, this, &PlayerControlPanel::PlayerViewModeChanged);
    d.ShowTime();
    SetEffectClassIds({Proc::SettingsFilterCutController::CLASS_ID});
}

PlayerControlPanel::~PlayerControlPanel()
{
    // The trim editor talks to this panel while it goes: it goes while the panel is whole.
    delete m_impl->cutWidget.data();
}

void PlayerControlPanel::AttachCutPanel(QWidget* widget, ITrimEditor* editor)
{
    m_impl->cutWidget = widget;
    m_impl->trim = editor;
    if (!widget || !editor)
        return;
    widget->setParent(this);
    // The trim editor's timeline is the player's only one.
    m_impl->timeline->hide();
    m_impl->rows->addWidget(widget);
    if (QWidget* cut = editor->ToolbarCutControls()) {
        m_impl->cutControls = cut;
        m_impl->row->insertWidget(m_impl->row->indexOf(m_impl->viewMode), cut);
    }
    SwitchControlIndex(m_impl->controlIndex);
    editor->SetActiveItem(WorkingItem());
}

QWidget* PlayerControlPanel::GetCutPanel() const { return m_impl->cutWidget; }

void PlayerControlPanel::OnActiveItemChanged(unsigned int uid)
{
    if (uid != ShownUid() && m_impl->Cut())
        m_impl->Cut()->ClearTimelineIntervals();
    AbstractItemEditor::OnActiveItemChanged(uid);
}

void PlayerControlPanel::SetEditorActive()
{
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

void PlayerControlPanel::SetEditorInactive()
{
    if (m_impl->Cut())
        m_impl->Cut()->SetPlaying(false);
    AbstractItemEditor::SetEditorInactive();
}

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

void PlayerControlPanel::IntervalErased()
{
    if (m_impl->Cut())
        m_impl->Cut()->ApplyCut();
}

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

void PlayerControlPanel::SwitchControlIndex(int index)
{
    Impl& d = *m_impl;
    d.controlIndex = index == 0 ? 0 : 1;
    if (d.cutControls)
        d.cutControls->setVisible(d.controlIndex == 0);
    d.viewMode->setVisible(d.controlIndex == 1);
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

void PlayerControlPanel::SetTimeBounds(int64_t start, int64_t end)
{
    m_impl->start = start;
    m_impl->end = std::max(start, end);
    const QSignalBlocker block(m_impl->timeline);
    m_impl->timeline->setRange(0, static_cast<int>((m_impl->end - start) / 1000));
    m_impl->timeline->setPageStep(std::max(1, m_impl->timeline->maximum() / 20));
    m_impl->ShowTime();
    emit TimeBoundsChanged(m_impl->start, m_impl->end);
}

int64_t PlayerControlPanel::GetDuration() const { return m_impl->end - m_impl->start; }

void PlayerControlPanel::SeekTo(int64_t position)
{
    QSlider* t = m_impl->timeline;
    const int ms = static_cast<int>(std::clamp<int64_t>(position / 1000, 0, t->maximum()));
    if (t->value() != ms)
        t->setValue(ms);  // reports the move as the user's
    else
        emit PlaybackTimeChanged();
}

void PlayerControlPanel::UpdatePausePlaybackState(bool playing)
{
    m_impl->playing = playing;
    if (m_impl->Cut() && IsEditorActive())
        m_impl->Cut()->SetPlaying(playing);
    QToolButton* b = m_impl->buttons[PlayerPanelControl::PlayPause];
    b->setIcon(QIcon(playing ? ":/icons/Player/pause.svg" : ":/icons/Player/play.svg"));
    b->setProperty("isPlay", !playing);
}

void PlayerControlPanel::SetControlEnabled(PlayerPanelControl control, bool enabled)
{
    switch (control) {
    case PlayerPanelControl::Timeline: m_impl->timeline->setEnabled(enabled); break;
    case PlayerPanelControl::Volume: m_impl->volume->setEnabled(enabled); break;
    default: m_impl->buttons[control]->setEnabled(enabled); break;
    }
}

bool PlayerControlPanel::IsControlEnabled(PlayerPanelControl control) const
{
    switch (control) {
    case PlayerPanelControl::Timeline: return m_impl->timeline->isEnabled();
    case PlayerPanelControl::Volume: return m_impl->volume->isEnabled();
    default: return m_impl->buttons.at(control)->isEnabled();
    }
}

void PlayerControlPanel::SetPlaybackPosition(int64_t position)
{
    m_impl->position = std::clamp(position, m_impl->start, m_impl->end);
    const QSignalBlocker block(m_impl->timeline);
    m_impl->timeline->setValue(static_cast<int>((m_impl->position - m_impl->start) / 1000));
    m_impl->ShowTime();
    emit PlaybackPositionShown(m_impl->position);
}

int64_t PlayerControlPanel::GetCurrentPlaybackTime() const { return m_impl->position; }

void PlayerControlPanel::SetVolume(int volume)
{
    const QSignalBlocker block(m_impl->volume);
    m_impl->volume->setValue(volume);
}

int PlayerControlPanel::GetVolume() const { return m_impl->volume->value(); }

void PlayerControlPanel::SetFullscreenChecked(bool on)
{
    m_impl->fullscreen = on;
    QToolButton* b = m_impl->buttons[PlayerPanelControl::Fullscreen];
    b->setIcon(QIcon(on ? ":/icons/Player/windowed.svg" : ":/icons/Player/fullscreen.svg"));
    b->setToolTip(Hotkeys::ToolTipWithHotkey(b, tr("Fullscreen")));
}

void PlayerControlPanel::ClickPlayPause() { m_impl->buttons[PlayerPanelControl::PlayPause]->click(); }

Converter::PlayerViewModeWidget* PlayerControlPanel::GetViewModeWidget() const { return m_impl->viewMode; }

void PlayerControlPanel::SetPlayerViewMode(PlayerViewMode mode) { m_impl->viewMode->SetViewModeChecked(mode); }
void PlayerControlPanel::SwitchToInputMode() { SetPlayerViewMode(PlayerViewModeInput); }
void PlayerControlPanel::SwitchToOutputMode() { SetPlayerViewMode(PlayerViewModeOutput); }

QAbstractButton* PlayerControlPanel::Button(PlayerPanelControl control) const
{
    auto it = m_impl->buttons.find(control);
    return it == m_impl->buttons.end() ? nullptr : it->second;
}

QSlider* PlayerControlPanel::Timeline() const { return m_impl->timeline; }
QSlider* PlayerControlPanel::VolumeSlider() const { return m_impl->volume->Slider(); }
GUI::MSliderButton* PlayerControlPanel::VolumeButton() const { return m_impl->volume; }

void PlayerControlPanel::enterEvent(QEvent* event) { AbstractItemEditor::enterEvent(event); }
void PlayerControlPanel::leaveEvent(QEvent* event) { AbstractItemEditor::leaveEvent(event); }

}  // namespace Tavrin

/*
 * Wires the cut editor together: takes the widgets from the player's control strip, builds the
 * presenters, controllers and interactor around them, and links them to the player. A move on the
 * timeline becomes a seek, and the position the player shows comes back as the playback marker;
 * fromPlayer tells the two apart so that one does not set off the other. ShowCutMarkers and
 * HideCutMarkers switch between cutting and plain playing, and cutState pairs the start and end of
 * the statistics session with them. The constructor builds each object after those it takes, and
 * the destructor lets go of the users before what they use.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"

#include "Gui/Details/TimeScale.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/ITranscoder.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutController.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutStatisticsSubscription.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/TranscoderController.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/UndoRedoPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/TimelinePresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ZoomPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/ZoomControls.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutInteractor.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutActionFactory.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/UndoRedoInteractor.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Features/Item/Entities/ItemEditorProxy.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"

#include <QPointer>

namespace Tavrin::Converter::Details {

namespace {

// The editor-wide statistics as the interactor tells them.
struct EditorStatistics : Entities::ICutEditorStatistics {
    void OnApplyEffect() override { EditorCommonStatisticsHandler::GetInstance().OnApplyEffect(); }
    void OnResetClicked() override { EditorCommonStatisticsHandler::GetInstance().OnResetClicked(); }
};

}  // namespace

// The player as the interactor sees it.
struct CutPlayer : Entities::IPlayer {
    // Turns null by itself when the panel is destroyed, so each use tests it first.
    QPointer<::Tavrin::PlayerControlPanel> panel;
    // What was last reported through SetPlaying. SetState leaves it alone: it only asks the panel,
    // and the observers hear of a change once SetPlaying reports it.
    bool playing = false;
    Core::EventHandlerList<Entities::IPlayerEventObserver> observers;

    void RegisterEventHandler(Entities::IPlayerEventObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(Entities::IPlayerEventObserver* o) override { observers.Remove(o); }
    State GetState() const override { return playing ? State::Playing : State::Paused; }
    // A pause asked for pauses only what plays, as the play/pause button does.
    void SetState(State state) override
    {
        if (!panel)
            return;
        // ClickPlayPause toggles, so it is pressed only when the panel itself says it is not
        // playing; pressed during playback it would do the opposite of what was asked.
        if (state == State::Paused)
            panel->PausePlayback();
        else if (!panel->IsPlaying())
            panel->ClickPlayPause();
    }
    // Does nothing: the player is sought from the timeline's PlaybackTimeChanged handler in
    // CutPanel.
    void SetPosition(std::int64_t) override {}
    std::int64_t GetPosition() const override { return panel ? panel->GetCurrentPlaybackTime() : 0; }
    void SetPlaying(bool on)
    {
        // Repeated reports end here, so observers hear only real changes. The flag is set before
        // they are called, so GetState already agrees with the state they are given.
        if (on == playing)
            return;
        playing = on;
        observers.Execute(&Entities::IPlayerEventObserver::OnUpdatePausePlaybackState, GetState());
    }
};

struct CutPanel::Impl {
    Services services;
    QPointer<::Tavrin::PlayerControlPanel> playerPanel;
    // The last position, in microseconds, at which the player is known to be; -1 until there is
    // one.
    std::int64_t fromPlayer = -1;
    // The timeline holds whole milliseconds, the player the picture's own microseconds: the
    // player's position as the timeline shows it is where the player is, not a seek. Taken
    // for a seek, a picture off the millisecond grid (30 fps, a 1/90000 clock) would send the
    // player back to the picture before, and playback would stand still.
    bool IsPlayersOwn(std::int64_t timelinePosition) const
    {
        // With the player at 33333 and ToMs giving 33, the timeline shows 33000; that value counts
        // as the player's own, while 34000 is a move to be sought.
        return fromPlayer >= 0 && timelinePosition == Timeline::ToMs(fromPlayer) * 1000;
    }
    // True from ShowCutMarkers to HideCutMarkers. It keeps session starts and ends paired, and
    // while it is set the player's own time bounds are ignored.
    bool cutState = false;
    // The strip's widgets, shared with it.
    std::shared_ptr<Timeline> timeline;
    std::shared_ptr<ZoomSlider> zoomSlider;
    std::shared_ptr<PlayerZoomScrollbar> scrollBar;
    std::shared_ptr<PlayerCutControls> controls;
    std::shared_ptr<CutItemCollectionPanel> segments;

    // One proxy shared by the controller, the interactor and the statistics, so SetActiveItem
    // changes the item for all of them without rebuilding anything.
    std::shared_ptr<Entities::DataItemProxy> item = std::make_shared<Entities::DataItemProxy>();
    std::shared_ptr<Entities::ItemEditorProxy> editor;
    std::shared_ptr<CutPlayer> player = std::make_shared<CutPlayer>();
    std::shared_ptr<Adapters::ZoomPresenter> zoom;
    std::shared_ptr<Adapters::TimelinePresenter> timelinePresenter;
    std::shared_ptr<Adapters::CutItemPanelPresenter> panelPresenter;
    std::shared_ptr<Adapters::CutPresenter> cutPresenter;
    std::shared_ptr<Adapters::UndoRedoPresenter> undoRedoPresenter;
    std::shared_ptr<UseCases::UndoRedoInteractor> undoRedo;
    std::shared_ptr<Adapters::CutController> controller;
    std::shared_ptr<Adapters::TranscoderController> saver;
    std::unique_ptr<UseCases::CutInteractor> interactor;
    std::unique_ptr<Adapters::CutStatisticsSubscription> statistics;
};

CutPanel::CutPanel(::Tavrin::PlayerControlPanel* playerPanel, Services services) : m_impl(MakePropagateConst<Impl>())
{
    setObjectName("cutPanel");
    auto& d = *m_impl;
    d.services = std::move(services);
    d.playerPanel = playerPanel;
    d.player->panel = playerPanel;
    d.editor = std::make_shared<Entities::ItemEditorProxy>(playerPanel);

    // The strip must already have its controls, and of these concrete classes: a cast to a class
    // the control does not have gives an empty pointer.
    PlayerControlPanel* strip = playerPanel->GetUI();
    d.timeline = std::dynamic_pointer_cast<Timeline>(strip->GetNativeControl(PlayerControl::Timeline));
    d.zoomSlider = std::dynamic_pointer_cast<ZoomSlider>(strip->GetNativeControl(PlayerControl::ZoomSlider));
    d.scrollBar = std::dynamic_pointer_cast<PlayerZoomScrollbar>(strip->GetNativeControl(PlayerControl::ZoomScrollbar));
    d.controls = std::dynamic_pointer_cast<PlayerCutControls>(
        strip->GetPlayerToolbar()->GetNativeControl(Adapters::PlayerToolbarControl::Cut));
    d.segments = TrimSettingsWidget::GetCutItemCollectionPanel();
    if (!d.segments) {
        // Built without the editor panel: the segments of a page of its own, not shown.
        auto* page = new TrimSettingsWidget(playerPanel);
        page->hide();
        // Asked again because the getter is static and had nothing to give until a page was built.
        d.segments = TrimSettingsWidget::GetCutItemCollectionPanel();
    }

    const std::shared_ptr<Timeline>& timeline = d.timeline;
    const std::shared_ptr<PlayerCutControls>& controls = d.controls;
    const std::shared_ptr<ZoomSlider>& zoomSlider = d.zoomSlider;
    // From here on the order matters: the timeline presenter takes the zoom, the cut presenter
    // takes the timeline and panel presenters, undo and redo take the cut presenter, and the
    // interactor takes nearly all of them.
    d.zoom = std::make_shared<Adapters::ZoomPresenter>(strip->GetTimeline(), controls, strip->GetZoomLevelControl(),
                                                       strip->GetZoomScrollbar(), strip->GetTimeScale(),
                                                       strip->GetZoomWindowControl());
    d.timelinePresenter = std::make_shared<Adapters::TimelinePresenter>(d.zoom, timeline, controls);
    // Gets a plain pointer, so d.segments has to stay alive as long as this presenter; the
    // destructor resets the presenter while segments is still held.
    d.panelPresenter = std::make_shared<Adapters::CutItemPanelPresenter>(d.segments.get());
    d.cutPresenter = std::make_shared<Adapters::CutPresenter>(d.timelinePresenter, d.panelPresenter);
    d.undoRedoPresenter = std::make_shared<Adapters::UndoRedoPresenter>(controls);
    d.undoRedo = std::make_shared<UseCases::UndoRedoInteractor>(d.cutPresenter, d.undoRedoPresenter,
                                                                std::make_shared<UseCases::CutActionFactory>());
    d.controller = std::make_shared<Adapters::CutController>(d.item);
    // makeRunner may be left unset; the saver is then built with a null runner.
    d.saver = std::make_shared<Adapters::TranscoderController>(d.services.makeRunner ? d.services.makeRunner() : nullptr);
    UseCases::CutInteractor::Services interactorServices;
    interactorServices.reveal = d.services.reveal;
    interactorServices.saveFailed = d.services.saveFailed;
    d.interactor = std::make_unique<UseCases::CutInteractor>(d.item, d.editor, d.player, d.cutPresenter, d.controller, d.saver,
                                                             d.undoRedo, nullptr, std::make_shared<EditorStatistics>(),
                                                             interactorServices);
    // Filled in only now, when each of the sources exists. These are the same objects the
    // interactor and the presenters work with, so what is counted is what the user really does.
    Adapters::CutStatisticsSubscription::Sources counted;
    counted.segments = d.panelPresenter;
    counted.timelinePresenter = d.timelinePresenter;
    counted.timeline = timeline;
    counted.cutControls = controls;
    counted.cutController = d.controller;
    counted.cutPresenter = d.cutPresenter;
    counted.item = d.item;
    counted.itemEditor = d.editor;
    counted.zoomLevel = zoomSlider;
    counted.saver = d.saver;
    d.statistics = std::make_unique<Adapters::CutStatisticsSubscription>(std::move(counted));
    // The player's timeline until the Trim tab opens: no cut markers, no zoom.
    d.timelinePresenter->SetViewMode(Adapters::ITimelinePresenter::ViewMode::Player);

    // In every mode the timeline seeks the player and follows it.
    connect(d.timeline.get(), &Timeline::PlaybackTimeChanged, this, [this] {
        // Both a user's move and the marker following playback can arrive here. For the second,
        // the handler below has already stored the player's position, IsPlayersOwn is true and no
        // seek follows.
        auto& m = *m_impl;
        const std::int64_t position = m.timeline->GetPlaybackPosition();
        if (!m.playerPanel || m.IsPlayersOwn(position))
            return;
        // The player is there now; a paused player need not report it back.
        m.fromPlayer = position;
        // fromPlayer is stored before the seek, so a position the player reports during SeekTo is
        // newer and is not overwritten.
        m.playerPanel->SeekTo(position);
    });
    connect(playerPanel, &::Tavrin::PlayerControlPanel::PlaybackPositionShown, this, [this](std::int64_t position) {
        auto& m = *m_impl;
        // Must be stored before the marker moves: if the timeline signals during that call, the
        // handler above compares with this value, and an old one would make it seek.
        m.fromPlayer = position;
        m.timelinePresenter->SetPlaybackMarkerPosition(position);
    });
    // The player's item bounds the timeline until the Trim tab brings the item's own.
    connect(playerPanel, &::Tavrin::PlayerControlPanel::TimeBoundsChanged, this, [this](std::int64_t start, std::int64_t end) {
        auto& m = *m_impl;
        // The timeline counts from zero whatever the player's start: bounds of 5 s to 65 s become
        // 0 to 60 s. During cutting this would replace the item's own range, so it is skipped.
        if (!m.cutState)
            m.cutPresenter->SetTimeBounds(0, end - start);
    });
}

// The session is ended while statistics still exists, and the editor is told of the close before
// anything is dropped. A panel destroyed with the Trim tab open thus still closes its session.
CutPanel::~CutPanel()
{
    auto& d = *m_impl;
    if (d.cutState)
        d.statistics->CutSessionEnd();
    d.editor->HandleEditorClosed();
    // The presenters hold the strip's widgets: they let go of them before the strip goes.
    d.statistics.reset();
    // Each reset only gives up this panel's share; an object goes when its last holder does. That
    // is why the users go first, the interactor before the presenters and the timeline presenter
    // before the zoom it was given.
    d.interactor.reset();
    d.saver.reset();
    d.undoRedo.reset();
    d.undoRedoPresenter.reset();
    d.cutPresenter.reset();
    d.panelPresenter.reset();
    d.timelinePresenter.reset();
    d.zoom.reset();
}

void CutPanel::SetActiveItem(const std::shared_ptr<DataItem>& item)
{
    auto& d = *m_impl;
    d.item->SetActiveItem(item);
}

void CutPanel::RestoreTimelineIntervals() { m_impl->interactor->RestoreTimelineIntervals(); }
void CutPanel::ClearTimelineIntervals() { m_impl->interactor->ClearTimelineIntervals(); }
void CutPanel::ResetAllIntervals() { m_impl->interactor->ResetAllIntervals(); }
// Goes to the editor proxy, unlike its neighbours, which go to the interactor.
void CutPanel::Reset() { m_impl->editor->Reset(); }
void CutPanel::ApplyCut() { m_impl->interactor->ApplyCut(); }

// Starts cutting: the interactor resets the cut first, then the timeline changes mode and gets the
// player's position. Calling it again repeats all that but does not start a second statistics
// session.
void CutPanel::ShowCutMarkers()
{
    auto& d = *m_impl;
    d.interactor->ResetCut();
    d.timelinePresenter->SetViewMode(Adapters::ITimelinePresenter::ViewMode::Cut);
    if (d.playerPanel) {
        // A paused player may not report its position, so it is fetched here. It is stored in
        // fromPlayer first so that placing the marker is not taken for a seek.
        d.fromPlayer = d.playerPanel->GetCurrentPlaybackTime();
        d.timelinePresenter->SetPlaybackMarkerPosition(d.fromPlayer);
    }
    if (!d.cutState)
        d.statistics->CutSessionStart();
    d.cutState = true;
}

// Returns the timeline to plain playing. It may be called when no cut is open: the mode and bounds
// are set again, and no session end is counted.
void CutPanel::HideCutMarkers()
{
    auto& d = *m_impl;
    d.timelinePresenter->SetViewMode(Adapters::ITimelinePresenter::ViewMode::Player);
    if (d.playerPanel) {
        // Changes of the player's bounds were ignored while cutting, so the range is read afresh
        // from its duration.
        d.cutPresenter->SetTimeBounds(0, d.playerPanel->GetDuration());
        d.timelinePresenter->SetPlaybackMarkerPosition(d.playerPanel->GetCurrentPlaybackTime());
    }
    if (d.cutState)
        d.statistics->CutSessionEnd();
    d.cutState = false;
}

// Ends cutting before the editor is told of the close, then puts the save mode back to a single
// file so that the last choice does not carry over to the next item.
void CutPanel::ClosePlayer()
{
    auto& d = *m_impl;
    HideCutMarkers();
    d.editor->HandleEditorClosed();
    d.cutPresenter->SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode::SingleFile);
}

bool CutPanel::IsCutState() const { return m_impl->cutState; }
// The way in for the player's real state; CutPlayer passes it on to its observers only if it
// differs from the last one.
void CutPanel::SetPlaying(bool playing) { m_impl->player->SetPlaying(playing); }
void CutPanel::AddDestinationDirectoryMediator(DirectoryMediator* mediator) { m_impl->saver->AddDestinationDirectoryMediator(mediator); }
// Hands out a share, so a caller that keeps it also keeps the presenter alive past the reset in
// the destructor.
std::shared_ptr<UseCases::ICutPresenter> CutPanel::GetCutPresenter() const { return m_impl->cutPresenter; }
// The plain pointers from here on stay owned by the panel's shared pointers: callers must not
// delete them or count on them after the panel is gone.
Timeline* CutPanel::GetTimeline() const { return m_impl->timeline.get(); }
PlayerCutControls* CutPanel::GetCutControls() const { return m_impl->controls.get(); }
CutItemCollectionPanel* CutPanel::GetSegmentPanel() const { return m_impl->segments.get(); }
ZoomSlider* CutPanel::GetZoomSlider() const { return m_impl->zoomSlider.get(); }
PlayerZoomScrollbar* CutPanel::GetZoomScrollbar() const { return m_impl->scrollBar.get(); }

}  // namespace Tavrin::Converter::Details

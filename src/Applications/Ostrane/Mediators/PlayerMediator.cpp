/*
 * Keeps one player window, its playback engine and its editor on the same list item, whose uid is
 * held in m_uid with 0 for none. Selecting an item just records it and gives it to the editor; the
 * file is loaded when the player or editor is shown or play is pressed. Wherever a file is loaded,
 * the editor gets the item first, because the engine plays the editor's working copy. The choice
 * between Input and Output view rests on m_outputAvailable, worked out from the item's formats,
 * and on m_activeEffect, the open tool. Connect has to follow construction, since the list's and
 * main window's signals arrive through it.
 */
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"

#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"

#include "App/Settings/ISettingsManager.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatFile.h"
#include "Core/FileUtils.h"
#include "GuiUtil/Folders.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Mediators/TranscoderMediator.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "src/Applications/Ostrane/SingleItemJobs/Snapshot.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/FrameViewerPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/FrameViewer.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/UseCases/FrameViewerInteractor.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"

#include <glog/logging.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QShortcut>

#include <map>

namespace Tavrin {
namespace {

// One row of the table below: which sides of the Input/Output switch a tool leaves usable, and the
// view chosen when the tool opens. The default has to be one of the enabled views.
struct ViewModesInfo {
    bool inputEnabled;
    bool outputEnabled;
    PlayerViewMode defaultMode;
};

// The views each editor tool allows and the one it starts in.
ViewModesInfo ViewModesOf(const std::string& id)
{
    // Built on the first call and shared afterwards. The two rows that disable a view are
    // opposites: the stabilizer shows just the source, so Output is off, while the trim tool shows
    // just the result, so Input is off.
    static const std::map<std::string, ViewModesInfo> table = {
        {GUI_EFFECT_STABILIZER, {true, false, PlayerViewModeInput}},
        {GUI_EFFECT_ADJUST_AUDIO, {true, true, PlayerViewModeOutput}},
        {GUI_EFFECT_ADJUST_COLORS, {true, true, PlayerViewModeOutput}},
        {GUI_EFFECT_EFFECTS, {true, true, PlayerViewModeOutput}},
        {GUI_EFFECT_SUBTITLES, {true, true, PlayerViewModeOutput}},
        {GUI_EFFECT_CAPTIONS, {true, true, PlayerViewModeOutput}},
        {GUI_EFFECT_WATERMARK, {true, true, PlayerViewModeOutput}},
        {GUI_EFFECT_CROP, {true, true, PlayerViewModeInput}},
        {GUI_EFFECT_ROTATE, {true, true, PlayerViewModeInput}},
        {GUI_EFFECT_TRIM, {false, true, PlayerViewModeOutput}},
    };
    // An id without a row, such as that of a tool added later, gets both views and starts in
    // Output.
    const auto it = table.find(id);
    return it == table.end() ? ViewModesInfo{true, true, PlayerViewModeOutput} : it->second;
}

}  // namespace

// Passes the toolbar's clicks on to the mediator and ignores controls other than the two tested
// here. The toolbar is given a raw pointer to this object, and this object holds a plain reference
// to the mediator, so the destructor has to unregister it before either one goes.
struct PlayerMediator::ToolbarClicks : Converter::Adapters::IGUIControlsObserver<Converter::Adapters::PlayerToolbarControl> {
    explicit ToolbarClicks(PlayerMediator& m) : mediator(m) {}
    void OnControlActivated(Converter::Adapters::PlayerToolbarControl id) override
    {
        if (id == Converter::Adapters::PlayerToolbarControl::Snapshot) {
            Converter::PlayerStatisticsHandler::GetInstance().SnapshotSaved();
            mediator.OnSaveSnapshot();
        } else if (id == Converter::Adapters::PlayerToolbarControl::OpenEditor) {
            mediator.OnOpenEditorClicked();
        }
    }
    PlayerMediator& mediator;
};

// The order of construction follows the dependencies: the effect mediator brings the editor, the
// editor brings the window, and the engine is built on the editor. Only then can the signals
// between them be connected.
PlayerMediator::PlayerMediator(IDataItemSourceChangeable& itemSource, Services services)
    : m_itemSource(itemSource), m_services(std::move(services)), m_activeEffect(GUI_EFFECT_NONE)
{
    // The two dialogs get defaults here, so later code calls askSnapshotTarget and alert without
    // testing them. The other services used in this class, addFiles and the player's settings, may
    // stay empty and are tested at each use.
    if (!m_services.askSnapshotTarget)
        m_services.askSnapshotTarget = [](QWidget* parent, const QString& proposed, const QString& filter) {
            return QFileDialog::getSaveFileName(parent, tr("Save Snapshot"), proposed, filter);
        };
    if (!m_services.alert)
        m_services.alert = [](const QString& title, const QString& text) {
            Util::AlertBox::Exec(Util::AlertBox::Error, title, text, QMessageBox::Ok, nullptr,
                                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        };
    // Comes before the player, which takes a reference to this object's editor.
    m_effects = std::make_shared<EffectMediator>(itemSource, m_services.effects);
    EffectController* editor = m_effects->GetEffectController();
    m_window = editor->GetPlayerWidget();
    // The player plays the editor's working copy, so the Output view shows unapplied edits.
    m_player = std::make_unique<PlayerController>(*editor, m_services.player);
    m_player->SetPlayerStackedWidget(editor->GetPlayerStackedWidget());
    m_player->SetPlaybackControlPanel(editor->GetPlayerPlaybackControlPanel());
    m_player->Initialize();
    connect(m_effects.get(), &EffectMediator::PausePlayback, m_player.get(), &PlayerController::PausePlayback);
    connect(m_effects.get(), &EffectMediator::NeedRebuildNet, m_player.get(), &PlayerController::OnNeedRebuildNet);
    connect(m_effects.get(), &EffectMediator::VisibleChangesApplied, m_player.get(),
            [this](uint32_t uid, bool) { m_player->OnVisibleEffectChange(uid); });
    connect(m_effects.get(), &EffectMediator::DoneClicked, m_window, &QWidget::close);
    connect(editor, &EffectController::ResetActiveChanged, this, &PlayerMediator::OnResetActiveChanged);
    connect(m_effects.get(), &EffectMediator::ItemChanged, this, &PlayerMediator::OnEditedItemChanged);
    connect(m_effects.get(), &EffectMediator::EffectActivated, m_player.get(), &PlayerController::OnEffectPageActivated);
    // Connected after the engine's own slot for the same signal, and Qt calls slots in the order
    // of connection, so the engine has handled the page before the view is chosen. The direct
    // connection settles the view before the emit returns.
    connect(m_effects.get(), &EffectMediator::EffectActivated, m_effects.get(),
            [this](const std::string& id) { OnToolActivated(id); }, Qt::DirectConnection);
    connect(m_player.get(), &PlayerController::RequestEffectSettings, m_effects.get(), &EffectMediator::ResendActiveEffectSettings);
    // The engine may have no effect coordinator; the editor is then left without a handler for
    // parameter changes.
    if (PlayerEffectCoordinator* coordinator = m_player->GetEffectCoordinator()) {
        m_effects->SetEffectParameterChangeHandler(coordinator);
        m_effects->InitEffectCoordinator(coordinator);
    }

    // This signal is the one the QSignalBlocker uses further down hold back. When code, not the
    // user, moves the switch, the panel is blocked, so OnPlayerViewModeChanged does not run and
    // the stored view mode stays as it was.
    PlayerControlPanel* panel = m_window->GetPlayerPlaybackControlPanelFromPlayer();
    connect(panel, &PlayerControlPanel::PlayerViewModeChanged, this, &PlayerMediator::OnPlayerViewModeChanged);
    m_toolbar = panel->GetPlayerToolbar();
    m_toolbarClicks = std::make_unique<ToolbarClicks>(*this);
    m_toolbar->RegisterEventHandler(m_toolbarClicks.get());
    // The trim editor over the controls, the Trim tab's working part; single fragments are
    // saved by a runner of its own beside the batch.
    Converter::Details::CutPanel::Services cut;
    // Saving single fragments needs the full model. With another kind of item source the cast
    // gives null and makeRunner stays empty. The lambda keeps a bare pointer, so the model must
    // outlive the cut panel.
    if (auto* model = dynamic_cast<TranscoderModel*>(&itemSource))
        cut.makeRunner = [model] { return std::make_shared<Transcoder>(*model); };
    m_cutPanel = new Converter::Details::CutPanel(panel, cut);
    panel->AttachCutPanel(m_cutPanel, m_cutPanel);
    InitFrameViewerInteractor();
    // Escape works from anywhere in the window. OnGoWindowed tests m_fullscreen, so the key
    // changes nothing in a normal window.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), m_window);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &PlayerMediator::OnGoWindowed);
    connect(m_player.get(), &PlayerController::FullscreenStateChanged, this, &PlayerMediator::OnToggleFullScreenMode);
    connect(m_player.get(), &PlayerController::PlayingFileChanged, this, &PlayerMediator::OnPlayingFileChanged);
    // A view asked for through this signal is also written to the settings. The view a tool, a
    // reset or the crop feature picks goes straight to OnChangedPlayerViewMode and is not stored.
    connect(m_window, &PlayerWidget::PlayerChangeViewModeRequest, this, [this](PlayerViewMode mode) {
        OnChangedPlayerViewMode(mode);
        UpdatePlayerWindowTitle();
        if (m_services.player.settings)
            m_services.player.settings->SetInt(Settings::playerViewMode, mode);
    });
    // The order of these two connections counts: playback pauses first, then OnPlayerClosed leaves
    // full screen and hands on the waiting files. The second is direct, so its work is done before
    // the emit returns.
    connect(m_window, &PlayerWidget::PlayerCloseRequest, m_player.get(), &PlayerController::PausePlayback);
    connect(m_window, &PlayerWidget::PlayerCloseRequest, m_window, [this] { OnPlayerClosed(); }, Qt::DirectConnection);
    connect(m_player.get(), &PlayerController::InputFileIOError, this, [this] {
        m_services.alert(tr("File access error"), tr("The file cannot be read"));
    });
    connect(m_player.get(), &PlayerController::NoSoundOutput, this, [this] {
        m_services.alert(tr("No sound output"), tr("No sound device can be opened: files play without sound."));
    });
    connect(m_player.get(), &PlayerController::PlaybackError, this, [this] {
        m_services.alert(tr("Playback error"), tr("The file cannot be played"));
    });
    // The crop feature asks for the view it needs through the player-window presenter.
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerModeCallback(
        [this](Converter::UseCases::IPlayerWindowPresenter::PlayerMode presenterMode) {
            // A presenter mode other than OutputMode is taken as Input.
            const PlayerViewMode mode =
                presenterMode == Converter::UseCases::IPlayerWindowPresenter::OutputMode ? PlayerViewModeOutput : PlayerViewModeInput;
            {
                // Only the panel is silenced. The window's signal still goes out and can move the
                // switch, while the PlayerViewModeChanged the panel might send in answer is
                // dropped. Without the block the mode could be applied twice and saved as if the
                // user had chosen it. The block ends with the braces, before the mode is applied.
                const QSignalBlocker block(m_window->GetPlayerPlaybackControlPanelFromPlayer());
                emit m_window->PlayerViewModeChecked(mode);
            }
            OnChangedPlayerViewMode(mode);
        });
}

// Builds the thumbnail viewer over the timeline: a widget, a presenter that draws into it, a
// controller that fetches frames, and an interactor that ties them together. If the panel has no
// timeline, the interactor stays null, which is why its other users test it.
void PlayerMediator::InitFrameViewerInteractor()
{
    Converter::Details::Timeline* timeline = m_window->GetPlayerPlaybackControlPanelFromPlayer()->GetUI()->TimelineWidget();
    if (!timeline)
        return;
    // The interactor goes first: it is the presenter's and the controller's observer.
    m_frameViewerInteractor.reset();
    // Replacing the viewer frees the old one, so the interactor, which reached it through a
    // non-owning pointer, had to be reset above.
    m_frameViewer = std::make_unique<Converter::Details::FrameViewer>(timeline, nullptr);
    // The timeline and the viewer are owned elsewhere; the presenter only uses them.
    const std::shared_ptr<Converter::Adapters::ITimeline> timelineView(timeline, [](auto*) {});
    // The empty deleter means this shared pointer does not keep the viewer alive. It is valid only
    // as long as m_frameViewer holds the object, hence the order of resets in the destructor.
    const std::shared_ptr<Converter::Adapters::IFrameViewer> viewerView(m_frameViewer.get(), [](auto*) {});
    auto presenter = std::make_shared<Converter::Adapters::FrameViewerPresenter>(timelineView, viewerView);
    // The interactor shares this proxy, so StartFrameViewer can change the item behind it without
    // building the chain again.
    m_frameItem = std::make_shared<Converter::Entities::DataItemProxy>();
    auto controller = std::make_shared<Converter::Adapters::FrameViewerController>(
        std::make_shared<Converter::Adapters::FrameExtractorFactory>());
    // Frames are requested at the viewer's own size, so both follow the same two constants.
    controller->SetPictureSize(QSize(Converter::Details::FrameViewer::kWidth, Converter::Details::FrameViewer::kHeight));
    m_frameViewerInteractor = std::make_unique<Converter::UseCases::FrameViewerInteractor>(m_frameItem, presenter, controller);
}

// Points the thumbnails at the item just shown. The view is read from the player, so callers set
// the player's view mode first; the item and the view are both in place before Init.
void PlayerMediator::StartFrameViewer(const std::shared_ptr<DataItem>& item)
{
    if (!m_frameViewerInteractor)
        return;
    m_frameItem->SetActiveItem(item);
    m_frameViewerInteractor->SetViewMode(m_player->GetPlayerViewMode());
    m_frameViewerInteractor->Init();
}

// The members are taken down by hand, because each depends on one that goes later: observers
// first, then the engine, then the editor it plays from.
PlayerMediator::~PlayerMediator()
{
    // Done while the toolbar still exists, as it belongs to the window's control panel. The
    // observer object itself is freed after this body has run.
    m_toolbar->UnregisterEventHandler(m_toolbarClicks.get());
    // The thumbnail's use case observes the timeline's presenter: it goes while both live.
    m_frameViewerInteractor.reset();
    m_frameViewer.reset();
    // The presenter outlives this mediator.
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerModeCallback({});
    m_player.reset();  // the engine stops before the window goes
    // Last, because the engine was built on a reference to the editor this object holds.
    m_effects.reset();
}

// Joins the player to the list and the main window. It is meant for one call: a second would
// double the connections, and a play/pause click would then be handled twice and cancel itself.
void PlayerMediator::Connect(MainForm& window, TranscoderMediator& orchestrator)
{
    connect(&orchestrator, &TranscoderMediator::CurrentItemChanged, this, &PlayerMediator::OnCurrentItemChanged);
    connect(&orchestrator, &TranscoderMediator::ItemClicked, this, &PlayerMediator::OnItemClicked);
    connect(&orchestrator, &TranscoderMediator::WidgetModelItemChanged, this, &PlayerMediator::OnItemChange);
    connect(&orchestrator, &TranscoderMediator::PresetConfigured, this, &PlayerMediator::OnPresetConfigured);
    // Direct, so playback has been told to stop before the orchestrator goes on past its signal.
    connect(&orchestrator, &TranscoderMediator::TranscodingStarting, this, &PlayerMediator::PlayerStop, Qt::DirectConnection);
    connect(this, &PlayerMediator::RemoveItemFromModel, &orchestrator, &TranscoderMediator::RemoveItemFromModel);
    connect(&window, &MainForm::ShowPlayer, this, &PlayerMediator::OnShowPlayer);
    connect(&window, &MainForm::ShowEditor, this, &PlayerMediator::OnShowEditor);
    connect(&window, &MainForm::OpenAudioEditor, this, &PlayerMediator::OnOpenAudioEditor);
    // Lent by reference; the effect mediator stays owned here and goes in this object's
    // destructor.
    orchestrator.SetEffectMediator(*m_effects);
    connect(&window, &MainForm::PausePlayback, m_player.get(), &PlayerController::PausePlayback);
    connect(&window, &MainForm::StartPlayback, m_player.get(), &PlayerController::StartPlayback);
    connect(&window, &MainForm::ItemPlayPauseAction, this, &PlayerMediator::OnItemPlayPauseAction);
    connect(&window, &MainForm::BlockInterfaceSignal, this, &PlayerMediator::OnBlockInterface);
}

PlayerWidget* PlayerMediator::GetPlayerWindow() const { return m_window; }
PlayerController* PlayerMediator::GetPlayerController() const { return m_player.get(); }

// Decides whether the conversion's result can be previewed for the current item. Without an item,
// a preset or a known source container the answer is no. After that, particular pairs of source
// and output are ruled out, and what is left is allowed. The result depends on the preset, so
// callers keep it in m_outputAvailable and work it out again when the preset or the item changes.
bool PlayerMediator::IsOutputViewModeAvailable() const
{
    auto item = m_itemSource.GetItemByUid(m_uid);
    if (!item || !item->GetPreset())
        return false;
    const MediaInfo info = item->GetMediaInfo();
    const std::string in = info.containerId;
    const std::string out = item->GetOutputContainerId();
    if (in.empty())
        return false;
    const bool video = !item->GetVideoStreamsInfo().empty();
    const bool sourceAudio = info.CountStreams(MediaStreamKind::Audio) > 0;
    const bool audioOnly = !video && sourceAudio;
    // The source must not be a picture itself, so picture to picture passes this test while a film
    // to a picture format fails it.
    if (video && !Conf::IsImageContainer(in) && Conf::IsImageContainer(out))
        return false;  // a video turned into pictures
    // Sound alone has no picture to show: an audio file with a gif preset has video false and
    // sourceAudio true, so it stops here.
    if (audioOnly && (Conf::IsImageContainer(out) || out == "gif"))
        return false;
    if (Conf::IsImageContainer(in) && Conf::IsAudioContainer(out))
        return false;
    // Catches a silent film sent to an audio format: no audio streams are counted and the output
    // would hold nothing to play.
    if (!sourceAudio && Conf::IsAudioContainer(out))
        return false;
    return true;
}

// Makes an item the player's current one without loading its file. Uid 0 or an item no longer in
// the list empties the player; the uid already held changes nothing, so playback goes on when the
// same row is clicked again.
void PlayerMediator::ChangeCurrentItem(uint32_t itemUid)
{
    auto item = m_itemSource.GetItemByUid(itemUid);
    if (itemUid == 0 || !item) {
        // Playback stops before the editor lets go of the item, because the engine plays the
        // editor's copy.
        m_player->StopPlayback();
        m_effects->SetPlayingItemUid(0);
        m_player->Clear();
        m_uid = 0;
        return;
    }
    // An item still being analysed is passed over and the earlier one stays: with m_uid 5, a call
    // for 7 during analysis leaves 5, and a later call for 7, once analysed, switches to it.
    if (item->GetStatus() != DataItemStatusAnalyzing && (m_uid == 0 || m_uid != itemUid)) {
        m_uid = itemUid;
        m_effects->SetPlayingItemUid(itemUid);
        m_player->StopPlayback();
    }
}

void PlayerMediator::OnCurrentItemChanged(uint32_t itemUid) { ChangeCurrentItem(itemUid); }
void PlayerMediator::OnItemClicked(uint32_t itemUid) { ChangeCurrentItem(itemUid); }

// While the window is open, changes in the list do not take the item away from under the user;
// with the window hidden, the changed item becomes the current one.
void PlayerMediator::OnItemChange(uint32_t itemUid)
{
    if (!m_window || !m_window->isVisible())
        ChangeCurrentItem(itemUid);
}

void PlayerMediator::OnPresetConfigured()
{
    if (m_uid == 0)
        return;
    // The editor takes the item again first, so the engine, told next, reads a copy made with the
    // new preset.
    m_effects->SetPlayingItemUid(m_uid);
    m_player->OnPresetChangedForItem(m_uid);
    // The preset sets the output container, so an earlier answer may no longer hold.
    m_outputAvailable = IsOutputViewModeAvailable();
}

void PlayerMediator::Update()
{
    // Selecting a row sets m_uid without loading anything, so the engine's own uid is tested too:
    // with nothing loaded there is nothing to prepare again.
    if (m_uid != 0 && m_player->GetCurrentUid() != 0) {
        m_effects->SetPlayingItemUid(m_uid);  // the player reads the editor's copy of the item
        m_player->UpdateFileForPlayback(m_uid, true);
    }
}

// Serves the play button of a list row: loads the item if needed, then toggles.
void PlayerMediator::OnItemPlayPauseAction(uint32_t itemUid)
{
    if (!m_itemSource.GetItemByUid(itemUid))
        return;
    // The last test covers an item that is selected but not loaded. With row 5 selected, m_uid is
    // 5 while the engine's uid is still 0, so the file is loaded and started; the next click finds
    // it loaded and playing, and pauses it.
    if (m_uid == 0 || m_uid != itemUid || m_player->GetCurrentUid() != itemUid) {
        m_uid = itemUid;
        m_player->StopPlayback();
        m_effects->SetPlayingItemUid(itemUid);
        m_player->SetFileForPlayback(itemUid);
        m_outputAvailable = IsOutputViewModeAvailable();
    }
    if (m_player->GetStatus() == PlayerController::Playing)
        m_player->PausePlayback();
    else
        m_player->StartPlayback();
}

// Tests that the source is still on disk before a window opens on it. On false the user has been
// told and the item's removal requested, so the caller has to return at once. A DVD item passes
// without a look at its path.
bool PlayerMediator::CheckFileAvailable(const std::shared_ptr<DataItem>& item)
{
    if (item->IsDVD())
        return true;
    if (Core::FileExists(item->GetSourcePath()))
        return true;
    LOG(ERROR) << "The file: " << item->GetSourcePath().utf8string()
               << " of added item has been deleted or removed. Remove the item, uid: " << item->GetUid();
    m_services.alert(tr("File access error"), tr("The file has been moved or deleted"));
    emit RemoveItemFromModel(item->GetUid());
    return false;
}

// Opens the window as a plain player and starts playback. Nothing happens without a current item.
void PlayerMediator::OnShowPlayer()
{
    auto item = m_itemSource.GetItemByUid(m_uid);
    if (!item || !m_player)
        return;
    if (!CheckFileAvailable(item))
        return;
    m_outputAvailable = IsOutputViewModeAvailable();
    // No tool is open in the player state. This is set before the ignored effects are chosen,
    // since that choice depends on the active tool.
    m_activeEffect = GUI_EFFECT_NONE;
    const PlayerViewMode mode = m_outputAvailable ? PlayerViewModeOutput : PlayerViewModeInput;
    m_player->SetIgnoredEffectList(m_activeEffect, mode);
    m_player->SetPlayerViewMode(mode);
    m_player->m_playerShown = true;
    // The switch shows the mode without asking for it again.
    {
        PlayerControlPanel* panel = m_window->GetPlayerPlaybackControlPanelFromPlayer();
        const QSignalBlocker block(panel);
        emit m_window->PlayerViewModeChecked(mode);
    }
    // Input can always be chosen here; Output follows the format check, so the switch cannot lead
    // to a view that cannot be shown.
    emit m_window->PlayerViewModeEnabled(PlayerViewModeInput, true, PlayerViewModeDisabledInvalidFormat);
    emit m_window->PlayerViewModeEnabled(PlayerViewModeOutput, m_outputAvailable, PlayerViewModeDisabledInvalidFormat);
    // The toolbar in its player state; the editor is offered where the item has an output
    // view to edit towards.
    m_window->GetPlayerPlaybackControlPanelFromPlayer()->SwitchControlIndex(1);
    m_toolbar->SetControlEnabled(Converter::Adapters::PlayerToolbarControl::OpenEditor, m_outputAvailable);
    m_effects->SetPlayingItemUid(m_uid);
    m_player->SetFileForPlayback(m_uid);
    m_player->StartPlayback();
    emit NeedToTrackShowPlayer(false);
    m_window->ShowPlayerWindow(PlayerStatePlayer);
    UpdatePlayerWindowTitle();
    // Comes after the view mode is set, because the thumbnails take theirs from the player.
    StartFrameViewer(item);
    Converter::PlayerStatisticsHandler::GetInstance().PlayerOpened(Converter::PlayerStatisticsHandler::Player);
}

void PlayerMediator::OnShowEditor()
{
    auto item = m_itemSource.GetItemByUid(m_uid);
    if (!item || !m_player)
        return;
    if (!CheckFileAvailable(item))
        return;
    // The same window serves both states, so a visible player is closed first, which also leaves
    // full screen and resets the panel through the close handler.
    if (m_window->isVisible() && m_window->GetState() == PlayerStatePlayer)
        m_window->close();  // reopened as the editor
    m_player->SetPlayerViewMode(m_outputAvailable ? PlayerViewModeOutput : PlayerViewModeInput);
    m_effects->SetPlayingItemUid(m_uid);
    m_player->SetFileForPlayback(m_uid);
    m_outputAvailable = IsOutputViewModeAvailable();
    m_window->GetPlayerPlaybackControlPanelFromPlayer()->SwitchToOutputMode();
    m_player->m_playerShown = true;
    // The editor opens paused, whereas OnShowPlayer starts playing.
    m_player->PausePlayback();
    // Shown before the first tab opens, so the tab's view settles on a visible window.
    m_window->ShowPlayerWindow(PlayerStateEditor);
    ActivateInitialEffect();
    StartFrameViewer(item);
    emit NeedToTrackShowPlayer(true);
    // Read after the initial tab was activated, as the tab may differ from the one remembered on
    // the item.
    const std::string tab = m_effects->GetEffectController()->GetActivatedEditorId();
    // Output needs both the tool's and the item's consent: on the stabilizer tab it stays off even
    // when the formats allow it.
    emit m_window->PlayerViewModeEnabled(PlayerViewModeOutput, ViewModesOf(tab).outputEnabled && m_outputAvailable,
                                         PlayerViewModeDisabledUnknown);
    UpdatePlayerWindowTitle();
    Converter::PlayerStatisticsHandler::GetInstance().PlayerOpened(Converter::PlayerStatisticsHandler::Editor);
}

// Closing keeps m_uid, so the editor opens on the item that was playing.
void PlayerMediator::OnOpenEditorClicked()
{
    m_window->close();
    OnShowEditor();
}

void PlayerMediator::OnOpenAudioEditor()
{
    auto item = m_itemSource.GetItemByUid(m_uid);
    if (!item || !m_player)
        return;
    // ActivateInitialEffect picks the tab from this page id, so it is set before the editor is
    // shown. An item without sound still ends up on another tab.
    item->SetEditorPageId(GUI_EFFECT_ADJUST_AUDIO);
    m_effects->GetEffectController()->SetNormalizeVolumeMode();
    OnShowEditor();
}

// Chooses the tab the editor opens on: the one remembered on the item if it suits the item,
// otherwise a default for its kind of media.
void PlayerMediator::ActivateInitialEffect()
{
    const auto item = m_itemSource.GetItemByUid(m_uid);
    if (!item)
        return;
    const EffectsAvailability a = item->GetEffectsAvailabilitySettings();
    const bool video = a.hasVideo != 0, audio = a.hasAudio != 0, third = a.picturePreset != 0, fourth = a.isImage != 0;
    // Without a preset the output is left empty, so the gif test below does not match.
    const std::string out = item->GetPreset() ? item->GetOutputContainerId() : std::string();
    std::string tab = item->GetEditorPageId();
    // The tools that need a picture. Trim and audio adjustment are absent because they have
    // conditions of their own below.
    static const std::set<std::string> videoTools = {GUI_EFFECT_ROTATE,  GUI_EFFECT_ADJUST_COLORS, GUI_EFFECT_STABILIZER,
                                                     GUI_EFFECT_SUBTITLES, GUI_EFFECT_CAPTIONS,     GUI_EFFECT_WATERMARK,
                                                     GUI_EFFECT_CROP,    GUI_EFFECT_EFFECTS};
    // Drops a remembered tab the item cannot use. For example, crop remembered on an item without
    // video is cleared, and if that item has sound and neither a picture preset nor an image
    // source, the default below is trim.
    if ((videoTools.count(tab) && !video) || (tab == GUI_EFFECT_ADJUST_AUDIO && !audio) || (tab == GUI_EFFECT_TRIM && third)
        || (tab == GUI_EFFECT_STABILIZER && (third || fourth || out == Conf::IFormatFile::FORMAT_GIF)))
        tab.clear();
    // Trim suits anything with a running time. A picture source or picture preset with video gets
    // crop, and what remains gets the audio page.
    if (tab.empty()) {
        if ((video || audio) && !third && !fourth)
            tab = GUI_EFFECT_TRIM;
        else if (video)
            tab = GUI_EFFECT_CROP;
        else
            tab = GUI_EFFECT_ADJUST_AUDIO;
    }
    // A tool whose page the editor does not hold yet gives way to the colour or audio page.
    if (!m_effects->GetEffectController()->GetEditor(tab))
        tab = video ? GUI_EFFECT_ADJUST_COLORS : GUI_EFFECT_ADJUST_AUDIO;
    m_effects->ActivateEffect(tab);
}

// Sets the view for the tool just opened. The id is stored first, because OnChangedPlayerViewMode
// uses it to choose which effects the engine ignores.
void PlayerMediator::OnToolActivated(const std::string& id)
{
    m_activeEffect = id;
    EffectController* editor = m_effects->GetEffectController();
    if (m_outputAvailable && editor) {
        const ViewModesInfo info = ViewModesOf(id);
        // An effect already applied opens in Output so that its result is seen. Crop starts in
        // Input, but in Output once applied; the stabilizer stays in Input even when applied,
        // because its Output view is disabled.
        const PlayerViewMode mode = editor->IsAppliedEffect(id) && info.outputEnabled ? PlayerViewModeOutput : info.defaultMode;
        {
            // The switch shows the mode; the mode is applied once, below.
            const QSignalBlocker block(m_window->GetPlayerPlaybackControlPanelFromPlayer());
            emit m_window->PlayerViewModeChecked(mode);
        }
        emit m_window->PlayerViewModeEnabled(PlayerViewModeInput, info.inputEnabled, PlayerViewModeDisabledInvalidFormat);
        emit m_window->PlayerViewModeEnabled(PlayerViewModeOutput, info.outputEnabled, PlayerViewModeDisabledUnknown);
        OnChangedPlayerViewMode(mode);
    } else {
        {
            const QSignalBlocker block(m_window->GetPlayerPlaybackControlPanelFromPlayer());
            emit m_window->PlayerViewModeChecked(PlayerViewModeInput);
        }
        emit m_window->PlayerViewModeEnabled(PlayerViewModeOutput, false, PlayerViewModeDisabledInvalidFormat);
    }
}

// After an edit, returns to the view where the tool shows its work: changing colours while looking
// at Input moves to Output. The current mode is compared first, so an edit made in the right view
// does not rebuild playback.
void PlayerMediator::OnEditedItemChanged()
{
    EffectController* editor = m_effects->GetEffectController();
    if (!editor)
        return;
    const PlayerViewMode mode = ViewModesOf(editor->GetActivatedEditorId()).defaultMode;
    if (m_player->GetPlayerViewMode() != mode && m_outputAvailable) {
        {
            const QSignalBlocker block(m_window->GetPlayerPlaybackControlPanelFromPlayer());
            emit m_window->PlayerViewModeChecked(mode);
        }
        OnChangedPlayerViewMode(mode);
    }
}

// When nothing is left to reset, the view goes back to Input. A hidden window is left alone, so a
// change made while no player is open does not touch the mode.
void PlayerMediator::OnResetActiveChanged(bool active)
{
    if (active || !m_window->isVisible())
        return;
    {
        const QSignalBlocker block(m_window->GetPlayerPlaybackControlPanelFromPlayer());
        emit m_window->PlayerViewModeChecked(PlayerViewModeInput);
    }
    OnChangedPlayerViewMode(PlayerViewModeInput);
}

void PlayerMediator::OnChangedPlayerViewMode(PlayerViewMode mode)
{
    if (mode == PlayerViewModeNone)
        LOG(WARNING) << "Not valid PlayerViewMode";
    // The ignored effects depend on both the tool and the view, so they are set along with the
    // mode, and the rebuild afterwards lets both take effect in what is playing. The thumbnails
    // follow, so the timeline shows the same side as the picture.
    m_player->SetIgnoredEffectList(m_activeEffect, mode);
    m_player->SetPlayerViewMode(mode);
    m_player->OnNeedRebuildNet();
    if (m_frameViewerInteractor)
        m_frameViewerInteractor->SetViewMode(mode);
}

// Answers the panel's own switch. It runs only while the panel's signals are not blocked, so the
// mode stored here is not one set by a tool.
void PlayerMediator::OnPlayerViewModeChanged(PlayerViewMode mode)
{
    if (m_player)
        m_player->SetPlayerViewMode(mode);
    if (m_frameViewerInteractor)
        m_frameViewerInteractor->SetViewMode(mode);
    UpdatePlayerWindowTitle();
    if (m_services.player.settings)
        m_services.player.settings->SetInt(Settings::playerViewMode, mode);
}

// The title is kept because the window's caption is set again at other times, such as a change of
// view. A snapshot is offered only for a file with a picture.
void PlayerMediator::OnPlayingFileChanged(const std::string& title, bool hasVideo)
{
    m_title = QString::fromStdString(title);
    m_toolbar->SetControlEnabled(Converter::Adapters::PlayerToolbarControl::Snapshot, hasVideo);
    m_window->SetAudioTitle(m_title);
    UpdatePlayerWindowTitle();
}

void PlayerMediator::UpdatePlayerWindowTitle()
{
    if (m_window)
        m_window->setWindowTitle(m_title);
}

// Moves the window and the engine together and records the state. Callers compare m_fullscreen
// first, so a repeated request does nothing.
void PlayerMediator::SwitchFullScreen(bool on)
{
    m_window->ToggleFullScreen(on);
    m_player->ToggleFullScreen(on);
    m_fullscreen = on;
}

void PlayerMediator::OnToggleFullScreenMode(bool state)
{
    if (m_window && m_window->isVisible() && state != m_fullscreen)
        SwitchFullScreen(state);
}

void PlayerMediator::OnGoFullscreen()
{
    if (!m_fullscreen)
        SwitchFullScreen(true);
}

void PlayerMediator::OnGoWindowed()
{
    if (m_fullscreen)
        SwitchFullScreen(false);
}

// Leaves full screen first, so the next opening starts in a normal window. The item stays current,
// and play can resume from the list.
void PlayerMediator::OnPlayerClosed()
{
    if (m_fullscreen)
        SwitchFullScreen(false);
    m_window->GetPlayerPlaybackControlPanelFromPlayer()->OnClosePlayer();
    Converter::PlayerStatisticsHandler::GetInstance().PlayerClosed();
    // What the platform handed over while the player was open.
    if (!m_waitingFiles.isEmpty() && m_services.addFiles) {
        // The list is emptied as it is taken, so a second close cannot add the same files again.
        const QStringList files = std::exchange(m_waitingFiles, {});
        // Queued, so the files are added from the event loop and not in the middle of the window's
        // closing. The list is copied into the call, and Qt drops the call if this object goes
        // first.
        QMetaObject::invokeMethod(this, [this, files] { m_services.addFiles(files); }, Qt::QueuedConnection);
    }
}

// Blocking empties the player just as selecting uid 0 does. Unblocking brings nothing back: m_uid
// stays 0 until an item is selected or played again.
void PlayerMediator::OnBlockInterface(bool block)
{
    if (!block)
        return;
    m_player->StopPlayback();
    m_effects->SetPlayingItemUid(0);
    m_player->Clear();
    m_uid = 0;
}

// Keeps the item current, unlike a block of the interface.
void PlayerMediator::PlayerStop() { m_player->StopPlayback(); }

// Suggests a file name that is not taken yet, in the snapshot folder or, failing that, the library
// folder. The result is empty when there is no current item.
QString PlayerMediator::ProposedSnapshotPath() const
{
    auto item = m_itemSource.GetItemByUid(m_uid);
    if (!item)
        return {};
    const auto& settings = m_services.player.settings;
    const QString format =
        QString::fromStdString(settings ? settings->GetString(Settings::snapshotFormat, Settings::snapshotFormatDefault)
                                        : Settings::snapshotFormatDefault);
    const QString library = Util::GetTavrinLibraryPath(
        QString::fromStdString(settings ? settings->GetString(Settings::tavrinLibrary, Settings::tavrinLibraryDefault)
                                        : Settings::tavrinLibraryDefault));
    QString folder = settings ? QString::fromStdString(settings->GetString(Settings::snapshotDestinationPath, library.toStdString()))
                              : library;
    // A stored folder may have been deleted since. The library folder then takes its place; mkdir
    // makes only its last level and does nothing if it exists.
    if (!QFileInfo(folder).isDir()) {
        folder = library;
        QDir().mkdir(folder);
    }
    // baseName stops at the first dot: holiday.part1.mp4 gives holiday.
    const QString base = QFileInfo(QString::fromStdString(item->GetSourcePath().utf8string())).baseName();
    const QString stem = QDir::toNativeSeparators(QDir(folder).filePath(base));
    QString proposed = QStringLiteral("%1.%2").arg(stem, format);
    // Counts up to the first free name: if clip.png and clip (1).png exist, clip (2).png is
    // proposed. The stem is joined with +, not passed to arg, so a percent sign followed by a
    // digit in a file name is not taken for a placeholder.
    for (int n = 1; QFileInfo::exists(proposed); ++n)
        proposed = stem + QStringLiteral(" (%1).%2").arg(n).arg(format);
    return proposed;
}

void PlayerMediator::OnSaveSnapshot()
{
    auto item = m_itemSource.GetItemByUid(m_uid);
    if (!item)
        return;
    // Read before the dialog opens, so a position that moves on while the user picks a name does
    // not change the requested time.
    const int64_t time = m_window->GetPlayerPlaybackControlPanelFromPlayer()->GetCurrentPlaybackTime();
    const auto& settings = m_services.player.settings;
    const QString format =
        QString::fromStdString(settings ? settings->GetString(Settings::snapshotFormat, Settings::snapshotFormatDefault)
                                        : Settings::snapshotFormatDefault);
    const QString target = m_services.askSnapshotTarget(m_window, ProposedSnapshotPath(), Converter::Snapshot::GetExtFilter(format));
    if (target.isEmpty())
        return;
    // The Output view's snapshot holds what the file will: the picture shown, with the edits.
    // The watermark pages draw their overlay over a picture played without it, so there the
    // picture is made again with every edit of the item being edited.
    QImage shown;
    // In the Input view the picture stays null, and the frame is read from the source file further
    // down.
    if (m_player->GetPlayerViewMode() == PlayerViewModeOutput) {
        const bool overlaid = m_activeEffect == GUI_EFFECT_WATERMARK || m_activeEffect == GUI_EFFECT_CAPTIONS;
        // On the two overlay pages the editor's copy of the item is used, as it holds edits not
        // yet applied. If the editor has no such copy, the picture on screen is taken instead.
        if (const auto edited = overlaid ? m_effects->GetEffectController()->GetItemByUid(m_uid) : nullptr)
            shown = Converter::Snapshot::OutputPicture(*edited, time);
        else if (const auto* video = m_player->GetVideoWindow())
            shown = video->CurrentPicture();
    }
    bool saved = false;
    // A null picture means the Input view or no picture to be had from the player; the frame at
    // the saved time is then taken from the source file, without edits.
    if (!shown.isNull())
        saved = Converter::Snapshot::SavePicture(shown, target, settings.get());
    else
        saved = settings ? Converter::Snapshot::SaveSnapshotAndRemember(*settings, item->GetSourcePath(), time, target)
                         : Converter::Snapshot::SaveSnapshot(item->GetSourcePath(), time, target);
    if (!saved)
        m_services.alert(tr("Snapshot error"), tr("The snapshot could not be saved"));
}

// Takes files handed over by the platform. They are copied into a list of strings first, because
// the forwarded call may not rely on the caller's vector.
void PlayerMediator::OnAddFiles(const std::vector<ioPath>& files)
{
    QStringList list;
    for (const auto& f : files)
        list << QString::fromStdString(f.utf8string());
    // Whether the window is open is tested when the forwarded call runs, not when the files
    // arrive. Files held back here are picked up by OnPlayerClosed.
    m_forwarder.Forward([this, list] {
        if (m_window && m_window->isVisible())
            m_waitingFiles += list;  // added once the player closes
        else if (m_services.addFiles)
            m_services.addFiles(list);
    });
}

}  // namespace Tavrin

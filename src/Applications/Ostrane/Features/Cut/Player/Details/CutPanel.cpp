#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"

#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/Runner/ITranscoder.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutController.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutItemPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/TranscoderController.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/UndoRedoPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Details/TrimSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/TimelinePresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ZoomPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/FrameViewer.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/ZoomControls.h"
#include "Gui/Details/TimeScale.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutInteractor.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutActionFactory.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/UndoRedoInteractor.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItemEditor.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {

namespace {

// Widgets are owned by their Qt parent; the presenters only hold them.
template <class T>
std::shared_ptr<T> Borrowed(T* widget)
{
    return std::shared_ptr<T>(widget, [](T*) {});
}

QString Tr(const char* text) { return QCoreApplication::translate("TrimWindow", text); }

}  // namespace

// The trim page as the interactor sees it.
struct CutEditor : Entities::IItemEditor {
    std::function<void(bool)> enableControls;
    std::function<void(bool)> enableReset;
    Core::EventHandlerList<Entities::IItemEditorPublisher> observers;

    void RegisterEventHandler(Entities::IItemEditorPublisher* o) override { observers.Add(o); }
    void UnregisterEventHandler(Entities::IItemEditorPublisher* o) override { observers.Remove(o); }
    bool IsEffectApplied() const override { return false; }
    void Changed() override {}
    void ChangeState(Type type, bool on) override
    {
        if (type == ResetButton && enableReset)
            enableReset(on);
    }
    void ApplyEffect() override {}
    void Reset() override { observers.Execute(&Entities::IItemEditorPublisher::OnReset); }
    void HandleEditorClosed() override { observers.Execute(&Entities::IItemEditorPublisher::OnEditorClosed); }
    void SetControlsEnabled(bool on) override
    {
        if (enableControls)
            enableControls(on);
    }
};

// The player as the interactor sees it.
struct CutPlayer : Entities::IPlayer {
    QPointer<PlayerControlPanel> panel;
    bool playing = false;
    Core::EventHandlerList<Entities::IPlayerEventObserver> observers;

    void RegisterEventHandler(Entities::IPlayerEventObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(Entities::IPlayerEventObserver* o) override { observers.Remove(o); }
    State GetState() const override { return playing ? State::Playing : State::Paused; }
    void SetState(State state) override
    {
        if (panel && (state == State::Playing) != playing)
            panel->ClickPlayPause();
    }
    void SetPosition(std::int64_t) override {}
    std::int64_t GetPosition() const override { return panel ? panel->GetCurrentPlaybackTime() : 0; }
    void SetPlaying(bool on)
    {
        if (on == playing)
            return;
        playing = on;
        observers.Execute(&Entities::IPlayerEventObserver::OnUpdatePausePlaybackState, GetState());
    }
};

struct CutPanel::Impl {
    IDataItemSourceChangeable& items;
    Services services;
    QPointer<PlayerControlPanel> playerPanel;
    std::uint32_t uid = 0;
    std::int64_t fromPlayer = -1;
    QPushButton* toggle = nullptr;
    QFrame* body = nullptr;
    Timeline* timeline = nullptr;
    ZoomSlider* zoomSlider = nullptr;
    FrameViewer* viewer = nullptr;
    ZoomScrollBar* scrollBar = nullptr;
    ::Tavrin::Gui::Details::TimeScale* scale = nullptr;
    PlayerCutControls* controls = nullptr;
    TrimSettingsWidget* side = nullptr;
    QPushButton* apply = nullptr;
    QPushButton* reset = nullptr;

    std::shared_ptr<Entities::DataItemProxy> item = std::make_shared<Entities::DataItemProxy>();
    std::shared_ptr<CutEditor> editor = std::make_shared<CutEditor>();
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

    explicit Impl(IDataItemSourceChangeable& i) : items(i) {}

    void Changed()
    {
        if (uid)
            items.NotifyItemChanged(uid);
    }
};

CutPanel::CutPanel(PlayerControlPanel* playerPanel, IDataItemSourceChangeable& items, Services services, QWidget* parent)
    : QFrame(parent), m_impl(MakePropagateConst<Impl>(items))
{
    setObjectName("cutPanel");
    auto& d = *m_impl;
    d.services = std::move(services);
    d.playerPanel = playerPanel;
    d.player->panel = playerPanel;

    d.toggle = new QPushButton(QString::fromUtf8("✂ ") + Tr("Trim"), this);
    d.toggle->setObjectName("cutPanelToggleButton");
    d.toggle->setCheckable(true);
    d.toggle->setFocusPolicy(Qt::NoFocus);
    d.body = new QFrame(this);
    d.body->setObjectName("cutPanelBody");
    d.controls = new PlayerCutControls(d.body);
    d.timeline = new Timeline(d.body);
    d.zoomSlider = new ZoomSlider(d.body);
    d.viewer = new FrameViewer(d.timeline, this);
    d.scrollBar = new ZoomScrollBar(d.body);
    d.scale = new ::Tavrin::Gui::Details::TimeScale(d.body);
    d.scale->SetMargin(d.timeline->pixelMargin());
    d.side = new TrimSettingsWidget(d.body);
    d.side->setFixedWidth(320);
    d.apply = new QPushButton(Tr("Apply"), d.body);
    d.apply->setObjectName("cutApplyButton");
    d.reset = new QPushButton(Tr("Reset"), d.body);
    d.reset->setObjectName("cutResetButton");
    for (auto* b : {d.apply, d.reset})
        b->setFocusPolicy(Qt::NoFocus);

    auto* header = new QHBoxLayout;
    header->addWidget(d.toggle);
    header->addStretch(1);
    auto* tools = new QHBoxLayout;
    tools->addWidget(d.zoomSlider);
    tools->addSpacing(16);
    tools->addWidget(d.reset);
    tools->addWidget(d.apply);
    tools->addStretch(1);
    tools->addWidget(d.controls);
    auto* left = new QVBoxLayout;
    left->addLayout(tools);
    left->addWidget(d.scale);
    left->addWidget(d.timeline);
    left->addWidget(d.scrollBar);
    left->addStretch(1);
    auto* bodyRow = new QHBoxLayout(d.body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->addLayout(left, 1);
    bodyRow->addWidget(d.side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 4, 16, 8);
    layout->addLayout(header);
    layout->addWidget(d.body, 1);
    d.body->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto timeline = Borrowed<Timeline>(d.timeline);
    auto controls = Borrowed<PlayerCutControls>(d.controls);
    d.zoom = std::make_shared<Adapters::ZoomPresenter>(timeline, controls, Borrowed<ZoomSlider>(d.zoomSlider),
                                                       Borrowed<ZoomScrollBar>(d.scrollBar),
                                                       Borrowed<::Tavrin::Gui::Details::TimeScale>(d.scale), nullptr);
    d.timelinePresenter = std::make_shared<Adapters::TimelinePresenter>(d.zoom, timeline, controls);
    d.panelPresenter = std::make_shared<Adapters::CutItemPanelPresenter>(d.side->GetCutItemCollectionPanel());
    d.cutPresenter = std::make_shared<Adapters::CutPresenter>(d.timelinePresenter, d.panelPresenter);
    d.undoRedoPresenter = std::make_shared<Adapters::UndoRedoPresenter>(controls);
    d.undoRedo = std::make_shared<UseCases::UndoRedoInteractor>(d.cutPresenter, d.undoRedoPresenter,
                                                                std::make_shared<UseCases::CutActionFactory>());
    d.controller = std::make_shared<Adapters::CutController>(d.item);
    d.saver = std::make_shared<Adapters::TranscoderController>(d.services.makeRunner ? d.services.makeRunner() : nullptr);
    d.editor->enableReset = [this](bool on) { m_impl->reset->setEnabled(on); };
    d.editor->enableControls = [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(m_impl->apply), static_cast<QWidget*>(m_impl->reset),
                           static_cast<QWidget*>(m_impl->controls), static_cast<QWidget*>(m_impl->timeline),
                           static_cast<QWidget*>(m_impl->toggle)})
            w->setEnabled(on);
    };
    UseCases::CutInteractor::Services interactorServices;
    interactorServices.reveal = d.services.reveal;
    interactorServices.saveFailed = d.services.saveFailed;
    d.interactor = std::make_unique<UseCases::CutInteractor>(d.item, d.editor, d.player, d.cutPresenter, d.controller, d.saver,
                                                             d.undoRedo, nullptr, nullptr, interactorServices);

    connect(d.toggle, &QPushButton::toggled, this, &CutPanel::SetOpen);
    connect(d.apply, &QPushButton::clicked, this, [this] {
        auto& m = *m_impl;
        // The cut is written afresh from the fragments shown, so a restored fragment comes back.
        m.interactor->ResetCut();
        m.interactor->ApplyCut();
        m.Changed();
        emit CutApplied(m.uid);
    });
    connect(d.reset, &QPushButton::clicked, this, [this] {
        auto& m = *m_impl;
        m.interactor->ResetAllIntervals();
        m.interactor->RestoreTimelineIntervals();
        m.Changed();
        emit CutApplied(m.uid);
    });
    connect(d.timeline, &Timeline::PlaybackTimeChanged, this, [this] {
        auto& m = *m_impl;
        const std::int64_t position = m.timeline->GetPlaybackPosition();
        if (!m.playerPanel || !IsOpen() || position == m.fromPlayer)
            return;
        // Seeks the player as the user would with its own timeline.
        m.playerPanel->Timeline()->setValue(static_cast<int>(position / 1000));
    });
    if (playerPanel)
        connect(playerPanel, &PlayerControlPanel::PlaybackPositionShown, this, [this](std::int64_t position) {
            auto& m = *m_impl;
            if (!IsOpen())
                return;
            m.fromPlayer = position;
            m.timelinePresenter->SetPlaybackMarkerPosition(position);
        });
}

CutPanel::~CutPanel()
{
    auto& d = *m_impl;
    d.editor->HandleEditorClosed();
    delete d.viewer;
    // The presenters hold the Qt-owned widgets: they go before the widgets do.
    d.interactor.reset();
    d.saver.reset();
    d.undoRedo.reset();
    d.undoRedoPresenter.reset();
    d.cutPresenter.reset();
    d.panelPresenter.reset();
    d.timelinePresenter.reset();
    d.zoom.reset();
}

void CutPanel::SetItem(std::uint32_t uid)
{
    auto& d = *m_impl;
    auto item = uid ? d.items.GetItemByUid(uid) : nullptr;
    if (uid == d.uid && item == d.item->GetActiveItem())
        return;
    d.editor->HandleEditorClosed();
    d.interactor->ClearTimelineIntervals();
    // The cleared controller removed nothing of the new item: it had no item yet.
    d.uid = item ? uid : 0;
    d.item->SetActiveItem(item);
    d.viewer->SetItem(item ? item->GetSourcePath() : ioPath());
    d.toggle->setEnabled(item != nullptr);
    if (IsOpen())
        d.interactor->RestoreTimelineIntervals();
}

void CutPanel::SetOpen(bool open)
{
    auto& d = *m_impl;
    if (d.toggle->isChecked() != open) {
        const QSignalBlocker block(d.toggle);
        d.toggle->setChecked(open);
    }
    if (open == d.body->isVisible())
        return;
    d.body->setVisible(open);
    if (open) {
        if (d.playerPanel)
            d.playerPanel->SwitchToInputMode();  // fragments are in source time
        d.interactor->RestoreTimelineIntervals();
        if (d.playerPanel) {
            d.fromPlayer = d.playerPanel->GetCurrentPlaybackTime();
            d.timelinePresenter->SetPlaybackMarkerPosition(d.fromPlayer);
        }
    } else {
        d.editor->HandleEditorClosed();
    }
}

bool CutPanel::IsOpen() const { return m_impl->body->isVisible() || m_impl->toggle->isChecked(); }
void CutPanel::SetPlaying(bool playing) { m_impl->player->SetPlaying(playing); }
void CutPanel::AddDestinationDirectoryMediator(DirectoryMediator* mediator) { m_impl->saver->AddDestinationDirectoryMediator(mediator); }
Timeline* CutPanel::GetTimeline() const { return m_impl->timeline; }
PlayerCutControls* CutPanel::GetCutControls() const { return m_impl->controls; }
CutItemCollectionPanel* CutPanel::GetSegmentPanel() const { return m_impl->side->GetCutItemCollectionPanel(); }
QPushButton* CutPanel::GetApplyButton() const { return m_impl->apply; }
QPushButton* CutPanel::GetResetButton() const { return m_impl->reset; }
QPushButton* CutPanel::GetToggleButton() const { return m_impl->toggle; }

}  // namespace Tavrin::Converter::Details

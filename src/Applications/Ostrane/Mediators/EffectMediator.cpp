/*
 * Builds the effects controller, then joins its signals to those of the tab bar and the effects
 * panel, both reached through the controller's player widget. Almost all the work is the wiring in
 * the constructor: clicks go from the widgets to the controller, and its state changes go back to
 * the widgets or are re-emitted as this object's own signals. A tab switch ends in
 * OnEffectActivated, which records the open effect; the Apply handler reads that record later. The
 * order in which the slots are connected is part of the behaviour, so lines there cannot be moved
 * freely.
 */
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"

#include "App/Application.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/TemporaryFiles/TemporaryFiles.h"
#include "Editor/Details/SubtitleEditorPanelProxy.h"
#include "Subtitles/Details/TrackEditorPanel.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "src/Applications/Ostrane/Features/Item/Entities/ItemEditorProxy.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include <QToolButton>

namespace Tavrin {

// The panel and the tool bar are read from m_controller, so it must stay declared before them in
// the class: members are initialised in the order of declaration, not of this list.
EffectMediator::EffectMediator(IDataItemSourceChangeable& source, EffectController::Services services)
    : m_controller(std::make_shared<EffectController>(source, std::move(services))),
      m_panel(m_controller->GetPlayerWidget()->GetEffectsWidget()),
      m_toolBar(m_controller->GetPlayerWidget()->GetEffectsToolBar()),
      m_activeEffect(GUI_EFFECT_NONE)
{
    // A plain pointer for the connections below; m_controller keeps the object alive.
    EffectController* c = m_controller.get();
    // The panel shows the page, then the controller switches the editor, then the rest.
    connect(m_toolBar, &EffectsToolBar::EffectActivated, m_panel, &EffectsWidget::ShowEffectSettings);
    // Qt runs the direct slots of one signal in the order they were connected. This line must
    // therefore stay after ShowEffectSettings and before the connection to OnEffectActivated
    // further down.
    connect(m_toolBar, &EffectsToolBar::EffectActivated, c, &EffectController::ActivateEditor);
    // This choice is made inside the watermark page and does not come through the tool bar's
    // signal, so the editor switch and the mediator's own step are called by hand, in the same
    // order as for a tab click.
    connect(m_panel->GetWatermarkPage(), &WatermarkWidget::ImageWatermarkActivated, this, [this, c] {
        c->ActivateEditor(GUI_EFFECT_WATERMARK);
        OnEffectActivated(GUI_EFFECT_WATERMARK);
    });
    // As above with the captions id, so m_activeEffect tells captions from an image watermark
    // although both are chosen on one page.
    connect(m_panel->GetWatermarkPage(), &WatermarkWidget::CaptionsActivated, this, [this, c] {
        c->ActivateEditor(GUI_EFFECT_CAPTIONS);
        OnEffectActivated(GUI_EFFECT_CAPTIONS);
    });
    connect(m_toolBar, &EffectsToolBar::EffectActivated, this, &EffectMediator::OnEffectActivated);
    // OnApply runs first, so the player turns to the output view only after the crop was handed
    // over. For another active effect the player mode stays as it is.
    connect(m_panel->GetActionApplyEffect(), &QToolButton::clicked, c, [this, c] {
        c->OnApply();
        // An applied crop is seen in the output view.
        if (m_activeEffect == GUI_EFFECT_CROP)
            Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(
                Converter::UseCases::IPlayerWindowPresenter::OutputMode);
    }, Qt::DirectConnection);
    connect(m_panel->GetActionResetEffect(), &QToolButton::clicked, c, &EffectController::OnReset, Qt::DirectConnection);
    connect(m_panel->GetActionDone(), &QToolButton::clicked, c, &EffectController::HandlePlayerClose);
    // From here signals are chained to signals: the controller's emission becomes this object's,
    // with no slot between them.
    connect(c, &EffectController::UpdatePlayer, this, &EffectMediator::NeedRebuildNet);
    connect(c, &EffectController::RequestModeIn, this, &EffectMediator::RequestModeIn);
    connect(c, &EffectController::RequestModeOut, this, &EffectMediator::RequestModeOut);
    // The lambda takes the ids by value, so it has its own copy to move into the re-emitted
    // signal.
    connect(c, &EffectController::ApplyEffectToAll, this,
            [this](std::uint32_t uid, std::vector<std::string> ids) { emit ApplyEffectToAll(uid, std::move(ids)); });
    connect(c, &EffectController::ItemChanged, this, &EffectMediator::ItemChanged);
    connect(m_panel, &EffectsWidget::SubtitlesIndexChanged, this, &EffectMediator::SubtitlesIndexChanged);
    // While the subtitle panel holds a dialog open, the tabs, Done and Reset wait.
    if (const auto subtitles = Converter::Editor::Details::SubtitleEditorPanelProxy::GetInstance()->GetEditingPanel())
        subtitles->SetDisableEditorHandler([this](bool enabled) { OnControlsEnable(enabled); });
    // The opposite direction: the controller reports its state, and the panel and the tool bar
    // adjust their buttons and marks.
    connect(c, &EffectController::ApplyActiveChanged, m_panel, &EffectsWidget::OnApplyActiveChanged);
    connect(c, &EffectController::ResetActiveChanged, m_panel, &EffectsWidget::OnResetActiveChanged);
    connect(c, &EffectController::EffectApplyedChanged, m_panel, &EffectsWidget::UpdateLabelState);
    connect(c, &EffectController::SetApplyToAllVisible, m_panel, &EffectsWidget::ToggleApplyToAllVisibility);
    connect(c, &EffectController::EditorEffectAppliedChanged, m_toolBar, &EffectsToolBar::SetEffectApplied);
    connect(c, &EffectController::AvailableEffectsChanged, m_toolBar, &EffectsToolBar::UpdateAvailableEffectsButtons);
    // Both settings pages receive the request, whichever of them is open.
    connect(this, &EffectMediator::ResendActiveEffectSettings, m_panel->GetCaptionsWidget(), &CaptionsSettingsWidget::ResendEffectSettings);
    connect(this, &EffectMediator::ResendActiveEffectSettings, m_panel->GetWatermarkSettingsWidget(),
            &WatermarkSettingsWidget::ResendEffectSettings);
    connect(Converter::Entities::ItemEditorProxy::GetInstance(), &Converter::Entities::ObjectProxy::ControlsEnableRequsted, this,
            &EffectMediator::OnControlsEnable);
    // Caption pictures live in the user's private temporary folder, never beside it.
    if (const auto customization = App::Application::GetCustomizationManager())
        m_panel->GetCaptionsWidget()->SetPictureFolder(App::GetProductTemporaryFilesDir(customization->GetProductId()));
}

// QObject would drop the connections by itself, but only in its base destructor, after the members
// here are gone. The explicit disconnect closes that gap, in which OnControlsEnable would still
// use m_toolBar and m_panel.
EffectMediator::~EffectMediator()
{
    // The trim tool tells the process-wide editor proxy that it closes while the window that
    // holds the tool bar and the panel is being taken down: nothing here may answer then.
    disconnect(Converter::Entities::ItemEditorProxy::GetInstance(), nullptr, this, nullptr);
}

void EffectMediator::SetPlayingItemUid(std::uint32_t uid) { m_controller->SetCurrentItem(uid); }

void EffectMediator::SetEffectParameterChangeHandler(IEffectParameterChangeHandler* handler)
{
    m_panel->GetCaptionsWidget()->SetEffectParameterChangeHandler(handler);
    m_panel->GetWatermarkSettingsWidget()->SetEffectParameterChangeHandler(handler);
}

void EffectMediator::InitEffectCoordinator(QPointer<PlayerEffectCoordinator> coordinator)
{
    m_controller->InitializeEffectCoordinator(coordinator);
}

// Goes to the tool bar and not to OnEffectActivated, which alone would switch neither the page nor
// the editor.
void EffectMediator::ActivateEffect(const std::string& id) { m_toolBar->ActivateEffect(id); }

// The last step of a switch, for tab clicks and for the two choices on the watermark page. It does
// not compare with the previous effect, so a repeated id sets the same state and emits again.
void EffectMediator::OnEffectActivated(const std::string& id)
{
    // Stored before the signal below, so a listener that calls GetActiveEffect already gets the
    // new id.
    m_activeEffect = id;
    // Apply has no meaning on the trim page: its cut is committed when it is left.
    m_panel->GetActionApplyEffect()->setVisible(id != GUI_EFFECT_TRIM);
    // The trim editor shows its cut tools over the player's controls while its tab is open.
    if (PlayerControlPanel* panel = m_controller->GetPlayerPlaybackControlPanel()) {
        // Each id other than trim hides the markers, even when they were not showing. Without a
        // control panel only this part is skipped; the signal still goes out.
        if (id == GUI_EFFECT_TRIM)
            panel->ShowCutMarkers();
        else
            panel->HideCutMarkers();
    }
    emit EffectActivated(id);
}

// Sets the state outright and keeps no count: after two calls with false, one call with true
// enables the controls again. Apply is not touched here.
void EffectMediator::OnControlsEnable(bool enabled)
{
    m_toolBar->setEnabled(enabled);
    m_panel->GetActionDone()->setEnabled(enabled);
    m_panel->GetActionResetEffect()->setEnabled(enabled);
}

}  // namespace Tavrin

/*
 * Runs the player window as an editor for one item at a time. SetCurrentItem clones the model's
 * item; pages and tools change that clone, OnItemChanged compares it with the model to set the
 * Apply state, and Commit copies it back and takes a new clone. Since a new clone is a new object,
 * HandItemToTools has to follow. ActivateEditor switches pages and asks about unapplied changes,
 * while OnApply, OnReset, DiscardChanges and OnDone act on the page named by m_activeId. Closing
 * the window ends in HandlePlayerClose, which runs OnDone first and then clears the session.
 */
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorTabs.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutItemSplitter.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/ApplyEffectsDialog.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/OGLEffectsController.h"
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"
#include "src/Applications/Ostrane/Effect/StabilizerSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropAreaPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropController.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerController.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/CropInteractor.h"
#include "src/Applications/Ostrane/Features/Rotate/Adapters/RotateController.h"
#include "src/Applications/Ostrane/Features/Rotate/UseCases/RotateInteractor.h"
#include "src/Applications/Ostrane/Effect/SubtitlesSettingsProxy.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include <glog/logging.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSettings>
#include <QToolButton>

#include <algorithm>

namespace Tavrin {
namespace {

const char* kRememberedKey = "Effects/rememberedEffectAction";
constexpr int kRememberedUndefined = 0;
constexpr int kRememberedApply = 1;
constexpr int kRememberedReject = 2;

// Returns 0 for apply, 1 for don't apply and 2 for closed without a choice; OnDone and
// ActivateEditor read these codes. A remembered answer skips the dialog, and a remembered value
// other than the apply one counts as don't apply.
int AskWithDialog()
{
    QSettings settings;
    const int remembered = settings.value(kRememberedKey, kRememberedUndefined).toInt();
    if (remembered != kRememberedUndefined)
        return remembered == kRememberedApply ? 0 : 1;
    ApplyEffectsDialog dialog(QApplication::activeWindow());
    const int result = dialog.exec();
    // Asked before the result is read: closing the dialog also ends as not accepted, so it would
    // pass for Don't Apply and could even be remembered as that.
    if (dialog.ClosedWithoutChoice())
        return 2;
    const bool apply = result == QDialog::Accepted;
    if (dialog.RememberChecked())
        settings.setValue(kRememberedKey, apply ? kRememberedApply : kRememberedReject);
    return apply ? 0 : 1;
}

}  // namespace

EffectController::EffectController(IDataItemSourceChangeable& source, Services services, QObject* parent)
    : QObject(parent), m_source(source), m_services(std::move(services)), m_window(std::make_unique<PlayerWidget>())
{
    // Both services are optional: without them the controller asks and warns with dialogs of its
    // own, so the later calls need no check.
    if (!m_services.askApply)
        m_services.askApply = AskWithDialog;
    if (!m_services.alert)
        m_services.alert = [](const QString& title, const QString& text) {
            QMessageBox::critical(QApplication::activeWindow(), title, text);
        };
    EffectsWidget* panel = GetEffectsWidget();
    m_visualEffects = std::make_unique<Converter::OGLEffectsController>(panel->GetEffectsSettingsWidget());
    m_rotateController = std::make_shared<Converter::Adapters::RotateController>();
    m_cropController = std::make_shared<Converter::Adapters::CropController>();
    InitEditors();
    // Closing the window as the editor is Done: unapplied changes are asked about.
    connect(m_window.get(), &PlayerWidget::PlayerCloseRequest, this, [this] {
        // In other states of the window the request is left alone here.
        if (m_window->GetState() == PlayerStateEditor)
            HandlePlayerClose();
    });
    connect(panel, &EffectsWidget::ApplyToAllWasTriggered, this, [this](bool on) {
        m_applyToAll = on;
        Converter::EditorCommonStatisticsHandler::GetInstance().OnAppliedToAllChanged(on);
    });
    InitCropAndRotate();
    EffectsToolBar* bar = m_window->GetEffectsToolBar();
    // Tabs whose tools are not built into the editor are not shown.
    for (const std::string& id : {GUI_EFFECT_SUBTITLES, GUI_EFFECT_CROP, GUI_EFFECT_TRIM})
        if (auto* b = bar->GetButton(id); b && !m_editors.count(id))
            b->hide();
}

EffectController::~EffectController()
{
    // The crop and rotate parts and the visual effects were given presenters and pages from the
    // panel, so they go first and the window that holds the panel goes last.
    m_cropPresenter->SetCropAreaPresenter(nullptr);
    m_cropInteractor.reset();
    m_cropPresenter.reset();
    m_rotateInteractor.reset();
    m_visualEffects.reset();
    m_window.reset();
}

void EffectController::InitCropAndRotate()
{
    EffectsWidget* panel = GetEffectsWidget();
    m_rotateInteractor = std::make_unique<Converter::UseCases::RotateInteractor>(m_rotateController, panel->GetRotatePresenter());
    // The picture's rectangle comes in device pixels of the player window itself.
    QPointer<PlayerWidget> window(m_window.get());
    // The ratio is asked for at each call, as the window may have moved to another screen; with
    // the window gone it is 1.0.
    m_cropPresenter = std::make_shared<Converter::Adapters::CropPresenter>(
        panel->GetCropPanelPresenter(), [window] { return window ? window->devicePixelRatioF() : 1.0; });
    m_cropInteractor = std::make_unique<Converter::UseCases::CropInteractor>(m_cropPresenter, m_cropController,
                                                                             Converter::Adapters::PlayerController::GetInstanse(),
                                                                             Converter::Adapters::PlayerWindowPresenter::GetInstanse());
    // Runs after the rotate tool has updated its effect. A quarter turn swaps width and height, so
    // the crop's resolution is refreshed before OnItemChanged updates the preview.
    m_rotateInteractor->SetAfterUpdateEffectCallBack([this] {
        SetResetActive(true);
        m_cropInteractor->RefreshResolution();
        OnItemChanged();
        // The turned picture is seen in the output view.
        emit m_window->PlayerViewModeChecked(PlayerViewModeOutput);
    });
    // The rotate tool keeps its own apply-to-all state; this callback and the connection below
    // carry a change on either side to the other.
    m_rotateInteractor->SetApplyToAllTriggeredCallBack([this](bool on) {
        m_applyToAll = on;
        GetEffectsWidget()->SetApplyToAll(on);
    });
    connect(panel, &EffectsWidget::ApplyToAllWasTriggered, this, [this](bool on) { m_rotateInteractor->SetApplyToAll(on); });
    m_cropInteractor->SetCallBack([this] {
        SetResetActive(true);
        OnItemChanged();
    });
}

// Call this after m_item is replaced: the tools would otherwise still be set to the earlier clone,
// which Commit or DiscardChanges has dropped, and their edits would miss the new one.
void EffectController::HandItemToTools()
{
    m_visualEffects->SetCurrentItem(m_item);
    m_rotateController->SetCurrentItem(m_item);
    m_cropController->SetCurrentItem(m_item);
}

PlayerControlPanel* EffectController::GetPlayerPlaybackControlPanel() const
{
    return m_window->GetPlayerPlaybackControlPanelFromPlayer();
}

QStackedWidget* EffectController::GetPlayerStackedWidget() const { return m_window->GetPlayerStackedWidgetFromPlayer(); }

EffectsWidget* EffectController::GetEffectsWidget() const { return m_window->GetEffectsWidget(); }

void EffectController::InitEditors()
{
    EffectsWidget* panel = GetEffectsWidget();
    m_editors[GUI_EFFECT_ADJUST_AUDIO] = panel->GetAdjustAudioSettingsWidget();
    m_editors[GUI_EFFECT_ADJUST_COLORS] = panel->GetAdjustVideoSettingsWidget();
    m_editors[GUI_EFFECT_EFFECTS] = panel->GetEffectsSettingsWidget();
    m_editors[GUI_EFFECT_CAPTIONS] = panel->GetCaptionsWidget();
    m_editors[GUI_EFFECT_WATERMARK] = panel->GetWatermarkSettingsWidget();
    // One page serves two ids, so loops over m_editors reach it twice; what they call on it must
    // bear being repeated.
    m_editors[GUI_EFFECT_CROP] = m_editors[GUI_EFFECT_ROTATE] = panel->GetCropSettingsWidget();
    m_editors[GUI_EFFECT_SUBTITLES] = panel->GetSubtitlesSettingsProxy();
    panel->GetCaptionsWidget()->SetAlert([this](const QString& title, const QString& text) { m_services.alert(title, text); });
    panel->GetWatermarkSettingsWidget()->SetAlert([this](const QString& title, const QString& text) { m_services.alert(title, text); });
    // The stabiliser page is built and registered with the source too, so its records are
    // honoured, but no tab opens it.
    panel->GetStabilizerSettingsWidget()->SetItemSource(this);
    // The trim page is the player's control panel, whose trim editor asks to apply.
    PlayerControlPanel* trim = GetPlayerPlaybackControlPanel();
    m_editors[GUI_EFFECT_TRIM] = trim;
    connect(trim, &PlayerControlPanel::RequestApply, this, &EffectController::OnApply);
    for (const std::string& id : {GUI_EFFECT_CROP, GUI_EFFECT_ADJUST_AUDIO, GUI_EFFECT_ADJUST_COLORS, GUI_EFFECT_EFFECTS,
                                  GUI_EFFECT_CAPTIONS, GUI_EFFECT_WATERMARK, GUI_EFFECT_SUBTITLES, GUI_EFFECT_TRIM}) {
        // The crop page serves the rotate id too; it is connected once, under the crop id.
        Converter::AbstractItemEditor* page = m_editors[id];
        // The controller itself is the pages' item source, so GetItemByUid gives them the working
        // clone and not the model's item.
        page->SetItemSource(this);
        // Connected before the signal is passed on: Qt calls slots in the order of connection, so
        // the Apply state is up to date when outside listeners hear of the change.
        connect(page, &Converter::AbstractItemEditor::ItemChanged, this, &EffectController::OnItemChanged);
        connect(page, &Converter::AbstractItemEditor::ItemChanged, this, &EffectController::ItemChanged);
        connect(page, &Converter::AbstractItemEditor::ChangeResetState, this, &EffectController::SetResetActive);
        connect(page, &Converter::AbstractItemEditor::ChangeApplyState, this, &EffectController::SetApplyActive);
        if (id != GUI_EFFECT_CAPTIONS && id != GUI_EFFECT_WATERMARK)  // the two share one tab's indicator
            connect(page, &Converter::AbstractItemEditor::ChangeAppliedState, this, [this, id](bool applied) { Report(id, applied); });
        else
            connect(page, &Converter::AbstractItemEditor::ChangeAppliedState, this, [this, id](bool applied) {
                SetEffectApplyed(applied);
                emit EditorEffectAppliedChanged(id, applied);
            });
    }
}

std::shared_ptr<DataItem> EffectController::GetItemByUid(std::uint32_t uid) const
{
    // A uid other than the current one yields null, even if the model knows that item.
    return m_item && m_item->GetUid() == uid ? m_item : nullptr;
}

void EffectController::SetApplyActive(bool on)
{
    // The signal goes out on a real change only, so callers may set the same state repeatedly. The
    // two setters below work alike.
    if (m_applyActive != on) {
        m_applyActive = on;
        emit ApplyActiveChanged(on);
    }
}

void EffectController::SetResetActive(bool on)
{
    if (m_resetActive != on) {
        m_resetActive = on;
        emit ResetActiveChanged(on);
    }
}

void EffectController::SetEffectApplyed(bool on)
{
    if (m_effectApplyed != on) {
        m_effectApplyed = on;
        emit EffectApplyedChanged(on);
    }
}

void EffectController::Report(const std::string& id, bool applied)
{
    SetEffectApplyed(applied);
    emit EditorEffectAppliedChanged(id, applied);
    // The shared page is connected under the crop id alone, so its state is repeated for the
    // rotate id.
    if (id == GUI_EFFECT_CROP)
        emit EditorEffectAppliedChanged(GUI_EFFECT_ROTATE, applied);
}

void EffectController::SetCurrentItem(std::uint32_t uid)
{
    // Dropped first: uid 0 or an unknown one leaves the controller with no item, which
    // ActivateEditor, OnApply, OnReset and OnDone check for before they do anything.
    m_item.reset();
    if (uid == 0)
        return;
    const auto item = m_source.GetItemByUid(uid);
    if (!item)
        return;
    m_item = item->Clone(true);
    // Needed before UpdateAppliedEditorsEffects, which asks the rotate and crop controllers about
    // this item.
    HandItemToTools();
    for (auto& [id, page] : m_editors)
        page->OnActiveItemChanged(uid);
    // Told separately because the stabiliser page is not in m_editors.
    GetEffectsWidget()->GetStabilizerSettingsWidget()->OnActiveItemChanged(uid);
    const EffectsAvailability a = m_item->GetEffectsAvailabilitySettings();
    emit AvailableEffectsChanged(a.hasVideo != 0, a.hasAudio != 0, a.isImage != 0, a.picturePreset != 0);
    UpdateAppliedEditorsEffects();
}

void EffectController::UpdateAppliedEditorsEffects()
{
    if (!m_item)
        return;
    for (auto& [id, page] : m_editors) {
        // Both ids lead to the same page, so each is answered by its own tool controller instead.
        if (id == GUI_EFFECT_ROTATE)
            emit EditorEffectAppliedChanged(id, m_rotateController->IsEffectFinded());
        else if (id == GUI_EFFECT_CROP)
            emit EditorEffectAppliedChanged(id, m_cropController->IsEffectFinded());
        else
            emit EditorEffectAppliedChanged(id, page->IsAppliedEffect());
    }
}

void EffectController::OnItemChanged()
{
    if (!m_item || !GetCurrentEditor())
        return;
    const auto model = m_source.GetItemByUid(m_item->GetUid());
    if (!model)
        return;
    // Compared afresh each time, so a change taken back by hand can turn Apply off again.
    if (m_activeId != GUI_EFFECT_STABILIZER)
        SetApplyActive(*model != *m_item);
    // Captions and watermarks being placed are drawn by the overlay, not by the preview's net.
    if (!m_coordinator || (m_activeId != GUI_EFFECT_CAPTIONS && m_activeId != GUI_EFFECT_WATERMARK))
        emit UpdatePlayer();
}

// Needs m_item, which both callers have checked. Pages that write to the clone at once show up in
// the comparison; the last line catches a page that has only raised its Apply state, unless its
// settings are still the default ones.
bool EffectController::NeedAsk() const
{
    const auto model = m_source.GetItemByUid(m_item->GetUid());
    Converter::AbstractItemEditor* page = GetCurrentEditor();
    if (!model || !page)
        return false;
    if (*model != *m_item)
        return true;
    return m_applyActive && !page->HasDefaultSettings();
}

void EffectController::ActivateEditor(const std::string& id)
{
    if (!m_item || !m_source.GetItemByUid(m_item->GetUid()))
        return;
    if (!GetEditor(id)) {
        LOG(WARNING) << "No editor page for " << id;
        return;
    }
    // m_activeId still names the page being left, which OnApply and DiscardChanges below depend
    // on.
    if (GetCurrentEditor() && m_activeId != id) {
        // Decided before the crop tool and the trim panel wind up, while the page is as the user
        // left it.
        const bool ask = m_activeId != GUI_EFFECT_TRIM && NeedAsk();
        if (m_activeId == GUI_EFFECT_CROP)
            m_cropInteractor->DeInit();
        if (m_activeId == GUI_EFFECT_TRIM)
            GetPlayerPlaybackControlPanel()->IntervalErased();  // the cut is committed, never asked about
        if (ask) {
            if (ShowApplyDialog() == 0)
                OnApply();
            else
                DiscardChanges();
        }
    }
    // OnApply and DiscardChanges make the old page active again, so the pages are switched off
    // here, after the question, and the new one is switched on below.
    for (auto& [key, page] : m_editors)
        page->SetEditorInactive();
    // Has to run before m_activeId changes, as it closes the session of the tab named there.
    if (m_activeId != id)
        CloseTabStatistics();
    GetEditor(id)->SetEditorActive();
    emit RequestModeOut();
    if (const auto model = m_source.GetItemByUid(m_item->GetUid()))
        model->SetEditorPageId(id);
    m_activeId = id;
    if (m_coordinator)
        m_coordinator->SetCurrentEffect(id);
    // Also lets go of a frame left from the crop page, which would catch the mouse over
    // another page's overlay.
    UpdatePresenters();
    if (id == GUI_EFFECT_CROP) {
        // Comes after UpdatePresenters, so that with a coordinator the tool starts with the crop
        // area already connected.
        m_cropInteractor->Init();
        // On this tab Reset is offered for a turn as well as for a crop.
        SetResetActive(m_cropController->IsEffectFinded() || m_rotateController->IsEffectFinded());
    }
    if (Converter::EditorTabStatisticsHandler* tab = Converter::EditorTabForPage(id))
        tab->OnTabOpened();
    emit SetApplyToAllVisible(id != GUI_EFFECT_CROP && id != GUI_EFFECT_TRIM && id != GUI_EFFECT_SUBTITLES);
}

void EffectController::Commit()
{
    const auto model = m_source.GetItemByUid(m_item->GetUid());
    if (!model)
        return;
    // The settings are copied into the model's object, which stays in place for others who hold
    // it. The clone is then taken anew, so the next comparison starts from what the model really
    // took.
    model->ApplySettingsFromItem(*m_item);
    m_item = model->Clone(true);
}

void EffectController::CloseTabStatistics()
{
    if (Converter::EditorTabStatisticsHandler* tab = Converter::EditorTabForPage(m_activeId))
        tab->OnTabClosed();
}

void EffectController::ReopenTabStatistics()
{
    // The page is set up again after Apply and Reset; its statistics session goes on.
    if (Converter::EditorTabStatisticsHandler* tab = Converter::EditorTabForPage(m_activeId)) {
        tab->OnTabClosed();
        tab->OnTabOpened();
    }
}

void EffectController::OnApply()
{
    if (!m_item)
        return;
    const bool stabilising = m_activeId == GUI_EFFECT_STABILIZER && IsAppliedEffect(GUI_EFFECT_EFFECTS);
    const bool effects = m_activeId == GUI_EFFECT_EFFECTS && IsAppliedEffect(GUI_EFFECT_STABILIZER);
    if (stabilising || effects) {
        m_services.alert(tr("Incompatible Tools"), tr("Using Stabilization and Effects tools at the same time is not supported."));
        // Not just a refusal: the page's effects are reset, and OnReset commits that to the model.
        OnReset();
        return;
    }
    Converter::AbstractItemEditor* page = GetCurrentEditor();
    if (!page || !m_source.GetItemByUid(m_item->GetUid()))
        return;
    // The order counts: the page writes to the clone, Commit moves that to the model and makes a
    // new clone, and only then are the page and the tools set up again on it.
    page->ApplyEffect();
    Commit();
    if (m_activeId != GUI_EFFECT_TRIM)  // the trim editor tells its own applies
        Converter::EditorCommonStatisticsHandler::GetInstance().OnApplyEffect();
    ReopenTabStatistics();
    page->SetEditorActive();
    HandItemToTools();
    const std::uint32_t uid = m_item->GetUid();
    m_source.NotifyItemChanged(uid);
    // Compares the new clone with the model, so the Apply state follows the commit.
    OnItemChanged();
    if (m_applyToAll && m_activeId != GUI_EFFECT_TRIM && m_activeId != GUI_EFFECT_SUBTITLES) {
        std::vector<std::string> ids = page->GetEffectClassIds();
        // A crop is not spread to other items: from the Crop tab only the transpose and flip ids
        // go out.
        ids.erase(std::remove(ids.begin(), ids.end(), std::string(Proc::SettingsEffectCrop::CLASS_ID)), ids.end());
        emit ApplyEffectToAll(uid, ids);
    }
}

void EffectController::OnReset()
{
    Converter::AbstractItemEditor* page = GetCurrentEditor();
    if (!m_item || !page || !m_source.GetItemByUid(m_item->GetUid()))
        return;
    // Captions and watermarks are told apart by tag, so resetting one keeps the other.
    const std::string tag = m_activeId == GUI_EFFECT_CAPTIONS || m_activeId == GUI_EFFECT_WATERMARK ? m_activeId : std::string();
    if (m_activeId == GUI_EFFECT_CROP) {
        // Turns and mirrors live under the rotate id, the crop under its own.
        if (m_rotateController->IsEffectFinded())
            page->ResetEffects(GUI_EFFECT_ROTATE);
        if (m_cropController->IsEffectFinded())
            page->ResetEffects(GUI_EFFECT_CROP);
        // Only here: it takes the crop off the item, which another page's Reset must keep.
        m_cropInteractor->ResetToDefault();
    }
    page->ResetEffects(tag);
    Commit();
    Converter::EditorCommonStatisticsHandler::GetInstance().OnResetClicked();
    Converter::EditorCommonStatisticsHandler::GetInstance().OnResetEffect();
    ReopenTabStatistics();
    // Off and on again, so that the page starts over from the new clone.
    page->SetEditorInactive();
    page->SetEditorActive();
    HandItemToTools();
    m_source.NotifyItemChanged(m_item->GetUid());
    OnItemChanged();
}

void EffectController::DiscardChanges()
{
    // Only what was not applied goes: the working copy is the model's item again, with the
    // effects applied earlier, and the page shows that.
    Converter::AbstractItemEditor* page = GetCurrentEditor();
    const auto model = m_item ? m_source.GetItemByUid(m_item->GetUid()) : nullptr;
    if (!page || !model)
        return;
    m_item = model->Clone(true);
    HandItemToTools();
    page->SetEditorInactive();
    page->OnActiveItemChanged(m_item->GetUid());
    page->SetEditorActive();
    OnItemChanged();
}

void EffectController::OnDone()
{
    if (!m_item || !GetCurrentEditor() || !m_source.GetItemByUid(m_item->GetUid()))
        return;
    if (m_activeId == GUI_EFFECT_TRIM) {
        GetPlayerPlaybackControlPanel()->IntervalErased();
    } else if (NeedAsk()) {
        // An answer other than 0 or 1 leaves the clone alone and ends OnDone before the split.
        const int r = ShowApplyDialog();
        if (r == 0)
            OnApply();
        else if (r == 1)
            DiscardChanges();
        else
            return;
    }
    // On whichever tab Done comes: the fragments marked on the Trim tab are the item's.
    SplitIntoFragmentsIfAsked();
    // The split may have changed the model's item; if the source no longer has it, the old clone
    // stays.
    if (const auto model = m_source.GetItemByUid(m_item->GetUid()))
        m_item = model->Clone(true);
    HandItemToTools();
}

void EffectController::SplitIntoFragmentsIfAsked()
{
    // At Done, not each time the Trim tab is left, so one session adds one set.
    const auto presenter = GetPlayerPlaybackControlPanel()->GetCutPresenter();
    // The fragments are cut from the model's item; by now the unapplied changes have been applied
    // or dropped.
    const auto model = m_source.GetItemByUid(m_item->GetUid());
    const auto collection = m_itemCollection.lock();
    if (!collection || !presenter || !model)
        return;
    auto item = std::make_shared<Converter::Entities::DataItemProxy>();
    item->SetActiveItem(model);
    // The fragments replace the item: left in the list it would be converted whole as well.
    Converter::UseCases::CutItemSplitter splitter(item, presenter, nullptr, *collection);
    splitter.KeepOriginalItem(false);
    splitter.SplitCutIntervals();
}

void EffectController::HandlePlayerClose()
{
    m_cropInteractor->DeInit();
    if (GetCurrentEditor()) {
        // m_activeId must still be set here: OnDone works on the page it names.
        OnDone();
        for (auto& [id, page] : m_editors)
            page->SetEditorInactive();
    }
    CloseTabStatistics();
    // Cleared before the window is closed: should closing bring the request back here, there is no
    // current editor and the question is not asked twice.
    m_activeId.clear();
    if (m_coordinator)
        m_coordinator->SetCurrentEffect(GUI_EFFECT_NONE);
    UpdatePresenters();
    if (m_window->isVisible())
        m_window->close();
}

void EffectController::ResetEffectsForItem(std::uint32_t uid, const std::set<std::string>& ids)
{
    // Replaces the working clone, so changes not yet applied from it are lost before the reset
    // begins.
    SetCurrentItem(uid);
    if (!m_item)
        return;
    for (const auto& id : ids) {
        Converter::AbstractItemEditor* page = GetEditor(id);
        if (!page)
            continue;
        // A page that is not open is made active just for its reset and then switched off again;
        // an open one stays on.
        const bool active = page->IsEditorActive();
        if (!active)
            page->SetEditorActive();
        if (id == GUI_EFFECT_ROTATE || id == GUI_EFFECT_CROP)
            page->ResetEffects(id);
        else
            page->ResetEffects({});
        if (id == GUI_EFFECT_CROP)
            m_cropInteractor->ResetToDefault();
        if (!active)
            page->SetEditorInactive();
        // Committed after each id, so the next page works on a clone that already lacks the
        // effects reset before.
        Commit();
    }
    HandItemToTools();
    m_source.NotifyItemChanged(uid);
    OnItemChanged();
    if (auto* page = GetCurrentEditor())
        page->OnActiveItemChanged(uid);
}

void EffectController::InitializeEffectCoordinator(QPointer<PlayerEffectCoordinator> coordinator)
{
    m_coordinator = coordinator;
    if (!m_coordinator)
        return;
    EffectsWidget* panel = GetEffectsWidget();
    // From here the coordinator can pass frame changes to these pages: the captions page takes
    // them in SettingsChanged, the crop page ignores them.
    m_coordinator->RegisterListener(GUI_EFFECT_CROP, panel->GetCropSettingsWidget());
    m_coordinator->RegisterListener(GUI_EFFECT_CAPTIONS, panel->GetCaptionsWidget());
    m_coordinator->RegisterListener(GUI_EFFECT_WATERMARK, panel->GetWatermarkSettingsWidget());
}

void EffectController::UpdatePresenters()
{
    // Null takes the crop area away, for use with no coordinator.
    m_cropPresenter->SetCropAreaPresenter(m_coordinator ? m_coordinator->GetCropAreaPresenter() : nullptr);
}

void EffectController::SetNormalizeVolumeMode() { GetEffectsWidget()->GetAdjustAudioSettingsWidget()->SetNormalizeVolumeMode(); }

bool EffectController::IsAppliedEffect(const std::string& id) const
{
    if (id == GUI_EFFECT_STABILIZER)
        return GetEffectsWidget()->GetStabilizerSettingsWidget()->IsAppliedEffect();
    const auto* page = GetEditor(id);
    return page && page->IsAppliedEffect();
}

std::string EffectController::GetActivatedEditorId() const { return GetEditor(m_activeId) ? m_activeId : std::string(); }

Converter::AbstractItemEditor* EffectController::GetCurrentEditor() const { return GetEditor(m_activeId); }

Converter::AbstractItemEditor* EffectController::GetEditor(const std::string& id) const
{
    // Uses find because operator[] would add a null page for an unknown id, and the loops over
    // m_editors call their pages unchecked.
    const auto it = m_editors.find(id);
    return it == m_editors.end() ? nullptr : it->second;
}

// A service given as askApply has to keep AskWithDialog's codes: 0, 1 and 2.
int EffectController::ShowApplyDialog() const { return m_services.askApply(); }

}  // namespace Tavrin

#pragma once
// The hub of the effects editor: owns the player window with its editor panel, keeps the
// edited item as a private deep copy (the working copy), registers the pages under their
// effect ids, switches the active page and carries out Apply, Reset and Done between the
// working copy and the model's item. It is itself the item source of the pages and of the
// player, so both see the working copy with its unapplied changes. GUI thread.
#include "Transcoder/IDataItemSource.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class QStackedWidget;

namespace Tavrin::Converter::Entities {
class IItemCollection;
}

namespace Tavrin {

class EffectsWidget;
class AdjustAudioSettingsWidget;
class PlayerControlPanel;
class PlayerEffectCoordinator;
class PlayerWidget;
namespace Converter {
class AbstractItemEditor;
class OGLEffectsController;
namespace Adapters {
class CropController;
class CropPresenter;
class RotateController;
}  // namespace Adapters
namespace UseCases {
class CropInteractor;
class RotateInteractor;
}  // namespace UseCases
}  // namespace Converter

class EffectController : public QObject, public IDataItemSource {
    Q_OBJECT
public:
    struct Services {
        // Asks whether to apply unsaved changes: 0 apply, 1 don't apply, 2 closed without a
        // choice. Default: the apply dialog, with the remembered answer kept in the settings.
        std::function<int()> askApply;
        // Tells the user something went wrong. Default: a message box.
        std::function<void(const QString& title, const QString& text)> alert;
    };

    EffectController(IDataItemSourceChangeable& source, Services services = {}, QObject* parent = nullptr);
    ~EffectController() override;

    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override;

    void SetCurrentItem(std::uint32_t uid);
    void ActivateEditor(const std::string& id);
    void OnApply();
    void OnReset();
    // "Don't Apply": drops the unapplied changes of the page shown, nothing else.
    void DiscardChanges();
    void OnDone();
    void ResetEffectsForItem(std::uint32_t uid, const std::set<std::string>& ids);
    void HandlePlayerClose();
    // Where an item cut into separate files puts its fragments' items; none: no split.
    void SetItemCollection(std::weak_ptr<Converter::Entities::IItemCollection> collection) { m_itemCollection = std::move(collection); }
    void SetNormalizeVolumeMode();
    // The player's overlay: the pages placed on the picture become its listeners.
    void InitializeEffectCoordinator(QPointer<PlayerEffectCoordinator> coordinator);
    // The crop presenter takes the coordinator's crop frame, if it has one.
    void UpdatePresenters();

    bool IsAppliedEffect(const std::string& id) const;
    std::string GetActivatedEditorId() const;
    Converter::AbstractItemEditor* GetCurrentEditor() const;
    Converter::AbstractItemEditor* GetEditor(const std::string& id) const;
    PlayerWidget* GetPlayerWidget() const { return m_window.get(); }
    PlayerControlPanel* GetPlayerPlaybackControlPanel() const;
    QStackedWidget* GetPlayerStackedWidget() const;
    EffectsWidget* GetEffectsWidget() const;
    bool IsApplyActive() const { return m_applyActive; }
    bool IsResetActive() const { return m_resetActive; }
    bool IsApplyToAll() const { return m_applyToAll; }
    void SetApplyActive(bool on);
    void SetResetActive(bool on);
    void SetEffectApplyed(bool on);
    int ShowApplyDialog() const;

signals:
    void ItemChanged();
    void UpdatePlayer();
    void RequestModeIn();
    void RequestModeOut();
    void ApplyActiveChanged(bool state);
    void ResetActiveChanged(bool state);
    void EffectApplyedChanged(bool state);
    void SetApplyToAllVisible(bool state);
    void EditorEffectAppliedChanged(const std::string& effectId, bool applied);
    void AvailableEffectsChanged(bool hasVideo, bool hasAudio, bool isImage, bool picturePreset);
    void ApplyEffectToAll(std::uint32_t itemUid, std::vector<std::string> effectsGroup);

private:
    void InitEditors();
    void SplitIntoFragmentsIfAsked();
    void InitCropAndRotate();
    void HandItemToTools();
    void OnItemChanged();
    void Commit();
    void Report(const std::string& id, bool applied);
    void CloseTabStatistics();
    void ReopenTabStatistics();
    void UpdateAppliedEditorsEffects();
    bool NeedAsk() const;

    IDataItemSourceChangeable& m_source;
    Services m_services;
    std::unique_ptr<PlayerWidget> m_window;
    QPointer<PlayerEffectCoordinator> m_coordinator;
    std::shared_ptr<DataItem> m_item;
    std::unordered_map<std::string, Converter::AbstractItemEditor*> m_editors;
    bool m_applyActive = false;
    bool m_resetActive = false;
    bool m_effectApplyed = false;
    bool m_applyToAll = false;
    std::unique_ptr<Converter::OGLEffectsController> m_visualEffects;
    std::shared_ptr<Converter::Adapters::RotateController> m_rotateController;
    std::unique_ptr<Converter::UseCases::RotateInteractor> m_rotateInteractor;
    std::unique_ptr<Converter::UseCases::CropInteractor> m_cropInteractor;
    std::shared_ptr<Converter::Adapters::CropController> m_cropController;
    std::weak_ptr<Converter::Entities::IItemCollection> m_itemCollection;
    std::shared_ptr<Converter::Adapters::CropPresenter> m_cropPresenter;
    std::string m_activeId;
};

}  // namespace Tavrin

#pragma once
// Owns the effects editor's controller and wires it to the editor's widgets in the player
// window (the tool bar of tabs and the panel with its Apply, Reset and Done), and re-publishes
// the controller's signals, so the player mediator and the orchestrator talk to one object.
// The player mediator drives it: which item is edited and which tab opens. GUI thread.
#include "src/Applications/Ostrane/Effect/EffectController.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin {

class EffectsToolBar;
class EffectsWidget;
class IDataItemSourceChangeable;
class IEffectParameterChangeHandler;
class PlayerEffectCoordinator;

class EffectMediator : public QObject {
    Q_OBJECT
public:
    explicit EffectMediator(IDataItemSourceChangeable& source, EffectController::Services services = {});
    ~EffectMediator() override;

    EffectController* GetEffectController() const { return m_controller.get(); }
    void SetPlayingItemUid(std::uint32_t uid);
    // Selects the tab as a click would.
    void ActivateEffect(const std::string& id);
    std::string GetActiveEffect() const { return m_activeEffect; }
    // The player's overlay: the captions and image-watermark pages send it their state.
    void SetEffectParameterChangeHandler(IEffectParameterChangeHandler* handler);
    void InitEffectCoordinator(QPointer<PlayerEffectCoordinator> coordinator);

signals:
    void PausePlayback();
    void NeedRebuildNet();
    void VisibleChangesApplied(uint32_t uid, bool visible);
    void EffectActivated(const std::string& id);
    void ResendActiveEffectSettings();
    void DoneClicked();
    void ItemChanged();
    void RequestModeIn();
    void RequestModeOut();
    void ApplyEffectToAll(unsigned int uid, std::vector<std::string> effectIds);
    void SubtitlesIndexChanged(uint32_t uid);

public slots:
    void OnEffectActivated(const std::string& id);
    void OnControlsEnable(bool enabled);

private:
    std::shared_ptr<EffectController> m_controller;
    EffectsWidget* m_panel;
    EffectsToolBar* m_toolBar;
    std::string m_activeEffect;
};

}  // namespace Tavrin

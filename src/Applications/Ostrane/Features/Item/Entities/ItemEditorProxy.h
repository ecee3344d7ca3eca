#pragma once
// The trim page behind IItemEditor, and the process-wide relay of the editors' requests
// to enable or disable the surrounding controls. Safe after the page is gone.
#include "src/Applications/Ostrane/Features/Item/Entities/IItemEditor.h"

#include <QObject>
#include <QPointer>

namespace Tavrin {
class PlayerControlPanel;
}

namespace Tavrin::Converter::Entities {

class ObjectProxy : public QObject {
    Q_OBJECT
signals:
    void ControlsEnableRequsted(bool on);
};

class ItemEditorProxy : public IItemEditor {
public:
    explicit ItemEditorProxy(PlayerControlPanel* panel);
    ~ItemEditorProxy() override;

    static ObjectProxy* GetInstance();

    void RegisterEventHandler(IItemEditorPublisher* observer) override;
    void UnregisterEventHandler(IItemEditorPublisher* observer) override;
    bool IsEffectApplied() const override;
    void Changed() override;
    void ChangeState(Type type, bool on) override;
    void ApplyEffect() override;
    void Reset() override;
    void HandleEditorClosed() override;
    void SetControlsEnabled(bool on) override;

private:
    Core::EventHandlerList<IItemEditorPublisher> m_observers;
    QPointer<PlayerControlPanel> m_panel;
};

}  // namespace Tavrin::Converter::Entities

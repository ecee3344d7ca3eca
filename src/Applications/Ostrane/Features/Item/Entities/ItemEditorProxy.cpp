/*
 * Carries the cut feature's commands to the player's control panel, largely by emitting the
 * panel's own signals, and passes reset and close notices to the registered observers. The panel
 * is held in a QPointer, which becomes null when the widget is destroyed, so calls test it before
 * use. One static relay object, shared by the whole process, announces when surrounding controls
 * should be enabled or disabled.
 */
#include "src/Applications/Ostrane/Features/Item/Entities/ItemEditorProxy.h"

#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"

namespace Tavrin::Converter::Entities {

ItemEditorProxy::ItemEditorProxy(PlayerControlPanel* panel) : m_panel(panel) {}
ItemEditorProxy::~ItemEditorProxy() = default;

ObjectProxy* ItemEditorProxy::GetInstance()
{
    static ObjectProxy* instance = new ObjectProxy;  // lives until exit
    return instance;
}

void ItemEditorProxy::RegisterEventHandler(IItemEditorPublisher* observer)
{
    if (observer)
        m_observers.Add(observer);
}

void ItemEditorProxy::UnregisterEventHandler(IItemEditorPublisher* observer)
{
    if (observer)
        m_observers.Remove(observer);
}

bool ItemEditorProxy::IsEffectApplied() const { return m_panel && m_panel->IsAppliedEffect(); }

void ItemEditorProxy::Changed()
{
    if (m_panel)
        emit m_panel->ItemChanged();
}

void ItemEditorProxy::ChangeState(Type type, bool on)
{
    if (!m_panel)
        return;
    if (type == ResetButton)
        emit m_panel->ChangeResetState(on);
    else if (type == ApplyButton)
        emit m_panel->ChangeApplyState(on);
}

void ItemEditorProxy::ApplyEffect()
{
    if (!m_panel)
        return;
    // The panel applies first, so slots of RequestApply run after its own step.
    m_panel->ApplyEffect();
    emit m_panel->RequestApply();
}

void ItemEditorProxy::Reset() { m_observers.Execute(&IItemEditorPublisher::OnReset); }

void ItemEditorProxy::HandleEditorClosed() { m_observers.Execute(&IItemEditorPublisher::OnEditorClosed); }

void ItemEditorProxy::SetControlsEnabled(bool on)
{
    // Sent before the panel test, so listeners hear it even when the page is gone.
    emit GetInstance()->ControlsEnableRequsted(on);
    if (m_panel)
        m_panel->setEnabled(on);
}

}  // namespace Tavrin::Converter::Entities

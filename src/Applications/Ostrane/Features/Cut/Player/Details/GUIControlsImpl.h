#pragma once
// The common body of the player strip's control groups: a map from id to control and the
// observers of clicks. The controls are owned by the map (and by whoever holds them
// through GetNativeControl) while being Qt children of some widget: the group detaches
// them from their Qt parent before it releases them, so they never die with that parent.
// The owner fills the map once with SetControls and then calls ConnectControls.
#include "src/Applications/Ostrane/HotkeyManager.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

namespace Tavrin::Converter::Details {

template <class Interface, class Control>
class GUIControlsImpl : public Interface {
public:
    using Observer = Adapters::IGUIControlsObserver<Control>;

    explicit GUIControlsImpl(QWidget* parent) : m_parent(parent), m_hotkeys(HotkeyManager::Instance()) {}
    ~GUIControlsImpl() override
    {
        for (auto& entry : m_controls)
            if (entry.second)
                entry.second->setParent(nullptr);
        m_controls.clear();
    }
    GUIControlsImpl(const GUIControlsImpl&) = delete;
    GUIControlsImpl& operator=(const GUIControlsImpl&) = delete;

    void RegisterEventHandler(Observer* observer) override { m_observers.Add(observer); }
    void UnregisterEventHandler(Observer* observer) override { m_observers.Remove(observer); }

    bool IsControlEnabled(Control id) const override
    {
        const QWidget* w = Find(id);
        return w && w->isEnabled();
    }
    bool IsControlVisible(Control id) const override
    {
        const QWidget* w = Find(id);
        return w && w->isVisible();
    }
    void SetControlEnabled(Control id, bool enabled) override
    {
        if (QWidget* w = Find(id))
            w->setEnabled(enabled);
    }
    void SetControlVisible(Control id, bool visible) override
    {
        if (QWidget* w = Find(id))
            w->setVisible(visible);
    }
    void ActivateControl(Control id) override
    {
        if (const auto button = GetButton(id))
            button->click();
    }
    std::shared_ptr<QWidget> GetNativeControl(Control id) override
    {
        const auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : it->second;
    }
    std::shared_ptr<QAbstractButton> GetButton(Control id) const
    {
        const auto it = m_controls.find(id);
        if (it == m_controls.end())
            return nullptr;
        return std::dynamic_pointer_cast<QAbstractButton>(it->second);
    }

protected:
    void SetControls(std::map<Control, std::shared_ptr<QWidget>> controls) { m_controls = std::move(controls); }

    // Every button reports its clicks, by mouse, key or ActivateControl, to the observers
    // in registration order, and never takes the keyboard focus.
    void ConnectControls()
    {
        for (const auto& [id, widget] : m_controls)
            if (auto* button = qobject_cast<QAbstractButton*>(widget.get())) {
                QObject::connect(button, &QAbstractButton::clicked, m_parent ? m_parent.data() : button,
                                 [this, id = id] { m_observers.Execute(&Observer::OnControlActivated, id); });
                button->setFocusPolicy(Qt::NoFocus);
            }
    }

    // Widgets owned through the map; deleted with plain delete once the group lets them go.
    template <class W>
    static std::shared_ptr<W> Owned(W* widget)
    {
        return std::shared_ptr<W>(widget);
    }

private:
    QWidget* Find(Control id) const
    {
        const auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : it->second.get();
    }

    Core::EventHandlerList<Observer> m_observers;
    QPointer<QWidget> m_parent;
    std::shared_ptr<App::HotkeyManager> m_hotkeys;  // held for the group's life, as the key bindings need it
    std::map<Control, std::shared_ptr<QWidget>> m_controls;
};

}  // namespace Tavrin::Converter::Details

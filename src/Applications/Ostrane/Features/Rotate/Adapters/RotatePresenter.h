/*
 * Declares the link between the panel's interface and the use case's presenter interface, so
 * neither has to know the other's types. It listens to the panel for its whole lifetime.
 */
#pragma once
// Rotate panel events to the rotate use case, the same action numbers on both sides.
#include "src/Applications/Ostrane/Features/Rotate/Adapters/IRotatePanel.h"
#include "src/Applications/Ostrane/Features/Rotate/UseCases/IRotatePresenter.h"

#include <memory>

namespace Tavrin::Converter::Adapters {

// The observer base is private, so other code cannot call the panel events through this class,
// while its own members can still register it.
class RotatePresenter : public UseCases::IRotatePresenter, private IRotatePanelObserver {
public:
    explicit RotatePresenter(std::shared_ptr<IRotatePanel> panel);
    ~RotatePresenter() override;

    void RegisterEventHandler(UseCases::IRotatePresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IRotatePresenterObserver* observer) override;
    void SetApplyToAll(bool on) override;

private:
    void EffectChanged(const IRotatePanelObserver::EffectType& type) override;
    void OnEffectApplyToAllChanged(bool on) override;
    void OnFindEffectRequest() override;

    Core::EventHandlerList<UseCases::IRotatePresenterObserver> m_observers;
    // Shared ownership keeps the panel alive until the destructor has unregistered from it.
    std::shared_ptr<IRotatePanel> m_panel;
};

}  // namespace Tavrin::Converter::Adapters

/*
 * Declares the use case that stands between panel, controller and host. It observes both the
 * presenter and the controller from construction to destruction, so events can arrive before the
 * host has set its callbacks.
 */
#pragma once
// Panel clicks to the controller, controller updates and the apply-to-all box to the host's
// callbacks. GUI thread.
#include "src/Applications/Ostrane/Features/Rotate/UseCases/IRotateController.h"
#include "src/Applications/Ostrane/Features/Rotate/UseCases/IRotateInteractor.h"

namespace Tavrin::Converter::UseCases {

// The observer bases are public here, so the event methods can also be called from outside.
class RotateInteractor : public IRotateInteractor, public IRotatePresenterObserver, public IRotateControllerObserver {
public:
    RotateInteractor(std::shared_ptr<IRotateController> controller, std::shared_ptr<IRotatePresenter> presenter);
    ~RotateInteractor() override;

    void RegisterEventHandler(IRotateInteractorObserver* observer) override;
    void UnregisterEventHandler(IRotateInteractorObserver* observer) override;
    void SetAfterUpdateEffectCallBack(const std::function<void()>& callBack) override;
    void SetApplyToAllTriggeredCallBack(const std::function<void(bool)>& callBack) override;
    void SetApplyToAll(bool on) override;

    void EffectChanged(const EffectType& type) override;
    void OnEffectApplyToAllChanged(bool on) override;
    void OnFindEffectRequest() override;
    void OnEffectUpdated() override;

private:
    Core::EventHandlerList<IRotateInteractorObserver> m_observers;
    // Shared with the creator, which keeps both collaborators alive until the destructor has
    // unregistered.
    std::shared_ptr<IRotateController> m_controller;
    std::shared_ptr<IRotatePresenter> m_presenter;
    // Holds one callback: setting another replaces it, and an empty one turns the notice off.
    std::function<void()> m_afterUpdate;
    std::function<void(bool)> m_applyToAllTriggered;
    // Starts false and changes when the panel reports its box.
    bool m_applyToAll = false;
};

}  // namespace Tavrin::Converter::UseCases

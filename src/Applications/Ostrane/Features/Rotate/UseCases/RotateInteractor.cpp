/*
 * Connects the rotate panel, the item changes and the host. An action from the presenter goes to
 * the controller, whose OnEffectUpdated comes back here and runs the host's callback. The
 * apply-to-all value is remembered here, so it can be given back when the panel asks.
 */
#include "src/Applications/Ostrane/Features/Rotate/UseCases/RotateInteractor.h"

namespace Tavrin::Converter::UseCases {

RotateInteractor::RotateInteractor(std::shared_ptr<IRotateController> controller, std::shared_ptr<IRotatePresenter> presenter)
    : m_controller(std::move(controller)), m_presenter(std::move(presenter))
{
    // Both arguments must be non-null, since they are used here and in the destructor without a
    // test.
    m_controller->RegisterEventHandler(this);
    m_presenter->RegisterEventHandler(this);
}

RotateInteractor::~RotateInteractor()
{
    m_controller->UnregisterEventHandler(this);
    m_presenter->UnregisterEventHandler(this);
}

void RotateInteractor::RegisterEventHandler(IRotateInteractorObserver* observer) { m_observers.Add(observer); }
void RotateInteractor::UnregisterEventHandler(IRotateInteractorObserver* observer) { m_observers.Remove(observer); }
void RotateInteractor::SetAfterUpdateEffectCallBack(const std::function<void()>& callBack) { m_afterUpdate = callBack; }
void RotateInteractor::SetApplyToAllTriggeredCallBack(const std::function<void(bool)>& callBack) { m_applyToAllTriggered = callBack; }

// The flag follows the panel's box when it reports back, not this request.
void RotateInteractor::SetApplyToAll(bool on) { m_presenter->SetApplyToAll(on); }

void RotateInteractor::EffectChanged(const EffectType& type) { m_controller->SetEffectState(true, type); }

void RotateInteractor::OnEffectApplyToAllChanged(bool on)
{
    // Stored before the host is called, so a find request made from inside the callback gets the
    // new value.
    m_applyToAll = on;
    if (m_applyToAllTriggered)
        m_applyToAllTriggered(on);
}

void RotateInteractor::OnFindEffectRequest() { m_presenter->SetApplyToAll(m_applyToAll); }

void RotateInteractor::OnEffectUpdated()
{
    // The callback is optional; an empty std::function would throw when called.
    if (m_afterUpdate)
        m_afterUpdate();
}

}  // namespace Tavrin::Converter::UseCases

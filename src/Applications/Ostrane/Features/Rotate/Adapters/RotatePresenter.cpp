/*
 * Relays panel events to the use case's observers and passes the apply-to-all state back to the
 * panel. The two sides have separate enums, so an action is converted by its number on the way
 * through.
 */
#include "src/Applications/Ostrane/Features/Rotate/Adapters/RotatePresenter.h"

namespace Tavrin::Converter::Adapters {

using Observer = UseCases::IRotatePresenterObserver;

// The panel must not be null: it is used here and again in the destructor.
RotatePresenter::RotatePresenter(std::shared_ptr<IRotatePanel> panel) : m_panel(std::move(panel))
{
    m_panel->RegisterEventHandler(this);
}

RotatePresenter::~RotatePresenter() { m_panel->UnregisterEventHandler(this); }

void RotatePresenter::RegisterEventHandler(Observer* observer) { m_observers.Add(observer); }
void RotatePresenter::UnregisterEventHandler(Observer* observer) { m_observers.Remove(observer); }
void RotatePresenter::SetApplyToAll(bool on) { m_panel->SetApplyToAll(on); }

void RotatePresenter::EffectChanged(const IRotatePanelObserver::EffectType& type)
{
    const int value = static_cast<int>(type);
    // Checked against the first and last enumerators before the cast: 0 to 3 pass, while -1 or 4
    // is dropped without a notice.
    if (value < Observer::RotateCounterClockwise || value > Observer::FlipHorizontally)
        return;
    const auto useCaseType = static_cast<Observer::EffectType>(value);
    m_observers.Execute(&Observer::EffectChanged, useCaseType);
}

void RotatePresenter::OnEffectApplyToAllChanged(bool on) { m_observers.Execute(&Observer::OnEffectApplyToAllChanged, on); }
void RotatePresenter::OnFindEffectRequest() { m_observers.Execute(&Observer::OnFindEffectRequest); }

}  // namespace Tavrin::Converter::Adapters

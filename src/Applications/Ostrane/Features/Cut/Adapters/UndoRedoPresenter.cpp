/*
 * Relays in two directions: undo and redo events from the controls go out to the observers, and
 * enabled states go back in to the controls. Null controls are allowed and turn the presenter into
 * a silent one.
 */
#include "src/Applications/Ostrane/Features/Cut/Adapters/UndoRedoPresenter.h"

namespace Tavrin::Converter::Adapters {

struct UndoRedoPresenter::Impl : IUndoRedoControlsObserver {
    std::shared_ptr<IUndoRedoControls> controls;
    Core::EventHandlerList<UseCases::IUndoRedoPresenterObserver> observers;

    void OnUndo() override { observers.Execute(&UseCases::IUndoRedoPresenterObserver::OnUndo); }
    void OnRedo() override { observers.Execute(&UseCases::IUndoRedoPresenterObserver::OnRedo); }
};

UndoRedoPresenter::UndoRedoPresenter(std::shared_ptr<IUndoRedoControls> controls) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->controls = std::move(controls);
    if (m_impl->controls)
        m_impl->controls->RegisterEventHandler(m_impl.get());
}

UndoRedoPresenter::~UndoRedoPresenter()
{
    // Must come before m_impl dies: the controls are shared and may outlive the presenter, and
    // they were given a raw pointer to Impl.
    if (m_impl->controls)
        m_impl->controls->UnregisterEventHandler(m_impl.get());
}

void UndoRedoPresenter::RegisterEventHandler(UseCases::IUndoRedoPresenterObserver* o) { m_impl->observers.Add(o); }
void UndoRedoPresenter::UnregisterEventHandler(UseCases::IUndoRedoPresenterObserver* o) { m_impl->observers.Remove(o); }

void UndoRedoPresenter::SetEnabled(Control control, bool enabled)
{
    if (m_impl->controls)
        m_impl->controls->SetControlEnabled(control, enabled);
}

}  // namespace Tavrin::Converter::Adapters

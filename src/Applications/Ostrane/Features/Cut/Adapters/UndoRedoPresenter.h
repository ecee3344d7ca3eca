/*
 * Declares a presenter that shares ownership of the button controls and hides its event handling
 * in Impl, so the controls register Impl and not the presenter itself.
 */
#pragma once
// Connects the history to the undo and redo buttons.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/IUndoRedoControls.h"

#include <memory>

namespace Tavrin::Converter::Adapters {

class UndoRedoPresenter : public UseCases::IUndoRedoPresenter {
public:
    explicit UndoRedoPresenter(std::shared_ptr<IUndoRedoControls> controls);
    ~UndoRedoPresenter() override;

    void RegisterEventHandler(UseCases::IUndoRedoPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IUndoRedoPresenterObserver* observer) override;
    // Has no effect when the presenter was built with null controls.
    void SetEnabled(Control control, bool enabled) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters

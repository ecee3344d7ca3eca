/*
 * Declares a per-button enabled state and the observer that hears of undo and redo requests.
 * Control is an alias of the use case's own type, so a value passes between the layers without
 * conversion.
 */
#pragma once
// The undo and redo buttons of the cut controls.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/IUndoRedoPresenter.h"

namespace Tavrin::Converter::Adapters {

class IUndoRedoControlsObserver;

class IUndoRedoControls : public Core::EventPublisher<IUndoRedoControlsObserver> {
public:
    using Control = UseCases::IUndoRedoPresenter::Control;
    virtual bool IsControlEnabled(Control control) const = 0;
    virtual void SetControlEnabled(Control control, bool enabled) = 0;
};

class IUndoRedoControlsObserver {
public:
    virtual void OnUndo() = 0;
    virtual void OnRedo() = 0;
    virtual ~IUndoRedoControlsObserver() = default;
};

}  // namespace Tavrin::Converter::Adapters

#pragma once
// The undo and redo buttons as the history sees them.
#include "Core/EventHandlerList.h"

#include <cstdint>

namespace Tavrin::Converter::UseCases {

class IUndoRedoPresenterObserver;

class IUndoRedoPresenter : public Core::EventPublisher<IUndoRedoPresenterObserver> {
public:
    enum class Control : std::int32_t { Undo = 0, Redo = 1 };
    virtual void SetEnabled(Control control, bool enabled) = 0;
};

class IUndoRedoPresenterObserver {
public:
    virtual void OnUndo() = 0;
    virtual void OnRedo() = 0;
    virtual ~IUndoRedoPresenterObserver() = default;
};

}  // namespace Tavrin::Converter::UseCases

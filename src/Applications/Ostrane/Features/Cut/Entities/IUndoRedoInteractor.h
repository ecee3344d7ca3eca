#pragma once
// The cut editor's history: records fragment-list changes only between Begin and End.
namespace Tavrin::Converter::Entities {

class IUndoRedoInteractor {
public:
    virtual void BeginChangesHistory() = 0;
    virtual void EndChangesHistory() = 0;
    // Forgets both stacks and stops recording; the buttons follow at the next Begin.
    virtual void Clear() = 0;
    virtual ~IUndoRedoInteractor() = default;
};

}  // namespace Tavrin::Converter::Entities

#pragma once
// Records every change of the fragment list reported by the cut presenter as an action and
// replays them on undo and redo. Stacks have no depth limit. GUI thread.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IUndoRedoInteractor.h"

#include <cstddef>
#include <memory>

namespace Tavrin::Converter::UseCases {

class ICutPresenter;
class IUndoRedoPresenter;
class ICutActionFactory;

class UndoRedoInteractor : public Entities::IUndoRedoInteractor {
public:
    UndoRedoInteractor(std::shared_ptr<ICutPresenter> cutPresenter, std::shared_ptr<IUndoRedoPresenter> undoRedoPresenter,
                       std::shared_ptr<ICutActionFactory> actionFactory);
    ~UndoRedoInteractor() override;

    void BeginChangesHistory() override;
    void EndChangesHistory() override;
    void Clear() override;

    std::size_t UndoDepth() const;
    std::size_t RedoDepth() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::UseCases

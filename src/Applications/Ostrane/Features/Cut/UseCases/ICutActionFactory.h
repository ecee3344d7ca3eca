/*
 * Creates the undoable actions that UndoRedoInteractor stacks, behind an interface so that another
 * maker can be passed in.
 */
#pragma once
#include "src/Applications/Ostrane/Features/Cut/Entities/ICutAction.h"

#include <memory>

namespace Tavrin::Converter::UseCases {

class ICutPresenter;

class ICutActionFactory {
public:
    // previous is the fragment list before the change and next the one after it. The history reads
    // previous back from an action when it folds a saved mark into it.
    virtual std::shared_ptr<Entities::ICutAction> CreateCutAction(const std::shared_ptr<ICutPresenter>& presenter,
                                                                  const std::vector<Entities::CutInterval>& previous,
                                                                  const std::vector<Entities::CutInterval>& next) = 0;
    virtual ~ICutActionFactory() = default;
};

// Used by UndoRedoInteractor when it is given no factory.
class CutActionFactory : public ICutActionFactory {
public:
    std::shared_ptr<Entities::ICutAction> CreateCutAction(const std::shared_ptr<ICutPresenter>& presenter,
                                                          const std::vector<Entities::CutInterval>& previous,
                                                          const std::vector<Entities::CutInterval>& next) override;
};

}  // namespace Tavrin::Converter::UseCases

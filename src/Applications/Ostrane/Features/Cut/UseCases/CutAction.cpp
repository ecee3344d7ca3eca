/*
 * Undoes and redoes one change of the fragment list by handing the presenter the whole list from
 * before or after it. The action holds its own copies, so later edits do not alter it.
 */
#include "src/Applications/Ostrane/Features/Cut/UseCases/CutAction.h"

#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutActionFactory.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"

namespace Tavrin::Converter::UseCases {

CutAction::CutAction(std::shared_ptr<ICutPresenter> presenter, std::vector<Entities::CutInterval> previous,
                     std::vector<Entities::CutInterval> next)
    : m_previous(std::move(previous)), m_next(std::move(next)), m_presenter(std::move(presenter))
{
}

void CutAction::Undo()
{
    if (!m_presenter)
        return;
    // Undoing the first cut, from an empty list to one fragment, takes this path.
    if (m_previous.empty())
        m_presenter->Reset();
    m_presenter->SetCutIntervals(m_previous);
}

void CutAction::Redo()
{
    // Without a presenter, Redo does nothing, just like Undo.
    if (m_presenter)
        m_presenter->SetCutIntervals(m_next);
}

std::shared_ptr<Entities::ICutAction> CutActionFactory::CreateCutAction(const std::shared_ptr<ICutPresenter>& presenter,
                                                                        const std::vector<Entities::CutInterval>& previous,
                                                                        const std::vector<Entities::CutInterval>& next)
{
    // The lists come in by reference and are copied into the action here.
    return std::make_shared<CutAction>(presenter, previous, next);
}

}  // namespace Tavrin::Converter::UseCases

#pragma once
// A change of the fragment list replayed on the cut presenter.
#include "src/Applications/Ostrane/Features/Cut/Entities/ICutAction.h"

#include <memory>

namespace Tavrin::Converter::UseCases {

class ICutPresenter;

class CutAction : public Entities::ICutAction {
public:
    CutAction(std::shared_ptr<ICutPresenter> presenter, std::vector<Entities::CutInterval> previous,
              std::vector<Entities::CutInterval> next);

    // An empty previous list resets the presenter first.
    void Undo() override;
    void Redo() override;
    std::vector<Entities::CutInterval> GetPreviousCutIntervalCollection() const override { return m_previous; }
    std::vector<Entities::CutInterval> GetNextCutIntervalCollection() const override { return m_next; }

private:
    const std::vector<Entities::CutInterval> m_previous;
    const std::vector<Entities::CutInterval> m_next;
    const std::shared_ptr<ICutPresenter> m_presenter;
};

}  // namespace Tavrin::Converter::UseCases

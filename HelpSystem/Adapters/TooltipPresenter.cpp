/*
 * Forwards each call to the tooltip view, which holds the state; the constructor refuses a null
 * view, so the other methods use it without a check.
 */
#include "HelpSystem/Adapters/TooltipPresenter.h"

#include <stdexcept>
#include <utility>

namespace Tavrin::HelpSystem::Adapters {

TooltipPresenter::TooltipPresenter(std::shared_ptr<IOnboardingTooltip> tooltip) : m_tooltip(std::move(tooltip))
{
    if (!m_tooltip)
        throw std::logic_error("Tooltip presenter without a tooltip");
}

void TooltipPresenter::Show(const QPoint& topLeft)
{
    // Moved first, so the view does not appear for a moment at its former place.
    m_tooltip->Move(topLeft);
    m_tooltip->Show();
}

void TooltipPresenter::Hide() { m_tooltip->Hide(); }
bool TooltipPresenter::IsShown() const { return m_tooltip->IsShown(); }
QSize TooltipPresenter::GetSize() const { return m_tooltip->GetSize(); }
int TooltipPresenter::GetPlacement() const { return m_tooltip->GetPlacement(); }
int TooltipPresenter::GetArrowOffset() const { return m_tooltip->GetArrowOffset(); }
void TooltipPresenter::SetCloseHandler(std::function<void()> handler) { m_tooltip->SetCloseHandler(std::move(handler)); }

}  // namespace Tavrin::HelpSystem::Adapters

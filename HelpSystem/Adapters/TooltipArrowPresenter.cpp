/*
 * Passes calls on to the arrow widget, which the constructor requires, and derives the size for a
 * direction from the widget's single size.
 */
#include "HelpSystem/Adapters/TooltipArrowPresenter.h"

#include <stdexcept>
#include <utility>

namespace Tavrin::HelpSystem::Adapters {

TooltipArrowPresenter::TooltipArrowPresenter(std::shared_ptr<ITooltipArrowWidget> arrow) : m_arrow(std::move(arrow))
{
    if (!m_arrow)
        throw std::logic_error("Arrow presenter without an arrow");
}

void TooltipArrowPresenter::Show(ITooltipArrowWidget::Direction direction, const QPoint& topLeft)
{
    // Turned and moved before it is shown, so the arrow does not appear with its former direction
    // or place.
    m_arrow->SetDirection(direction);
    m_arrow->Move(topLeft);
    m_arrow->Show();
}

void TooltipArrowPresenter::Hide() { m_arrow->Hide(); }
bool TooltipArrowPresenter::IsShown() const { return m_arrow->IsShown(); }

QSize TooltipArrowPresenter::GetSize(ITooltipArrowWidget::Direction direction) const
{
    const QSize size = m_arrow->GetSize();
    const bool vertical =
        direction == ITooltipArrowWidget::Direction::Up || direction == ITooltipArrowWidget::Direction::Down;
    // A 16 by 8 arrow stays so for Up and Down and becomes 8 by 16 for Left and Right.
    return vertical ? size : size.transposed();
}

}  // namespace Tavrin::HelpSystem::Adapters

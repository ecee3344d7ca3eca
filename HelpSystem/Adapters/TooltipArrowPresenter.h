#pragma once
// Presents the arrow of an onboarding tooltip.
#include "HelpSystem/Adapters/ITooltipArrowWidget.h"

#include <memory>

namespace Tavrin::HelpSystem::Adapters {

class TooltipArrowPresenter {
public:
    explicit TooltipArrowPresenter(std::shared_ptr<ITooltipArrowWidget> arrow);

    void Show(ITooltipArrowWidget::Direction direction, const QPoint& topLeft);
    void Hide();
    bool IsShown() const;
    // The arrow's size for a direction.
    QSize GetSize(ITooltipArrowWidget::Direction direction) const;

private:
    std::shared_ptr<ITooltipArrowWidget> m_arrow;
};

}  // namespace Tavrin::HelpSystem::Adapters

#pragma once
// Shows a tooltip and its arrow together: the tooltip on its preferred side of the anchor
// (the other sides when that one has no room), inside the limit, and the arrow between
// them pointing at the anchor.
#include "HelpSystem/Adapters/ITooltipArrowWidget.h"

#include <QRect>

namespace Tavrin::HelpSystem::Adapters {

class TooltipArrowPresenter;
class TooltipPresenter;

class ArrowTooltipCompositePresenter {
public:
    struct Layout {
        QPoint tooltip;
        QPoint arrow;
        ITooltipArrowWidget::Direction direction = ITooltipArrowWidget::Direction::Up;
        // False when the tooltip had to cover its target: it is shown without the arrow.
        bool withArrow = true;
    };

    // placement is a placement code; arrowOffset moves the arrow along the tooltip's edge
    // away from the anchor's centre.
    static Layout ComputeLayout(const QSize& tooltip, const QSize& verticalArrow, const QRect& anchor,
                                const QRect& limit, int placement, int arrowOffset);

    void Show(TooltipPresenter& tooltip, TooltipArrowPresenter& arrow, const QRect& anchor, const QRect& limit);
    void Hide(TooltipPresenter& tooltip, TooltipArrowPresenter& arrow);
};

}  // namespace Tavrin::HelpSystem::Adapters

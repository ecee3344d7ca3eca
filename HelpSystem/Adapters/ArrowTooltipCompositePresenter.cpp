/*
 * Works out where a tooltip and its arrow go, then moves both presenters there. Show reads sizes,
 * placement and arrow offset from the presenters, hands them to the static layout computation and
 * applies the result; the computation itself touches no presenter. The placement helper chooses
 * the side of the anchor, and that side decides the arrow's direction and position.
 */
#include "HelpSystem/Adapters/ArrowTooltipCompositePresenter.h"

#include "Gui/PlacementUtils.h"
#include "HelpSystem/Adapters/TooltipArrowPresenter.h"
#include "HelpSystem/Adapters/TooltipPresenter.h"

#include <algorithm>

namespace Tavrin::HelpSystem::Adapters {

namespace {
// The arrow keeps clear of the tooltip's rounded corners.
const int kCorner = 8;
const int kEdge = 8;

// std::clamp is undefined when high is below low, which happens when the tooltip's edge is too
// short for the arrow and both corners. The low end wins then.
int ClampAlong(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }
}  // namespace

ArrowTooltipCompositePresenter::Layout ArrowTooltipCompositePresenter::ComputeLayout(
    const QSize& tooltip, const QSize& verticalArrow, const QRect& anchor, const QRect& limit, int placement,
    int arrowOffset)
{
    using namespace GUI::PlacementUtils;
    using Direction = ITooltipArrowWidget::Direction;
    // The arrow is measured pointing up, so its height is how far it sticks out from the tooltip.
    const int depth = verticalArrow.height();
    const Placed placed = PlaceWithSide(anchor, tooltip, limit, placement | Centered, depth);
    Layout layout;
    layout.tooltip = placed.topLeft;
    const QRect box(placed.topLeft, tooltip);
    switch (placed.side) {
    case Bottom:
    case Top: {
        layout.direction = placed.side == Bottom ? Direction::Up : Direction::Down;
        // With an anchor at 100 of width 40, an arrow 16 wide and no offset, x would be 112. A box
        // starting at 110 raises it to 118, clear of the corner.
        const int x = ClampAlong(anchor.left() + anchor.width() / 2 + arrowOffset - verticalArrow.width() / 2, box.left() + kCorner,
                                 box.right() + 1 - kCorner - verticalArrow.width());
        // QRect::bottom is the last row inside the box, so one more puts the arrow flush against
        // it without overlap.
        const int y = placed.side == Bottom ? box.top() - depth : box.bottom() + 1;
        layout.arrow = QPoint(x, y);
        break;
    }
    case Left:
    case Right: {
        layout.direction = placed.side == Right ? Direction::Left : Direction::Right;
        // A sideways arrow swaps its sides: 16 by 8 becomes 8 by 16, so depth is now its width.
        const QSize arrow = verticalArrow.transposed();
        const int y = ClampAlong(anchor.top() + anchor.height() / 2 + arrowOffset - arrow.height() / 2, box.top() + kCorner,
                                 box.bottom() + 1 - kCorner - arrow.height());
        const int x = placed.side == Right ? box.left() - depth : box.right() + 1;
        layout.arrow = QPoint(x, y);
        break;
    }
    default: layout.withArrow = false; break;
    }
    return layout;
}

void ArrowTooltipCompositePresenter::Show(TooltipPresenter& tooltip, TooltipArrowPresenter& arrow, const QRect& anchor,
                                          const QRect& limit)
{
    // A little air between the tooltip and the limit's edges.
    const QRect inner = limit.adjusted(kEdge, kEdge, -kEdge, -kEdge);
    const Layout layout = ComputeLayout(tooltip.GetSize(), arrow.GetSize(ITooltipArrowWidget::Direction::Up), anchor,
                                        inner, tooltip.GetPlacement(), tooltip.GetArrowOffset());
    tooltip.Show(layout.tooltip);
    // An arrow left from an earlier Show has to be hidden when this layout has none.
    if (layout.withArrow)
        arrow.Show(layout.direction, layout.arrow);
    else
        arrow.Hide();
}

void ArrowTooltipCompositePresenter::Hide(TooltipPresenter& tooltip, TooltipArrowPresenter& arrow)
{
    tooltip.Hide();
    arrow.Hide();
}

}  // namespace Tavrin::HelpSystem::Adapters

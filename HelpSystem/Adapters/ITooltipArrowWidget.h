#pragma once
// The arrow of an onboarding tooltip, pointing from the tooltip to its target.
#include <QPoint>
#include <QSize>

namespace Tavrin::HelpSystem::Adapters {

class ITooltipArrowWidget {
public:
    enum class Direction { Up, Down, Left, Right };

    virtual ~ITooltipArrowWidget() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void SetDirection(Direction direction) = 0;
    virtual Direction GetDirection() const = 0;
    // The size when pointing up or down; left and right swap the sides.
    virtual QSize GetSize() const = 0;
    virtual void Move(const QPoint& topLeft) = 0;
};

}  // namespace Tavrin::HelpSystem::Adapters

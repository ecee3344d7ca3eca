#pragma once
// Where an onboarding tooltip points: a rectangle in the window's coordinates, and whether
// the target can be pointed at now.
#include <QRect>

#include <functional>

namespace Tavrin::HelpSystem::Adapters {

class ITargetAdapter {
public:
    virtual ~ITargetAdapter() = default;
    virtual bool IsTargetVisible() const = 0;
    // Empty when the target is not visible.
    virtual QRect GetAnchorRect() const = 0;
    // Called when the target moves, changes size, shows or hides.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace Tavrin::HelpSystem::Adapters

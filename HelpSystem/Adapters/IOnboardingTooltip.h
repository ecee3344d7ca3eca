#pragma once
// The view of one onboarding tooltip: a header, a body and a close button, placed by its
// presenter in the coordinates of the window it lives in.
#include <QPoint>
#include <QSize>

#include <functional>

namespace Tavrin::HelpSystem::Adapters {

class IOnboardingTooltip {
public:
    virtual ~IOnboardingTooltip() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual QSize GetSize() const = 0;
    virtual void Move(const QPoint& topLeft) = 0;
    // The preferred side (a placement code) and the arrow's offset from the anchor.
    virtual int GetPlacement() const = 0;
    virtual int GetArrowOffset() const = 0;
    // Called when the user closes the tooltip.
    virtual void SetCloseHandler(std::function<void()> handler) = 0;
};

}  // namespace Tavrin::HelpSystem::Adapters

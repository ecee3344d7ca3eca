#pragma once
// The part of the window an onboarding tooltip must stay in, in the window's coordinates.
#include <QRect>

namespace Tavrin::HelpSystem::Adapters {

class IFrameContentLimiter {
public:
    virtual ~IFrameContentLimiter() = default;
    virtual QRect GetLimitRect() const = 0;
};

}  // namespace Tavrin::HelpSystem::Adapters

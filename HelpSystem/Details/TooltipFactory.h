#pragma once
// Makes an onboarding tooltip and its arrow in the target's window. placement is the side
// of the target the tooltip prefers (a placement code, 1 below); arrowOffset moves the
// arrow along the tooltip's edge.
#include <QString>

#include <memory>
#include <utility>

class QWidget;

namespace Tavrin::HelpSystem::Adapters {
class IOnboardingTooltip;
class ITooltipArrowWidget;
}  // namespace Tavrin::HelpSystem::Adapters

namespace Tavrin::HelpSystem::Details {

class TooltipFactory {
public:
    using Result = std::pair<std::shared_ptr<Adapters::IOnboardingTooltip>, std::shared_ptr<Adapters::ITooltipArrowWidget>>;

    // Throws std::logic_error for a null target.
    Result Create(QWidget* target, const int& placement, const int& arrowOffset, const QString& header,
                  const QString& body) const;
};

}  // namespace Tavrin::HelpSystem::Details

/*
 * Builds an onboarding tooltip and its arrow as a pair, handing both the target's top-level
 * window.
 */
#include "HelpSystem/Details/TooltipFactory.h"

#include "HelpSystem/Details/OnboardingTooltip.h"
#include "HelpSystem/Details/TooltipArrow.h"

#include <QWidget>

#include <stdexcept>

namespace Tavrin::HelpSystem::Details {

TooltipFactory::Result TooltipFactory::Create(QWidget* target, const int& placement, const int& arrowOffset,
                                              const QString& header, const QString& body) const
{
    if (!target)
        throw std::logic_error("Onboarding tooltip without a target");
    // For a target that is itself a top-level window, window() returns the target. The null test
    // has to come before this call.
    QWidget* window = target->window();
    return {std::make_shared<OnboardingTooltip>(window, header, body, placement, arrowOffset),
            std::make_shared<TooltipArrow>(window)};
}

}  // namespace Tavrin::HelpSystem::Details

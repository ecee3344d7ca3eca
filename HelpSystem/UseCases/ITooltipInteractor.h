#pragma once
// The first-run onboarding of the main window: three tooltips, "Add files", "Choose a
// format" and "Convert", offered as the user reaches each step. GUI thread only.
#include <cstdint>

namespace Tavrin::HelpSystem::UseCases {

class ITooltipInteractor {
public:
    virtual ~ITooltipInteractor() = default;
    // The program's total launch count, this start included.
    virtual void UpdateLaunchCount(std::uint64_t count) = 0;
    virtual void ShowAddFilesOnboardingTooltip() = 0;
    // The user asked for files to be added.
    virtual void OnItemAdded() = 0;
    virtual void ShowChooseFormatOnboardingTooltip() = 0;
    virtual void ShowConvertOnboardingTooltip() = 0;
    // A batch started: the tip on screen goes, as the help window does.
    virtual void OnConversionStarted() = 0;
};

}  // namespace Tavrin::HelpSystem::UseCases

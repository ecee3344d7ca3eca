#pragma once
// Shows the main window's onboarding tooltips by target type, one at a time.
namespace Tavrin::HelpSystem::UseCases {

class IMainWindowTooltipPresenter {
public:
    virtual ~IMainWindowTooltipPresenter() = default;
    // Hides the one shown and shows the tooltip of the type; false (nothing shown) for an
    // unknown type or a target that cannot be seen.
    virtual bool ShowTooltip(int targetType) = 0;
    virtual void HideTooltip() = 0;
    // The type shown, -1 when none.
    virtual int GetShownTooltip() const = 0;
};

}  // namespace Tavrin::HelpSystem::UseCases

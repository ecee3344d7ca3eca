#pragma once
// The onboarding's rules. It runs during the first launches (up to OnboardingLaunches)
// until a conversion has been started once; each step's tooltip is shown at most once per
// installation (remembered in the settings), and only in order: "Add files" (target type
// 0) until files are added, then "Choose a format" (1) when the list has something to
// convert, then "Convert" (2) once a format was chosen after "Choose a format" showed.
#include "HelpSystem/UseCases/ITooltipInteractor.h"

#include <memory>

namespace Tavrin::App {
class ISettingsManager;
}

namespace Tavrin::HelpSystem::UseCases {

class IMainWindowTooltipPresenter;

class TooltipInteractor : public ITooltipInteractor {
public:
    enum TargetType { AddFiles = 0, ChooseFormat = 1, Convert = 2 };
    static constexpr std::uint64_t OnboardingLaunches = 3;

    // Throws std::logic_error for a null presenter; without settings nothing is shown.
    TooltipInteractor(std::shared_ptr<IMainWindowTooltipPresenter> presenter,
                      std::shared_ptr<App::ISettingsManager> settings);

    void UpdateLaunchCount(std::uint64_t count) override;
    void ShowAddFilesOnboardingTooltip() override;
    void OnItemAdded() override;
    void ShowChooseFormatOnboardingTooltip() override;
    void ShowConvertOnboardingTooltip() override;
    void OnConversionStarted() override;

private:
    bool IsActive() const;
    bool WasShown(TargetType type) const;
    void MarkShown(TargetType type);
    bool Show(TargetType type);

    std::shared_ptr<IMainWindowTooltipPresenter> m_presenter;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::uint64_t m_launchCount = 0;
    bool m_chooseFormatShownNow = false;
};

}  // namespace Tavrin::HelpSystem::UseCases

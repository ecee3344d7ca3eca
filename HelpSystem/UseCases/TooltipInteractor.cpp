/*
 * Decides when an onboarding tooltip may appear and records the shown ones as bits of one integer
 * setting. The Show methods ask IsActive, then WasShown, and leave the display to the presenter.
 * IsActive must come first, since it also tests m_settings, which WasShown and MarkShown use
 * without a check. The launch count starts at 0, which counts as inactive, so UpdateLaunchCount
 * has to be called before a tooltip can appear.
 */
#include "HelpSystem/UseCases/TooltipInteractor.h"

#include "App/Settings/ISettingsManager.h"
#include "HelpSystem/Entity/Settings.h"
#include "HelpSystem/UseCases/IMainWindowTooltipPresenter.h"

#include <stdexcept>
#include <utility>

namespace Tavrin::HelpSystem::UseCases {

namespace Keys = Entity::Settings;

TooltipInteractor::TooltipInteractor(std::shared_ptr<IMainWindowTooltipPresenter> presenter,
                                     std::shared_ptr<App::ISettingsManager> settings)
    : m_presenter(std::move(presenter)), m_settings(std::move(settings))
{
    if (!m_presenter)
        throw std::logic_error("Tooltip interactor without a presenter");
}

void TooltipInteractor::UpdateLaunchCount(std::uint64_t count) { m_launchCount = count; }

void TooltipInteractor::ShowAddFilesOnboardingTooltip()
{
    if (IsActive() && !WasShown(AddFiles))
        Show(AddFiles);
}

void TooltipInteractor::OnItemAdded()
{
    if (m_presenter->GetShownTooltip() == AddFiles)
        m_presenter->HideTooltip();
    // Whoever adds files knows how; that tip is not offered any more.
    if (IsActive() && !WasShown(AddFiles))
        MarkShown(AddFiles);
}

void TooltipInteractor::ShowChooseFormatOnboardingTooltip()
{
    if (!IsActive() || WasShown(ChooseFormat))
        return;
    if (Show(ChooseFormat)) {
        // Retires the first tip even if it never showed: from 0, Show stores 2 and this makes it
        // 3.
        MarkShown(AddFiles);
        // Held in memory only, so the Convert tip depends on this object having shown the format
        // tip itself.
        m_chooseFormatShownNow = true;
    }
}

void TooltipInteractor::ShowConvertOnboardingTooltip()
{
    if (!IsActive() || !m_chooseFormatShownNow || WasShown(Convert))
        return;
    Show(Convert);
}

void TooltipInteractor::OnConversionStarted()
{
    // Types start at 0 and -1 means none. The tip is hidden even when the onboarding is no longer
    // active.
    if (m_presenter->GetShownTooltip() >= 0)
        m_presenter->HideTooltip();
}

bool TooltipInteractor::IsActive() const
{
    return m_settings && m_launchCount >= 1 && m_launchCount <= OnboardingLaunches &&
           !m_settings->GetBool(Keys::isWasStartedConvert, Keys::isWasStartedConvertDefault);
}

bool TooltipInteractor::WasShown(TargetType type) const
{
    const int shown = m_settings->GetInt(Keys::onboardingTooltipsShown, Keys::onboardingTooltipsShownDefault);
    // With 5 stored, bits 0 and 2 are set: ChooseFormat tests 5 & 2, which is 0, so it has not
    // been shown.
    return (shown & (1 << type)) != 0;
}

void TooltipInteractor::MarkShown(TargetType type)
{
    const int shown = m_settings->GetInt(Keys::onboardingTooltipsShown, Keys::onboardingTooltipsShownDefault);
    m_settings->SetInt(Keys::onboardingTooltipsShown, shown | (1 << type));
}

bool TooltipInteractor::Show(TargetType type)
{
    // A tip that could not be displayed keeps its bit clear and can be offered again.
    if (!m_presenter->ShowTooltip(type))
        return false;
    MarkShown(type);
    return true;
}

}  // namespace Tavrin::HelpSystem::UseCases

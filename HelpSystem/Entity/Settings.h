#pragma once
// Settings keys of the help library, in the application settings.
#include <string>

namespace Tavrin::HelpSystem::Entity::Settings {
// A conversion has been started at least once (bool).
static const std::string isWasStartedConvert = "isWasStartedConvert";
static constexpr bool isWasStartedConvertDefault = false;
// Onboarding steps whose tooltip has been shown, one bit per target type (int).
static const std::string onboardingTooltipsShown = "onboardingTooltipsShown";
static constexpr int onboardingTooltipsShownDefault = 0;
}  // namespace Tavrin::HelpSystem::Entity::Settings

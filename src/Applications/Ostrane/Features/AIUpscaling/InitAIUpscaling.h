#pragma once
// Builds the AI-upscaling feature: its window, presenters, controllers and frame
// extraction, and returns the interactor, which the start-up code keeps until shutdown.
// Called once in every start mode; with onlyUpscaling the window is shown at once and
// closing it quits, otherwise the main window's button opens it.
#include "App/Context/ApplicationContext.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingInteractor.h"
#include "src/Applications/Ostrane/Statistics/UpscalingStatisticsHandler.h"

#include <memory>

namespace Tavrin {
namespace GUI {
class IconButton;
}
namespace Converter {
class IFileStorage;
}
}  // namespace Tavrin

std::shared_ptr<Tavrin::Converter::AIUpscaling::UseCases::IAIUpscalingInteractor> InitAIUpscaling(
    const Tavrin::App::ITopManager& topManager, const std::shared_ptr<Tavrin::Converter::IFileStorage>& fileStorage,
    Tavrin::GUI::IconButton* featureButton, bool onlyUpscaling);

#pragma once
// Builds the AI-upscaling feature. Until the feature lands nothing is built and the
// returned interactor is empty.
#include "App/Context/ApplicationContext.h"

#include <memory>

class QWidget;

namespace Tavrin {
class Mediator;
namespace Converter {
class IFileStorage;
namespace AIUpscaling::Entities {
class IInteractor {
public:
    virtual ~IInteractor() = default;
};
}  // namespace AIUpscaling::Entities
}  // namespace Converter
}  // namespace Tavrin

std::shared_ptr<Tavrin::Converter::AIUpscaling::Entities::IInteractor> InitAIUpscaling(
    Tavrin::App::ITopManager& topManager, const std::shared_ptr<Tavrin::Converter::IFileStorage>& fileStorage,
    const std::unique_ptr<Tavrin::Mediator>& mediator, QWidget* featureButton, bool onlyAIUpscaling);

namespace Tavrin::Converter::AIUpscaling::Adapters {
class StatisticsHandler {
public:
    static StatisticsHandler& GetInstance();
    void Deinit() {}
};
}  // namespace Tavrin::Converter::AIUpscaling::Adapters

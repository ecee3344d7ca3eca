/*
 * Wires the upscaling feature together from the outside in: first the window, then the presenters
 * over its panels, the controllers, the statistics and last the interactor that drives them. The
 * presenter receives the window's panels as interfaces, while the interactor receives the
 * presenter and the controllers. The caller gets a single pointer whose deleter holds both the
 * interactor and the statistics, so releasing it takes them down in a fixed order.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/InitAIUpscaling.h"

#include "App/Settings/SettingsStoreInterfaces.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingDragAndDropPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingMediaInfoController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingSettingsManager.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingTimeScalePresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingWindowPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/UpscalingStatisticsSubscription.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingButtonAdapter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingMessageManager.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/AIUpscalingWindow.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/AIUpscalingInteractor.h"

#include <glog/logging.h>

using namespace Tavrin::Converter::AIUpscaling;

// The interactor keeps topManager by reference, so it has to outlive the returned pointer.
// featureButton is used only when onlyUpscaling is false.
std::shared_ptr<UseCases::IAIUpscalingInteractor> InitAIUpscaling(const Tavrin::App::ITopManager& topManager,
                                                                  const std::shared_ptr<Tavrin::Converter::IFileStorage>& fileStorage,
                                                                  Tavrin::GUI::IconButton* featureButton, bool onlyUpscaling)
{
    // Stays null in the upscaling-only mode; the interactor checks for that before it registers
    // with the button.
    std::shared_ptr<Details::AIUpscalingButtonAdapter> button;
    if (!onlyUpscaling)
        button = std::make_shared<Details::AIUpscalingButtonAdapter>(featureButton);
    // Without a Qt parent the window is a top-level one, and its lifetime rests on the shared
    // pointers alone.
    auto window = std::make_shared<Details::AIUpscalingWindow>(nullptr);
    auto messages = std::make_shared<Details::AIUpscalingMessageManager>(topManager, window.get());
    auto dragAndDrop = std::make_shared<Adapters::AIUpscalingDragAndDropPresenter>(window->GetDragAndDropArea());
    auto timeScale = std::make_shared<Adapters::AIUpscalingTimeScalePresenter>(window->GetTimeScale());
    auto presenter = std::make_shared<Adapters::AIUpscalingWindowPresenter>(
        window, window->GetTimeline(), window->GetFrameViewer(), timeScale, dragAndDrop, window->GetSettingsWindow(),
        window->GetButtons(), window->GetActionsPanel(), window->GetProgressWindow());
    auto mediaInfo = std::make_shared<Adapters::AIUpscalingMediaInfoController>();
    auto controller = std::make_shared<Adapters::AIUpscalingController>();
    auto frameViewer = std::make_shared<Tavrin::Converter::Adapters::FrameViewerController>(
        std::make_shared<Tavrin::Converter::Adapters::FrameExtractorFactory>());
    auto settings = std::make_shared<Adapters::AIUpscalingSettingsManager>(topManager.get<Tavrin::App::IApplicationSettingsManager>());
    // Registered first, so the statistics see each notification before the interactor acts on it.
    auto statistics = std::make_shared<Adapters::UpscalingStatisticsSubscription>(presenter, controller, frameViewer);
    auto interactor = std::make_shared<UseCases::AIUpscalingInteractor>(topManager, frameViewer, mediaInfo, controller, presenter, button,
                                                                        messages, settings, fileStorage, onlyUpscaling);
    // No button click will come in this mode, so the reset and the show that a click would cause
    // are done here. The reset has to come first, as it sets the default factor and folders that
    // the window then shows.
    if (onlyUpscaling) {
        interactor->InitByDefault();
        interactor->ShowMainWindow();
    }
    LOG(INFO) << "AI upscaling set up" << (onlyUpscaling ? " as the only mode" : "");
    // The statistics stop listening once the interactor is gone.
    return std::shared_ptr<UseCases::IAIUpscalingInteractor>(
        interactor.get(), [interactor, statistics](UseCases::IAIUpscalingInteractor*) mutable {
            // The captured copy is the owning reference, so the raw pointer passed in must not be
            // deleted as well. The lambda is mutable because reset changes its captures.
            interactor.reset();
            statistics.reset();
        });
}

/*
 * Declares an observer of two sources whose subscription matches its own lifetime: construction
 * subscribes, destruction unsubscribes, and no other call is needed. Overrides with an empty body
 * are events the statistics do not receive; the others are forwarded in the .cpp. The unique_ptr
 * members make the class non-copyable, so a registration is not shared between two objects.
 */
#pragma once
// Feeds the upscaling statistics from the window presenter's and the controller's
// notifications for as long as it lives; it is registered before the interactor, so the
// statistics see each event first.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingController.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IFrameViewerController.h"

#include <memory>

namespace Tavrin::Converter::AIUpscaling::Adapters {

class UpscalingStatisticsSubscription : public UseCases::IAIUpscalingWindowPresenterObserver,
                                        public UseCases::IAIUpscalingControllerObserver {
public:
    // The presenter and controller must not be null. The viewer is only read later through a weak
    // pointer, so a null one merely yields an invalid size.
    UpscalingStatisticsSubscription(const std::shared_ptr<UseCases::IAIUpscalingWindowPresenter>& presenter,
                                    const std::shared_ptr<UseCases::IAIUpscalingController>& controller,
                                    const std::shared_ptr<Converter::UseCases::IFrameViewerController>& frameViewer);
    ~UpscalingStatisticsSubscription() override;

    // Window presenter.
    void OnFrameTimeChanged(std::int64_t) override {}
    void OnAddFile(const ioPath& path) override;
    void OnX2UpscaleRequested() override;
    void OnX4UpscaleRequested() override;
    void OnX8UpscaleRequested() override;
    // The click itself is not passed on; a start reaches the statistics through
    // OnUpscalingStarted, when the controller reports it.
    void OnUpscaleStartRequested() override {}
    void OnUpscaleStopRequested() override;
    void OnChangeOutputDirectoryRequested(const ioPath&) override {}
    void OnDeleteClicked() override;
    void OnShowWindow() override;
    // Only the close itself is forwarded, through OnCloseWindow, and not the request for it.
    void OnCloseWindowRequested() override {}
    void OnCloseWindow() override;
    // Controller.
    void OnUpscalingSuccessCompleted() override;
    void OnUpscalingAbortedCompleted() override {}
    void OnUpscalingError() override {}
    void OnTotalProgressChanged(const Entity::Progress&) override {}
    void OnUpscalingStarted() override;

private:
    // The registrations below are built on references to these objects. Members are destroyed in
    // reverse order, so the sources must stay declared before the registrations.
    std::shared_ptr<UseCases::IAIUpscalingWindowPresenter> m_presenter;
    std::shared_ptr<UseCases::IAIUpscalingController> m_controller;
    std::shared_ptr<Converter::UseCases::IFrameViewerController> m_frameViewer;
    std::unique_ptr<Core::ScopedEventRegistration<UseCases::IAIUpscalingWindowPresenter,
                                                  UseCases::IAIUpscalingWindowPresenterObserver>>
        m_presenterRegistration;
    std::unique_ptr<Core::ScopedEventRegistration<UseCases::IAIUpscalingController,
                                                  UseCases::IAIUpscalingControllerObserver>>
        m_controllerRegistration;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

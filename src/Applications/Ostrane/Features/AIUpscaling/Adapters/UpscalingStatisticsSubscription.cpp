/*
 * Passes the window presenter's and the controller's notifications on, one for one, to the
 * StatisticsHandler singleton. The constructor registers this object with both sources and gives
 * the singleton two callbacks that read the frame viewer's resolutions on demand. The destructor
 * ends the registrations and then takes the callbacks back. No event data is stored here.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/UpscalingStatisticsSubscription.h"

#include "src/Applications/Ostrane/Statistics/UpscalingStatisticsHandler.h"

namespace Tavrin::Converter::AIUpscaling::Adapters {
namespace {

StatisticsHandler& Statistics() { return StatisticsHandler::GetInstance(); }

// The first number becomes the width and the second the height, so the pair (1920, 1080) gives
// QSize(1920, 1080).
QSize ToSize(const Converter::UseCases::IFrameViewerController::Resolution& resolution)
{
    return QSize(static_cast<int>(resolution.first), static_cast<int>(resolution.second));
}

}  // namespace

UpscalingStatisticsSubscription::UpscalingStatisticsSubscription(
    const std::shared_ptr<UseCases::IAIUpscalingWindowPresenter>& presenter,
    const std::shared_ptr<UseCases::IAIUpscalingController>& controller,
    const std::shared_ptr<Converter::UseCases::IFrameViewerController>& frameViewer)
    : m_presenter(presenter), m_controller(controller), m_frameViewer(frameViewer)
{
    // Both sources are dereferenced here, so neither pointer may be null.
    m_presenterRegistration = std::make_unique<decltype(m_presenterRegistration)::element_type>(*m_presenter, this);
    m_controllerRegistration = std::make_unique<decltype(m_controllerRegistration)::element_type>(*m_controller, this);
    // The callbacks are kept by the singleton, so they hold the viewer weakly and do not prolong
    // its life. Once it is gone they return a default QSize, which Qt treats as invalid.
    const std::weak_ptr<Converter::UseCases::IFrameViewerController> viewer = m_frameViewer;
    Statistics().SetFrameResolutions(
        [viewer] { const auto v = viewer.lock(); return v ? ToSize(v->GetInputResolution()) : QSize(); },
        [viewer] { const auto v = viewer.lock(); return v ? ToSize(v->GetOutputResolution()) : QSize(); });
}

UpscalingStatisticsSubscription::~UpscalingStatisticsSubscription()
{
    // The registrations end before the callbacks are cleared, so no event is forwarded while the
    // statistics lack their resolution source.
    m_controllerRegistration.reset();
    m_presenterRegistration.reset();
    Statistics().SetFrameResolutions({}, {});
}

// The path is dropped; the statistics learn only that a file was added.
void UpscalingStatisticsSubscription::OnAddFile(const ioPath&) { Statistics().OnAddFile(); }
void UpscalingStatisticsSubscription::OnX2UpscaleRequested() { Statistics().OnX2UpscaleRequested(); }
void UpscalingStatisticsSubscription::OnX4UpscaleRequested() { Statistics().OnX4UpscaleRequested(); }
void UpscalingStatisticsSubscription::OnX8UpscaleRequested() { Statistics().OnX8UpscaleRequested(); }
void UpscalingStatisticsSubscription::OnUpscaleStopRequested() { Statistics().OnUpscaleStopRequested(); }
void UpscalingStatisticsSubscription::OnDeleteClicked() { Statistics().OnDeleteClicked(); }
void UpscalingStatisticsSubscription::OnShowWindow() { Statistics().OnShowWindow(); }
void UpscalingStatisticsSubscription::OnCloseWindow() { Statistics().OnCloseWindow(); }
void UpscalingStatisticsSubscription::OnUpscalingSuccessCompleted() { Statistics().OnUpscalingSuccessCompleted(); }
void UpscalingStatisticsSubscription::OnUpscalingStarted() { Statistics().OnUpscalingStarted(); }

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

#pragma once
// Reports the AI-upscaling window: opened, closed, a file added, an upscaling started (with
// the chosen factor and the input resolution), stopped, and finished (with the output
// resolution). The operations are named after the window presenter's and the upscaling
// controller's notifications that feed them. Only the factor chosen last is kept; it returns
// to none when the file is deleted, the window closes or an upscaling succeeds. GUI thread.
#include "App/Tracking/GeneralTavrinTracker.h"

#include <QSize>

#include <functional>
#include <string>

namespace Tavrin::Converter::AIUpscaling::Adapters {

class StatisticsHandler {
public:
    enum ScaleFactor { X2 = 1, X4 = 2, X8 = 3, None = 4 };
    using Resolution = std::function<QSize()>;

    static StatisticsHandler& GetInstance();

    void Init(const Tracking::GeneralTavrinTrackerPtr& tracker) { m_tracker = tracker; }
    // Also forgets the frame resolutions' source.
    void Deinit();
    // The frame viewer's input and output resolutions.
    void SetFrameResolutions(Resolution input, Resolution output);

    // Window presenter.
    void OnShowWindow();
    void OnCloseWindow();
    void OnAddFile();
    void OnX2UpscaleRequested() { m_factor = X2; }
    void OnX4UpscaleRequested() { m_factor = X4; }
    void OnX8UpscaleRequested() { m_factor = X8; }
    void OnUpscaleStopRequested();
    void OnDeleteClicked() { m_factor = None; }
    // Upscaling controller.
    void OnUpscalingStarted();
    void OnUpscalingSuccessCompleted();

    static std::string FactorName(int factor);

private:
    StatisticsHandler() = default;
    void Send(const std::string& name);

    int m_factor = None;
    Resolution m_input;
    Resolution m_output;
    Tracking::GeneralTavrinTrackerPtr m_tracker;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

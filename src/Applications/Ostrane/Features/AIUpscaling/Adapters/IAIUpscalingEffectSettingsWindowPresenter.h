#pragma once
// The settings panel's two faces: the factor choice with the warning, and the buttons.
#include "Core/EventHandlerList.h"
#include "Core/ioPath.h"
#include "Transcoder/Runner/FrameExtractorSettings.h"

#include <cstdint>
#include <string>

namespace Tavrin::Converter::AIUpscaling::Adapters {

class IAIUpscalingEffectSettingsWindowPresenterObserver {
public:
    virtual void OnX2UpscaleRequested() = 0;
    virtual void OnX4UpscaleRequested() = 0;
    virtual void OnX8UpscaleRequested() = 0;
    virtual ~IAIUpscalingEffectSettingsWindowPresenterObserver() = default;
};

class IAIUpscalingEffectSettingsWindowPresenter : public Core::EventPublisher<IAIUpscalingEffectSettingsWindowPresenterObserver> {
public:
    enum Control : std::int32_t { CONTROL_X2 = 0, CONTROL_X4 = 1, CONTROL_X8 = 2, CONTROL_WARNING = 3 };
    virtual void SetControlEnabled(Control control, bool enabled) = 0;
    virtual void SetControlVisible(Control control, bool visible) = 0;
    // 1 to 3 check x2, x4, x8; other values keep the choice. Sends nothing.
    virtual void SetSelectedScaleFactor(Converter::Entity::ScaleFactor factor) = 0;
};

class IAIUpscalingEffectButtonsPresenterObserver {
public:
    virtual void OnUpscaleStartRequested() = 0;
    virtual void OnUpscaleStopRequested() = 0;
    virtual void OnChangeOutputDirectoryRequested(const ioPath& path) = 0;
    virtual ~IAIUpscalingEffectButtonsPresenterObserver() = default;
};

class IAIUpscalingEffectButtonsPresenter : public Core::EventPublisher<IAIUpscalingEffectButtonsPresenterObserver> {
public:
    enum Control : std::int32_t { CONTROL_DESTINATION = 0, CONTROL_UPSCALE = 1, CONTROL_STOP = 2 };
    enum WindowState : std::int32_t { STATE_STOP = 0, STATE_UPSCALE = 1 };
    virtual void SetWindowState(WindowState state) = 0;
    virtual void SetControlEnabled(Control control, bool enabled) = 0;
    // UTF-8; empty while the outputs go beside the source.
    virtual std::string GetSelectedDestinationDirectory() const = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters

#pragma once
// The feature's message boxes (modal) and the "Waiting..." note. GUI thread.
#include "Core/ioPath.h"

namespace Tavrin::Converter::AIUpscaling::UseCases {

class IAIUpscalingMessagePresenter {
public:
    virtual void ShowErrorLoadFileMessage() = 0;
    virtual void ShowErrorUpscaleMessage() = 0;
    virtual void ShowErrorBigSizeMessage() = 0;
    // Where a finished upscaling was saved, for when the file manager could not show it.
    virtual void ShowUpscalingCompletedMessage(const ioPath& output) = 0;
    virtual void ShowHoldingMessage() = 0;
    virtual void HideHoldingMessage() = 0;
    virtual ~IAIUpscalingMessagePresenter() = default;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases

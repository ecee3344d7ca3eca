#pragma once
// The feature's error boxes (modal) and the "Waiting..." note. GUI thread.
namespace Tavrin::Converter::AIUpscaling::UseCases {

class IAIUpscalingMessagePresenter {
public:
    virtual void ShowErrorLoadFileMessage() = 0;
    virtual void ShowErrorUpscaleMessage() = 0;
    virtual void ShowErrorBigSizeMessage() = 0;
    virtual void ShowHoldingMessage() = 0;
    virtual void HideHoldingMessage() = 0;
    virtual ~IAIUpscalingMessagePresenter() = default;
};

}  // namespace Tavrin::Converter::AIUpscaling::UseCases

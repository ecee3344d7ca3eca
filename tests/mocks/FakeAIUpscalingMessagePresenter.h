/*
 * Turns the window's message calls into plain data a test can read afterwards: the three error
 * calls bump counters of their own, and a completed run appends its output path, so repeated
 * completions stay visible in order.
 */
#pragma once
// Counts the upscaling window's messages instead of showing them.
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IAIUpscalingMessagePresenter.h"

#include <vector>

namespace Tavrin::Test {

class FakeAIUpscalingMessagePresenter : public Converter::AIUpscaling::UseCases::IAIUpscalingMessagePresenter {
public:
    void ShowErrorLoadFileMessage() override { ++loadErrors; }
    void ShowErrorUpscaleMessage() override { ++upscaleErrors; }
    void ShowErrorBigSizeMessage() override { ++bigSizeErrors; }
    void ShowUpscalingCompletedMessage(const ioPath& output) override { completed.push_back(output); }
    void ShowHoldingMessage() override { holding = true; }
    // A flag, not a count: two shows followed by one hide leave it false.
    void HideHoldingMessage() override { holding = false; }

    int loadErrors = 0, upscaleErrors = 0, bigSizeErrors = 0;
    std::vector<ioPath> completed;
    bool holding = false;
};

}  // namespace Tavrin::Test

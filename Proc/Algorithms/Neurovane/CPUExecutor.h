#pragma once
// The runtime's plain CPU provider.
#include "Proc/Algorithms/Neurovane/IExecutor.h"

namespace Tavrin::Proc::Onnx {

class CPUExecutor : public IExecutor {
public:
    std::optional<ExecutorInfo> GetInfo(const NeuralNetworkModelInfo& model, const TestFunction& test) const override;
    std::optional<ExecutorInfo> GetDefaultInfo() const override;

    static std::unique_ptr<Ort::SessionOptions> MakeOptions();
};

// Loads the model with the info's options and times the test function; shared by the executors.
std::optional<ExecutorInfo> MeasureExecutor(ExecutorInfo info, const NeuralNetworkModelInfo& model,
                                            const IExecutor::TestFunction& test);

}  // namespace Tavrin::Proc::Onnx

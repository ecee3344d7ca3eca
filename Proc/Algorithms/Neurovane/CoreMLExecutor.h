#pragma once
// The GPU executor. This platform's runtime has no CoreML provider: making its options fails
// with the runtime's error, as a provider that cannot serve does, so AUTO ends on the CPU.
#include "Proc/Algorithms/Neurovane/IExecutor.h"

namespace Tavrin::Proc::Onnx {

class CoreMLExecutor : public IExecutor {
public:
    std::optional<ExecutorInfo> GetInfo(const NeuralNetworkModelInfo& model, const TestFunction& test) const override;
    std::optional<ExecutorInfo> GetDefaultInfo() const override;

    static std::unique_ptr<Ort::SessionOptions> MakeOptions();
};

}  // namespace Tavrin::Proc::Onnx

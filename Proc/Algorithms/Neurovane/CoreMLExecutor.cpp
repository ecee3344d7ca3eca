#include "Proc/Algorithms/Neurovane/CoreMLExecutor.h"

#include "Proc/Algorithms/Neurovane/CPUExecutor.h"

namespace Tavrin::Proc::Onnx {

std::unique_ptr<Ort::SessionOptions> CoreMLExecutor::MakeOptions()
{
    // The CPU options with COREML_FLAG_ENABLE_ON_SUBGRAPH would be asked for here; the provider
    // is not built for this platform.
    throw Ort::Exception("CoreML execution provider is not available on this platform", ORT_NOT_IMPLEMENTED);
}

std::optional<ExecutorInfo> CoreMLExecutor::GetDefaultInfo() const
{
    return ExecutorInfo("CoreML ( default ) executor", NeuralNetworkModelInfo::ExecutorType::GPU, MakeOptions());
}

std::optional<ExecutorInfo> CoreMLExecutor::GetInfo(const NeuralNetworkModelInfo& model,
                                                    const TestFunction& test) const
{
    return MeasureExecutor(ExecutorInfo("CoreML executor", NeuralNetworkModelInfo::ExecutorType::GPU, MakeOptions()),
                           model, test);
}

}  // namespace Tavrin::Proc::Onnx

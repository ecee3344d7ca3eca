#pragma once
// One ONNX Runtime execution provider.
#include "Proc/Algorithms/Neurovane/ExecutorInfo.h"

#include <functional>
#include <memory>
#include <optional>

namespace Tavrin::Proc::Onnx {

class IExecutor {
public:
    using TestFunction = std::function<bool(std::unique_ptr<Ort::Session>&)>;

    // Loads the model (not timed), times the test function on it.
    virtual std::optional<ExecutorInfo> GetInfo(const NeuralNetworkModelInfo& model,
                                                const TestFunction& test) const = 0;
    // Name, type and options, unmeasured.
    virtual std::optional<ExecutorInfo> GetDefaultInfo() const = 0;
    virtual ~IExecutor() = default;
};

}  // namespace Tavrin::Proc::Onnx

#pragma once
// Chooses the executor a model runs on, from a benchmark run once in the background.
#include "Proc/Algorithms/Neurovane/IExecutor.h"

#include <memory>
#include <optional>

namespace Tavrin::Proc::Onnx {

class IExecutorManager {
public:
    virtual void StartAsyncInitializing(NeuralNetworkModelInfo::ExecutorType type) = 0;
    virtual void Register(std::unique_ptr<IExecutor> executor) = 0;
    virtual std::optional<ExecutorInfo> GetBestExecutor(NeuralNetworkModelInfo::ExecutorType type) = 0;
    virtual ExecutorInfo GetCPUExecutor() = 0;
    virtual ~IExecutorManager() = default;
};

}  // namespace Tavrin::Proc::Onnx

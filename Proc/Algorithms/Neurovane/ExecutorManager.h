#pragma once
// Owns the executors and the benchmark that ranks them (fastest first).
#include "Core/ioPath.h"
#include "Proc/Algorithms/Neurovane/IExecutorManager.h"

#include <future>
#include <mutex>
#include <set>
#include <vector>

namespace Tavrin::Proc::Onnx {

class ExecutorManager : public IExecutorManager {
public:
    using Results = std::set<ExecutorInfo>;

    // The benchmark runs the test model under the application's data location, or the one given.
    ExecutorManager();
    explicit ExecutorManager(ioPath testModel);
    // Waits for a running benchmark before the executors and locks go.
    ~ExecutorManager() override;

    void StartAsyncInitializing(NeuralNetworkModelInfo::ExecutorType type) override;
    void Register(std::unique_ptr<IExecutor> executor) override;
    std::optional<ExecutorInfo> GetBestExecutor(NeuralNetworkModelInfo::ExecutorType type) override;
    ExecutorInfo GetCPUExecutor() override;

    // Ten runs of the session on a 500 x 500 RGB24 frame.
    bool TestModelFunc(std::unique_ptr<Ort::Session>& session);

    static ioPath DefaultTestModelPath();

private:
    Results TestExecutors();
    void StartLocked();

    std::mutex m_resultsMutex;
    std::future<Results> m_pendingTest;
    Results m_results;
    std::vector<std::unique_ptr<IExecutor>> m_executors;
    std::mutex m_executorsMutex;
    ioPath m_testModel;
};

}  // namespace Tavrin::Proc::Onnx

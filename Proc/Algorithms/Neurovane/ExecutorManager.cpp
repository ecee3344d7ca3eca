/*
 * Ranks the registered executors by running a test model on each, and answers which one to use.
 * The benchmark runs once on its own thread, started ahead by StartAsyncInitializing or on demand
 * by GetBestExecutor, which collects the future and keeps the results. m_resultsMutex guards the
 * future and the results, m_executorsMutex the executor list. CPU requests bypass the benchmark.
 */
#include "Proc/Algorithms/Neurovane/ExecutorManager.h"

#include "Core/AppLocations.h"
#include "Proc/Algorithms/Neurovane/OnnxUtils.h"
#include "Proc/Algorithms/Neurovane/OrtNameHolder.h"
#include "Proc/IFactoryDataVideo.h"
#include "Proc/ProcException.h"

namespace Tavrin::Proc::Onnx {

using ExecutorType = NeuralNetworkModelInfo::ExecutorType;

ExecutorManager::ExecutorManager() = default;

ExecutorManager::ExecutorManager(ioPath testModel) : m_testModel(std::move(testModel)) {}

ExecutorManager::~ExecutorManager()
{
    // Members are destroyed in reverse order, so the executors and their mutex would go before
    // m_pendingTest, while the task still uses them. The task itself takes only m_executorsMutex,
    // so waiting under this lock cannot deadlock.
    std::lock_guard<std::mutex> lock(m_resultsMutex);
    if (m_pendingTest.valid())
        m_pendingTest.wait();
}

ioPath ExecutorManager::DefaultTestModelPath()
{
    return Core::AppLocations::GetLocations().GetBaseFolder() / "resources" / "neurovaneTestModel" /
           "ecbsr_x2_v1.0.0.onnx";
}

// The caller holds m_resultsMutex. A valid future means a benchmark is running or not yet
// collected, so no second one starts.
void ExecutorManager::StartLocked()
{
    if (m_results.empty() && !m_pendingTest.valid())
        m_pendingTest = std::async(std::launch::async, [this] { return TestExecutors(); });
}

void ExecutorManager::StartAsyncInitializing(ExecutorType type)
{
    if (type == ExecutorType::CPU)
        return;
    std::lock_guard<std::mutex> lock(m_resultsMutex);
    StartLocked();
}

void ExecutorManager::Register(std::unique_ptr<IExecutor> executor)
{
    std::lock_guard<std::mutex> lock(m_executorsMutex);
    m_executors.push_back(std::move(executor));
}

std::optional<ExecutorInfo> ExecutorManager::GetBestExecutor(ExecutorType type)
{
    if (type == ExecutorType::CPU)
        return GetCPUExecutor();
    std::lock_guard<std::mutex> lock(m_resultsMutex);
    if (m_results.empty()) {
        // Another caller may have collected a failed benchmark in between: run a new one.
        StartLocked();
        // Moving the future out first leaves m_pendingTest invalid even if get rethrows the
        // benchmark's exception, so the next call can start afresh. The lock is held meanwhile:
        // other callers wait and then find the results filled.
        std::future<Results> pending = std::move(m_pendingTest);
        m_results = pending.get();
    }
    if (m_results.empty())
        return std::nullopt;
    // The set is ordered by testTime: with 40 ms for a CPU entry and 15 ms for a GPU entry, AUTO
    // yields the GPU one. For the same reason the loop below finds the fastest entry of its type.
    if (type == ExecutorType::AUTO)
        return *m_results.begin();
    for (const ExecutorInfo& info : m_results)
        if (info.type == type)
            return info;
    return std::nullopt;
}

ExecutorInfo ExecutorManager::GetCPUExecutor()
{
    std::lock_guard<std::mutex> lock(m_executorsMutex);
    for (const auto& executor : m_executors) {
        std::optional<ExecutorInfo> info = executor->GetDefaultInfo();
        if (info && info->type == ExecutorType::CPU)
            return std::move(*info);
    }
    TAVRIN_THROW(AlgorithmException, "CPU executor not found!");
}

ExecutorManager::Results ExecutorManager::TestExecutors()
{
    // Held for the whole benchmark, so Register and GetCPUExecutor wait until it ends.
    std::lock_guard<std::mutex> lock(m_executorsMutex);
    NeuralNetworkModelInfo model;
    // Asked only now: the data location is known once the application object exists.
    model.modelPath = (m_testModel.empty() ? DefaultTestModelPath() : m_testModel).utf8string();
    model.executorType = ExecutorType::CPU;
    Results results;
    const IExecutor::TestFunction test = [this](std::unique_ptr<Ort::Session>& session) {
        return TestModelFunc(session);
    };
    for (const auto& executor : m_executors) {
        std::optional<ExecutorInfo> info = executor->GetInfo(model, test);
        // An entry whose time equals one already in the set is not inserted; the earlier
        // registered executor stays.
        if (info)
            results.insert(std::move(*info));
    }
    return results;
}

bool ExecutorManager::TestModelFunc(std::unique_ptr<Ort::Session>& session)
{
    // MeasureExecutor times this whole function, so making the frame and the tensor counts along
    // with the ten runs.
    IDataVideo::SP frame = CreateFactoryDataVideoFF()->CreateDataVideo(2, Conf::FrameInfo{500, 500, 1, 1});
    if (!frame)
        TAVRIN_THROW(AlgorithmException, "Can't make the test frame.");
    Tensor<float> tensor = MakeTensorAndBLOBFromRGB24Frame(frame);

    const OrtApi& api = Ort::GetApi();
    OrtAllocator* allocator = nullptr;
    Ort::ThrowOnError(api.GetAllocatorWithDefaultOptions(&allocator));
    char* name = nullptr;
    Ort::ThrowOnError(api.SessionGetInputName(*session, 0, allocator, &name));
    OrtNameHolder input(name);
    Ort::ThrowOnError(api.SessionGetOutputName(*session, 0, allocator, &name));
    OrtNameHolder output(name);

    Ort::RunOptions runOptions;
    const char* inputNames[] = {input.Get()};
    const char* outputNames[] = {output.Get()};
    for (int i = 0; i < 10; ++i) {
        std::vector<Ort::Value> outputs =
            session->Run(runOptions, inputNames, &tensor.value, 1, outputNames, 1);
    }
    return true;
}

}  // namespace Tavrin::Proc::Onnx

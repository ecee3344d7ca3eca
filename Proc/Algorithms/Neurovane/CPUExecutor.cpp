/*
 * Builds the session options for inference on the CPU and times a test function on a loaded model.
 * MakeOptions feeds GetDefaultInfo, whose unmeasured entry GetInfo passes on to MeasureExecutor to
 * have its testTime filled in.
 */
#include "Proc/Algorithms/Neurovane/CPUExecutor.h"

#include "Proc/Algorithms/Neurovane/OrtEnv.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <chrono>

namespace Tavrin::Proc::Onnx {

std::unique_ptr<Ort::SessionOptions> CPUExecutor::MakeOptions()
{
    EnsureOrtApi();
    auto options = std::make_unique<Ort::SessionOptions>();
    options->SetGraphOptimizationLevel(ORT_ENABLE_ALL);
    // Left alone, the runtime sizes its pool by the machine's cores, not by the CPUs this
    // process may run on (taskset, containers): too many threads fighting for too few CPUs.
    options->SetIntraOpNumThreads(std::max(1, av_cpu_count()));
    // Graph nodes run one after another, so threads are shared out only inside an operator.
    options->SetInterOpNumThreads(1);
    options->SetExecutionMode(ORT_SEQUENTIAL);
    return options;
}

std::optional<ExecutorInfo> CPUExecutor::GetDefaultInfo() const
{
    return ExecutorInfo("Standart CPU executor", NeuralNetworkModelInfo::ExecutorType::CPU, MakeOptions());
}

std::optional<ExecutorInfo> CPUExecutor::GetInfo(const NeuralNetworkModelInfo& model, const TestFunction& test) const
{
    return MeasureExecutor(*GetDefaultInfo(), model, test);
}

std::optional<ExecutorInfo> MeasureExecutor(ExecutorInfo info, const NeuralNetworkModelInfo& model,
                                            const IExecutor::TestFunction& test)
{
    std::unique_ptr<Ort::Session> session;
    TryLoadModel(model, *info.sessionOptions, session);
    // The clock starts after the model is loaded, so load time does not count in the ranking.
    const auto start = std::chrono::steady_clock::now();
    test(session);
    const auto end = std::chrono::steady_clock::now();
    info.testTime = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    // testTime is in nanoseconds: 2500000 is logged as 2500 us.
    VLOG(31) << info.name << ": execute a test model in " << info.testTime / 1000 << " us.";
    session.reset();
    return info;
}

}  // namespace Tavrin::Proc::Onnx

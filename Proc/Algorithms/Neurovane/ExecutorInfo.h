#pragma once
// What an executor reports: its name, kind, session options and measured test time.
#include "Proc/Algorithms/Neurovane/NeuralNetworkModelInfo.h"
#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Tavrin::Proc::Onnx {

struct ExecutorInfo {
    static constexpr int64_t kUnmeasured = std::numeric_limits<int64_t>::max();

    ExecutorInfo() = default;
    ExecutorInfo(std::string name, NeuralNetworkModelInfo::ExecutorType type,
                 std::unique_ptr<Ort::SessionOptions> options);
    // Copies get their own clone of the session options.
    ExecutorInfo(const ExecutorInfo& other);
    ExecutorInfo& operator=(const ExecutorInfo& other);
    ExecutorInfo(ExecutorInfo&&) noexcept = default;
    ExecutorInfo& operator=(ExecutorInfo&&) noexcept = default;

    // Fastest first; equal times count as the same entry.
    bool operator<(const ExecutorInfo& other) const { return testTime < other.testTime; }

    std::string name;
    NeuralNetworkModelInfo::ExecutorType type = NeuralNetworkModelInfo::ExecutorType::CPU;
    std::unique_ptr<Ort::SessionOptions> sessionOptions;
    int64_t testTime = kUnmeasured;  // nanoseconds of the steady clock
};

}  // namespace Tavrin::Proc::Onnx

#pragma once
// What a model session is asked to load and on which executor.
#include <cstdint>
#include <string>

namespace Tavrin::Proc {

struct NeuralNetworkModelInfo {
    enum class ExecutorType : int32_t { CPU = 0, GPU = 1, AUTO = 2 };

    std::string modelPath;   // UTF-8
    std::string modelData;   // the serialised model; when not empty, modelPath is ignored
    ExecutorType executorType = ExecutorType::CPU;
    // Threads of one run inside an operator and across operators; 0 keeps the executor's own
    // count. Callers running several sessions side by side ask for 1 each.
    int intraOpThreads = 0;
    int interOpThreads = 0;
};

}  // namespace Tavrin::Proc

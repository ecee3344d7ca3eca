#pragma once
// One loaded neural-network model, run on the executor the executor manager picks.
#include "Proc/Algorithms/Neurovane/NeuralNetworkModelInfo.h"
#include "Proc/Algorithms/Neurovane/OrtNameHolder.h"
#include "Proc/Algorithms/Neurovane/Values.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Tavrin::Proc {

namespace Onnx {
using NameHolders = std::vector<std::unique_ptr<OrtNameHolder>>;
std::vector<std::string> GetNames(const NameHolders& names);
}  // namespace Onnx

class NeurovaneSession {
public:
    using ExecutorType = NeuralNetworkModelInfo::ExecutorType;

    NeurovaneSession() = default;
    NeurovaneSession(NeurovaneSession&&) noexcept = default;
    NeurovaneSession& operator=(NeurovaneSession&& other) noexcept;
    NeurovaneSession(const NeurovaneSession&) = delete;
    NeurovaneSession& operator=(const NeurovaneSession&) = delete;
    ~NeurovaneSession();

    // Starts the executor benchmark early.
    static void AsyncONNXManagerInitializing(ExecutorType type);

    // Once per session. AUTO falls back to the CPU executor; returns the executor that loaded it.
    std::tuple<std::string, ExecutorType> LoadModel(const NeuralNetworkModelInfo& model);
    // A GPU load is reloaded, on the CPU when `check` says the GPU result is not valid.
    void LoadModelWithExecutorCheck(const NeuralNetworkModelInfo& model, const std::function<bool()>& check);

    std::vector<Ort::Value> Run(const std::vector<Ort::Value>& inputs);
    Onnx::Values Run(const Onnx::Values& inputs);

    std::vector<std::string> InputNames() const { return Onnx::GetNames(m_inputNames); }
    std::vector<std::string> OutputNames() const { return Onnx::GetNames(m_outputNames); }

    static const char* GetNamePtr(const Onnx::NameHolders& names, const std::string& name);

private:
    std::shared_ptr<Ort::Env> m_env;  // outlives the session, also past the manager's end
    std::unique_ptr<Ort::Session> m_session;
    Onnx::NameHolders m_inputNames;
    Onnx::NameHolders m_outputNames;
};

}  // namespace Tavrin::Proc

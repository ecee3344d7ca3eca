#pragma once
// The process's one ONNX Runtime environment and session creation in it.
#include "Proc/Algorithms/Neurovane/NeuralNetworkModelInfo.h"
#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include <memory>

namespace Tavrin::Proc::Onnx {

// Not locked: the executor-manager holder calls these under its own guard.
void InitializeOrtEnv();
void UninitializeOrtEnv();
Ort::Env* OrtEnvInstance();

// Creates a session of the model in the process environment; on failure (Ort::Exception)
// `session` is left as it was.
void TryLoadModel(const NeuralNetworkModelInfo& model, const Ort::SessionOptions& options,
                  std::unique_ptr<Ort::Session>& session);

}  // namespace Tavrin::Proc::Onnx

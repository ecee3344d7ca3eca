#pragma once
// The process's one ONNX Runtime environment and session creation in it.
#include "Proc/Algorithms/Neurovane/NeuralNetworkModelInfo.h"
#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include <memory>

namespace Tavrin::Proc::Onnx {

// Initialising and uninitialising are the executor-manager holder's, under its own guard.
void InitializeOrtEnv();
void UninitializeOrtEnv();
Ort::Env* OrtEnvInstance();
// A reference that keeps the environment alive past UninitializeOrtEnv; empty when there is none.
std::shared_ptr<Ort::Env> SharedOrtEnv();

// Creates a session of the model in the process environment; on failure (Ort::Exception)
// `session` is left as it was.
void TryLoadModel(const NeuralNetworkModelInfo& model, const Ort::SessionOptions& options,
                  std::unique_ptr<Ort::Session>& session);

}  // namespace Tavrin::Proc::Onnx

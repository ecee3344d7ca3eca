#pragma once
// The process's one ONNX Runtime environment and session creation in it.
#include "Proc/Algorithms/Neurovane/NeuralNetworkModelInfo.h"
#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include <memory>

namespace Tavrin::Proc::Onnx {

// Initialising and uninitialising are the executor-manager holder's, under its own guard.
// Initialising only allows the environment: it is made, and the runtime loaded, by the first
// SharedOrtEnv (a model's load), so a process that runs no model never loads the runtime.
void InitializeOrtEnv();
void UninitializeOrtEnv();
// The environment once made; null before that and when not initialised.
Ort::Env* OrtEnvInstance();
// A reference that keeps the environment alive past UninitializeOrtEnv, made on the first call
// after InitializeOrtEnv; empty when not initialised. Throws AlgorithmException when the runtime
// cannot be loaded, Ort::Exception when it cannot make the environment.
std::shared_ptr<Ort::Env> SharedOrtEnv();

// Creates a session of the model in the process environment; on failure (Ort::Exception)
// `session` is left as it was.
void TryLoadModel(const NeuralNetworkModelInfo& model, const Ort::SessionOptions& options,
                  std::unique_ptr<Ort::Session>& session);

}  // namespace Tavrin::Proc::Onnx

#pragma once
// The process's one executor manager, with the ONNX Runtime environment under it. The core's
// initialisation registry runs these as the extension "ONNX Executor Manager".
#include "Proc/Algorithms/Neurovane/IExecutorManager.h"

namespace Tavrin::Proc::Onnx {

// Environment, manager, then the CPU and the CoreML executors, in that order. The runtime itself
// is loaded and its environment made by the first model's load.
void InitializeExecutorManager();
// Destroys the manager (joining a running benchmark), then releases the environment.
void DeinitializeExecutorManager();
// Valid until DeinitializeExecutorManager.
IExecutorManager& GetExecutorManager();

}  // namespace Tavrin::Proc::Onnx

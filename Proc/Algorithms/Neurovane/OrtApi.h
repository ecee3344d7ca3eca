#pragma once
// The ONNX Runtime C++ wrapper over the C API table of version 10, set up once per process.
#include <onnxruntime_cxx_api.h>

namespace Tavrin::Proc::Onnx {

// Obtains OrtGetApiBase()->GetApi(10) for the wrapper; safe to call from any thread, any time.
void EnsureOrtApi();

}  // namespace Tavrin::Proc::Onnx

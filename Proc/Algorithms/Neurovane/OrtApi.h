#pragma once
// The ONNX Runtime C++ wrapper over the C API table of version 10. The runtime is opened with
// the first model, not with the program: a process that never runs a model never maps it.
#include <onnxruntime_cxx_api.h>

#include <string>

namespace Tavrin::Proc::Onnx {

// Opens the runtime of OrtLibraryPath once and sets its table of version 10 up for the wrapper;
// safe to call from any thread, any time. Throws AlgorithmException when the runtime cannot be
// loaded; a later call tries again.
void EnsureOrtApi();

// The API table of version 10 of the runtime library at `path`, which stays loaded. Throws
// AlgorithmException naming the path and the cause.
const OrtApi* LoadOrtApi(const std::string& path);

// The absolute path of the runtime the build checked (cmake/onnxruntime.sha256): opened by that
// path, so no other copy on the library search path is taken instead.
const char* OrtLibraryPath();

// The version that runtime reports, opening it as EnsureOrtApi does (and throwing as it does).
std::string OrtRuntimeVersion();

}  // namespace Tavrin::Proc::Onnx

#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include "Proc/ProcException.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace Tavrin::Proc::Onnx {

namespace {

std::mutex g_loadGuard;
std::atomic<bool> g_loaded{false};

std::string LastLoaderError()
{
    const char* error = dlerror();
    return error ? error : "unknown error";
}

}  // namespace

const char* OrtLibraryPath()
{
    return TRANSVELOR_ONNXRUNTIME_LIBRARY;
}

const OrtApi* LoadOrtApi(const std::string& path)
{
    // Never closed: the wrapper's table and every runtime object point into it until the exit.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        TAVRIN_THROW(AlgorithmException, "Can't load ONNX Runtime from " + path + ": " + LastLoaderError());
    using GetApiBase = const OrtApiBase* (*)();
    const auto getApiBase = reinterpret_cast<GetApiBase>(dlsym(library, "OrtGetApiBase"));
    if (!getApiBase)
        TAVRIN_THROW(AlgorithmException, "Can't load ONNX Runtime from " + path + ": " + LastLoaderError());
    const OrtApiBase* base = getApiBase();
    const OrtApi* api = base ? base->GetApi(10) : nullptr;
    if (!api)
        TAVRIN_THROW(AlgorithmException, "ONNX Runtime at " + path + " does not offer API version 10");
    return api;
}

void EnsureOrtApi()
{
    if (g_loaded.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(g_loadGuard);
    if (g_loaded.load(std::memory_order_relaxed))
        return;
    Ort::InitApi(LoadOrtApi(OrtLibraryPath()));
    g_loaded.store(true, std::memory_order_release);
}

}  // namespace Tavrin::Proc::Onnx

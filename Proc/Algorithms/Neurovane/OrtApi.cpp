#include "Proc/Algorithms/Neurovane/OrtApi.h"

#include "Proc/ProcException.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace Tavrin::Proc::Onnx {

namespace {

std::mutex g_loadGuard;
// Set once the runtime is open; a load that failed leaves it null, so a later call tries again.
// (Not std::call_once: libstdc++'s version can hang after a call that threw.)
std::atomic<const OrtApiBase*> g_base{nullptr};

std::string LastLoaderError()
{
    const char* error = dlerror();
    return error ? error : "unknown error";
}

const OrtApiBase* OpenApiBase(const std::string& path)
{
    // Never closed: the wrapper's table and every runtime object point into it until the exit.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        TAVRIN_THROW(AlgorithmException, "Can't load ONNX Runtime from " + path + ": " + LastLoaderError());
    using GetApiBase = const OrtApiBase* (*)();
    const auto getApiBase = reinterpret_cast<GetApiBase>(dlsym(library, "OrtGetApiBase"));
    if (!getApiBase)
        TAVRIN_THROW(AlgorithmException, "Can't load ONNX Runtime from " + path + ": " + LastLoaderError());
    return getApiBase();
}

const OrtApi* Version10(const OrtApiBase* base, const std::string& path)
{
    const OrtApi* api = base ? base->GetApi(10) : nullptr;
    if (!api)
        TAVRIN_THROW(AlgorithmException, "ONNX Runtime at " + path + " does not offer API version 10");
    return api;
}

}  // namespace

const char* OrtLibraryPath()
{
    return TRANSVELOR_ONNXRUNTIME_LIBRARY;
}

const OrtApi* LoadOrtApi(const std::string& path)
{
    return Version10(OpenApiBase(path), path);
}

namespace {

const OrtApiBase* EnsureOrtApiBase()
{
    if (const OrtApiBase* base = g_base.load(std::memory_order_acquire))
        return base;
    std::lock_guard<std::mutex> lock(g_loadGuard);
    if (const OrtApiBase* base = g_base.load(std::memory_order_relaxed))
        return base;
    const OrtApiBase* base = OpenApiBase(OrtLibraryPath());
    Ort::InitApi(Version10(base, OrtLibraryPath()));
    g_base.store(base, std::memory_order_release);
    return base;
}

}  // namespace

void EnsureOrtApi()
{
    EnsureOrtApiBase();
}

std::string OrtRuntimeVersion()
{
    return EnsureOrtApiBase()->GetVersionString();
}

}  // namespace Tavrin::Proc::Onnx

#include "Proc/Algorithms/Neurovane/OrtEnv.h"

#include "Core/ioPath.h"
#include "Proc/ProcException.h"

#include <atomic>

namespace Tavrin::Proc::Onnx {

namespace {

std::unique_ptr<Ort::Env> g_ortEnv;
std::atomic<Ort::Env*> g_ortEnvPtr{nullptr};

}  // namespace

void InitializeOrtEnv()
{
    if (g_ortEnv)
        TAVRIN_THROW(AlgorithmException, "Onnxruntime environment already initialized.");
    EnsureOrtApi();
    g_ortEnv = std::make_unique<Ort::Env>();
    g_ortEnvPtr = g_ortEnv.get();
}

void UninitializeOrtEnv()
{
    if (!g_ortEnv)
        TAVRIN_THROW(AlgorithmException, "Onnxruntime environment not initialized.");
    g_ortEnvPtr = nullptr;
    g_ortEnv.reset();
}

Ort::Env* OrtEnvInstance()
{
    return g_ortEnvPtr;
}

void TryLoadModel(const NeuralNetworkModelInfo& model, const Ort::SessionOptions& options,
                  std::unique_ptr<Ort::Session>& session)
{
    Ort::Env* env = OrtEnvInstance();
    if (!env)
        throw Ort::Exception("Onnxruntime environment not initialized.", ORT_FAIL);
    std::unique_ptr<Ort::Session> made;
    if (!model.modelData.empty()) {
        made = std::make_unique<Ort::Session>(*env, model.modelData.data(), model.modelData.size(), options);
    } else {
        const std::string path = ioPath(model.modelPath).utf8string();
        made = std::make_unique<Ort::Session>(*env, path.c_str(), options);
    }
    session = std::move(made);
}

}  // namespace Tavrin::Proc::Onnx

#include "Proc/Algorithms/Neurovane/OrtEnv.h"

#include "Core/ioPath.h"
#include "Proc/ProcException.h"

#include <pthread.h>

#include <atomic>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

namespace Tavrin::Proc::Onnx {

namespace {

// The process's reference to the environment, behind a pointer that is never destroyed: a
// static of its own would be torn down in an unknown order against the registration's static
// that uninitialises at exit, and the environment released twice. Sessions hold references
// too (SharedOrtEnv), so the environment goes with the last of them.
std::shared_ptr<Ort::Env>& EnvHolder()
{
    static auto* holder = new std::shared_ptr<Ort::Env>;
    return *holder;
}

std::mutex& EnvMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::atomic<Ort::Env*> g_ortEnvPtr{nullptr};
// Under EnvMutex: between InitializeOrtEnv and UninitializeOrtEnv, whether or not the
// environment has been made yet.
bool g_initialised = false;

std::size_t CommandLineLength()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    return static_cast<std::size_t>(std::distance(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

struct Call {
    std::function<void()> body;
    std::exception_ptr error;
};

void* RunCall(void* argument)
{
    auto* call = static_cast<Call*>(argument);
    try {
        call->body();
    } catch (...) {
        call->error = std::current_exception();
    }
    return nullptr;
}

// onnxruntime reads the process's command line when its environment is made, recursing
// about 300 bytes of stack per character: a thousand files handed over on the command
// line overflowed the main thread's 8 MB. The environment is made on a thread with room
// for this process's command line.
void RunWithRoomForTheCommandLine(std::function<void()> body)
{
    const std::size_t stack = (8u << 20) + 1024 * CommandLineLength();
    Call call{std::move(body), nullptr};
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        started = pthread_attr_setstacksize(&attributes, stack) == 0 &&
                  pthread_create(&thread, &attributes, &RunCall, &call) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (started)
        pthread_join(thread, nullptr);
    else
        RunCall(&call);
    if (call.error)
        std::rethrow_exception(call.error);
}

}  // namespace

void InitializeOrtEnv()
{
    std::lock_guard<std::mutex> lock(EnvMutex());
    if (g_initialised)
        TAVRIN_THROW(AlgorithmException, "Onnxruntime environment already initialized.");
    g_initialised = true;
}

void UninitializeOrtEnv()
{
    std::shared_ptr<Ort::Env> last;
    {
        std::lock_guard<std::mutex> lock(EnvMutex());
        if (!g_initialised)
            TAVRIN_THROW(AlgorithmException, "Onnxruntime environment not initialized.");
        g_initialised = false;
        g_ortEnvPtr = nullptr;
        last = std::move(EnvHolder());
    }
    // Released here unless a session still holds it.
}

Ort::Env* OrtEnvInstance()
{
    return g_ortEnvPtr;
}

std::shared_ptr<Ort::Env> SharedOrtEnv()
{
    std::lock_guard<std::mutex> lock(EnvMutex());
    std::shared_ptr<Ort::Env>& holder = EnvHolder();
    if (g_initialised && !holder) {
        EnsureOrtApi();
        RunWithRoomForTheCommandLine([&holder] { holder = std::make_shared<Ort::Env>(); });
        g_ortEnvPtr = holder.get();
    }
    return holder;
}

void TryLoadModel(const NeuralNetworkModelInfo& model, const Ort::SessionOptions& options,
                  std::unique_ptr<Ort::Session>& session)
{
    const std::shared_ptr<Ort::Env> env = SharedOrtEnv();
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

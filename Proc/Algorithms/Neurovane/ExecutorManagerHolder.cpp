#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"

#include "Core/CoreInitExtension.h"
#include "Proc/Algorithms/Neurovane/CPUExecutor.h"
#include "Proc/Algorithms/Neurovane/CoreMLExecutor.h"
#include "Proc/Algorithms/Neurovane/ExecutorManager.h"
#include "Proc/Algorithms/Neurovane/OrtEnv.h"
#include "Proc/ProcException.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <mutex>

namespace Tavrin::Proc::Onnx {

namespace {

constexpr char kHandlerName[] = "ONNX Executor Manager";

std::mutex g_holderGuard;
std::unique_ptr<IExecutorManager> g_holder;

void LogFailure(const char* what)
{
    try {
        throw;
    } catch (const boost::exception& e) {
        LOG(WARNING) << "Neural-network inference: " << what << " failed: " << boost::diagnostic_information(e, true);
    } catch (const std::exception& e) {
        LOG(WARNING) << "Neural-network inference: " << what << " failed: " << e.what();
    } catch (...) {
        LOG(WARNING) << "Neural-network inference: " << what << " failed";
    }
}

// One set-up and tear-down of the manager when the library loads, then registration with the
// core. Neither loads the runtime: that waits for the first model, so a process that converts
// without one does not pay for it at start. A failure is logged: it must not take the host
// process down.
struct LoadRegistration {
    LoadRegistration()
    {
        try {
            InitializeExecutorManager();
            DeinitializeExecutorManager();
        } catch (...) {
            LogFailure("the load-time check");
        }
        Core::Utils::CoreInitExtension::RegisterInitHandler(kHandlerName, InitializeExecutorManager,
                                                            DeinitializeExecutorManager);
    }
    ~LoadRegistration()
    {
        // The manager goes first (a running benchmark still uses the environment), then the environment.
        try {
            std::lock_guard<std::mutex> lock(g_holderGuard);
            if (g_holder) {
                Core::Utils::CoreInitExtension::UnregisterInitHandler(kHandlerName);
                g_holder.reset();
            }
            if (OrtEnvInstance())
                UninitializeOrtEnv();
        } catch (...) {
            LogFailure("unloading");
        }
    }
};

const LoadRegistration g_registration;

}  // namespace

void InitializeExecutorManager()
{
    std::lock_guard<std::mutex> lock(g_holderGuard);
    if (g_holder)
        TAVRIN_THROW(AlgorithmException, "Executor manager already initialized.");
    InitializeOrtEnv();
    g_holder = std::make_unique<ExecutorManager>();
    g_holder->Register(std::make_unique<CPUExecutor>());
    g_holder->Register(std::make_unique<CoreMLExecutor>());
}

void DeinitializeExecutorManager()
{
    std::lock_guard<std::mutex> lock(g_holderGuard);
    if (!g_holder)
        TAVRIN_THROW(AlgorithmException, "Deinitializing failed: manager is not initialized.");
    std::unique_ptr<IExecutorManager> manager = std::move(g_holder);
    manager.reset();
    UninitializeOrtEnv();
}

IExecutorManager& GetExecutorManager()
{
    std::lock_guard<std::mutex> lock(g_holderGuard);
    if (!g_holder)
        TAVRIN_THROW(AlgorithmException, "Executor manager not initialized.");
    return *g_holder;
}

}  // namespace Tavrin::Proc::Onnx

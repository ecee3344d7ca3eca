#pragma once
// The processing core of the engine, one per process. Initialize starts it with module
// options (Core/CoreManagerOptions.h): codecs recorded as broken are refused by every codec
// lookup of the engine, switched-off plug-ins and core extensions do not start, and the
// registered core extensions run. The installed encoder and decoder policies decide which
// implementations the engine may choose. Callable from any thread.
#include "Core/CoreManagerOptions.h"
#include "Core/PropagateConstPtr.h"
#include "Proc/ICodecFactory.h"
#include "Proc/ICoreTracker.h"
#include "Proc/IPatentActivator.h"
#include "Proc/IPolicyEx.h"

#include <functional>
#include <memory>
#include <string>

namespace Tavrin::Core {

class CoreManager {
public:
    // The message domain of the core's texts (codec names, groups, layouts, resize modes).
    static inline const std::string MESSAGE_DOMAIN = "core";

    using InitializedCallback = std::function<void()>;

    static CoreManager& Instance();

    // Starts the core; the callback (may be empty) runs once it is ready. Throws
    // std::logic_error when the core already runs.
    void Initialize(InitializedCallback callback, const ModuleOptions& options, Proc::ICoreTracker::Ptr coreTracker,
                    Proc::IPatentActivator::Ptr patentActivator);
    // Blocks until a running Initialize has finished; returns at once when none runs.
    void WaitUntilInitialized();
    // Stops the core extensions, lifts the codec rules and drops the policies. Harmless when
    // the core does not run.
    void Uninitialize();
    bool IsInitialized() const;

    // Null until installed; without a policy every implementation is allowed.
    Proc::IPolicyEx::Ptr GetDecoderPolicy() const;
    Proc::IPolicyEx::Ptr GetEncoderPolicy() const;
    Proc::IPolicyEx::Ptr GetMuxerPolicy() const;
    Proc::IPolicyEx::Ptr GetParserPolicy() const;
    void SetDecoderPolicy(Proc::IPolicyEx::Ptr policy);
    void SetEncoderPolicy(Proc::IPolicyEx::Ptr policy);
    void SetMuxerPolicy(Proc::IPolicyEx::Ptr policy);
    void SetParserPolicy(Proc::IPolicyEx::Ptr policy);

    // The engine's codec factory; one for the process.
    std::shared_ptr<Proc::ICodecFactory> GetCodecFactory() const;

    // The options the running core was started with; empty when it does not run.
    ModuleOptions GetOptions() const;

private:
    CoreManager();
    ~CoreManager();
    CoreManager(const CoreManager&) = delete;
    CoreManager& operator=(const CoreManager&) = delete;

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Core

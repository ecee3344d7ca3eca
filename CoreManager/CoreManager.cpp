/*
 * Starts and stops the process-wide core and guards its state, options and policies with one
 * mutex. Initialize moves the state from Stopped through Starting to Running and installs the
 * codec rules before the extensions start; Uninitialize waits out a start, stops the extensions
 * and then lifts the rules. Codec lookups reach the encoder and decoder policies through callbacks
 * that fetch the current policy at each call. Rules, extensions and the caller's callback are
 * handled with the mutex released, so they can use the getters.
 */
#include "CoreManager/CoreManager.h"

#include "ClientAPI/CodecFactory.h"
#include "Conf/CodecSelection.h"
#include "Core/CoreInitExtension.h"

#include <glog/logging.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace Tavrin::Core {

namespace {

// Starting covers the time in which rules and extensions are set up: a second Initialize throws,
// waiters block and IsInitialized still answers false.
enum class State { Stopped, Starting, Running };

// An absent module or option gives an empty list, so callers can loop over the result without a
// check.
std::vector<std::string> OptionOf(const ModuleOptions& options, const std::string& module, const std::string& option)
{
    const auto m = options.find(module);
    if (m == options.end())
        return {};
    const auto o = m->second.find(option);
    return o == m->second.end() ? std::vector<std::string>{} : o->second;
}

}  // namespace

struct CoreManager::Impl {
    mutable std::mutex mutex;
    std::condition_variable changed;
    State state = State::Stopped;
    ModuleOptions options;
    Proc::ICoreTracker::Ptr coreTracker;
    Proc::IPatentActivator::Ptr patentActivator;
    std::vector<std::string> startedExtensions;
    Proc::IPolicyEx::Ptr decoderPolicy;
    Proc::IPolicyEx::Ptr encoderPolicy;
    Proc::IPolicyEx::Ptr muxerPolicy;
    Proc::IPolicyEx::Ptr parserPolicy;

    // The argument is a reference to one of this object's own members, so the copy is made under
    // the lock. That copy keeps the policy alive for the caller if another thread replaces it.
    Proc::IPolicyEx::Ptr Read(const Proc::IPolicyEx::Ptr& policy) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return policy;
    }

    void Write(Proc::IPolicyEx::Ptr& policy, Proc::IPolicyEx::Ptr value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        policy = std::move(value);
    }
};

CoreManager& CoreManager::Instance()
{
    static CoreManager instance;
    return instance;
}

CoreManager::CoreManager() : m_impl(std::make_unique<Impl>()) {}

CoreManager::~CoreManager()
{
    // The codec rules call back into this object.
    if (m_impl->state != State::Stopped)
        Conf::ClearCodecSelectionRules();
}

void CoreManager::Initialize(InitializedCallback callback, const ModuleOptions& options,
                             Proc::ICoreTracker::Ptr coreTracker, Proc::IPatentActivator::Ptr patentActivator)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->state != State::Stopped)
            throw std::logic_error("The core is already initialized");
        // Set before the mutex is released, so when two threads call together one goes on and the
        // other throws.
        m_impl->state = State::Starting;
        m_impl->options = options;
        m_impl->coreTracker = std::move(coreTracker);
        m_impl->patentActivator = std::move(patentActivator);
    }

    // The policies are read per lookup, so the ones installed later take effect at once.
    Conf::CodecSelectionRules rules;
    for (const std::string& codec : OptionOf(options, CoreManagerOptions::MODULE_CODEC_FACTORY,
                                             CoreManagerOptions::OPT_BLACKLISTED_CODECS)) {
        LOG(INFO) << "Codec switched off: " << codec;
        rules.blacklist.insert(codec);
    }
    // A null policy allows the implementation. The local copy lets the policy be asked with the
    // mutex free and outlive a replacement made meanwhile.
    rules.encoderEnabled = [this](const std::string& codec, const std::string& impl) {
        const auto policy = GetEncoderPolicy();
        return !policy || policy->IsImplementationEnabled(codec, impl);
    };
    rules.decoderEnabled = [this](const std::string& codec, const std::string& impl) {
        const auto policy = GetDecoderPolicy();
        return !policy || policy->IsImplementationEnabled(codec, impl);
    };
    // In place before the extensions run, so that codec lookups they make already meet the
    // blacklist.
    Conf::SetCodecSelectionRules(std::move(rules));

    const auto disabled =
        OptionOf(options, CoreManagerOptions::MODULE_PLUGIN_LOADER, CoreManagerOptions::OPT_DISABLED_PLUGINS);
    std::vector<std::string> started = Utils::CoreInitExtension::RunInits(disabled);
    {
        // List and state change under one lock, so an Uninitialize that sees Running also finds
        // the extensions it has to stop.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->startedExtensions = std::move(started);
        m_impl->state = State::Running;
    }
    m_impl->changed.notify_all();
    LOG(INFO) << "The core is initialized";
    if (callback)
        callback();
}

void CoreManager::WaitUntilInitialized()
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    // Stopped ends the wait too, so returning is no proof that the core runs. Code that Initialize
    // runs before it sets Running must not wait here on the same thread, as the state could not
    // change.
    m_impl->changed.wait(lock, [this] { return m_impl->state != State::Starting; });
}

void CoreManager::Uninitialize()
{
    std::vector<std::string> started;
    {
        std::unique_lock<std::mutex> lock(m_impl->mutex);
        m_impl->changed.wait(lock, [this] { return m_impl->state != State::Starting; });
        if (m_impl->state == State::Stopped)
            return;
        started.swap(m_impl->startedExtensions);
    }
    // The state is still Running and the options and policies are still readable while the deinits
    // work; they are dropped only afterwards.
    Utils::CoreInitExtension::RunDeinits(started);
    Conf::ClearCodecSelectionRules();
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->state = State::Stopped;
        m_impl->options.clear();
        m_impl->coreTracker.reset();
        m_impl->patentActivator.reset();
        m_impl->decoderPolicy.reset();
        m_impl->encoderPolicy.reset();
        m_impl->muxerPolicy.reset();
        m_impl->parserPolicy.reset();
    }
    m_impl->changed.notify_all();
    LOG(INFO) << "The core is uninitialized";
}

bool CoreManager::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->state == State::Running;
}

Proc::IPolicyEx::Ptr CoreManager::GetDecoderPolicy() const
{
    return m_impl->Read(m_impl->decoderPolicy);
}

Proc::IPolicyEx::Ptr CoreManager::GetEncoderPolicy() const
{
    return m_impl->Read(m_impl->encoderPolicy);
}

Proc::IPolicyEx::Ptr CoreManager::GetMuxerPolicy() const
{
    return m_impl->Read(m_impl->muxerPolicy);
}

Proc::IPolicyEx::Ptr CoreManager::GetParserPolicy() const
{
    return m_impl->Read(m_impl->parserPolicy);
}

void CoreManager::SetDecoderPolicy(Proc::IPolicyEx::Ptr policy)
{
    m_impl->Write(m_impl->decoderPolicy, std::move(policy));
}

void CoreManager::SetEncoderPolicy(Proc::IPolicyEx::Ptr policy)
{
    m_impl->Write(m_impl->encoderPolicy, std::move(policy));
}

void CoreManager::SetMuxerPolicy(Proc::IPolicyEx::Ptr policy)
{
    m_impl->Write(m_impl->muxerPolicy, std::move(policy));
}

void CoreManager::SetParserPolicy(Proc::IPolicyEx::Ptr policy)
{
    m_impl->Write(m_impl->parserPolicy, std::move(policy));
}

std::shared_ptr<Proc::ICodecFactory> CoreManager::GetCodecFactory() const
{
    // Made at the first call, which the language keeps thread-safe, and kept across any
    // Uninitialize and new Initialize.
    static const std::shared_ptr<Proc::ICodecFactory> factory = ClientAPI::CreateCodecFactory();
    return factory;
}

ModuleOptions CoreManager::GetOptions() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->options;
}

}  // namespace Tavrin::Core

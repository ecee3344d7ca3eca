/*
 * Maps a version and name to a handler and runs it on request. Both must match exactly; there is
 * no fallback to a nearby version.
 */
#include "App/IPC/InvokerStorage.h"

namespace Tavrin::App {

int InvokerStorage::create(const UniqueIPC::ApiVersion& version, const std::string& name, Handler handler,
                           Arguments defaults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int id = m_nextId++;
    // Replacing an entry also gives it a new id.
    m_invokers[{version, name}] = Invoker{id, std::move(handler), std::move(defaults)};
    return id;
}

std::optional<bool> InvokerStorage::invoke(const UniqueIPC::ApiVersion& version, const std::string& name,
                                           const Arguments& args) const
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_invokers.find({version, name});
        if (it == m_invokers.end() || !it->second.handler)
            return std::nullopt;
        // The copy lets the handler run without the lock, so it may register invokers itself and
        // survives being replaced meanwhile.
        handler = it->second.handler;
    }
    return handler(args);
}

}  // namespace Tavrin::App

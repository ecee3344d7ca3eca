#pragma once
// The named calls a peer may make into the program, by API version and name. Handlers
// receive the call's UTF-8 arguments and answer true or false; they run on the channel's
// own thread. Thread-safe.
#include "App/IPC/ApiVersion.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::App {

class InvokerStorage {
public:
    using Arguments = std::vector<std::string>;
    using Handler = std::function<bool(const Arguments&)>;

    // Registers (or replaces) the invoker; returns its identifier.
    int create(const UniqueIPC::ApiVersion& version, const std::string& name, Handler handler, Arguments defaults);
    // The handler's answer, or empty when no invoker has that version and name.
    std::optional<bool> invoke(const UniqueIPC::ApiVersion& version, const std::string& name, const Arguments& args) const;

private:
    struct Invoker {
        int id;
        Handler handler;
        Arguments defaults;
    };
    mutable std::mutex m_mutex;
    std::map<std::pair<UniqueIPC::ApiVersion, std::string>, Invoker> m_invokers;
    int m_nextId = 1;
};

}  // namespace Tavrin::App

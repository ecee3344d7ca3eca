#pragma once
// Extensions that start and stop with the processing core: libraries register an init and
// a deinit under a name; CoreManager::Initialize runs the inits in registration order and
// Uninitialize the deinits of those that started, in reverse. A throwing handler is logged
// and skipped. Safe to call from any thread.
#include <functional>
#include <string>
#include <vector>

namespace Tavrin::Core::Utils {

class CoreInitExtension {
public:
    using Handler = std::function<void()>;

    // Registering a name again replaces its handlers in place.
    static void RegisterInitHandler(const std::string& name, Handler init, Handler deinit);
    static void UnregisterInitHandler(const std::string& name);

    // For the core manager: runs the inits of every extension not in `disabled`; returns the
    // names that started. RunDeinits runs the deinits of those names, last first.
    static std::vector<std::string> RunInits(const std::vector<std::string>& disabled);
    static void RunDeinits(const std::vector<std::string>& started);
};

}  // namespace Tavrin::Core::Utils

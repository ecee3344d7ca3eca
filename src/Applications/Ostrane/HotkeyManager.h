#pragma once
// The one application hotkey manager, shared by whoever holds it; made anew once every
// holder has let go. Callable from any thread (the manager itself lives on the GUI thread).
#include <memory>
#include <mutex>

namespace Tavrin::App {
class HotkeyManager;
}

namespace Tavrin::Converter {

class HotkeyManager {
public:
    HotkeyManager() = delete;
    static std::shared_ptr<App::HotkeyManager> Instance();

private:
    static std::mutex m_mutex;
    static std::weak_ptr<App::HotkeyManager> m_instance;
};

}  // namespace Tavrin::Converter

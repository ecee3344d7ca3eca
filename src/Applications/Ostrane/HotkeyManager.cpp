/*
 * Creates the hotkey manager on demand and remembers it only weakly, so the callers' shared
 * pointers decide how long it lives. The mutex spans both lookup and creation, so two simultaneous
 * first calls get the same object.
 */
#include "src/Applications/Ostrane/HotkeyManager.h"

#include "App/Hotkeys/HotkeyManager.h"

#include <QCoreApplication>
#include <QThread>

namespace Tavrin::Converter {

std::mutex HotkeyManager::m_mutex;
std::weak_ptr<App::HotkeyManager> HotkeyManager::m_instance;

std::shared_ptr<App::HotkeyManager> HotkeyManager::Instance()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto existing = m_instance.lock())
        return existing;
    auto manager = std::make_shared<App::HotkeyManager>(nullptr);
    // A QObject belongs to the thread that made it and can be moved only from there, so this has
    // to happen here, in the creating call.
    if (QCoreApplication::instance() && manager->thread() != QCoreApplication::instance()->thread())
        manager->moveToThread(QCoreApplication::instance()->thread());
    m_instance = manager;
    return manager;
}

}  // namespace Tavrin::Converter

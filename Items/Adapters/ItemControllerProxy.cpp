/*
 * Relays subtitle settings events to registered observers through one instance shared by the whole
 * process. Observers are registered as plain pointers, with null ignored, and each event passes
 * the item's uid to the observer method of the same name.
 */
#include "Items/Adapters/ItemControllerProxy.h"

namespace Tavrin::Converter::Items::Adapters {

ItemControllerProxy* ItemControllerProxy::GetInstance()
{
    // Built on the first call; the language guarantees a single initialisation.
    static ItemControllerProxy instance;
    return &instance;
}

void ItemControllerProxy::RegisterEventHandler(IItemControllerProxyEventObserver* observer)
{
    if (observer)
        m_observers.Add(observer);
}

void ItemControllerProxy::UnregisterEventHandler(IItemControllerProxyEventObserver* observer)
{
    if (observer)
        m_observers.Remove(observer);
}

void ItemControllerProxy::ApplySubtitleSettings(std::uint32_t uid)
{
    m_observers.Execute(&IItemControllerProxyEventObserver::ApplySubtitleSettings, uid);
}

void ItemControllerProxy::RefreshSubtitleSettings(std::uint32_t uid)
{
    m_observers.Execute(&IItemControllerProxyEventObserver::RefreshSubtitleSettings, uid);
}

}  // namespace Tavrin::Converter::Items::Adapters

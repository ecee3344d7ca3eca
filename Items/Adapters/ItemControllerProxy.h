#pragma once
// The process-wide relay of item-controller events to the list's widgets. GUI thread.
#include "Core/EventHandlerList.h"
#include "Items/Adapters/IItemControllerProxyEventObserver.h"

#include <cstdint>

namespace Tavrin::Converter::Items::Adapters {

class ItemControllerProxy : public Core::EventPublisher<IItemControllerProxyEventObserver> {
public:
    static ItemControllerProxy* GetInstance();

    // Null and already registered observers are ignored.
    void RegisterEventHandler(IItemControllerProxyEventObserver* observer) override;
    void UnregisterEventHandler(IItemControllerProxyEventObserver* observer) override;

    void ApplySubtitleSettings(std::uint32_t uid);
    void RefreshSubtitleSettings(std::uint32_t uid);

private:
    ItemControllerProxy() = default;
    Core::EventHandlerList<IItemControllerProxyEventObserver> m_observers;
};

}  // namespace Tavrin::Converter::Items::Adapters

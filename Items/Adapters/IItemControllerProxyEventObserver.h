#pragma once
// Told when an item's subtitle settings were applied or changed. GUI thread.
#include <cstdint>

namespace Tavrin::Converter::Items::Adapters {

class IItemControllerProxyEventObserver {
public:
    virtual ~IItemControllerProxyEventObserver() = default;
    virtual void ApplySubtitleSettings(std::uint32_t uid) = 0;
    virtual void RefreshSubtitleSettings(std::uint32_t uid) = 0;
};

}  // namespace Tavrin::Converter::Items::Adapters

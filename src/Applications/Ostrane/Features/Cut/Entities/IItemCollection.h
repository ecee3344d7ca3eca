#pragma once
// The conversion list as the cut editor's splitter sees it. GUI thread.
#include <memory>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Converter::Entities {

class IItemCollection {
public:
    virtual ~IItemCollection() = default;
    // Adds a new item to the list beside the item it was made from.
    virtual void AddItem(const std::shared_ptr<DataItem>& item, const std::shared_ptr<DataItem>& original) = 0;
    virtual void RemoveItem(const std::shared_ptr<DataItem>& item) = 0;
};

}  // namespace Tavrin::Converter::Entities

#pragma once
// Where media items are looked up by uid.
#include <cstdint>
#include <memory>

namespace Tavrin {

class DataItem;

class IDataItemSource {
public:
    virtual ~IDataItemSource() = default;
    // The item with this uid, or empty when there is none (uid 0 never names an item).
    // Callable from any thread.
    virtual std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const = 0;
};

// A source whose items may be changed from outside: after a change the changer calls
// NotifyItemChanged, and the source tells its observers. Uid 0 and unknown uids do nothing.
class IDataItemSourceChangeable : public IDataItemSource {
public:
    virtual void NotifyItemChanged(std::uint32_t uid) = 0;
};

}  // namespace Tavrin

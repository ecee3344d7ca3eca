#pragma once
// The items an editor works on, by uid, without a conversion model; changes are not told.
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Tavrin::Test {

class ItemSourceFake : public IDataItemSourceChangeable {
public:
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        const auto it = items.find(uid);
        return it == items.end() ? nullptr : it->second;
    }
    void NotifyItemChanged(std::uint32_t) override {}
    std::map<std::uint32_t, std::shared_ptr<DataItem>> items;
};

}  // namespace Tavrin::Test

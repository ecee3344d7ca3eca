#pragma once
// What the statistics and the status displays read of an item's source. A plain value.
#include <cstdint>
#include <string>

namespace Tavrin::Proc {

struct ItemMetadata {
    std::string container;    // the source's container id ("mp4"); empty when unknown
    std::int64_t duration = 0;  // µs
    std::uint64_t size = 0;     // bytes

    friend bool operator==(const ItemMetadata& a, const ItemMetadata& b)
    {
        return a.container == b.container && a.duration == b.duration && a.size == b.size;
    }
};

}  // namespace Tavrin::Proc

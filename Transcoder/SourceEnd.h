#pragma once
// Whether a media file can be read to the end its container claims: a file still being
// copied in (or whose copy stalled) opens with the length of the whole clip, or with no
// index at all, but gives no packets near that end. Never throws but std::bad_alloc.
#include "Core/ioPath.h"

#include <cstdint>

namespace Tavrin {

struct SourceEnd {
    bool opened = false;         // a known format with its streams
    bool readsToEnd = false;     // packets reach the claimed length, or there is none to reach
    std::int64_t durationUs = 0; // the claimed length, 0 when unknown
    std::int64_t readEndUs = 0;  // the furthest packet end found near that length
    // Its first bytes name a media format, whatever its name says: a copy cut short keeps
    // them, a file that is no media has none, and no wait will make it open.
    bool recognised = false;

    bool operator==(const SourceEnd& o) const
    {
        return opened == o.opened && readsToEnd == o.readsToEnd && durationUs == o.durationUs &&
               readEndUs == o.readEndUs && recognised == o.recognised;
    }
    bool operator!=(const SourceEnd& o) const { return !(*this == o); }
};

SourceEnd ReadSourceEnd(const ioPath& path);

}  // namespace Tavrin

#pragma once
// One fragment of the cut editor, in microseconds.
#include <cstdint>

namespace Tavrin::Converter::Entities {

struct CutInterval {
    std::uint32_t index = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool deleted = false;
    bool saved = false;

    friend bool operator==(const CutInterval& a, const CutInterval& b)
    {
        return a.index == b.index && a.start == b.start && a.end == b.end && a.deleted == b.deleted && a.saved == b.saved;
    }
};

}  // namespace Tavrin::Converter::Entities

#pragma once
// One fragment of the cut editor, in microseconds from the start of the source.
#include <cstdint>
#include <limits>

namespace Tavrin::Converter::Entities {

struct CutInterval {
    static constexpr std::int64_t NOPTS = std::numeric_limits<std::int64_t>::min();

    std::uint32_t index = 0;  // number shown in the segment list; 0 when built from two times
    std::int64_t start = 0;
    std::int64_t end = 0;  // exclusive
    bool deleted = false;
    bool saved = false;

    CutInterval() = default;
    CutInterval(std::int64_t s, std::int64_t e) : start(s), end(e) {}
    CutInterval(std::uint32_t i, std::int64_t s, std::int64_t e, bool d, bool sv = false)
        : index(i), start(s), end(e), deleted(d), saved(sv)
    {
    }

    bool IsEmpty() const { return start == end; }
    bool IsValid() const { return start != NOPTS && end != NOPTS; }

    // The numbering takes no part: two lists that differ only in it are equal.
    friend bool operator==(const CutInterval& a, const CutInterval& b)
    {
        return a.start == b.start && a.end == b.end && a.deleted == b.deleted && a.saved == b.saved;
    }
    friend bool operator!=(const CutInterval& a, const CutInterval& b) { return !(a == b); }
};

}  // namespace Tavrin::Converter::Entities

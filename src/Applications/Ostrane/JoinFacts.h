#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

namespace Tavrin {

// What the list header's join state needs of each row, kept up to date a row at a time, so
// that a change of one row among thousands is answered without going over all of them.
class JoinFacts {
public:
    struct Row {
        bool valid = false;       // valid for transcoding
        std::string formatKey;    // of a valid row: what a lossless join compares
        bool hasEffects = false;  // video or audio effects
    };

    void Set(std::uint32_t uid, Row row);
    void Remove(std::uint32_t uid);
    void Clear();
    // For facts no longer in use: frees rows while more() holds, at least one; true once none is left.
    bool ReleaseSome(const std::function<bool()>& more);

    std::size_t ValidCount() const { return m_valid; }
    // At least one valid row, every valid row of one format and no row with effects.
    bool AllowsLosslessJoin() const { return m_valid > 0 && m_formats.size() == 1 && m_withEffects == 0; }

private:
    void Count(const Row& row, bool add);

    std::unordered_map<std::uint32_t, Row> m_rows;
    std::map<std::string, std::size_t> m_formats;  // of the valid rows
    std::size_t m_valid = 0;
    std::size_t m_withEffects = 0;
};

}  // namespace Tavrin

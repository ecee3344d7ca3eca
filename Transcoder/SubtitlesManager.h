#pragma once
// Which subtitle track of an item goes into the output. Index 0 means none; the
// tracks are 1 .. GetStreamCount(). Used on the GUI thread.
#include <cstddef>
#include <cstdint>

namespace Tavrin {

class SubtitlesManager {
public:
    explicit SubtitlesManager(std::size_t streamCount = 0) : m_count(streamCount) {}

    std::size_t GetStreamCount() const { return m_count; }
    // False, changing nothing, for an index above the track count; 0 is always accepted.
    bool SetStreamChecked(std::uint32_t index)
    {
        if (index > m_count)
            return false;
        m_checked = index;
        return true;
    }
    std::uint32_t GetCurrentIndexChecked() const { return m_checked; }

    // Whether the checked track was added by the program rather than chosen by the user.
    bool IsAutoAddedTrack() const { return m_autoAdded; }
    void SetAutoAddedTrack(bool autoAdded) { m_autoAdded = autoAdded; }

    friend bool operator==(const SubtitlesManager& a, const SubtitlesManager& b)
    {
        return a.m_count == b.m_count && a.m_checked == b.m_checked && a.m_autoAdded == b.m_autoAdded;
    }
    friend bool operator!=(const SubtitlesManager& a, const SubtitlesManager& b) { return !(a == b); }

private:
    std::size_t m_count = 0;
    std::uint32_t m_checked = 0;
    bool m_autoAdded = false;
};

}  // namespace Tavrin

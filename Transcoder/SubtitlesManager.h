#pragma once
// Which subtitle track of an item goes into the output. Index 0 means none; the
// tracks are 1 .. GetStreamCount(). The GUI thread makes the choice; loading sets the
// track count from a worker, so the fields are atomic.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tavrin {

class SubtitlesManager {
public:
    explicit SubtitlesManager(std::size_t streamCount = 0) : m_count(streamCount) {}
    SubtitlesManager(const SubtitlesManager& other) { *this = other; }
    SubtitlesManager& operator=(const SubtitlesManager& other)
    {
        m_count.store(other.m_count.load());
        m_checked.store(other.m_checked.load());
        m_autoAdded.store(other.m_autoAdded.load());
        return *this;
    }

    std::size_t GetStreamCount() const { return m_count.load(); }
    // False, changing nothing, for an index above the track count; 0 is always accepted.
    bool SetStreamChecked(std::uint32_t index)
    {
        if (index > m_count.load())
            return false;
        m_checked.store(index);
        return true;
    }
    std::uint32_t GetCurrentIndexChecked() const { return m_checked.load(); }

    // Whether the checked track was added by the program rather than chosen by the user.
    bool IsAutoAddedTrack() const { return m_autoAdded.load(); }
    void SetAutoAddedTrack(bool autoAdded) { m_autoAdded.store(autoAdded); }

    friend bool operator==(const SubtitlesManager& a, const SubtitlesManager& b)
    {
        return a.GetStreamCount() == b.GetStreamCount() && a.GetCurrentIndexChecked() == b.GetCurrentIndexChecked()
            && a.IsAutoAddedTrack() == b.IsAutoAddedTrack();
    }
    friend bool operator!=(const SubtitlesManager& a, const SubtitlesManager& b) { return !(a == b); }

private:
    std::atomic<std::size_t> m_count{0};
    std::atomic<std::uint32_t> m_checked{0};
    std::atomic<bool> m_autoAdded{false};
};

}  // namespace Tavrin

/*
 * Keeps an ordered list of settings records, plus a list of skipped class ids per play mode,
 * behind one mutex. Adding and looking up both search by class id and tag, but only looking up and
 * removing may fall back to another tag. Readers get copies of the list whose record pointers
 * still refer to the shared objects. Cloning is what separates the records, with a map that keeps
 * shared ones shared.
 */
#include "Proc/Settings/SettingsEditStream.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Tavrin::Proc {

namespace {

// The record of the class under exactly this tag; for the empty tag, failing that, the
// first record of the class under any tag.
template <class Entries>
auto Lookup(Entries& entries, const std::string& classId, const std::string& tag)
{
    // The iterator returned points into the caller's vector, so the caller must hold the mutex
    // until it is done with it.
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
        return e.tag == tag && e.settings->GetClassId() == classId;
    });
    // A non-empty tag that misses ends here with end(). With one crop under "a", the tag "b" finds
    // nothing, while the empty tag goes on to find "a".
    if (it != entries.end() || !tag.empty())
        return it;
    return std::find_if(entries.begin(), entries.end(),
                        [&](const auto& e) { return e.settings->GetClassId() == classId; });
}

}  // namespace

struct SettingsEditStream::Impl {
    // Mutable so that const readers can lock it. It is not recursive, so a method holding it must
    // not call another public method of the same stream.
    mutable std::mutex mutex;
    // The vector order is the processing order. No entry holds a null record, which lets the
    // searches dereference settings unchecked.
    std::vector<Entry> entries;
    std::map<int32_t, std::vector<std::string>> skipped;
};

SettingsEditStream::SP SettingsEditStream::Create()
{
    return SP(new SettingsEditStream());
}

SettingsEditStream::SettingsEditStream() : m_impl(MakePropagateConst<Impl>()) {}

SettingsEditStream::~SettingsEditStream() = default;

void SettingsEditStream::AddSettings(const SettingsPtr& settings, const std::string& tag, int64_t start)
{
    if (!settings)
        return;
    const std::string classId = settings->GetClassId();
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto& entries = m_impl->entries;
    // Matches the tag exactly instead of using Lookup, whose fallback would let an untagged add
    // overwrite a tagged record of the same class.
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.tag == tag && e.settings->GetClassId() == classId;
    });
    if (it != entries.end()) {
        // Overwriting in place keeps the entry's position; the new start replaces the old one too.
        it->settings = settings;
        it->start = start;
    } else {
        m_impl->entries.push_back({settings, tag, start});
    }
}

void SettingsEditStream::RemoveSettings(const std::string& classId, const std::string& tag)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto& entries = m_impl->entries;
    auto it = Lookup(entries, classId, tag);
    // One call removes at most one record. If a class sits under tags "a" and "b", an untagged
    // call takes the first and leaves the other.
    if (it != entries.end())
        entries.erase(it);
}

SettingsPtr SettingsEditStream::GetSettings(const std::string& classId, const std::string& tag) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    const auto& entries = m_impl->entries;
    auto it = Lookup(entries, classId, tag);
    return it != entries.end() ? it->settings : nullptr;
}

void SettingsEditStream::RemoveAllSettings()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->entries.clear();
}

std::vector<SettingsEditStream::Entry> SettingsEditStream::GetEntries() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->entries;
}

std::vector<std::string> SettingsEditStream::GetSettingsClassIds() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    std::vector<std::string> ids;
    for (const auto& e : m_impl->entries) {
        std::string id = e.settings->GetClassId();
        // A linear search instead of a set keeps the ids in order of first appearance.
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(std::move(id));
    }
    return ids;
}

bool SettingsEditStream::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->entries.empty();
}

void SettingsEditStream::SetSkippedSettings(PlayMode mode, const std::vector<std::string>& classIds)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // An empty list drops the key, so a mode set to nothing looks the same as one never set.
    if (classIds.empty())
        m_impl->skipped.erase(mode);
    else
        m_impl->skipped[mode] = classIds;
}

std::vector<std::string> SettingsEditStream::GetSkippedSettings(PlayMode mode) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->skipped.find(mode);
    return it != m_impl->skipped.end() ? it->second : std::vector<std::string>{};
}

bool SettingsEditStream::IsSettingsSkipped(const std::string& classId, PlayMode mode) const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Checks the mode's own list, then the common one. GetSkippedSettings does not merge the two,
    // so its result alone does not decide whether a class is skipped.
    for (int32_t m : {static_cast<int32_t>(mode), static_cast<int32_t>(PLAY_MODE_ALL)}) {
        auto it = m_impl->skipped.find(m);
        if (it != m_impl->skipped.end() && std::find(it->second.begin(), it->second.end(), classId) != it->second.end())
            return true;
    }
    return false;
}

SettingsEditStream::SP SettingsEditStream::Clone() const
{
    // Takes no lock here, because the overload locks the mutex itself. The map lives for this one
    // call, so sharing is kept within this stream only.
    SharedCopies copies;
    return Clone(copies);
}

SettingsEditStream::SP SettingsEditStream::Clone(SharedCopies& copies) const
{
    SP copy = Create();
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (const auto& e : m_impl->entries) {
        // Operator[] inserts a null pointer for a record not met before, which marks it as still
        // to be cloned. Passing the same map to several streams makes a record they share become
        // one shared clone.
        SettingsPtr& cloned = copies[e.settings.get()];
        if (!cloned)
            cloned = e.settings->Clone();
        // Pushed directly, without the copy's mutex, since no one else can reach the copy yet.
        copy->m_impl->entries.push_back({cloned, e.tag, e.start});
    }
    copy->m_impl->skipped = m_impl->skipped;
    return copy;
}

bool SettingsEditStream::IsEqualTo(const SettingsEditStream& other) const
{
    if (this == &other)
        return true;
    // Snapshots are taken one after the other, so two mutexes are never held together and
    // a.IsEqualTo(b) cannot deadlock against b.IsEqualTo(a).
    const std::vector<Entry> mine = GetEntries();
    const std::vector<Entry> theirs = other.GetEntries();
    return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(), [](const Entry& a, const Entry& b) {
        return a.tag == b.tag && a.start == b.start && a.settings->IsEqualTo(*b.settings);
    });
}

}  // namespace Tavrin::Proc

#pragma once
// The effects applied to one output stream of an item. Each record is kept under its
// class id and a tag (the effect id; "" for most effects): setting a record replaces the
// one with the same class id and tag, in place, so the processing order stays stable.
// Records are kept by identity. Thread-safe; records themselves are not locked.
#include "Core/PropagateConstPtr.h"
#include "Proc/PlayMode.h"
#include "Proc/Settings/Settings.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavrin::Proc {

class SettingsEditStream
    : public boost::intrusive_ref_counter<SettingsEditStream, boost::thread_safe_counter> {
public:
    using SP = boost::intrusive_ptr<SettingsEditStream>;
    // Copies made during one deep copy, so records shared between streams stay shared.
    using SharedCopies = std::unordered_map<const Settings*, SettingsPtr>;

    struct Entry {
        SettingsPtr settings;
        std::string tag;
        int64_t start = 0;  // µs from which the record applies
    };

    static SP Create();

    SettingsEditStream();
    ~SettingsEditStream();
    SettingsEditStream(const SettingsEditStream&) = delete;
    SettingsEditStream& operator=(const SettingsEditStream&) = delete;

    // Adds the record, replacing one of the same class id and tag. A null record is ignored.
    void AddSettings(const SettingsPtr& settings, const std::string& tag = {}, int64_t start = 0);
    // The record of this class id and tag, or null. An empty tag matches a record under
    // the empty tag first and otherwise the first record of the class under any tag.
    SettingsPtr GetSettings(const std::string& classId, const std::string& tag = {}) const;
    // Removes the record GetSettings(classId, tag) finds; absent is no error. So an empty
    // tag also reaches a tagged record: a page that resets its classes untagged (crop and
    // rotation live under their own tags) does remove them.
    void RemoveSettings(const std::string& classId, const std::string& tag = {});
    void RemoveAllSettings();

    // Every entry in processing order.
    std::vector<Entry> GetEntries() const;
    // The class ids present, in processing order, each once.
    std::vector<std::string> GetSettingsClassIds() const;
    bool IsEmpty() const;

    // Classes the processing skips in a play mode (for example the resizer in a preview).
    void SetSkippedSettings(PlayMode mode, const std::vector<std::string>& classIds);
    std::vector<std::string> GetSkippedSettings(PlayMode mode) const;
    // True when the class is in the list of this mode or in that of PLAY_MODE_ALL.
    bool IsSettingsSkipped(const std::string& classId, PlayMode mode) const;

    // An independent copy: every record cloned, skip lists copied.
    SP Clone() const;
    SP Clone(SharedCopies& copies) const;
    // Same entries (class, tag, start, equal values) in the same order; skip lists are
    // preview state and take no part.
    bool IsEqualTo(const SettingsEditStream& other) const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Proc

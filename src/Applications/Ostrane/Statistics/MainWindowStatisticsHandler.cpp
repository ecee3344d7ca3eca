/*
 * Collects main window actions in one shared handler and sends them as a single event. The On...
 * methods update counters, flags and small maps under one mutex, and the getters read under the
 * same lock. SendStatistics copies what was recorded into a filler, clears the state through Reset
 * and only then talks to the tracker, with the mutex released. Init and Deinit change just the
 * tracker, so collecting goes on without one.
 */
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"

#include "App/Tracking/IDataFiller.h"

#include <algorithm>
#include <iterator>

namespace Tavrin::Converter {

namespace {

// Hands its map to the event, leaving keys the event already has.
class MainWindowStatisticsFiller : public Tracking::IDataFiller {
public:
    // map::insert never overwrites, so parameters already in the event win over the gathered
    // values.
    void appendParams(std::map<std::string, std::string>& params) override { params.insert(values.begin(), values.end()); }
    std::map<std::string, std::string> values;
};

// Indexed by ReasonItemRemoved, so the order must follow the enum; a new reason needs a name here
// and a wider range check in SetReasonItemRemoved.
const char* const ReasonNames[] = {"REMOVE_BY_HOTKEY", "REMOVE_BY_CLOSE_BUTTON", "REMOVE_SELECTED", "REMOVE_FROM_CONTEXT_MENU",
                                   "REMOVE_ALL_FROM_CONTEXT_MENU"};
// Indexed by AddFlag in enum order. The size of 8 is repeated in m_add and in the loops of
// SendStatistics, so a new flag means changing them all.
const char* const AddKeys[] = {"ADD_MEDIA_CLICKED",  "ADD_VIDEO_CLICKED", "ADD_AUDIO_CLICKED",     "ADD_IMAGES_CLICKED",
                               "ADD_FOLDER_CLICKED", "ADD_DVD_CLICKED",   "ADD_FILES_DRAG_N_DROP", "ADD_FILES_PLUS_CLICKED"};
const char* const SettingsKeys[] = {"SETTINGS_CLICKED", "SETTINGS_PREFERENCES", "SETTINGS_USER_MANUAL", "SETTINGS_LEAVE_FEEDBACK"};
// By the presets panel's display mode: popular, devices, video, audio, images, custom.
const char* const TabKeys[] = {"POPULAR_TAB_CLICKED", "DEVICES_TAB_CLICKED", "VIDEO_TAB_CLICKED",
                               "AUDIO_TAB_CLICKED",   "IMAGES_TAB_CLICKED",  "CUSTOM_TAB_CLICKED"};

// Numbers entries from 1 by the map's size: the first preset becomes PRESET_CHANGED_1, the tenth
// PRESET_CHANGED_10, and later ones are dropped. This holds as long as each map is used with one
// prefix.
void Record(std::map<std::string, std::string>& records, const std::string& prefix, const std::string& value)
{
    if (records.size() < 10)
        records[prefix + std::to_string(records.size() + 1)] = value;
}

}  // namespace

MainWindowStatisticsHandler& MainWindowStatisticsHandler::GetInstance()
{
    // A function-local static is created on the first call, and C++ guarantees that concurrent
    // first calls construct it once.
    static MainWindowStatisticsHandler handler;
    return handler;
}

void MainWindowStatisticsHandler::OnItemRemoved()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_removed;
}

void MainWindowStatisticsHandler::SetReasonItemRemoved(const ReasonItemRemoved& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The range check keeps ReasonNames from being indexed out of bounds later. A rejected value
    // leaves the reason unset, so a following valid one can still be stored.
    if (!m_reason && reason >= Hotkey && reason <= RemoveAllFromContextMenu)
        m_reason = reason;
}

void MainWindowStatisticsHandler::OnCheckedAllFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_checkedAll;
}

void MainWindowStatisticsHandler::OnUncheckedAllFiles()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_uncheckedAll;
}

void MainWindowStatisticsHandler::OnTabGroupClicked(int page)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.tabClicks;
    // Pages 0 to 5 have a flag and a key; another page number still adds to tabClicks above.
    if (page >= 0 && page < 6)
        m_tabs[page] = true;
}

void MainWindowStatisticsHandler::OnCurrentPresetChanged(const std::string& presetId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.presetChoices;
    m_presets.lastPresetId = presetId;
    // The counter above keeps growing after the map has reached its ten entries.
    Record(m_presetChanges, "PRESET_CHANGED_", presetId);
}

void MainWindowStatisticsHandler::OnCurrentPresetGroupChanged(const std::string& groupTag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.groupOpenings;
    m_presets.lastGroupTag = groupTag;
    Record(m_groupClicks, "PRESET_GROUP_CLICKED_", groupTag);
}

void MainWindowStatisticsHandler::OnPresetSearched(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_presets.searches;
    m_presets.lastSearch = text;
    // Only the first non-empty text is kept for the event, while lastSearch follows the newest. An
    // empty text counts as a search but leaves this slot open.
    if (m_firstSearch.empty())
        m_firstSearch = text;
}

MainWindowStatisticsHandler::PresetsPanelCounts MainWindowStatisticsHandler::GetPresetsPanelCounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy made under the lock, so the caller's numbers belong together and don't change
    // afterwards.
    return m_presets;
}

std::uint64_t MainWindowStatisticsHandler::GetRemovedFilesCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_removed;
}

std::optional<MainWindowStatisticsHandler::ReasonItemRemoved> MainWindowStatisticsHandler::GetReasonItemRemoved() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reason;
}

std::uint64_t MainWindowStatisticsHandler::GetCheckedAllFilesCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_checkedAll;
}

std::uint64_t MainWindowStatisticsHandler::GetUncheckedAllFilesCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uncheckedAll;
}

void MainWindowStatisticsHandler::Reset()
{
    // Takes the mutex itself, and std::mutex is not recursive, so it must not be called with the
    // lock held. The tracker stays, so sending can go on after a reset.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removed = 0;
    m_reason.reset();
    m_checkedAll = 0;
    m_uncheckedAll = 0;
    m_presets = {};
    std::fill(std::begin(m_add), std::end(m_add), false);
    std::fill(std::begin(m_settings), std::end(m_settings), false);
    std::fill(std::begin(m_tabs), std::end(m_tabs), false);
    m_presetChanges.clear();
    m_groupClicks.clear();
    m_firstSearch.clear();
    m_upscalingClicks = 0;
}

void MainWindowStatisticsHandler::Init(const Tracking::GeneralTavrinTrackerPtr& tracker)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tracker = tracker;
}

void MainWindowStatisticsHandler::Deinit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tracker.reset();
}

void MainWindowStatisticsHandler::OnAdd(AddFlag flag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_add[flag] = true;
}

void MainWindowStatisticsHandler::OnSettings(SettingsFlag flag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings[flag] = true;
}

void MainWindowStatisticsHandler::OnUpscalingButtonClicked()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_upscalingClicks;
}

void MainWindowStatisticsHandler::SendStatistics()
{
    // Declared outside the locked block so that the tracker can be called after the mutex is
    // released; a slow or re-entrant tracker call then can't block the On... methods.
    Tracking::GeneralTavrinTrackerPtr tracker;
    std::shared_ptr<MainWindowStatisticsFiller> filler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto any = [](const bool* flags, std::size_t n) { return std::find(flags, flags + n, true) != flags + n; };
        // Without any recorded action no event is sent. The panel counts in m_presets are not part
        // of this test.
        const bool recorded = any(m_add, 8) || any(m_settings, 4) || any(m_tabs, 6) || m_removed || m_reason || m_checkedAll ||
                              m_uncheckedAll || !m_presetChanges.empty() || !m_groupClicks.empty() || !m_firstSearch.empty() ||
                              m_upscalingClicks;
        if (m_tracker && recorded) {
            filler = std::make_shared<MainWindowStatisticsFiller>();
            auto& v = filler->values;
            // ADD_MEDIA_CLICKED is sent in both states, the others only when set. If just AddDVD
            // was recorded, the event has ADD_MEDIA_CLICKED "NO" and ADD_DVD_CLICKED "YES".
            for (int i = 0; i < 8; ++i)
                if (i == AddMedia || m_add[i])
                    v[AddKeys[i]] = m_add[i] ? "YES" : "NO";
            for (int i = 0; i < 4; ++i)
                if (i == SettingsButton || m_settings[i])
                    v[SettingsKeys[i]] = m_settings[i] ? "YES" : "NO";
            for (int i = 0; i < 6; ++i)
                if (m_tabs[i])
                    v[TabKeys[i]] = "YES";
            if (m_removed)
                v["FILES_REMOVED"] = std::to_string(m_removed);
            if (m_reason)
                v["FILE_REMOVAL_OPTION"] = ReasonNames[*m_reason];
            // Both select-all counts are sent even at zero, unlike the removal and upscaling
            // counts.
            v["SELECT_ALL_FILES_CHECKED"] = std::to_string(m_checkedAll);
            v["SELECT_ALL_FILES_UNCHECKED"] = std::to_string(m_uncheckedAll);
            v.insert(m_presetChanges.begin(), m_presetChanges.end());
            v.insert(m_groupClicks.begin(), m_groupClicks.end());
            if (!m_firstSearch.empty())
                v["PRESET_SEARCHED"] = m_firstSearch;
            if (m_upscalingClicks)
                v["UPSCALING_BUTTON"] = std::to_string(m_upscalingClicks);
            tracker = m_tracker;
        }
    }
    // Must stay outside the block above, since Reset locks the same mutex. It runs without a
    // tracker too, so what was gathered until then is dropped.
    Reset();
    if (!tracker)
        return;
    // One registration: the previous send's filler is replaced, not added to.
    tracker->ClearEvent("MAIN_WINDOW");
    // The filler has to be registered before the send, as the event itself is passed an empty map.
    // It owns its values, so the Reset above doesn't affect them.
    tracker->RegisterFiller("MAIN_WINDOW", filler);
    tracker->SendEvent("MAIN_WINDOW", {});
}

}  // namespace Tavrin::Converter
